/*
 * Flips a toggle and keeps it in step with its group. Clicks, submits and the isOn setters all end
 * in Set, which stores the value, lets an active group overrule it or turn the others off, starts
 * the graphic's fade and raises the event last. group_ is the chosen group, while joined_ is the
 * one whose list holds this toggle; JoinGroup moves joined_ when the toggle is enabled, disabled
 * or given another group.
 */
#include "platform/ui/widgets/toggle.h"

#include "platform/ui/widgets/toggle_group.h"

namespace engine {

namespace {

// How long the checkmark takes to fade in or out with ToggleTransition::Fade.
constexpr float kFadeSeconds = 0.1f;

}  // namespace

// joined_ is left empty because the group's list does not hold the copy yet; a copied joined_
// would make JoinGroup return early and the copy would not register.
Toggle::Toggle(const Toggle& other)
    : Selectable(other),
      PointerClickHandler(),
      SubmitHandler(),
      onValueChanged(other.onValueChanged),
      is_on_(other.is_on_),
      group_(other.group_),
      graphic_(other.graphic_),
      toggle_transition_(other.toggle_transition_) {}

void Toggle::SetGroup(ToggleGroup* group) {
    group_ = group;
    if (!IsActiveAndEnabled())
        return;
    JoinGroup(group);
    if (is_on_ && group && group->IsActiveAndEnabled())
        group->NotifyToggleOn(*this);
}

void Toggle::SetGraphic(Graphic* graphic) {
    graphic_ = graphic;
    PlayEffect(true);
}

void Toggle::JoinGroup(ToggleGroup* group) {
    ToggleGroup* old = joined_.Get();
    if (old == group)
        return;
    if (old)
        old->UnregisterToggle(*this);
    joined_ = group;
    if (group)
        group->RegisterToggle(*this);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ToggleGroup* group = group_.Get();
    JoinGroup(group);
    // The one that was on goes off, and says so like any other change.
    if (is_on_ && group && group->IsActiveAndEnabled())
        group->NotifyToggleOn(*this);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    JoinGroup(nullptr);
    Selectable::OnDisable();
}

void Toggle::Set(bool value, bool notify) {
    if (is_on_ == value)
        return;
    // Kept because the group may put the old value back. Flipping the only toggle that is on:
    // before is true, is_on_ becomes false, AnyTogglesOn finds none, is_on_ returns to true, and
    // no event is raised.
    const bool before = is_on_;
    is_on_ = value;
    ToggleGroup* group = group_.Get();
    if (group && group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        // The last toggle on in a group that must keep one on stays on.
        if (is_on_ || (!group->AnyTogglesOn() && !group->allowSwitchOff())) {
            is_on_ = true;
            group->NotifyToggleOn(*this, notify);
        }
    }
    PlayEffect(toggle_transition_ == ToggleTransition::None);
    if (notify && is_on_ != before)
        onValueChanged.Invoke(is_on_);
}

void Toggle::InternalToggle() {
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    SetIsOn(!is_on_);
}

void Toggle::PlayEffect(bool instant) {
    Graphic* g = graphic_.Get();
    if (!g)
        return;
    Color target = g->tint();
    target.a = is_on_ ? 1.0f : 0.0f;
    g->CrossFadeColor(target, instant ? 0.0f : kFadeSeconds, true, true);
}

void Toggle::OnPointerClick(PointerEventData& event) {
    if (event.button != 0)
        return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData& /*event*/) {
    InternalToggle();
}

}  // namespace engine
