// The typed property tweens: how a value tween captures its start, eases, writes its value at
// a time, and starts from a given value instead (From).
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_internal.h"

namespace engine {

using tween_detail::IsValueKind;
using tween_detail::kEpsilon;
using tween_detail::ValueKind;
using tween_detail::ValueTraits;

namespace {

// How many leading floats of change hold the amount. PunchQuat counts three because its change is
// a set of Euler angles, although its start is a four-float quaternion.
int Components(ValueKind kind) {
    switch (kind) {
        case ValueKind::Float:
            return 1;
        case ValueKind::Vec2:
            return 2;
        case ValueKind::Vec3:
        case ValueKind::PunchVec3:
        case ValueKind::PunchQuat:
            return 3;
        default:
            return 4;
    }
}

// The punch oscillation at progress e: vibrato swings under a linearly shrinking envelope,
// those back past the rest value scaled by elasticity. 0 at both ends.
float PunchShape(float e, int vibrato, float elasticity) {
    // An overshooting ease can push e outside 0..1, where the envelope would grow or change sign,
    // so the punch rests there.
    if (e <= 0.0f || e >= 1.0f)
        return 0.0f;
    // With vibrato 2 and elasticity 0.5, e = 0.125 is the first crest and gives 0.875; e = 0.375
    // is the first trough and gives 0.625 * -0.5 = -0.3125.
    const float wave = std::sin(2.0f * kPi * static_cast<float>(vibrato) * e);
    return (1.0f - e) * (wave >= 0.0f ? wave : wave * elasticity);
}

// start * (the rotation from start to end) ^ k, the short way.
Quat IncrementalRotation(const Quat& start, const Quat& end, float k) {
    Quat delta = glm::inverse(start) * end;
    // A quaternion and its negative are the same rotation; the one with w >= 0 turns by at most
    // 180 degrees.
    if (delta.w < 0)
        delta = -delta;
    // Rounding can leave w just above 1, for which acos returns NaN.
    const float w = std::clamp(delta.w, -1.0f, 1.0f);
    const float half = std::acos(w);
    const float s = std::sin(half);
    // With almost no rotation the axis is undefined, and the division below would blow up.
    if (s < 1e-6f)
        return start;
    const Vec3 axis(delta.x / s, delta.y / s, delta.z / s);
    // k may exceed 1, which repeats the turn: a 90 degree delta at k = 2.5 turns 225 degrees.
    return start * glm::angleAxis(2.0f * half * k, axis);
}

// Stretches t over the curve's own time span, so a curve keyed from 0 to 2 is read at 0.5 when t
// is 0.25. Without keys there is no span and t goes in unchanged.
float CurveEase(const AnimationCurve& curve, float t) {
    const auto& keys = curve.Keys();
    if (keys.empty())
        return curve.Evaluate(t);
    const float t0 = keys.front().time;
    const float t1 = keys.back().time;
    return curve.Evaluate(t0 + (t1 - t0) * t);
}

}  // namespace

// Settles what RenderValue will read. On entry change holds the given end, offset or punch
// strength; on return it holds an absolute end for Quat and a difference from start for the other
// non-punch kinds. Running it twice would subtract start twice.
void TweenManager::Startup(std::uint32_t i) {
    Hot& h = H(i);
    h.flags |= kStarted;
    const ValueKind kind = h.kind;
    if (IsValueKind(kind)) {
        // A start given through From or FromValue must survive; a capture here would overwrite it.
        if (!(h.flags & kStartSet))
            CaptureStart(i);
        const int n = Components(kind);
        switch (kind) {
            case ValueKind::Quat:
                // Rotations keep both ends because they are interpolated between two quaternions.
                // A relative one is applied after start, in start's local frame, to get that end.
                if (h.flags & kRelative) {
                    const Quat end =
                        ValueTraits<Quat>::Load(h.start) * ValueTraits<Quat>::Load(h.change);
                    ValueTraits<Quat>::Store(h.change, end);
                }
                break;
            case ValueKind::PunchVec3:
            case ValueKind::PunchQuat:
                break;
            default:
                // From 4 to an absolute 10 the change becomes 6; a relative 6 is already the
                // difference.
                if (!(h.flags & kRelative)) {
                    for (int k = 0; k < n; ++k)
                        h.change[k] -= h.start[k];
                }
                // Wraps each Euler difference to the short way round: from 10 to 350 degrees turns
                // by -20, not 340. Relative changes are wrapped too.
                if ((h.flags & kShortestAngles) && kind == ValueKind::Vec3) {
                    for (int k = 0; k < 3; ++k)
                        h.change[k] = DeltaAngle(0.0f, h.change[k]);
                }
                break;
        }
        // Until this point the duration field holds a speed. The conversion has to follow the
        // steps above, since it measures the final change: (3, 4, 0) at speed 2 has length 5 and
        // takes 2.5.
        if (h.flags & kSpeedBased) {
            const float speed = h.duration;
            float distance = 0;
            if (kind == ValueKind::Quat) {
                distance =
                    Angle(ValueTraits<Quat>::Load(h.start), ValueTraits<Quat>::Load(h.change));
            } else {
                for (int k = 0; k < n; ++k)
                    distance += h.change[k] * h.change[k];
                distance = std::sqrt(distance);
            }
            // Written as a negation so that NaN is caught along with zero and negative speeds.
            if (!(speed > 0)) {
                Log::Warning("A speed-based tween needs a speed above 0, not {0}; it ends at once",
                             speed);
            }
            SetDuration(h, speed > 0 ? distance / speed : 0.0f);
        }
    } else {
        h.flags |= kLoopStart;
    }
    // Negative loops mean endless. This check comes after the speed conversion, which can itself
    // produce a zero duration when the value already sits at its end.
    if (h.loops < 0 && h.duration <= kEpsilon) {
        Log::Warning("A tween with infinite loops and no duration plays once");
        h.loops = 1;
    }
}

// Reads the target's present value into start, calling the getter with the signature of the
// tween's kind. A kind without a case leaves start untouched and gives no warning, so a new value
// kind needs a case here as well as in ApplyStartValue and RenderValue.
void TweenManager::CaptureStart(std::uint32_t i) {
    Hot& h = H(i);
    auto& getter = X(i).getter;
    switch (h.kind) {
        case ValueKind::Float:
            h.start[0] = getter.Call<float()>();
            break;
        case ValueKind::Vec2:
            ValueTraits<Vec2>::Store(h.start, getter.Call<Vec2()>());
            break;
        case ValueKind::Vec3:
        case ValueKind::PunchVec3:
            ValueTraits<Vec3>::Store(h.start, getter.Call<Vec3()>());
            break;
        case ValueKind::Vec4:
            ValueTraits<Vec4>::Store(h.start, getter.Call<Vec4()>());
            break;
        case ValueKind::Color:
            ValueTraits<Color>::Store(h.start, getter.Call<Color()>());
            break;
        case ValueKind::Quat:
        case ValueKind::PunchQuat:
            ValueTraits<Quat>::Store(h.start, getter.Call<Quat()>());
            break;
        default:
            break;
    }
}

// Writes start to the target with no easing, for From and FromValue. Kinds not listed, punches
// among them, write nothing.
void TweenManager::ApplyStartValue(std::uint32_t i) {
    Hot& h = H(i);
    switch (h.kind) {
        case ValueKind::Float:
            h.setter.Call<void(float)>(h.start[0]);
            break;
        case ValueKind::Vec2:
            h.setter.Call<void(Vec2)>(ValueTraits<Vec2>::Load(h.start));
            break;
        case ValueKind::Vec3:
            h.setter.Call<void(Vec3)>(ValueTraits<Vec3>::Load(h.start));
            break;
        case ValueKind::Vec4:
            h.setter.Call<void(Vec4)>(ValueTraits<Vec4>::Load(h.start));
            break;
        case ValueKind::Color:
            h.setter.Call<void(Color)>(ValueTraits<Color>::Load(h.start));
            break;
        case ValueKind::Quat:
            h.setter.Call<void(Quat)>(ValueTraits<Quat>::Load(h.start));
            break;
        default:
            break;
    }
}

float TweenManager::EaseAt(std::uint32_t i, float t) const {
    const Hot& h = H(i);
    switch (h.ease) {
        case Ease::Linear:
            return t;
        // A missing curve or custom function falls back to linear.
        case Ease::Curve: {
            const AnimationCurve* curve = X(i).curve;
            return curve ? CurveEase(*curve, t) : t;
        }
        case Ease::Custom: {
            const EaseFunction f = X(i).ease_function;
            return f ? f(t) : t;
        }
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
        case Ease::InElastic:
        case Ease::OutElastic:
        // Only the back and elastic eases take a shape and period, which live in the Extra record.
        case Ease::InOutElastic: {
            const Extra& x = X(i);
            return EvaluateEase(h.ease, t, x.ease_shape, x.ease_period);
        }
        default:
            return EvaluateEase(h.ease, t);
    }
}

void TweenManager::RenderValue(std::uint32_t i, int loop, float t) {
    Hot& h = H(i);
    // Odd loops run backwards. Time is mirrored before easing, so loop 1 at t = 0.25 shows exactly
    // what loop 0 showed at 0.75.
    if (h.loop_type == LoopType::Yoyo && (loop & 1))
        t = 1.0f - t;
    const float e = EaseAt(i, t);
    // Each finished loop adds one whole change, so the next starts where the last ended: start 0,
    // change 10, loop 2 and e = 0.5 give 25. The punch kinds use e instead and do not accumulate.
    const float k = h.loop_type == LoopType::Incremental ? static_cast<float>(loop) + e : e;
    const float* s = h.start;
    const float* c = h.change;
    switch (h.kind) {
        case ValueKind::Float:
            h.setter.Call<void(float)>(s[0] + c[0] * k);
            break;
        case ValueKind::Vec2:
            h.setter.Call<void(Vec2)>(Vec2(s[0] + c[0] * k, s[1] + c[1] * k));
            break;
        case ValueKind::Vec3:
            h.setter.Call<void(Vec3)>(Vec3(s[0] + c[0] * k, s[1] + c[1] * k, s[2] + c[2] * k));
            break;
        case ValueKind::Vec4:
            h.setter.Call<void(Vec4)>(
                Vec4(s[0] + c[0] * k, s[1] + c[1] * k, s[2] + c[2] * k, s[3] + c[3] * k));
            break;
        case ValueKind::Color:
            h.setter.Call<void(Color)>(
                Color{s[0] + c[0] * k, s[1] + c[1] * k, s[2] + c[2] * k, s[3] + c[3] * k});
            break;
        // Here c is the end rotation, not a difference. Incremental loops drive k well past 1, so
        // they raise the start-to-end turn to a power; the other loop types slerp unclamped, which
        // lets an overshooting ease pass the end.
        case ValueKind::Quat: {
            const Quat a = ValueTraits<Quat>::Load(s);
            const Quat b = ValueTraits<Quat>::Load(c);
            h.setter.Call<void(Quat)>(h.loop_type == LoopType::Incremental
                                          ? IncrementalRotation(a, b, k)
                                          : SlerpUnclamped(a, b, k));
            break;
        }
        case ValueKind::PunchVec3: {
            const Extra& x = X(i);
            const float p = PunchShape(e, x.vibrato, x.elasticity);
            h.setter.Call<void(Vec3)>(Vec3(s[0] + c[0] * p, s[1] + c[1] * p, s[2] + c[2] * p));
            break;
        }
        case ValueKind::PunchQuat: {
            const Extra& x = X(i);
            const float p = PunchShape(e, x.vibrato, x.elasticity);
            // The punch angles form a rotation in start's local frame, and at p = 0 the result is
            // start itself.
            h.setter.Call<void(Quat)>(ValueTraits<Quat>::Load(s) *
                                      Euler(Vec3(c[0] * p, c[1] * p, c[2] * p)));
            break;
        }
        default:
            break;
    }
}

// Puts a value tween at (loop, position) or its end, then, with fire, runs OnUpdate, one
// OnStepComplete per loop ended and OnComplete. False when a callback killed or moved it.
bool TweenManager::SetValueTime(std::uint32_t i, int loop, double position, bool finished,
                                bool fire) {
    Hot& h = H(i);
    const bool was_finished = h.state == State::Finished;
    // Taken before completed is overwritten, since the difference decides how many step callbacks
    // run. A tween that had finished counts all its loops as done.
    const int before = was_finished ? h.loops : h.completed;
    h.completed = finished ? h.loops : loop;
    h.position = finished ? h.duration : position;
    // Moving a finished tween off its end sets it playing again; other states, such as a pause,
    // are left alone.
    if (finished)
        h.state = State::Finished;
    else if (was_finished)
        h.state = State::Playing;
    // The end is the last loop at t = 1, so a yoyo of two loops renders loop 1 mirrored and lands
    // back on start. The max keeps the index at 0 for endless loops.
    if (finished)
        RenderValue(i, std::max(h.loops, 1) - 1, 1.0f);
    else
        RenderValue(i, loop,
                    h.duration > kEpsilon
                        ? std::min(static_cast<float>(position) * h.inverse_duration, 1.0f)
                        : 1.0f);
    if (!fire)
        return true;
    // Going from 1 completed loop to 3 gives two step callbacks. Moving backwards gives a negative
    // count, so none run.
    const int crossed = h.completed - before;
    // After a false from Fire the slot may no longer hold this tween, so h must not be touched
    // again.
    if ((h.flags & kOnUpdate) && !Fire(i, kCbUpdate))
        return false;
    for (int n = 0; n < crossed; ++n) {
        if ((h.flags & kOnStep) && !Fire(i, kCbStep))
            return false;
    }
    // Setting an already finished tween to its end again does not repeat OnComplete.
    if (finished && !was_finished && (h.flags & kOnComplete) && !Fire(i, kCbComplete))
        return false;
    return true;
}

// Turns the tween round: the given value becomes the start and the target's present value the end.
// With the target at 5, a given 2 runs from 2 to 5, and a relative 2 runs from 7 to 5.
void TweenManager::From(std::uint32_t i, std::uint32_t generation) {
    Hot* h = Editable(i, generation, "From");
    if (!h)
        return;
    const ValueKind kind = h->kind;
    // A punch's change is a strength, not a value that could serve as a start.
    if (!IsValueKind(kind) || kind == ValueKind::PunchVec3 || kind == ValueKind::PunchQuat) {
        Log::Warning("From applies to value tweens only");
        return;
    }
    // Startup has by then rewritten change as a difference, so the given value can no longer be
    // read from it.
    if (h->flags & kStarted) {
        Log::Warning("From comes too late: the tween has already started");
        return;
    }
    if ((h->flags & kHasTarget) && TargetGone(i))
        return;
    Busy busy(*this);
    // This overwrites start, which is why the value is copied to now before start is filled from
    // change.
    CaptureStart(i);  // the present value, to become the end
    float now[4];
    std::copy(std::begin(h->start), std::end(h->start), now);
    if (kind == ValueKind::Quat) {
        const Quat given = ValueTraits<Quat>::Load(h->change);
        const Quat start = (h->flags & kRelative) ? ValueTraits<Quat>::Load(now) * given : given;
        ValueTraits<Quat>::Store(h->start, start);
    } else {
        for (int k = 0; k < 4; ++k)
            h->start[k] = (h->flags & kRelative) ? now[k] + h->change[k] : h->change[k];
    }
    std::copy(std::begin(now), std::end(now), h->change);
    // change now holds an absolute end, so the relative flag must go or Startup would skip the
    // subtraction. kStartSet keeps Startup from capturing the value applied below, which would
    // leave nothing to tween.
    h->flags = (h->flags & ~kRelative) | kStartSet;
    ApplyStartValue(i);
}

// Sets an explicit start and leaves change and the relative flag alone: start 2 with a relative
// change of 3 ends at 5. value must point to four readable floats whatever the kind, because all
// four are copied.
void TweenManager::FromValue(std::uint32_t i, std::uint32_t generation, ValueKind kind,
                             const float* value) {
    Hot* h = Editable(i, generation, "From");
    if (!h)
        return;
    if (h->kind != kind) {
        Log::Warning("From was given a value of another type than the tween's");
        return;
    }
    if (h->flags & kStarted) {
        Log::Warning("From comes too late: the tween has already started");
        return;
    }
    std::copy(value, value + 4, h->start);
    h->flags |= kStartSet;
    // The start is already stored at this point, so a lost target only skips the immediate write.
    if ((h->flags & kHasTarget) && TargetGone(i))
        return;
    Busy busy(*this);
    ApplyStartValue(i);
}

}  // namespace engine
