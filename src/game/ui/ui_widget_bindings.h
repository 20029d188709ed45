#pragma once

// Bindings of the input widgets. Each takes its widget from its own object in Setup (unless
// authored), receives values through its bindable properties and reports the widget's changes
// to the bound context method:
//   UIToggleBinding               IsOn, TurnOnIfID; OnChanged(bool), OnChangedWithID(id, bool)
//   UIToggleGroupBinder           Index: switches the n-th toggle on
//   UISliderBinding               Value (read and write); OnValueChanged(float)
//   UIDropDownBinding             Value; ValueChanged(index, option text)     (toolkit)
//   UITextPackageDropDownBinding  Value; ValueChanged(index, option text)     (text package)
//   UIInputFieldEndEditBinding    OnEndEdit(text) when editing ends in either input field
//   UIInteractibleBinding         Interactible: the authored selectable's interactable state
// Writing a value that changes a widget makes the widget raise its change event, which calls
// the bound context method as a user action would. Listeners on a widget are removed when the
// binding goes away, so a widget never calls into a destroyed binding.

#include <string>
#include <vector>

#include "game/ui/not_copied.h"
#include "game/ui/ui_base_binding.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/widgets/dropdown.h"
#include "platform/ui/widgets/input_field.h"
#include "platform/ui/widgets/selectable.h"
#include "platform/ui/widgets/slider.h"
#include "platform/ui/widgets/toggle.h"
#include "platform/ui/widgets/toggle_group.h"

namespace com::kestrune::ui {

class UIToggleBinding : public UIBaseBinding {
public:
    // Bindable properties.
    void SetIsOn(bool value);
    // Turns the toggle on when `id` equals _id ignoring letter case; otherwise nothing.
    void TurnOnIfID(const std::string& id);
    // Bindable methods (marker targets; the toggle's changes call the bound context method).
    void OnChanged(bool value) { InvokeCallback(value); }
    void OnChangedWithID(std::string id, bool value) { InvokeCallback(std::move(id), value); }

    engine::Toggle* toggle() const { return _toggle.Get(); }

    void Setup() override;
    void Cleanup() override;

    static void Reflect(engine::TypeBuilder<UIToggleBinding>& t);

    std::string _id;  // authored

private:
    engine::Handle<engine::Toggle> _toggle;
    NotCopied<int> listener_;  // the id of our listener on the widget's event
};

class UIToggleGroupBinder : public UIBaseBinding {
public:
    // Bindable: outside 0 .. toggles - 1 a warning and nothing else; otherwise the n-th toggle,
    // when its object is active, is switched on through the group.
    void SetIndex(int n);

    const std::vector<engine::Handle<engine::Toggle>>& Toggles() const { return _toggles; }

    void Setup() override;

    static void Reflect(engine::TypeBuilder<UIToggleGroupBinder>& t);

    // Authored; when empty, the active toggles below the object at setup.
    std::vector<engine::Handle<engine::Toggle>> _toggles;

private:
    engine::Handle<engine::ToggleGroup> _toggleGroup;
};

class UISliderBinding : public UIBaseBinding {
public:
    // Bindable property: the slider's value (0 without a slider).
    float Value() const;
    void SetValue(float value);
    // Bindable method.
    void OnValueChanged(float value) { InvokeCallback(value); }

    void Setup() override;
    void Cleanup() override;

    static void Reflect(engine::TypeBuilder<UISliderBinding>& t);

private:
    engine::Handle<engine::Slider> _slider;
    NotCopied<int> listener_;  // the id of our listener on the widget's event
};

// What both drop-down bindings share: the widget's value and its change as (index, text).
class DropDownBindingBase : public UIBaseBinding {
public:
    // Bindable property: selects that option index.
    void SetValue(int value);
    // Bindable method.
    void ValueChanged(int value, std::string text) { InvokeCallback(value, std::move(text)); }

    void Cleanup() override;

protected:
    void Attach(engine::DropdownBase* dropDown);
    engine::DropdownBase* Widget() const { return widget_.Get(); }

private:
    engine::Handle<engine::DropdownBase> widget_;
    NotCopied<int> listener_;  // the id of our listener on the widget's event
};

class UIDropDownBinding : public DropDownBindingBase {
public:
    engine::Dropdown* dropDown() const { return _dropDown.Get(); }
    void Setup() override;
    static void Reflect(engine::TypeBuilder<UIDropDownBinding>& t);

private:
    engine::Handle<engine::Dropdown> _dropDown;
};

class UITextPackageDropDownBinding : public DropDownBindingBase {
public:
    engine::TextDropdown* dropDown() const { return _dropDown.Get(); }
    void Setup() override;
    static void Reflect(engine::TypeBuilder<UITextPackageDropDownBinding>& t);

private:
    engine::Handle<engine::TextDropdown> _dropDown;
};

class UIInputFieldEndEditBinding : public UIBaseBinding {
public:
    // Bindable method.
    void OnEndEdit(std::string text) { InvokeCallback(std::move(text)); }

    void Setup() override;
    void Cleanup() override;

    static void Reflect(engine::TypeBuilder<UIInputFieldEndEditBinding>& t);

    // Authored; each one not authored is taken from the own object.
    engine::Handle<engine::TextInputField> _inputField;
    engine::Handle<engine::InputField> _toolkitInputField;
    bool _clearOnSubmit = false;

private:
    void Ended(const std::string& text);

    NotCopied<int> packageListener_;
    NotCopied<int> toolkitListener_;
};

class UIInteractibleBinding : public UIBaseBinding {
public:
    // Bindable; nothing happens without an authored selectable.
    void SetInteractible(bool value) {
        if (engine::Selectable* selectable = _selectable.Get())
            selectable->SetInteractable(value);
    }

    static void Reflect(engine::TypeBuilder<UIInteractibleBinding>& t);

    engine::Handle<engine::Selectable> _selectable;  // authored
};

}  // namespace com::kestrune::ui
