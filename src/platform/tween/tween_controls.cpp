// What a tween handle does to its tween: read its progress, set its ease, delay, loops, id,
// target and flags, pause, rewind, jump, complete or kill it.
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/math/scalar.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_internal.h"

namespace engine {

using tween_detail::kEpsilon;
using tween_detail::Locate;

// ---- Handle operations ----------------------------------------------------------------------

bool TweenManager::IsPlaying(std::uint32_t i, std::uint32_t generation) const {
    const Hot* h = Live(i, generation);
    if (!h || h->state != State::Playing)
        return false;
    // A child keeps its own state at Playing while its sequence is paused or finished, so the
    // parents decide: one that is not playing, anywhere up the chain, makes the child report
    // false.
    for (std::uint32_t p = X(i).parent; p != kNone; p = X(p).parent) {
        if (H(p).state != State::Playing)
            return false;
    }
    return true;
}

bool TweenManager::IsComplete(std::uint32_t i, std::uint32_t generation) const {
    const Hot* h = Live(i, generation);
    return h && h->state == State::Finished;
}

float TweenManager::Duration(std::uint32_t i, std::uint32_t generation, bool include_loops) const {
    const Hot* h = Live(i, generation);
    if (!h)
        return 0.0f;
    if (!include_loops)
        return h->duration;
    // Negative loops mean endless, so the total is infinite; otherwise 2 s with 3 loops gives 6.
    // The delay is not part of either figure.
    return h->loops < 0 ? kInfinity : h->duration * static_cast<float>(h->loops);
}

float TweenManager::Elapsed(std::uint32_t i, std::uint32_t generation, bool include_loops) const {
    const Hot* h = Live(i, generation);
    if (!h)
        return 0.0f;
    // A finished sequence holds completed equal to loops and position at the duration, so the sum
    // below would count its last loop twice: 3 loops of 2 s would read 8 instead of 6.
    if (h->state == State::Finished)
        return include_loops ? h->duration * static_cast<float>(h->loops) : h->duration;
    // During the delay position is negative, which reads as no time elapsed.
    const double in_loop = std::max(h->position, 0.0);
    return static_cast<float>(
        include_loops ? h->completed * static_cast<double>(h->duration) + in_loop : in_loop);
}

int TweenManager::CompletedLoops(std::uint32_t i, std::uint32_t generation) const {
    const Hot* h = Live(i, generation);
    return h ? h->completed : 0;
}

void TweenManager::SetEase(std::uint32_t i, std::uint32_t generation, Ease ease, float shape,
                           float period) {
    if (Hot* h = Editable(i, generation, "SetEase")) {
        h->ease = ease;
        X(i).ease_shape = shape;
        X(i).ease_period = period;
    }
}

void TweenManager::SetEaseCurve(std::uint32_t i, std::uint32_t generation,
                                const AnimationCurve* curve) {
    if (Hot* h = Editable(i, generation, "SetEase")) {
        h->ease = Ease::Curve;
        X(i).curve = curve;
    }
}

void TweenManager::SetEaseFunction(std::uint32_t i, std::uint32_t generation,
                                   EaseFunction function) {
    if (Hot* h = Editable(i, generation, "SetEase")) {
        // A null function falls back to Linear, so Custom is not chosen here without something to
        // call.
        h->ease = function ? Ease::Custom : Ease::Linear;
        X(i).ease_function = function;
    }
}

void TweenManager::SetDelay(std::uint32_t i, std::uint32_t generation, float seconds) {
    if (Hot* h = Editable(i, generation, "SetDelay")) {
        X(i).delay = seconds > 0 ? seconds : 0;
        // The position counts up from minus the delay to zero, so a delay of 0.5 starts it at
        // -0.5. Once an update, Goto or Complete has moved the tween, only the stored delay
        // changes, for a later Rewind that includes it.
        if (!(h->flags & kAdvanced))
            h->position = -X(i).delay;
    }
}

void TweenManager::SetLoops(std::uint32_t i, std::uint32_t generation, int loops, LoopType type) {
    if (Hot* h = Editable(i, generation, "SetLoops")) {
        // Every negative count is stored as -1, and 0 becomes 1.
        h->loops = loops < 0 ? -1 : std::max(loops, 1);
        h->loop_type = type;
        // An endless tween without duration would never reach an end, since StepLoops finishes a
        // zero-length tween only when its loops are not negative. Before the start this is not
        // judged, as a sequence's duration still grows while it is built.
        if (h->loops < 0 && (h->flags & kStarted) && h->duration <= kEpsilon) {
            Log::Warning("A tween with infinite loops and no duration plays once");
            h->loops = 1;
        }
    }
}

void TweenManager::SetId(std::uint32_t i, std::uint32_t generation, TweenId id) {
    if (Editable(i, generation, "SetId"))
        X(i).id = id;
}

void TweenManager::SetTarget(std::uint32_t i, std::uint32_t generation, const Object& target) {
    if (Hot* h = Editable(i, generation, "SetTarget")) {
        X(i).target.Assign(&target);
        // TargetGone is consulted only where this flag is set, so a target stored without it would
        // not end the tween when the object goes.
        h->flags |= kHasTarget;
    }
}

void TweenManager::SetTarget(std::uint32_t i, std::uint32_t generation, const Transform& target) {
    SetTarget(i, generation, target.gameObject());
}

void TweenManager::SetFlag(std::uint32_t i, std::uint32_t generation, Flag flag, bool on,
                           const char* what, bool before_start) {
    Hot* h = Editable(i, generation, what);
    if (!h)
        return;
    // Flags marked before_start are refused once Startup has run; the others can change at any
    // time while the handle is live and not nested.
    if (before_start && (h->flags & kStarted)) {
        Log::Warning("{0} comes too late: the tween has already started", what);
        return;
    }
    h->flags = on ? (h->flags | flag) : (h->flags & ~flag);
}

void TweenManager::Pause(std::uint32_t i, std::uint32_t generation) {
    if (Hot* h = Editable(i, generation, "Pause"); h && h->state == State::Playing)
        h->state = State::Paused;
}

void TweenManager::Play(std::uint32_t i, std::uint32_t generation) {
    // Only Paused leads back to Playing. A finished tween stays finished here and needs Restart or
    // Goto to move again.
    if (Hot* h = Editable(i, generation, "Play"); h && h->state == State::Paused)
        h->state = State::Playing;
}

void TweenManager::TogglePause(std::uint32_t i, std::uint32_t generation) {
    if (Hot* h = Editable(i, generation, "TogglePause")) {
        if (h->state == State::Playing)
            h->state = State::Paused;
        else if (h->state == State::Paused)
            h->state = State::Playing;
    }
}

void TweenManager::Rewind(std::uint32_t i, std::uint32_t generation, bool include_delay,
                          bool play) {
    Hot* h = Editable(i, generation, play ? "Restart" : "Rewind");
    if (!h)
        return;
    Busy busy(*this);
    // The new revision makes a Fire still on the stack for this tween return false, so the move
    // that ran the callback stops instead of carrying on from the old position.
    ++X(i).revision;
    // Before Startup there is nothing to put back, and with the target gone there is nothing to
    // write to. The move is silent: no callbacks fire on the way to the start.
    if ((h->flags & kStarted) && !((h->flags & kHasTarget) && TargetGone(i)))
        MoveTo(i, 0, 0, false, false);
    // The move can run user code that kills the tween, so the handle is looked up again before the
    // record is written.
    h = Live(i, generation);
    if (!h)
        return;
    h->completed = 0;
    h->position = include_delay ? -static_cast<double>(X(i).delay) : 0.0;
    // Makes the next move of a sequence include its starting point; without it a call placed at
    // time 0 would not fire again after a rewind.
    h->flags |= kLoopStart;
    h->state = play ? State::Playing : State::Paused;
    if (play)
        MarkFresh(*h);
}

void TweenManager::Restart(std::uint32_t i, std::uint32_t generation, bool include_delay) {
    Rewind(i, generation, include_delay, true);
}

void TweenManager::Goto(std::uint32_t i, std::uint32_t generation, float seconds, bool and_play) {
    Hot* h = Editable(i, generation, "Goto");
    if (!h)
        return;
    if ((h->flags & kHasTarget) && TargetGone(i)) {
        KillNow(i, false);
        return;
    }
    Busy busy(*this);
    ++X(i).revision;
    // From here SetDelay leaves the position alone, and a sequence can no longer be built on or
    // nested.
    h->flags |= kAdvanced;
    if (!(h->flags & kStarted)) {
        Startup(i);
        if (!(h = Live(i, generation)))
            return;
    }
    int loop;
    double position;
    bool finished;
    // Seconds count from the end of the delay across all loops: with 3 loops of 2 s, 5 lands in
    // loop 2 at position 1, and 6 or more is the end.
    Locate(seconds, h->loops, h->duration, loop, position, finished);
    // Jumping drops what is left of the delay.
    if (h->position < 0)
        h->position = 0;
    MoveTo(i, loop, position, finished, false);
    // At the end the tween stays Finished whatever and_play says, and the next update applies its
    // auto-kill. The start callback is not fired by a jump; the next advance still owes it.
    if (!(h = Live(i, generation)) || finished)
        return;
    h->state = and_play ? State::Playing : State::Paused;
    if (and_play)
        MarkFresh(*h);
}

void TweenManager::Complete(std::uint32_t i, std::uint32_t generation) {
    if (Editable(i, generation, "Complete"))
        CompleteNow(i);
}

void TweenManager::Kill(std::uint32_t i, std::uint32_t generation, bool complete) {
    if (!Editable(i, generation, "Kill"))
        return;
    Busy busy(*this);
    if (complete)
        CompleteNow(i);
    // Completing may already have killed the tween through its auto-kill. An endless tween is not
    // completed at all and is simply killed here.
    if (Live(i, generation))
        KillNow(i, true);
}

}  // namespace engine
