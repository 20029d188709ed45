/*
 * Turns a bound bool or integer into the visibility of the binding's own object. In
 * UIVisibleBinding a value passes through comparison and negation, then raises the authored
 * events, goes to ApplyWithDelay, or both. ApplyWithDelay acts at once or schedules a sequence,
 * and ApplyNow finally switches the active state or the canvas group. At most one delayed change
 * is pending, in _activeSequence, and applying another cancels it. The other two bindings set the
 * active state directly.
 */
#include "game/ui/ui_visible_binding.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace com::kestrune::ui {

namespace {

// The comparison, or nothing when the mode is outside the table (logged).
bool Compare(int mode, int n, int flag, bool& result) {
    // CompareFlag reports an unknown mode by throwing. The catch turns that into a false return
    // with result untouched, so a caller gives up before it changes any visibility.
    try {
        result = CompareFlag(mode, n, flag);
        return true;
    } catch (const NoFlagModeSet& e) {
        engine::Log::Error(e.what());
        return false;
    }
}

template <class Mode>
void DescribeModes(engine::TypeBuilder<Mode>& t, const char* owner) {
    // Both nested enums are registered under the same short name, so the owner passed as namespace
    // is what tells them apart.
    t.Name("ComparisonMode").Namespace(owner);
    t.Value("Equal", Mode::Equal).Value("LessOrEqual", Mode::LessOrEqual);
    t.Value("GreaterOrEqual", Mode::GreaterOrEqual).Value("Less", Mode::Less);
    t.Value("Greater", Mode::Greater).Value("NotEqual", Mode::NotEqual);
}

}  // namespace

void Reflect(engine::TypeBuilder<UIVisibleBinding::ComparisonMode>& t) {
    DescribeModes(t, "com.kestrune.ui.UIVisibleBinding");
}

void Reflect(engine::TypeBuilder<UIVisibleBindingSimple::ComparisonMode>& t) {
    DescribeModes(t, "com.kestrune.ui.UIVisibleBindingSimple");
}

// ---- UIVisibleBinding ------------------------------------------------------------------------

void UIVisibleBinding::Reflect(engine::TypeBuilder<UIVisibleBinding>& t) {
    t.Name("UIVisibleBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("flagValue", &UIVisibleBinding::flagValue);
    t.Field("_comparisonMode", &UIVisibleBinding::_comparisonMode);
    t.Field("_negate", &UIVisibleBinding::_negate);
    t.Field("_onChangedVisibility", &UIVisibleBinding::_onChangedVisibility);
    t.Field("_onVisible", &UIVisibleBinding::_onVisible);
    t.Field("_onInvisible", &UIVisibleBinding::_onInvisible);
    t.Field("_applyVisiblityAndEvent", &UIVisibleBinding::_applyVisiblityAndEvent);
    t.Field("delayIn", &UIVisibleBinding::delayIn);
    t.Field("delayOut", &UIVisibleBinding::delayOut);
    t.Field("_useCanvasGroupVis", &UIVisibleBinding::_useCanvasGroupVis);
    t.Field("_canvasGroup", &UIVisibleBinding::_canvasGroup);
    t.WriteOnlyProperty("Value", &UIVisibleBinding::SetValue).Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("ValueInt", &UIVisibleBinding::SetValueInt)
        .Marker<UIBindablePropertyAttribute>();
    t.ReadOnlyProperty("DelayIn", &UIVisibleBinding::DelayIn);
    t.ReadOnlyProperty("FlagValue", &UIVisibleBinding::FlagValue);
    t.ReadOnlyProperty("Negate", &UIVisibleBinding::Negate);
}

void UIVisibleBinding::SetValue(bool v) {
    Changed(v != _negate);
}

void UIVisibleBinding::SetValueInt(int n) {
    bool result = false;
    if (!Compare(static_cast<int>(_comparisonMode), n, flagValue, result))
        return;
    // With mode Equal, flagValue 2 and _negate set, n = 2 compares true, and true != true asks for
    // hidden.
    Changed(result != _negate);
}

void UIVisibleBinding::Changed(bool visible) {
    // Listeners added by code do not count: without authored ones the binding shows and hides.
    if (!_onChangedVisibility.HasAuthoredListeners() && !_onVisible.HasAuthoredListeners() &&
        !_onInvisible.HasAuthoredListeners()) {
        ApplyWithDelay(visible);
        return;
    }
    // Listeners run before the object changes, the general event ahead of the specific one. Unless
    // _applyVisiblityAndEvent is set, showing and hiding is then left entirely to them.
    _onChangedVisibility.Invoke(visible);
    if (visible) {
        _onVisible.Invoke();
    } else {
        _onInvisible.Invoke();
    }
    if (_applyVisiblityAndEvent)
        ApplyWithDelay(visible);
}

void UIVisibleBinding::ApplyWithDelay(bool visible) {
    // With delayOut 0.5 and delayIn 0, a hide followed 0.2 seconds later by a show must not fire
    // at 0.5, so the older change is dropped before the new one is considered.
    CancelPending();
    const float delay = visible ? delayIn : delayOut;
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (delay <= 0 || !tweens) {
        ApplyNow(visible);
        return;
    }
    // The sequence belongs to this component: if it is destroyed first, the change never runs.
    _activeSequence.value = tweens
                                ->DelayedCall(delay,
                                              [this, visible] {
                                                  // ApplyNow calls CancelPending, so the handle is
                                                  // emptied first; otherwise the sequence could be
                                                  // killed from inside its own callback.
                                                  _activeSequence.value = {};
                                                  ApplyNow(visible);
                                              })
                                .SetId(engine::TweenId::Of(*this))
                                .SetTarget(*this);
}

void UIVisibleBinding::CancelPending() {
    // At quit the tween service may be gone before this binding: its sequence went with it.
    if (engine::TweenManager::Current() && _activeSequence.value.IsActive())
        _activeSequence.value.Kill();
    _activeSequence.value = {};
}

// Looks at the stored handle first, then on the object, and adds a group last. The result is
// stored, so later calls reach the same group.
engine::CanvasGroup& UIVisibleBinding::CanvasVis() {
    if (engine::CanvasGroup* group = _canvasGroup.Get())
        return *group;
    engine::CanvasGroup* group = CachedGO().GetComponent<engine::CanvasGroup>();
    if (!group)
        group = &CachedGO().AddComponent<engine::CanvasGroup>();
    _canvasGroup = group;
    return *group;
}

void UIVisibleBinding::ApplyNow(bool visible) {
    CancelPending();
    if (_useCanvasGroupVis) {
        engine::CanvasGroup& group = CanvasVis();
        // All three change together: alpha alone would leave an unseen group still taking clicks.
        group.SetAlpha(visible ? 1.0f : 0.0f);
        group.SetInteractable(visible);
        group.SetBlocksRaycasts(visible);
        return;
    }
    CachedGO().SetActive(visible);
}

void UIVisibleBinding::Setup() {
    engine::GameObject& object = CachedGO();
    if (!_useCanvasGroupVis)
        return;
    if (_canvasGroup.Get())
        return;  // authored
    // A group already on the object is adopted with its alpha and flags as they stand; only a
    // newly added one is set from the object's state.
    if (engine::CanvasGroup* present = object.GetComponent<engine::CanvasGroup>()) {
        _canvasGroup = present;
        return;
    }
    // From now on the canvas group alone carries the visibility: it takes over the object's
    // present state, and the object stays active.
    const bool visible = object.activeInHierarchy();
    _canvasGroup = &object.AddComponent<engine::CanvasGroup>();
    ApplyNow(visible);
    // Activation comes last, so an object that was inactive comes up with alpha already 0.
    object.SetActive(true);
}

void UIVisibleBinding::Cleanup() {
    // The delayed callback captures this, so it must not outlive the binding.
    CancelPending();
}

// ---- UIVisibleBindingSimple ------------------------------------------------------------------

void UIVisibleBindingSimple::Reflect(engine::TypeBuilder<UIVisibleBindingSimple>& t) {
    t.Name("UIVisibleBindingSimple").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("flagValue", &UIVisibleBindingSimple::flagValue);
    t.Field("_comparisonMode", &UIVisibleBindingSimple::_comparisonMode);
    t.Field("_negate", &UIVisibleBindingSimple::_negate);
    t.WriteOnlyProperty("Value", &UIVisibleBindingSimple::SetValue)
        .Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("ValueFlags", &UIVisibleBindingSimple::SetValueFlags)
        .Marker<UIBindablePropertyAttribute>();
    t.ReadOnlyProperty("FlagValue", &UIVisibleBindingSimple::FlagValue);
    t.ReadOnlyProperty("Negate", &UIVisibleBindingSimple::Negate);
}

void UIVisibleBindingSimple::Setup() {
    CachedGO();
}

void UIVisibleBindingSimple::SetValue(bool v) {
    CachedGO().SetActive(v != _negate);
}

void UIVisibleBindingSimple::SetValueFlags(int n) {
    bool result = false;
    // With NotEqual and flagValue 0, n = 0 compares false, so the object goes inactive unless
    // _negate is set.
    if (!Compare(static_cast<int>(_comparisonMode), n, flagValue, result))
        return;
    CachedGO().SetActive(result != _negate);
}

// ---- UIVisibleBindingConditional -------------------------------------------------------------

void UIVisibleBindingConditional::Reflect(engine::TypeBuilder<UIVisibleBindingConditional>& t) {
    t.Name("UIVisibleBindingConditional").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("value", &UIVisibleBindingConditional::value);
    t.WriteOnlyProperty("Value", &UIVisibleBindingConditional::SetValue)
        .Marker<UIBindablePropertyAttribute>();
}

void UIVisibleBindingConditional::SetValue(int n) {
    // With the default value 1, writing 1 activates the object, and 0 or 2 deactivates it.
    CachedGO().SetActive(n == value);
}

}  // namespace com::kestrune::ui
