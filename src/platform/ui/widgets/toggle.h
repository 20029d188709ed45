#pragma once

// An on/off control. A click or submit flips isOn (when interactable); onValueChanged(bool) is
// raised when the value really changes, except through SetIsOnWithoutNotify. The graphic
// (usually a checkmark) shows while on: its tint alpha fades to 1 or 0.
//
// In a ToggleGroup at most one toggle is on, and with allowSwitchOff false exactly one stays on:
// flipping the only one that is on leaves it on. A toggle joins its group while it is active and
// enabled (the "group" reference in data files).

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/serialize/authored_event.h"
#include "platform/ui/widgets/selectable.h"
#include "platform/ui/widgets/toggle_group.h"

namespace engine {

enum class ToggleTransition : std::uint8_t { None, Fade };
void Reflect(TypeBuilder<ToggleTransition>& t);

class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    Toggle() = default;
    Toggle(const Toggle& other);

    bool isOn() const { return is_on_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* group() const { return group_.Get(); }
    // Leaves the old group and joins the new one (now if active, else when enabled).
    void SetGroup(ToggleGroup* group);

    Graphic* graphic() const { return graphic_.Get(); }
    void SetGraphic(Graphic* graphic);
    ToggleTransition toggleTransition() const { return toggle_transition_; }
    void SetToggleTransition(ToggleTransition t) { toggle_transition_ = t; }

    AuthoredEvent<bool> onValueChanged;

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& event) override;
    void OnSubmit(BaseEventData& event) override;

    static void Reflect(TypeBuilder<Toggle>& t);

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void InternalToggle();
    void PlayEffect(bool instant);
    void JoinGroup(ToggleGroup* group);

    bool is_on_ = false;
    Handle<ToggleGroup> group_;
    Handle<Graphic> graphic_;
    ToggleTransition toggle_transition_ = ToggleTransition::Fade;
    // The group this toggle is registered with right now (differs from group_ while inactive).
    Handle<ToggleGroup> joined_;
};

}  // namespace engine
