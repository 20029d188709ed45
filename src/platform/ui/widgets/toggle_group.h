#pragma once

// Keeps at most one of its toggles on. A toggle that is on when it joins (is enabled) becomes
// the one that is on. With allowSwitchOff false one toggle always stays on: when the group
// starts or is enabled with none on, the first registered toggle is switched on. Should several
// be on anyway (set without notification), EnsureValidState keeps the first.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
public:
    ToggleGroup() = default;
    // A copy keeps the setting; its toggles register with it themselves.
    ToggleGroup(const ToggleGroup& other)
        : Component(other), allow_switch_off_(other.allow_switch_off_) {}

    bool allowSwitchOff() const { return allow_switch_off_; }
    void SetAllowSwitchOff(bool v) { allow_switch_off_ = v; }

    // toggle went on: every other toggle of the group goes off (raising their events when
    // notify is true). A toggle not in the group is refused with an error.
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);

    bool AnyTogglesOn() const;
    // The toggles that are on, in registration order (out is cleared first).
    void ActiveToggles(std::vector<Toggle*>& out) const;
    Toggle* GetFirstActiveToggle() const;
    // Every toggle off, even with allowSwitchOff false.
    void SetAllTogglesOff(bool notify = true);
    // Applies the rules above now.
    void EnsureValidState();

    // Registered toggles, in registration order.
    std::size_t ToggleCount() const;

    void OnEnable() override { EnsureValidState(); }
    void Start() override { EnsureValidState(); }

    static void Reflect(TypeBuilder<ToggleGroup>& t);

private:
    bool Contains(const Toggle& toggle) const;

    bool allow_switch_off_ = false;
    std::vector<Handle<Toggle>> toggles_;
};

}  // namespace engine
