/*
 * Holds handles to the registered toggles and applies the one-on rule through each toggle's own
 * setter. Toggle::Set calls back into NotifyToggleOn and AnyTogglesOn, so group and toggles
 * re-enter one another; the toggle stores its new state before asking the group, and a setter that
 * changes nothing returns at once, which ends the recursion. Emptied handles stay in the list
 * until the next registration, so the walks must allow for null.
 */
#include "platform/ui/widgets/toggle_group.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/widgets/toggle.h"

namespace engine {

bool ToggleGroup::Contains(const Toggle& toggle) const {
    for (const auto& h : toggles_) {
        if (h.Get() == &toggle)
            return true;
    }
    return false;
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    std::erase_if(toggles_, [](const Handle<Toggle>& h) { return !h; });
    if (!Contains(toggle))
        toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // Cleared in place: a toggle may leave while the group is walking its list.
    for (auto& h : toggles_) {
        if (h.Get() == &toggle)
            h = nullptr;
    }
}

std::size_t ToggleGroup::ToggleCount() const {
    std::size_t n = 0;
    for (const auto& h : toggles_)
        n += h ? 1 : 0;
    return n;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    if (!Contains(toggle)) {
        Log::Error("Toggle '{0}' is not part of ToggleGroup '{1}'", toggle.gameObject().name(),
                   gameObject().name());
        return;
    }
    // Walked by index because listeners run by SetIsOn may register a toggle and reallocate the
    // list. The toggle that went on already reads as on, so the others find one on and are not
    // switched back.
    for (std::size_t i = 0; i < toggles_.size(); ++i) {
        Toggle* other = toggles_[i].Get();
        if (!other || other == &toggle)
            continue;
        if (notify) {
            other->SetIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return GetFirstActiveToggle() != nullptr;
}

void ToggleGroup::ActiveToggles(std::vector<Toggle*>& out) const {
    out.clear();
    for (const auto& h : toggles_) {
        if (Toggle* t = h.Get(); t && t->isOn())
            out.push_back(t);
    }
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (const auto& h : toggles_) {
        if (Toggle* t = h.Get(); t && t->isOn())
            return t;
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool old = allow_switch_off_;
    // Otherwise the last toggle to go off would find none on in Toggle::Set and turn itself back
    // on.
    allow_switch_off_ = true;
    for (std::size_t i = 0; i < toggles_.size(); ++i) {
        Toggle* t = toggles_[i].Get();
        if (!t)
            continue;
        if (notify) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allow_switch_off_ = old;
}

void ToggleGroup::EnsureValidState() {
    if (!allow_switch_off_ && !AnyTogglesOn()) {
        for (const auto& h : toggles_) {
            if (Toggle* first = h.Get()) {
                first->SetIsOn(true);
                NotifyToggleOn(*first);
                break;
            }
        }
    }
    // The first in registration order wins: with A off, B on and C on, B stays and C goes off,
    // raising its event.
    Toggle* keep = GetFirstActiveToggle();
    if (!keep)
        return;
    for (std::size_t i = 0; i < toggles_.size(); ++i) {
        Toggle* t = toggles_[i].Get();
        if (t && t != keep && t->isOn())
            t->SetIsOn(false);
    }
}

}  // namespace engine
