/*
 * Connects input widgets with the bound context's properties and methods. Where changes are
 * reported, Setup finds the widget and adds a listener that passes them to InvokeCallback, and
 * Cleanup removes it by the id that AddListener returned. Property writes go the other way,
 * straight to the widget, and do nothing when its handle is empty. Both drop-down bindings share
 * this path through DropDownBindingBase, while the toggle group binder and the interactible
 * binding only write and keep no listener.
 */
#include "game/ui/ui_widget_bindings.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace com::kestrune::ui {

namespace {

// Same length and the same characters after upper-casing (ASCII, independent of the locale).
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    // Equal sizes come first because the loop indexes b up to a's length.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // 'b' (98) becomes 'B' (66); bytes outside a to z, such as those of accented letters, must
        // match exactly.
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

}  // namespace

// ---- UIToggleBinding -------------------------------------------------------------------------

void UIToggleBinding::Reflect(engine::TypeBuilder<UIToggleBinding>& t) {
    t.Name("UIToggleBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_id", &UIToggleBinding::_id);
    t.WriteOnlyProperty("IsOn", &UIToggleBinding::SetIsOn).Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("TurnOnIfID", &UIToggleBinding::TurnOnIfID)
        .Marker<UIBindablePropertyAttribute>();
    t.Method("OnChanged", &UIToggleBinding::OnChanged).Marker<UIBindableMethodAttribute>();
    t.Method("OnChangedWithID", &UIToggleBinding::OnChangedWithID)
        .Marker<UIBindableMethodAttribute>();
}

void UIToggleBinding::Setup() {
    _toggle = CachedGO().GetComponent<engine::Toggle>();
    if (engine::Toggle* toggle = _toggle.Get()) {
        // Each change is passed on twice, as (value) for OnChanged and as (_id, value) for
        // OnChangedWithID. The lambda captures this, so _id is read when the event fires, not when
        // the listener is added.
        listener_.value = toggle->onValueChanged.AddListener([this](bool value) {
            InvokeCallback(value);
            InvokeCallback(_id, value);
        });
    }
}

void UIToggleBinding::Cleanup() {
    if (engine::Toggle* toggle = _toggle.Get())
        toggle->onValueChanged.RemoveListener(listener_.value);
}

void UIToggleBinding::SetIsOn(bool value) {
    if (engine::Toggle* toggle = _toggle.Get())
        toggle->SetIsOn(value);
}

void UIToggleBinding::TurnOnIfID(const std::string& id) {
    if (!EqualIgnoringCase(id, _id))
        return;
    if (engine::Toggle* toggle = _toggle.Get())
        toggle->SetIsOn(true);
}

// ---- UIToggleGroupBinder ---------------------------------------------------------------------

void UIToggleGroupBinder::Reflect(engine::TypeBuilder<UIToggleGroupBinder>& t) {
    t.Name("UIToggleGroupBinder").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_toggles", &UIToggleGroupBinder::_toggles);
    t.WriteOnlyProperty("Index", &UIToggleGroupBinder::SetIndex)
        .Marker<UIBindablePropertyAttribute>();
}

void UIToggleGroupBinder::Setup() {
    _toggleGroup = CachedGO().GetComponent<engine::ToggleGroup>();
    // An authored list is kept whole, inactive toggles included, since SetIndex checks activity
    // itself.
    if (!_toggles.empty())
        return;
    // Active below this object: every object from the toggle's up to this one's children is
    // active itself. (While this object is being activated, its children's hierarchy state may
    // not be up to date yet.)
    std::vector<engine::Toggle*> found;
    CachedGO().GetComponentsInChildren(found, true);
    for (engine::Toggle* toggle : found) {
        bool active = true;
        // With the binder on Panel, a toggle at Panel/Row/Toggle has Toggle and Row tested; if Row
        // is inactive, the toggle is left out. The walk ends at this object without testing it,
        // and a toggle on this very object passes untested.
        for (const engine::Transform* t = &toggle->transform();
             t && &t->gameObject() != &CachedGO(); t = t->Parent()) {
            active = active && t->gameObject().activeSelf();
        }
        // The order of discovery becomes the index that SetIndex takes. Toggles left out take no
        // index: of three found with the second inactive, the third gets index 1.
        if (active)
            _toggles.emplace_back(toggle);
    }
}

void UIToggleGroupBinder::SetIndex(int n) {
    // With three toggles, 0 to 2 pass while -1 and 3 only log; an empty list rejects every index.
    if (n < 0 || static_cast<std::size_t>(n) >= _toggles.size()) {
        engine::Log::Warning("Trying to set invalid toggle index " + std::to_string(n));
        return;
    }
    engine::Toggle* toggle = _toggles[static_cast<std::size_t>(n)].Get();
    // Activity is tested at each write, as toggles may have been deactivated since Setup.
    if (!toggle || !toggle->gameObject().activeInHierarchy())
        return;
    // The group is notified before the toggle is switched on; without a group the toggle is still
    // switched on.
    if (engine::ToggleGroup* group = _toggleGroup.Get())
        group->NotifyToggleOn(*toggle);
    toggle->SetIsOn(true);
}

// ---- UISliderBinding -------------------------------------------------------------------------

void UISliderBinding::Reflect(engine::TypeBuilder<UISliderBinding>& t) {
    t.Name("UISliderBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Property("Value", &UISliderBinding::Value, &UISliderBinding::SetValue)
        .Marker<UIBindablePropertyAttribute>();
    t.Method("OnValueChanged", &UISliderBinding::OnValueChanged)
        .Marker<UIBindableMethodAttribute>();
}

void UISliderBinding::Setup() {
    _slider = CachedGO().GetComponent<engine::Slider>();
    // Without a slider listener_ receives no id, and Cleanup, testing the same handle, does not
    // use it.
    if (engine::Slider* slider = _slider.Get())
        listener_.value =
            slider->onValueChanged.AddListener([this](float v) { InvokeCallback(v); });
}

void UISliderBinding::Cleanup() {
    if (engine::Slider* slider = _slider.Get())
        slider->onValueChanged.RemoveListener(listener_.value);
}

float UISliderBinding::Value() const {
    const engine::Slider* slider = _slider.Get();
    return slider ? slider->value() : 0.0f;
}

void UISliderBinding::SetValue(float value) {
    if (engine::Slider* slider = _slider.Get())
        slider->SetValue(value);
}

// ---- Drop-downs ------------------------------------------------------------------------------

void DropDownBindingBase::Attach(engine::DropdownBase* dropDown) {
    // The handle is typed to the shared base, so the listener, SetValue and Cleanup serve both
    // drop-down kinds. It is set even for null, which makes SetValue and Cleanup do nothing.
    widget_ = dropDown;
    if (!dropDown)
        return;
    listener_.value = dropDown->onValueChanged.AddListener([this](int index) {
        const engine::DropdownBase* widget = widget_.Get();
        // The widget keeps its value inside its options; an empty list has no text.
        std::string text;
        // For options A, B and C, index 1 reports (1, "B"). An index outside the list is still
        // reported, with empty text.
        if (widget && index >= 0 && static_cast<std::size_t>(index) < widget->options().size())
            text = widget->options()[static_cast<std::size_t>(index)].text;
        InvokeCallback(index, std::move(text));
    });
}

void DropDownBindingBase::Cleanup() {
    if (engine::DropdownBase* widget = widget_.Get())
        widget->onValueChanged.RemoveListener(listener_.value);
}

void DropDownBindingBase::SetValue(int value) {
    if (engine::DropdownBase* widget = widget_.Get())
        widget->SetValue(value);
}

void UIDropDownBinding::Reflect(engine::TypeBuilder<UIDropDownBinding>& t) {
    // The base named here is UIBaseBinding, since DropDownBindingBase declares no Reflect; each
    // drop-down therefore registers the shared Value and ValueChanged itself.
    t.Name("UIDropDownBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.WriteOnlyProperty("Value", &UIDropDownBinding::SetValue)
        .Marker<UIBindablePropertyAttribute>();
    t.Method("ValueChanged", &UIDropDownBinding::ValueChanged).Marker<UIBindableMethodAttribute>();
}

void UIDropDownBinding::Setup() {
    _dropDown = CachedGO().GetComponent<engine::Dropdown>();
    Attach(_dropDown.Get());
}

void UITextPackageDropDownBinding::Reflect(engine::TypeBuilder<UITextPackageDropDownBinding>& t) {
    t.Name("UITextPackageDropDownBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.WriteOnlyProperty("Value", &UITextPackageDropDownBinding::SetValue)
        .Marker<UIBindablePropertyAttribute>();
    t.Method("ValueChanged", &UITextPackageDropDownBinding::ValueChanged)
        .Marker<UIBindableMethodAttribute>();
}

void UITextPackageDropDownBinding::Setup() {
    _dropDown = CachedGO().GetComponent<engine::TextDropdown>();
    Attach(_dropDown.Get());
}

// ---- UIInputFieldEndEditBinding --------------------------------------------------------------

void UIInputFieldEndEditBinding::Reflect(engine::TypeBuilder<UIInputFieldEndEditBinding>& t) {
    t.Name("UIInputFieldEndEditBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_inputField", &UIInputFieldEndEditBinding::_inputField);
    t.Field("_toolkitInputField", &UIInputFieldEndEditBinding::_toolkitInputField);
    t.Field("_clearOnSubmit", &UIInputFieldEndEditBinding::_clearOnSubmit);
    t.Method("OnEndEdit", &UIInputFieldEndEditBinding::OnEndEdit)
        .Marker<UIBindableMethodAttribute>();
}

void UIInputFieldEndEditBinding::Setup() {
    // Each field is looked up separately, so one may be authored and the other found, and both can
    // be in use.
    if (!_inputField)
        _inputField = CachedGO().GetComponent<engine::TextInputField>();
    if (!_toolkitInputField)
        _toolkitInputField = CachedGO().GetComponent<engine::InputField>();
    if (engine::TextInputField* field = _inputField.Get()) {
        packageListener_.value =
            field->onEndEdit.AddListener([this](std::string text) { Ended(text); });
    }
    if (engine::InputField* field = _toolkitInputField.Get()) {
        toolkitListener_.value =
            field->onEndEdit.AddListener([this](std::string text) { Ended(text); });
    }
}

void UIInputFieldEndEditBinding::Cleanup() {
    // The public handles must still name the widgets used in Setup, because the ids were issued by
    // those widgets' events.
    if (engine::TextInputField* field = _inputField.Get())
        field->onEndEdit.RemoveListener(packageListener_.value);
    if (engine::InputField* field = _toolkitInputField.Get())
        field->onEndEdit.RemoveListener(toolkitListener_.value);
}

void UIInputFieldEndEditBinding::Ended(const std::string& text) {
    // The context method gets the text before the fields are emptied. Clearing covers both fields,
    // whichever one ended editing.
    InvokeCallback(text);
    if (!_clearOnSubmit)
        return;
    if (engine::TextInputField* field = _inputField.Get())
        field->SetText("");
    if (engine::InputField* field = _toolkitInputField.Get())
        field->SetText("");
}

// ---- UIInteractibleBinding -------------------------------------------------------------------

void UIInteractibleBinding::Reflect(engine::TypeBuilder<UIInteractibleBinding>& t) {
    t.Name("UIInteractibleBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    // No Setup here looks for a selectable on the object, so this field is the binding's only
    // source of one.
    t.Field("_selectable", &UIInteractibleBinding::_selectable);
    t.WriteOnlyProperty("Interactible", &UIInteractibleBinding::SetInteractible)
        .Marker<UIBindablePropertyAttribute>();
}

}  // namespace com::kestrune::ui
