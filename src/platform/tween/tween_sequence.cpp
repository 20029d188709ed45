// Sequences: a timeline of child tweens, intervals and calls, built before it plays and played
// in time order, forwards or backwards.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/math/scalar.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_internal.h"

namespace engine {

using tween_detail::kEpsilon;
using tween_detail::Locate;
using tween_detail::ValueKind;

// ---- Sequences ------------------------------------------------------------------------------

// A sequence's playhead on its timeline (0..duration) for a loop and a position in it.
double TweenManager::Timeline(std::uint32_t i, int loop, double position) const {
    const Hot& h = H(i);
    const double d = h.duration;
    if (d <= kEpsilon)
        return 0.0;
    double t = std::clamp(position / d, 0.0, 1.0);
    // Odd loops of a yoyo run from the end back: with a duration of 4, position 1 in loop 1 is the
    // fraction 0.25, turned into 0.75, so the playhead is at 3.
    if (h.loop_type == LoopType::Yoyo && (loop & 1))
        t = 1.0 - t;
    if (h.ease != Ease::Linear)
        t = Clamp01(EaseAt(i, static_cast<float>(t)));
    return t * d;
}

float TweenManager::ChildSpan(std::uint32_t i) const {
    const Hot& h = H(i);
    if (h.kind == ValueKind::Callback)
        return 0.0f;
    // The room a child takes covers its delay once and all its loops: 0.5 + 2 x 3 = 6.5. Counts
    // below 1 are taken as one loop.
    return X(i).delay + h.duration * static_cast<float>(std::max(h.loops, 1));
}

// Moves a sequence to (loop, position) or its end. Moving on plays what lies between: the
// children in time order, the calls passed, OnStepComplete at each loop end, then OnUpdate and
// OnComplete. Loops wholly skipped in one move are not played through. Without fire (Goto,
// Rewind) the children are just put where they belong.
bool TweenManager::SequenceMoveTo(std::uint32_t i, int loop, double position, bool finished,
                                  bool fire) {
    Hot& h = H(i);
    const std::uint32_t generation = X(i).generation;
    const std::uint32_t revision = X(i).revision;
    // False once a callback has killed, restarted or otherwise moved the sequence; this move must
    // then leave it alone.
    auto same = [&] { return X(i).generation == generation && X(i).revision == revision; };
    const double d = h.duration;
    const bool was_finished = h.state == State::Finished;
    const int last = std::max(h.loops, 1) - 1;
    // When finished, completed is one past the last loop index, so the move has to begin at the
    // end of that last loop instead.
    const int from_loop = was_finished ? last : h.completed;
    const double from_pos = was_finished ? d : std::max(h.position, 0.0);
    const int to_loop = finished ? last : loop;
    const double to_pos = finished ? d : position;
    const bool include = (h.flags & kLoopStart) != 0;
    // The new place is stored before any child is played, so callbacks already read it, and a move
    // they make starts from it.
    h.completed = finished ? h.loops : loop;
    h.position = to_pos;
    if (finished)
        h.state = State::Finished;
    else if (was_finished)
        h.state = State::Playing;
    // The mark serves one move only; its value was taken into include above.
    h.flags &= ~kLoopStart;

    const double a = Timeline(i, from_loop, from_pos);
    // Going back is played as one span from the old playhead to the new one, without step
    // callbacks for the loops in between.
    const bool backwards = to_loop < from_loop || (to_loop == from_loop && to_pos < from_pos);
    if (!fire || backwards) {
        if (!RenderSpan(i, a, Timeline(i, to_loop, to_pos), include, fire))
            return false;
        if (!fire)
            H(i).flags |= kLoopStart;  // calls at the landing point run on the next move
    } else if (to_loop == from_loop) {
        if (!RenderSpan(i, a, Timeline(i, to_loop, to_pos), include, true))
            return false;
        if (finished && (h.flags & kOnStep) && !Fire(i, kCbStep))
            return false;
    } else {
        // Crossing a loop end takes three stages: play the current loop to its end, put the
        // children silently at the start of the target loop, then play on to the landing point.
        const double end_point = Timeline(i, from_loop, d);
        if (!RenderSpan(i, a, end_point, include, true))
            return false;
        if ((h.flags & kOnStep) && !Fire(i, kCbStep))
            return false;
        const double start_point = Timeline(i, to_loop, 0);
        // For a yoyo entering the next loop both points are the same, so nothing is moved. A
        // restarting loop jumps from its end back to 0 here.
        if (end_point != start_point && !RenderSpan(i, end_point, start_point, false, false))
            return false;
        // Skipped loops still report their ends: from loop 0 to loop 3 the step fires once above
        // and twice here.
        for (int n = from_loop + 1; n < to_loop; ++n) {
            if ((h.flags & kOnStep) && !Fire(i, kCbStep))
                return false;
        }
        // A restarting loop must include calls at its first point. A yoyo turns round on the point
        // the previous loop just played, and including it would fire those calls twice.
        const bool restart = h.loop_type != LoopType::Yoyo;
        if (!RenderSpan(i, start_point, Timeline(i, to_loop, to_pos), restart, true))
            return false;
        if (finished && (h.flags & kOnStep) && !Fire(i, kCbStep))
            return false;
    }
    if (!fire)
        return same();
    if ((h.flags & kOnUpdate) && !Fire(i, kCbUpdate))
        return false;
    // Completing is reported once: a sequence that was already at its end does not fire it again.
    if (finished && !was_finished && (h.flags & kOnComplete) && !Fire(i, kCbComplete))
        return false;
    return same();
}

// Plays the children met between timeline points a and b. Forward, they go in start order and
// a call fires when a < its time <= b (a included with include_a); backward, in reverse order,
// a call fires when b <= its time < a. Points within a microsecond count as met, as loop ends do.
bool TweenManager::RenderSpan(std::uint32_t sequence, double a, double b, bool include_a,
                              bool fire) {
    const std::uint32_t generation = X(sequence).generation;
    const std::uint32_t revision = X(sequence).revision;
    auto same = [&] {
        return X(sequence).generation == generation && X(sequence).revision == revision;
    };
    if (b >= a) {
        for (std::uint32_t c = X(sequence).first_child; c != kNone; c = X(c).next) {
            const double s = X(c).sequence_start;
            const double span = ChildSpan(c);
            const double e = s + span;
            // Skips children that ended before the span. With a excluded, one that ends exactly at
            // a was played by the previous move and is not played again.
            const bool before_end = include_a ? a - kEpsilon <= e : a + kEpsilon < e;
            if (!before_end || s > b + kEpsilon)
                continue;
            // The playhead in the child's own time, held to its span: a child that starts at 1 and
            // lasts 2 gets 2 when b is 5, so a child passed over in one step still lands on its
            // end.
            RenderChild(c, std::clamp(b - s, 0.0, span), true, fire);
            if (!same())
                return false;
        }
    } else {
        // Later children are taken back first, so where two drive the same value the earlier one
        // writes last and its value stands.
        for (std::uint32_t c = X(sequence).last_child; c != kNone; c = X(c).prev) {
            const double s = X(c).sequence_start;
            const double span = ChildSpan(c);
            const double e = s + span;
            // A call needs its moment inside the span, while a tween only has to overlap it.
            const bool hit =
                H(c).kind == ValueKind::Callback
                    ? (b - kEpsilon <= s && (include_a ? s <= a + kEpsilon : s < a - kEpsilon))
                    : (b + kEpsilon < e && s < a - kEpsilon);
            if (!hit)
                continue;
            RenderChild(c, std::clamp(b - s, 0.0, span), false, fire);
            if (!same())
                return false;
        }
    }
    return true;
}

// Puts a child at a time of its own (its delay included).
bool TweenManager::RenderChild(std::uint32_t c, double local, bool forward, bool fire) {
    Hot& h = H(c);
    // A call is a child whose function sits in the complete slot; silent moves pass it without
    // running it.
    if (h.kind == ValueKind::Callback)
        return !fire || Fire(c, kCbComplete);
    // A child without its target is passed over, and the rest of the sequence goes on.
    if ((h.flags & kHasTarget) && TargetGone(c))
        return true;
    const double time = local - X(c).delay;
    // Moving back to or before the child's start returns it to its first value. One that never
    // started has written nothing to undo.
    if (!forward && time <= 0) {
        if (!(h.flags & kStarted))
            return true;
        return MoveTo(c, 0, 0, false, fire);
    }
    if (time < 0)
        return true;
    // Startup waits until the playhead is past the child's delay, by which time the children
    // before it in the list have had their turn in this move.
    if (!(h.flags & kStarted))
        Startup(c);
    // A silent move does not use up the start callback; it stays due for the next move that fires.
    if (fire && !(h.flags & kStartFired)) {
        h.flags |= kStartFired;
        if (!Fire(c, kCbStart))
            return false;
    }
    int loop;
    double position;
    bool finished;
    Locate(time, std::max(h.loops, 1), h.duration, loop, position, finished);
    return MoveTo(c, loop, position, finished, fire);
}

bool TweenManager::Buildable(std::uint32_t sequence, std::uint32_t generation) {
    Hot* h = Live(sequence, generation);
    if (!h)
        return false;
    if (h->flags & kNested) {
        Log::Warning("A sequence inside another sequence cannot change");
        return false;
    }
    // Either flag is enough, so even a sequence still in its own delay can no longer be changed.
    if (h->flags & (kAdvanced | kStarted)) {
        Log::Warning("A sequence cannot change once it has started playing");
        return false;
    }
    return true;
}

void TweenManager::Link(std::uint32_t sequence, std::uint32_t child, float start) {
    Extra& sx = X(sequence);
    Extra& cx = X(child);
    cx.parent = sequence;
    cx.sequence_start = start;
    // After every child that starts at or before it: equal starts keep the order of adding.
    std::uint32_t after = sx.last_child;
    // Searched from the back, so appending finds its place at once. Adding start 1 to 0, 1, 3 puts
    // it after the existing 1.
    while (after != kNone && X(after).sequence_start > start)
        after = X(after).prev;
    cx.prev = after;
    // The successor is read before the neighbour's link is overwritten below.
    cx.next = after == kNone ? sx.first_child : X(after).next;
    if (after == kNone)
        sx.first_child = child;
    else
        X(after).next = child;
    if (cx.next == kNone)
        sx.last_child = child;
    else
        X(cx.next).prev = child;
    H(child).flags |= kNested;
}

void TweenManager::AddChild(std::uint32_t sequence, std::uint32_t generation, InsertMode mode,
                            float at, const Tween& child) {
    if (!Buildable(sequence, generation))
        return;
    // An index means something only in its own pool, so a tween of another manager is treated like
    // a stale one.
    Hot* c = child.manager_ == this ? Live(child.index_, child.generation_) : nullptr;
    if (!c) {
        Log::Warning("A stale or empty tween cannot be added to a sequence");
        return;
    }
    if (child.index_ == sequence) {
        Log::Warning("A sequence cannot contain itself");
        return;
    }
    if (c->flags & kNested) {
        Log::Warning("The tween is already inside a sequence");
        return;
    }
    if ((c->flags & (kAdvanced | kStarted)) || c->state == State::Finished) {
        Log::Warning("A tween that has started playing cannot be added to a sequence");
        return;
    }
    // An endless child would leave its sequence without a length.
    if (c->loops < 0) {
        Log::Warning("A tween with infinite loops plays once inside a sequence");
        c->loops = 1;
    }
    if (c->flags & kSpeedBased) {
        Log::Warning("A speed-based tween inside a sequence takes its speed as its duration");
        c->flags &= ~kSpeedBased;
    }
    Hot& s = H(sequence);
    Extra& sx = X(sequence);
    // Measured once, delay included. Delay and loops cannot be edited after nesting, so the place
    // reserved here still fits them.
    const float span = ChildSpan(child.index_);
    float start = 0;
    switch (mode) {
        case InsertMode::Append:
            start = s.duration;
            break;
        case InsertMode::Join:
            // Starts together with the last child added; calls do not count, as LinkCallbackChild
            // leaves last_insert alone.
            start = sx.last_insert;
            break;
        case InsertMode::Insert:
            start = at > 0 ? at : 0;
            break;
        case InsertMode::Prepend:
            // All starts shift by the same amount, so the list stays sorted. Prepending 1 s to a 3
            // s sequence moves each child on by 1 and makes the duration 4.
            for (std::uint32_t k = sx.first_child; k != kNone; k = X(k).next)
                X(k).sequence_start += span;
            SetDuration(s, s.duration + span);
            start = 0;
            break;
    }
    Link(sequence, child.index_, start);
    // The sequence runs it from now on: its entry in the update list becomes a gap.
    for (std::size_t k = active_.size(); k-- > 0;) {
        if (active_[k] == child.index_) {
            // Left as a gap instead of erased, because an update or a mass kill may be walking the
            // list by index right now.
            active_[k] = kNone;
            sweep_ = true;
            break;
        }
    }
    // A child paused before it was added would otherwise report itself as not playing for good,
    // since Play is refused inside a sequence.
    c->state = State::Playing;
    c->flags &= ~kFresh;
    --live_;
    SetDuration(s, std::max(s.duration, start + span));
    sx.last_insert = start;
}

void TweenManager::AddInterval(std::uint32_t sequence, std::uint32_t generation, float seconds,
                               bool prepend) {
    // Written as a negated test so that NaN is refused along with zero and negative times.
    if (!Buildable(sequence, generation) || !(seconds > 0))
        return;
    Hot& s = H(sequence);
    if (prepend) {
        Extra& sx = X(sequence);
        for (std::uint32_t k = sx.first_child; k != kNone; k = X(k).next)
            X(k).sequence_start += seconds;
        // The last added child moved too, so a following Join still lines up with it.
        sx.last_insert += seconds;
    }
    // A trailing interval is nothing but extra duration: after 2 s plus an interval of 1, the next
    // Append starts at 3.
    SetDuration(s, s.duration + seconds);
}

std::uint32_t TweenManager::NewCallbackChild(std::uint32_t sequence, std::uint32_t generation) {
    if (!Buildable(sequence, generation))
        return kNone;
    // The new record is in neither the update list nor a sequence yet. It has to go to
    // LinkCallbackChild, because the sweep finds children only through their parents.
    return Allocate(ValueKind::Callback, false);
}

void TweenManager::LinkCallbackChild(std::uint32_t sequence, std::uint32_t child, float at) {
    at = at > 0 ? at : 0;
    Link(sequence, child, at);
    Hot& s = H(sequence);
    // A call set beyond the end stretches the sequence to reach it: at 3 on a 2 s timeline the
    // duration becomes 3.
    SetDuration(s, std::max(s.duration, at));
}

Sequence TweenManager::NewSequence() {
    // Starts with no duration and grows with what is added. It is listed for updates at once and
    // plays without a further call.
    const std::uint32_t i = Allocate(ValueKind::Sequence, true);
    return Sequence(this, i, X(i).generation);
}

}  // namespace engine
