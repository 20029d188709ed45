// How tweens end and are found: callbacks, kill and complete, one tween or all those of a
// target or id.
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_internal.h"

namespace engine {

namespace {

// Steps over 0 on overflow: 0xFFFFFFFF is followed by 1.
std::uint32_t NextGeneration(std::uint32_t g) {
    return g + 1 == 0 ? 1 : g + 1;
}

}  // namespace

// ---- Callbacks, kill, complete --------------------------------------------------------------

bool TweenManager::TargetGone(std::uint32_t i) const {
    // Meaningful only for a tween with kHasTarget, so test that flag first.
    return X(i).target.GetObject() == nullptr;
}

// Runs a callback; false when it killed the tween or moved it (Restart, Goto, Complete...).
bool TweenManager::Fire(std::uint32_t i, CallbackSlot which) {
    Extra& x = X(i);
    tween_detail::CallableSlot& callback = x.callbacks[which];
    if (!callback)
        return true;
    const std::uint32_t generation = x.generation;
    const std::uint32_t revision = x.revision;
    // The mask has one bit per slot, so slot 2 sets the value 4. CanSetCallback reads it to refuse
    // replacing a callable that is still executing.
    const std::uint8_t firing = x.firing;
    x.firing = static_cast<std::uint8_t>(firing | (1u << which));
    {
        Busy busy(*this);
        callback.Call<void()>();
    }
    // Put back as it was rather than cleared: if the callback made the same slot fire again, the
    // outer run keeps its bit until it returns too.
    x.firing = firing;
    // The record itself is still there after a kill, because freeing waits for the sweep. On false
    // the caller must stop, as its idea of the position is out of date.
    return x.generation == generation && x.revision == revision;
}

// Mirrors three slots into the hot flags, so the update can tell from the flags alone whether a
// tween has them. It has to run after one of these slots changes, or a sequence would skip the new
// callback. The start and kill slots need no flag: Fire finds them empty by itself.
void TweenManager::UpdateCallbackFlags(std::uint32_t i) {
    Hot& h = H(i);
    const Extra& x = X(i);
    auto set = [&](Flag flag, bool on) { h.flags = on ? (h.flags | flag) : (h.flags & ~flag); };
    set(kOnUpdate, static_cast<bool>(x.callbacks[kCbUpdate]));
    set(kOnStep, static_cast<bool>(x.callbacks[kCbStep]));
    set(kOnComplete, static_cast<bool>(x.callbacks[kCbComplete]));
}

bool TweenManager::CanSetCallback(std::uint32_t i, std::uint32_t generation, CallbackSlot which) {
    if (!Editable(i, generation, "Setting a callback"))
        return false;
    if (X(i).firing & (1u << which)) {
        Log::Warning("A tween callback cannot replace itself while it runs");
        return false;
    }
    return true;
}

// Nested tweens are kept at their end, because their sequence may loop or play backwards through
// them again.
void TweenManager::AutoKill(std::uint32_t i) {
    const Hot& h = H(i);
    if (h.state == State::Finished && (h.flags & kAutoKill) && !(h.flags & kNested))
        KillNow(i, true);
}

void TweenManager::KillTree(std::uint32_t i) {
    Hot& h = H(i);
    h.state = State::Dead;
    // The new generation turns every handle to this record stale at once, and Fire sees the change
    // as well. The links to the children stay, since Free walks them later.
    X(i).generation = NextGeneration(X(i).generation);
    ++X(i).revision;
    for (std::uint32_t c = X(i).first_child; c != kNone; c = X(c).next)
        KillTree(c);
}

// The record stays until the next update frees it, so a callback still on the stack is safe.
void TweenManager::KillNow(std::uint32_t i, bool fire) {
    Hot& h = H(i);
    // A second kill does nothing, so live_ drops once per tween and the kill callback does not
    // repeat.
    if (h.state == State::Dead || h.state == State::Free)
        return;
    // AddChild already took nested tweens out of live_ and the update list.
    if (!(h.flags & kNested)) {
        --live_;
        sweep_ = true;
    }
    // The tree dies before the callback runs, so the handle is already stale inside it and cannot
    // restart the tween. Only the root's kill callback fires, not those of its children.
    KillTree(i);
    if (fire) {
        Busy busy(*this);
        Fire(i, kCbKill);
    }
}

void TweenManager::CompleteNow(std::uint32_t i) {
    Hot& h = H(i);
    // An endless tween has no end to go to and is left as it is.
    if (h.loops < 0)
        return;
    // Already at its end, for example after Goto: no callback is repeated and only the pending
    // auto-kill is applied.
    if (h.state == State::Finished) {
        AutoKill(i);
        return;
    }
    if ((h.flags & kHasTarget) && TargetGone(i)) {
        KillNow(i, false);
        return;
    }
    Busy busy(*this);
    ++X(i).revision;
    h.flags |= kAdvanced;
    const std::uint32_t generation = X(i).generation;
    if (!(h.flags & kStarted)) {
        Startup(i);
        // Startup may end in the tween's death; the generation tells, while the record can still
        // be read.
        if (X(i).generation != generation)
            return;
    }
    if (h.position < 0)
        h.position = 0;
    if (!(h.flags & kStartFired)) {
        // Set before the call, so a Complete made from inside the start callback does not fire it
        // a second time.
        h.flags |= kStartFired;
        if (!Fire(i, kCbStart))
            return;
    }
    // False means a callback killed or moved the tween, and then its end is no longer this call's
    // business.
    if (MoveTo(i, h.loops, h.duration, true, true))
        AutoKill(i);
}

template <class Pred>
int TweenManager::ForMatching(Pred pred, bool kill, bool complete) {
    // Keeps Update from running inside the callbacks; its sweep would shift the entries of active_
    // under this loop.
    Busy busy(*this);
    int reached = 0;
    // Tweens made by the callbacks run here are not visited.
    const std::size_t count = active_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t i = active_[k];
        if (i == kNone)
            continue;
        const Hot& h = H(i);
        if (h.state == State::Free || h.state == State::Dead || (h.flags & kNested) || !pred(i))
            continue;
        // Without kill, a tween resting at its end is neither touched nor counted.
        if (!kill && h.state == State::Finished)
            continue;
        ++reached;
        const std::uint32_t generation = X(i).generation;
        if (complete)
            CompleteNow(i);
        // Completing may have killed the tween already; the generation then differs and the kill
        // callback is not fired again.
        if (kill && X(i).generation == generation)
            KillNow(i, true);
    }
    return reached;
}

int TweenManager::Kill(const Object& target, bool complete) {
    const HandleBase key(&target);
    return ForMatching([&](std::uint32_t i) { return X(i).target == key; }, true, complete);
}

int TweenManager::Kill(const Transform& target, bool complete) {
    return Kill(target.gameObject(), complete);
}

int TweenManager::Kill(TweenId id, bool complete) {
    // An unset id would compare equal to that of every tween that was never given one, and kill
    // them all.
    if (!id.IsSet())
        return 0;
    return ForMatching([&](std::uint32_t i) { return X(i).id == id; }, true, complete);
}

int TweenManager::KillAll(bool complete) {
    return ForMatching([](std::uint32_t) { return true; }, true, complete);
}

int TweenManager::Complete(const Object& target) {
    const HandleBase key(&target);
    return ForMatching([&](std::uint32_t i) { return X(i).target == key; }, false, true);
}

int TweenManager::Complete(const Transform& target) {
    return Complete(target.gameObject());
}

int TweenManager::Complete(TweenId id) {
    if (!id.IsSet())
        return 0;
    return ForMatching([&](std::uint32_t i) { return X(i).id == id; }, false, true);
}

bool TweenManager::IsTweening(const Object& target) const {
    const HandleBase key(&target);
    for (std::uint32_t i : active_) {
        if (i == kNone)
            continue;
        const Hot& h = H(i);
        // Paused tweens count as tweening, finished ones that were kept do not. Children of
        // sequences are passed over, so a target used only inside a sequence is not found.
        if ((h.state == State::Playing || h.state == State::Paused) && !(h.flags & kNested) &&
            X(i).target == key) {
            return true;
        }
    }
    return false;
}

bool TweenManager::IsTweening(TweenId id) const {
    if (!id.IsSet())
        return false;
    for (std::uint32_t i : active_) {
        if (i == kNone)
            continue;
        const Hot& h = H(i);
        if ((h.state == State::Playing || h.state == State::Paused) && !(h.flags & kNested) &&
            X(i).id == id) {
            return true;
        }
    }
    return false;
}

int TweenManager::PlayingCount() const {
    int n = 0;
    for (std::uint32_t i : active_) {
        if (i == kNone)
            continue;
        const Hot& h = H(i);
        n += h.state == State::Playing && !(h.flags & kNested) ? 1 : 0;
    }
    return n;
}

}  // namespace engine
