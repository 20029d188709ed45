/*
 * Keeps tweens as pooled records and moves them once a frame from a Render hook. Update walks
 * active_ in creation order; Advance spends the delay, calls Startup to read the start value,
 * steps the loops, and MoveTo writes the value and runs callbacks. A sequence takes its children
 * out of active_ and drives them from its own playhead through RenderSpan. Handles hold an index
 * and a generation, which a kill raises. Getters, setters and callbacks are user code that may
 * kill or move the tween, so generation and revision are compared afterwards, and dead records
 * wait for Sweep.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"

namespace engine {

using tween_detail::ValueKind;
using tween_detail::ValueTraits;

namespace {

// A loop ends within a microsecond of its duration, as timed waits do, so sixty frames of
// 1/60 s end a one-second tween whatever the float rounding.
constexpr double kEpsilon = 1e-6;

// Skips 0 when the counter wraps: 0xFFFFFFFF is followed by 1.
std::uint32_t NextGeneration(std::uint32_t g) {
    return g + 1 == 0 ? 1 : g + 1;
}

// Counts the floats of change, not of start. PunchQuat gives 3 because its amount is three angles,
// although its start is a quaternion of four floats.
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

bool IsValueKind(ValueKind kind) {
    return kind != ValueKind::Sequence && kind != ValueKind::Callback;
}

// Moves (completed, position) on by the time already added to position; reports the end.
void StepLoops(int loops, double duration, int& completed, double& position, bool& finished) {
    finished = false;
    if (position < duration - kEpsilon)
        return;
    // Without a duration there is nothing to divide by. An endless tween counts one loop per step,
    // and a finite one ends at once with all its loops done.
    if (duration <= kEpsilon) {
        if (loops < 0) {
            ++completed;
            position = 0;
        } else {
            completed = loops;
            position = duration;
            finished = true;
        }
        return;
    }
    // One long step can end several loops: position 2.5 with duration 1 gives n = 2 and leaves
    // 0.5. The floor could round down to 0 just below a loop end, hence the minimum of 1.
    const int n = std::max(1, static_cast<int>(std::floor((position + kEpsilon) / duration)));
    // Loops past the last are dropped: with 3 loops, 1 completed and n = 4, completed becomes 3
    // and not 5.
    if (loops >= 0 && completed + n >= loops) {
        completed = loops;
        position = duration;
        finished = true;
        return;
    }
    completed += n;
    // A loop may end up to a microsecond early, which makes this difference slightly negative, and
    // a negative position would read as a delay.
    position = std::max(0.0, position - n * duration);
}

// Where a time measured from the end of the delay falls: loop, position in it, or the end.
void Locate(double time, int loops, double duration, int& loop, double& position, bool& finished) {
    loop = 0;
    position = 0;
    finished = false;
    if (duration <= kEpsilon) {
        finished = loops >= 0;
        return;
    }
    // A time exactly on a boundary belongs to the next loop. With duration 2 and 3 loops, time 4
    // gives loop 2 at position 0, and time 6 gives the end. A negative time counts as 0.
    const int n = static_cast<int>(std::floor((std::max(time, 0.0) + kEpsilon) / duration));
    if (loops >= 0 && n >= loops) {
        finished = true;
        return;
    }
    loop = n;
    position = std::max(0.0, time - n * duration);
}

// The punch oscillation at progress e: vibrato swings under a linearly shrinking envelope,
// those back past the rest value scaled by elasticity. 0 at both ends.
float PunchShape(float e, int vibrato, float elasticity) {
    // Eases that overshoot can bring e outside 0..1; the punch rests there. With vibrato 10, e =
    // 0.025 is the first peak, 0.975 of the amount, and e = 0.075 the first swing back, -0.925
    // times elasticity.
    if (e <= 0.0f || e >= 1.0f)
        return 0.0f;
    const float wave = std::sin(2.0f * kPi * static_cast<float>(vibrato) * e);
    return (1.0f - e) * (wave >= 0.0f ? wave : wave * elasticity);
}

// start * (the rotation from start to end) ^ k, the short way.
Quat IncrementalRotation(const Quat& start, const Quat& end, float k) {
    Quat delta = glm::inverse(start) * end;
    // A quaternion and its negative are the same rotation, and a negative w means more than half a
    // turn. A delta of 270 degrees has w near -0.71; negated, it is 90 degrees the other way.
    if (delta.w < 0)
        delta = -delta;
    // Rounding can push w just past 1, where acos returns NaN.
    const float w = std::clamp(delta.w, -1.0f, 1.0f);
    const float half = std::acos(w);
    const float s = std::sin(half);
    // With w made non-negative, a sine near 0 means almost no rotation, so there is no axis to
    // divide out.
    if (s < 1e-6f)
        return start;
    const Vec3 axis(delta.x / s, delta.y / s, delta.z / s);
    // k may exceed 1: a step of 90 degrees at k = 2.5 turns 225 degrees from the start, which a
    // slerp between the two ends is not used for here.
    return start * glm::angleAxis(2.0f * half * k, axis);
}

// Stretches t over the curve's own key times, so the curve need not run from 0 to 1. With keys
// from 1 to 3, t = 0.5 reads the curve at 2.
float CurveEase(const AnimationCurve& curve, float t) {
    const auto& keys = curve.Keys();
    if (keys.empty())
        return curve.Evaluate(t);
    const float t0 = keys.front().time;
    const float t1 = keys.back().time;
    return curve.Evaluate(t0 + (t1 - t0) * t);
}

}  // namespace

void tween_detail::ReportNoManager() {
    Log::Warning("No tween manager is installed on the current engine; the tween does nothing");
}

void Reflect(TypeBuilder<LoopType>& t) {
    t.Name("LoopType").Namespace("engine");
    t.Value("Restart", LoopType::Restart)
        .Value("Yoyo", LoopType::Yoyo)
        .Value("Incremental", LoopType::Incremental);
}

// ---- Life, engine link ----------------------------------------------------------------------

// The engine owns the hook's copy of the link; when the engine goes first, the link tells the
// manager.
struct TweenManager::HookLink {
    explicit HookLink(TweenManager* m) : manager(m) {}
    // A copy would call EngineGone when it died, although the engine was still there; the hook's
    // lambda shares one link through a shared_ptr instead.
    HookLink(const HookLink&) = delete;
    HookLink& operator=(const HookLink&) = delete;
    ~HookLink() {
        if (manager)
            manager->EngineGone();
    }
    TweenManager* manager;
};

// Counts user code running outside the update pass, so a re-entrant Update can be refused.
struct TweenManager::Busy {
    // A counter and not a flag, because these nest: a Kill holds one while Fire inside it takes
    // another, and the end of the inner one must not let Update in again.
    explicit Busy(TweenManager& m) : manager(m) { ++manager.busy_; }
    ~Busy() { --manager.busy_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    TweenManager& manager;
};

TweenManager* TweenManager::current_ = nullptr;

TweenManager::TweenManager() {
    blocks_.reserve(64);
}

TweenManager::~TweenManager() {
    if (engine_) {
        // Cleared before the hook is removed, since removing it may destroy the link, whose
        // destructor would otherwise call into this half-destroyed manager.
        link_->manager = nullptr;
        engine_->RemoveHook(hook_);
    }
    // A later Install may already have put another manager here, and that one has to stay.
    if (current_ == this)
        current_ = nullptr;
}

// The caller owns the manager; the engine holds only the hook. Either may go first: the destructor
// removes the hook, and ~HookLink tells a manager that its engine has gone.
std::unique_ptr<TweenManager> TweenManager::Install(Engine& engine) {
    if (current_ && current_->engine_ == &engine)
        Log::Error("A second tween manager was installed on one engine; it replaces the first");
    auto manager = std::make_unique<TweenManager>();
    manager->engine_ = &engine;
    // Counts the present frame as updated already, so tweens made before the frame count moves on
    // are not marked fresh and take their first step with the next pass.
    manager->last_update_frame_ = engine.clock().frame_count;
    auto link = std::make_shared<HookLink>(manager.get());
    manager->link_ = link.get();
    manager->hook_ = engine.AddHook(FramePhase::Render, [link] {
        if (TweenManager* m = link->manager) {
            const Clock& clock = m->engine_->clock();
            m->Update(clock.delta, clock.unscaled_delta);
        }
    });
    current_ = manager.get();
    return manager;
}

// Gives the installed manager only while its engine is the current one, so with two engines a
// tween does not land on the manager of the other.
TweenManager* TweenManager::Current() {
    TweenManager* m = current_;
    return m && m->engine_ && m->engine_ == Engine::CurrentOrNull() ? m : nullptr;
}

// Called while the engine's hook is being destroyed. Clearing engine_ keeps the destructor from
// removing a hook from an engine that no longer exists; the tween records stay as they are.
void TweenManager::EngineGone() {
    engine_ = nullptr;
    link_ = nullptr;
    if (current_ == this)
        current_ = nullptr;
}

// ---- Pool -----------------------------------------------------------------------------------

void TweenManager::Grow() {
    // blocks_ holds pointers, so when it grows the records themselves do not move. References such
    // as Hot& therefore stay valid across a callback that creates tweens.
    blocks_.push_back(std::make_unique<Block>());
    const auto total = static_cast<std::uint32_t>(blocks_.size() * kBlockSize);
    // Every record appears at most once in each list, so these never grow again for this size.
    free_.reserve(total);
    active_.reserve(total);
    const std::uint32_t base = total - kBlockSize;
    // Pushed from the highest index down, because Allocate takes from the back: the block's lowest
    // index goes out first.
    for (std::uint32_t k = kBlockSize; k-- > 0;)
        free_.push_back(base + k);
}

// Adds whole blocks, so the pool may end up larger than asked for. Reserving ahead keeps later
// tweens from allocating blocks in the middle of play.
void TweenManager::Reserve(std::size_t tweens) {
    while (PoolSize() < tweens)
        Grow();
}

// Takes a record and gives it default settings. With top_level false, as for a sequence's calls,
// it enters neither active_ nor the live count, and the caller must link it to a sequence.
std::uint32_t TweenManager::Allocate(ValueKind kind, bool top_level) {
    if (free_.empty())
        Grow();
    const std::uint32_t i = free_.back();
    free_.pop_back();
    Hot& h = H(i);
    h.kind = kind;
    h.state = State::Playing;
    // The default ease is for values. On a sequence it would bend the whole timeline, so sequences
    // start out linear.
    h.ease = IsValueKind(kind) ? default_ease_ : Ease::Linear;
    h.loop_type = LoopType::Restart;
    // Stamped with the present parity, so a tween made during a pass counts as already reached. It
    // lies past the range this pass walks, and its first step, in the next one, must not be
    // skipped.
    h.flags = kAutoKill | parity_;
    h.loops = 1;
    h.completed = 0;
    SetDuration(h, 0);
    h.position = 0;
    std::fill(std::begin(h.start), std::end(h.start), 0.0f);
    std::fill(std::begin(h.change), std::end(h.change), 0.0f);
    if (top_level) {
        active_.push_back(i);
        ++live_;
        MarkFresh(h);
    }
    return i;
}

// Returns a killed record and its children to the pool with their settings cleared. The generation
// is left alone: KillTree has raised it already, so old handles stay stale when the index is used
// again.
void TweenManager::Free(std::uint32_t i) {
    Extra& x = X(i);
    for (std::uint32_t c = x.first_child; c != kNone;) {
        // Read before the call, since Free resets the child's links.
        const std::uint32_t next = X(c).next;
        Free(c);
        c = next;
    }
    Hot& h = H(i);
    h.setter.Reset();
    h.state = State::Free;
    h.flags = 0;
    x.getter.Reset();
    for (auto& callback : x.callbacks)
        callback.Reset();
    x.target.Reset();
    x.id = TweenId();
    x.delay = 0;
    x.curve = nullptr;
    x.ease_function = nullptr;
    x.ease_shape = 0;
    x.ease_period = 0;
    x.vibrato = 10;
    x.elasticity = 1;
    x.parent = x.first_child = x.last_child = x.next = x.prev = kNone;
    x.sequence_start = 0;
    x.last_insert = 0;
    x.firing = 0;
    free_.push_back(i);
}

// A tween made or restarted now skips the next update when that update belongs to a frame
// whose time has already begun: during the engine's frame, before the tween pass, or during the
// pass for a tween the pass has not reached yet.
void TweenManager::MarkFresh(Hot& h) {
    bool fresh;
    // In a pass, a parity bit that differs from parity_ shows a record the walk has yet to reach.
    // One that matches has had its turn, and its next step belongs to the next pass anyway.
    if (updating_)
        fresh = (h.flags & kParity) != parity_;
    else
        fresh = engine_ && engine_->clock().frame_count != last_update_frame_;
    h.flags = fresh ? (h.flags | kFresh) : (h.flags & ~kFresh);
}

// Turns a handle into its record, or null when the index is out of range, the generation is old or
// the record is dead or free. Paused and finished tweens are still live.
TweenManager::Hot* TweenManager::Live(std::uint32_t i, std::uint32_t generation) {
    if (i >= PoolSize())
        return nullptr;
    Hot& h = H(i);
    if (X(i).generation != generation || h.state == State::Free || h.state == State::Dead)
        return nullptr;
    return &h;
}

const TweenManager::Hot* TweenManager::Live(std::uint32_t i, std::uint32_t generation) const {
    return const_cast<TweenManager*>(this)->Live(i, generation);
}

// The gate for operations that change a tween. A nested child's handle is still live for reading,
// but changes are refused; what names the refused call in the log.
TweenManager::Hot* TweenManager::Editable(std::uint32_t i, std::uint32_t generation,
                                          const char* what) {
    Hot* h = Live(i, generation);
    if (h && (h->flags & kNested)) {
        Log::Warning("{0} on a tween inside a sequence is ignored: the sequence runs it", what);
        return nullptr;
    }
    return h;
}

// ---- The update pass ------------------------------------------------------------------------

void TweenManager::Update(float delta, float unscaled_delta) {
    // busy_ covers callbacks run outside a pass, from Kill or Goto for instance. Letting Update in
    // there could end in a Sweep that frees the record whose callback is still running.
    if (updating_ || busy_ > 0) {
        Log::Warning("TweenManager::Update was called from a tween callback; ignored");
        return;
    }
    updating_ = true;
    // Flipping one bit turns every record stamped by the last pass into one not yet reached,
    // without a loop to clear marks.
    parity_ ^= kParity;
    if (engine_)
        last_update_frame_ = engine_->clock().frame_count;
    // Tweens made by callbacks are appended past `count` and wait for the next pass.
    const std::size_t count = active_.size();
    // Walked by index, not iterator: a callback may append to active_ and move its storage, or
    // turn an entry ahead into a gap.
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t i = active_[k];
        if (i == kNone)
            continue;
        Hot& h = H(i);
        // Stamped before anything runs, so a callback that restarts this same tween finds it
        // already reached and does not make it skip the next pass.
        h.flags = (h.flags & ~kParity) | parity_;
        if (h.state != State::Playing) {
            if ((h.flags & kHasTarget) && TargetGone(i))
                KillNow(i, false);  // paused or kept: it goes with its target all the same
            else if (h.state == State::Finished)
                AutoKill(i);  // left at its end by Goto
            continue;
        }
        // The mark costs one step and is then gone. A delay does not start to run down in that
        // step either.
        if (h.flags & kFresh) {
            h.flags &= ~kFresh;
            continue;
        }
        const float step = (h.flags & kIgnoreTimeScale) ? unscaled_delta : delta;
        // Most tweens, most frames: started, no target or update callback, staying in the loop.
        constexpr std::uint32_t kSlow = kHasTarget | kOnUpdate | kStarted | kStartFired;
        // One masked comparison checks four flags: started and OnStart done, no target, no
        // OnUpdate. The kind test relies on the value kinds being declared before Sequence, and a
        // position of 0 or more means no delay is left.
        if ((h.flags & kSlow) == (kStarted | kStartFired) && h.kind < ValueKind::Sequence &&
            h.position >= 0) {
            const double position = h.position + step;
            // Inside the loop no callback can be due, so the value is written directly. At a loop
            // end h.position is still untouched, and Advance below adds the same step itself.
            if (position < h.duration - kEpsilon) {
                h.position = position;
                RenderValue(i, h.completed, static_cast<float>(position) * h.inverse_duration);
                continue;
            }
        }
        Advance(i, step);
    }
    updating_ = false;
    // Runs after the walk, because it moves the entries of active_ that the walk indexes.
    if (sweep_)
        Sweep();
}

// Frees the records killed since the last sweep and closes the gaps, keeping creation order.
void TweenManager::Sweep() {
    sweep_ = false;
    std::size_t out = 0;
    for (std::size_t k = 0; k < active_.size(); ++k) {
        const std::uint32_t i = active_[k];
        if (i == kNone)
            continue;
        if (H(i).state == State::Dead) {
            Free(i);
            continue;
        }
        // out is never ahead of k, so the list is packed in place: entries 4, gap, 7 (dead), 9
        // become 4, 9.
        active_[out++] = i;
    }
    active_.resize(out);
}

void TweenManager::Advance(std::uint32_t i, float step) {
    Hot& h = H(i);
    // Checked before the getter or setter can run, since they may point into the target.
    if ((h.flags & kHasTarget) && TargetGone(i)) {
        KillNow(i, false);
        return;
    }
    // From here on the tween counts as begun, even while it waits: SetDelay no longer moves its
    // position, and sequences refuse it.
    h.flags |= kAdvanced;
    double move = step;
    // The delay left is kept as a negative position. At -0.1, a step of 0.25 ends the delay and
    // carries the remaining 0.15 into the first loop, so a delay does not lengthen the tween by
    // part of a frame.
    if (h.position < 0) {
        h.position += move;
        if (h.position < -kEpsilon)
            return;
        move = std::max(h.position, 0.0);
        h.position = 0;
    }
    const std::uint32_t generation = X(i).generation;
    // The start is read only once the delay is over, so the tween begins from the value of that
    // moment. The getter may kill the tween, hence the generation check.
    if (!(h.flags & kStarted)) {
        Startup(i);
        if (X(i).generation != generation)
            return;
    }
    // Kept apart from kStarted because Goto starts a tween without running OnStart, which then
    // runs here. The flag is set before the call, so a re-entrant move cannot run it twice.
    if (!(h.flags & kStartFired)) {
        h.flags |= kStartFired;
        if (!Fire(i, kCbStart))
            return;
        if ((h.flags & kHasTarget) && TargetGone(i)) {
            KillNow(i, false);
            return;
        }
    }
    // The step is worked out on copies: MoveTo compares the new time with the old h.completed and
    // h.position to find which loops and children lie between.
    int completed = h.completed;
    double position = h.position + move;
    bool finished = false;
    StepLoops(h.loops, h.duration, completed, position, finished);
    // When MoveTo returns false, a callback has killed or moved the tween, and this end no longer
    // applies to it.
    if (MoveTo(i, completed, position, finished, true) && finished)
        AutoKill(i);
}

bool TweenManager::MoveTo(std::uint32_t i, int loop, double position, bool finished, bool fire) {
    return H(i).kind == ValueKind::Sequence ? SequenceMoveTo(i, loop, position, finished, fire)
                                            : SetValueTime(i, loop, position, finished, fire);
}

// Settles what change means for the rest of the tween's life: a difference from start for plain
// values, the absolute end for Quat, and the unchanged amount for punches. Speed, if any, becomes
// a duration here, when the distance is known.
void TweenManager::Startup(std::uint32_t i) {
    Hot& h = H(i);
    h.flags |= kStarted;
    const ValueKind kind = h.kind;
    if (IsValueKind(kind)) {
        if (!(h.flags & kStartSet))
            CaptureStart(i);
        const int n = Components(kind);
        switch (kind) {
            case ValueKind::Quat:
                // A relative rotation was given as an offset. It is applied on the right of the
                // start, in the start's own axes, and stored as the end that RenderValue expects.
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
                // An absolute goal becomes a difference: from 2 to 10 stores 8. A relative tween
                // was given the difference to begin with.
                if (!(h.flags & kRelative)) {
                    for (int k = 0; k < n; ++k)
                        h.change[k] -= h.start[k];
                }
                // Must follow the subtraction, as it folds the difference and not the goal: 10 to
                // 350 gives 340, then -20.
                if ((h.flags & kShortestAngles) && kind == ValueKind::Vec3) {
                    for (int k = 0; k < 3; ++k)
                        h.change[k] = DeltaAngle(0.0f, h.change[k]);
                }
                break;
        }
        // Until now duration has held the speed. A distance of 10 at speed 4 makes a duration of
        // 2.5 seconds.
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
            // Written as a negation so that NaN is caught along with 0 and negative speeds.
            if (!(speed > 0)) {
                Log::Warning("A speed-based tween needs a speed above 0, not {0}; it ends at once",
                             speed);
            }
            SetDuration(h, speed > 0 ? distance / speed : 0.0f);
        }
    } else {
        // Makes the first span include its own starting point; without it a call placed at time 0
        // would be missed.
        h.flags |= kLoopStart;
    }
    // Tested last, because a speed-based tween gets its duration only just above. An endless tween
    // of no length would otherwise end a loop on every update.
    if (h.loops < 0 && h.duration <= kEpsilon) {
        Log::Warning("A tween with infinite loops and no duration plays once");
        h.loops = 1;
    }
}

// The kind selects the signature the getter is called with, so kind and getter must agree from
// creation on. A punch on a rotation reads a quaternion, unlike its three-angle amount.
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

// Writes the start value at once, for From. Punch kinds fall to the default and write nothing.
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

// Maps progress to eased progress; a missing curve or function counts as linear. The result can
// leave 0..1, which value tweens follow past their ends and Timeline clamps.
float TweenManager::EaseAt(std::uint32_t i, float t) const {
    const Hot& h = H(i);
    switch (h.ease) {
        case Ease::Linear:
            return t;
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
    // Odd yoyo loops run backwards. The mirroring comes before the ease, so the way back retraces
    // the way out: 0.25 into loop 1 shows the value of 0.75 in loop 0.
    if (h.loop_type == LoopType::Yoyo && (loop & 1))
        t = 1.0f - t;
    const float e = EaseAt(i, t);
    // Incremental loops add one whole change per loop ended. From 1 with change 4, halfway through
    // loop 2 gives k = 2.5 and the value 11.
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
        case ValueKind::Quat: {
            const Quat a = ValueTraits<Quat>::Load(s);
            // For rotations change holds the end itself, so the difference is taken here and not
            // in Startup.
            const Quat b = ValueTraits<Quat>::Load(c);
            h.setter.Call<void(Quat)>(h.loop_type == LoopType::Incremental
                                          ? IncrementalRotation(a, b, k)
                                          : SlerpUnclamped(a, b, k));
            break;
        }
        // A punch uses e and not k, so incremental loops repeat it around the same rest value.
        case ValueKind::PunchVec3: {
            const Extra& x = X(i);
            const float p = PunchShape(e, x.vibrato, x.elasticity);
            h.setter.Call<void(Vec3)>(Vec3(s[0] + c[0] * p, s[1] + c[1] * p, s[2] + c[2] * p));
            break;
        }
        case ValueKind::PunchQuat: {
            const Extra& x = X(i);
            const float p = PunchShape(e, x.vibrato, x.elasticity);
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
    // A finished tween counts as having ended all its loops, so moving it to its end again reports
    // no loop twice.
    const int before = was_finished ? h.loops : h.completed;
    h.completed = finished ? h.loops : loop;
    h.position = finished ? h.duration : position;
    // Set before the setter and callbacks run, so IsComplete asked from inside them already gives
    // the new answer.
    if (finished)
        h.state = State::Finished;
    else if (was_finished)
        h.state = State::Playing;
    // The end is the last loop at progress 1, not the goal as such: two yoyo loops end on loop 1,
    // which mirrors to 0, back at the start value.
    if (finished)
        RenderValue(i, std::max(h.loops, 1) - 1, 1.0f);
    else
        RenderValue(i, loop,
                    h.duration > kEpsilon
                        ? std::min(static_cast<float>(position) * h.inverse_duration, 1.0f)
                        : 1.0f);
    if (!fire)
        return true;
    // Going from 1 completed loop to 4 runs OnStepComplete three times. After a move backwards the
    // count is negative and the loop below does nothing.
    const int crossed = h.completed - before;
    if ((h.flags & kOnUpdate) && !Fire(i, kCbUpdate))
        return false;
    for (int n = 0; n < crossed; ++n) {
        if ((h.flags & kOnStep) && !Fire(i, kCbStep))
            return false;
    }
    // The was_finished test keeps a second move to the end from running OnComplete again.
    if (finished && !was_finished && (h.flags & kOnComplete) && !Fire(i, kCbComplete))
        return false;
    return true;
}

// ---- Sequences ------------------------------------------------------------------------------

// A sequence's playhead on its timeline (0..duration) for a loop and a position in it.
double TweenManager::Timeline(std::uint32_t i, int loop, double position) const {
    const Hot& h = H(i);
    const double d = h.duration;
    if (d <= kEpsilon)
        return 0.0;
    // Position 3 of a 4 second loop gives 0.75; on an odd yoyo loop that becomes 0.25, a playhead
    // at 1 second.
    double t = std::clamp(position / d, 0.0, 1.0);
    if (h.loop_type == LoopType::Yoyo && (loop & 1))
        t = 1.0 - t;
    // Eases such as the back and elastic ones overshoot, but the playhead has to stay on the
    // timeline.
    if (h.ease != Ease::Linear)
        t = Clamp01(EaseAt(i, static_cast<float>(t)));
    return t * d;
}

// The room a child takes on the timeline, its delay and all its loops: delay 0.5, duration 2 and 3
// loops take 6.5 seconds. A call is a point without length.
float TweenManager::ChildSpan(std::uint32_t i) const {
    const Hot& h = H(i);
    if (h.kind == ValueKind::Callback)
        return 0.0f;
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
    // A child's callback may kill, restart or move the sequence itself. The rest of this move is
    // then out of date and is dropped.
    auto same = [&] { return X(i).generation == generation && X(i).revision == revision; };
    const double d = h.duration;
    const bool was_finished = h.state == State::Finished;
    const int last = std::max(h.loops, 1) - 1;
    const int from_loop = was_finished ? last : h.completed;
    const double from_pos = was_finished ? d : std::max(h.position, 0.0);
    const int to_loop = finished ? last : loop;
    const double to_pos = finished ? d : position;
    // Set when the calls at the present point have not run yet: after Startup, Rewind, or a move
    // without fire.
    const bool include = (h.flags & kLoopStart) != 0;
    // Stored before the children play, so a callback that asks for Elapsed sees where the sequence
    // is going. The old place was copied above.
    h.completed = finished ? h.loops : loop;
    h.position = to_pos;
    if (finished)
        h.state = State::Finished;
    else if (was_finished)
        h.state = State::Playing;
    h.flags &= ~kLoopStart;

    const double a = Timeline(i, from_loop, from_pos);
    // A sequence nested in a yoyo one is also driven backwards. Such a move is one span straight
    // to the landing point, with no loop ends reported on the way.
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
        // Takes a move over loop ends in stages. From 0.8 in loop 0 to 0.2 in loop 3, with
        // duration 1: play 0.8 to 1, OnStepComplete, put the children back to 0 silently,
        // OnStepComplete for loops 1 and 2, then play 0 to 0.2.
        const double end_point = Timeline(i, from_loop, d);
        if (!RenderSpan(i, a, end_point, include, true))
            return false;
        if ((h.flags & kOnStep) && !Fire(i, kCbStep))
            return false;
        const double start_point = Timeline(i, to_loop, 0);
        // A yoyo sequence turns where it stands, so from one loop to the next both points are
        // equal and the children need no putting back.
        if (end_point != start_point && !RenderSpan(i, end_point, start_point, false, false))
            return false;
        for (int n = from_loop + 1; n < to_loop; ++n) {
            if ((h.flags & kOnStep) && !Fire(i, kCbStep))
                return false;
        }
        // A restarting loop comes to its first point anew, and calls there are due again. At a
        // yoyo turn the calls at that point ran with the end of the loop before.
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
            // Leaves out children that ended before this span, so they do not write their end
            // value again over a later child. With include_a, one that ends exactly at a still
            // counts, which lets a call at that point run.
            const bool before_end = include_a ? a - kEpsilon <= e : a + kEpsilon < e;
            if (!before_end || s > b + kEpsilon)
                continue;
            // A child that starts at 2 and takes 3 seconds gets local time 2 for b = 4, and 3, its
            // end, for b = 9. A child passed over in one step thus still lands on its end.
            RenderChild(c, std::clamp(b - s, 0.0, span), true, fire);
            if (!same())
                return false;
        }
    } else {
        // Last child first: when several drive the same property, the earliest one writes last and
        // leaves the value that belongs to the earlier time.
        for (std::uint32_t c = X(sequence).last_child; c != kNone; c = X(c).prev) {
            const double s = X(c).sequence_start;
            const double span = ChildSpan(c);
            const double e = s + span;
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
    // A call keeps its function in the OnComplete slot and has no value to place, so a silent move
    // has nothing to do.
    if (h.kind == ValueKind::Callback)
        return !fire || Fire(c, kCbComplete);
    // A child whose target is gone is passed over, and the sequence goes on with the others.
    if ((h.flags & kHasTarget) && TargetGone(c))
        return true;
    const double time = local - X(c).delay;
    // Going back past the child's beginning puts it at its start value. If it has not started, it
    // has changed nothing that needs undoing.
    if (!forward && time <= 0) {
        if (!(h.flags & kStarted))
            return true;
        return MoveTo(c, 0, 0, false, fire);
    }
    if (time < 0)
        return true;
    // The start is read when the playhead first reaches the child, so an appended tween begins
    // where the one before it left the property.
    if (!(h.flags & kStarted))
        Startup(c);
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

// A sequence takes children only before its first step, its own delay included. Past that point
// the playhead may already lie beyond the place of a new child.
bool TweenManager::Buildable(std::uint32_t sequence, std::uint32_t generation) {
    Hot* h = Live(sequence, generation);
    if (!h)
        return false;
    if (h->flags & kNested) {
        Log::Warning("A sequence inside another sequence cannot change");
        return false;
    }
    if (h->flags & (kAdvanced | kStarted)) {
        Log::Warning("A sequence cannot change once it has started playing");
        return false;
    }
    return true;
}

// Inserts a child into the doubly linked list, kept sorted by start time, which RenderSpan relies
// on in both directions. The search goes from the tail, so with starts 0, 1, 1, 3 a new child at 1
// lands after the second 1.
void TweenManager::Link(std::uint32_t sequence, std::uint32_t child, float start) {
    Extra& sx = X(sequence);
    Extra& cx = X(child);
    cx.parent = sequence;
    cx.sequence_start = start;
    // After every child that starts at or before it: equal starts keep the order of adding.
    std::uint32_t after = sx.last_child;
    while (after != kNone && X(after).sequence_start > start)
        after = X(after).prev;
    cx.prev = after;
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
    // An index means something only to the manager that gave it out, so a child of another manager
    // is treated as stale.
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
    // An endless child would have no length to place on the timeline.
    if (c->loops < 0) {
        Log::Warning("A tween with infinite loops plays once inside a sequence");
        c->loops = 1;
    }
    // The span is needed now, but the distance that turns a speed into a duration is known only at
    // Startup.
    if (c->flags & kSpeedBased) {
        Log::Warning("A speed-based tween inside a sequence takes its speed as its duration");
        c->flags &= ~kSpeedBased;
    }
    Hot& s = H(sequence);
    Extra& sx = X(sequence);
    const float span = ChildSpan(child.index_);
    float start = 0;
    // Append starts at the present end and Join with the last child added. Append a tween of 2
    // seconds and Join one of 3, and both start at 0; the next Append starts at 3.
    switch (mode) {
        case InsertMode::Append:
            start = s.duration;
            break;
        case InsertMode::Join:
            start = sx.last_insert;
            break;
        case InsertMode::Insert:
            start = at > 0 ? at : 0;
            break;
        case InsertMode::Prepend:
            // Everything already placed moves later by the new child's span, which keeps the list
            // sorted with the new child at 0.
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
            active_[k] = kNone;
            sweep_ = true;
            break;
        }
    }
    // A child paused on its own would stay paused for good, as its handle no longer takes Play.
    // Pausing is now up to the sequence.
    c->state = State::Playing;
    c->flags &= ~kFresh;
    // live_ counts top-level tweens only, and the child has stopped being one.
    --live_;
    // A child that ends inside the timeline leaves the length alone; one that reaches past it
    // extends it.
    SetDuration(s, std::max(s.duration, start + span));
    sx.last_insert = start;
}

void TweenManager::AddInterval(std::uint32_t sequence, std::uint32_t generation, float seconds,
                               bool prepend) {
    // The negated test drops intervals of 0, negative ones and NaN alike.
    if (!Buildable(sequence, generation) || !(seconds > 0))
        return;
    Hot& s = H(sequence);
    if (prepend) {
        Extra& sx = X(sequence);
        for (std::uint32_t k = sx.first_child; k != kNone; k = X(k).next)
            X(k).sequence_start += seconds;
        // The last child has moved with the rest, and a later Join must still meet its start.
        sx.last_insert += seconds;
    }
    SetDuration(s, s.duration + seconds);
}

// The first of two steps: the caller stores the function in the new record and then links it with
// LinkCallbackChild. kNone means the sequence is stale or can no longer change.
std::uint32_t TweenManager::NewCallbackChild(std::uint32_t sequence, std::uint32_t generation) {
    if (!Buildable(sequence, generation))
        return kNone;
    return Allocate(ValueKind::Callback, false);
}

// Places a call at a time, negative ones at 0, and lengthens the sequence to reach it. last_insert
// stays, so a Join after a call still starts with the last tween added.
void TweenManager::LinkCallbackChild(std::uint32_t sequence, std::uint32_t child, float at) {
    at = at > 0 ? at : 0;
    Link(sequence, child, at);
    Hot& s = H(sequence);
    SetDuration(s, std::max(s.duration, at));
}

Sequence TweenManager::NewSequence() {
    const std::uint32_t i = Allocate(ValueKind::Sequence, true);
    return Sequence(this, i, X(i).generation);
}

// ---- Callbacks, kill, complete --------------------------------------------------------------

bool TweenManager::TargetGone(std::uint32_t i) const {
    // Callers test kHasTarget first: a tween without a target has no object to lose.
    return X(i).target.GetObject() == nullptr;
}

// Runs a callback; false when it killed the tween or moved it (Restart, Goto, Complete...).
bool TweenManager::Fire(std::uint32_t i, CallbackSlot which) {
    Extra& x = X(i);
    tween_detail::CallableSlot& callback = x.callbacks[which];
    if (!callback)
        return true;
    // A kill raises the generation and a move raises the revision, so comparing both afterwards
    // tells the caller whether its own plans for the tween still hold.
    const std::uint32_t generation = x.generation;
    const std::uint32_t revision = x.revision;
    const std::uint8_t firing = x.firing;
    // Marks the slot as running, so CanSetCallback refuses to replace the function while it
    // executes. The old bits are put back afterwards, which keeps an outer run of the same slot
    // marked.
    x.firing = static_cast<std::uint8_t>(firing | (1u << which));
    {
        Busy busy(*this);
        callback.Call<void()>();
    }
    x.firing = firing;
    return x.generation == generation && x.revision == revision;
}

// Copies into the hot flags whether these callbacks exist, so the update pass need not look at the
// slots. OnStart and OnKill have no such flag; Fire tests their slots directly.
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

// The state is looked at again because a callback may have restarted the tween since it ended.
// Nested tweens stay, since their sequence may play them again.
void TweenManager::AutoKill(std::uint32_t i) {
    const Hot& h = H(i);
    if (h.state == State::Finished && (h.flags & kAutoKill) && !(h.flags & kNested))
        KillNow(i, true);
}

// Makes every handle into the tree stale at once, nested sequences included. Raising the revision
// also stops a move of this tween that is still on the stack.
void TweenManager::KillTree(std::uint32_t i) {
    Hot& h = H(i);
    h.state = State::Dead;
    X(i).generation = NextGeneration(X(i).generation);
    ++X(i).revision;
    for (std::uint32_t c = X(i).first_child; c != kNone; c = X(c).next)
        KillTree(c);
}

// The record stays until the next update frees it, so a callback still on the stack is safe.
void TweenManager::KillNow(std::uint32_t i, bool fire) {
    Hot& h = H(i);
    // A second kill does nothing, so OnKill runs once at most.
    if (h.state == State::Dead || h.state == State::Free)
        return;
    if (!(h.flags & kNested)) {
        --live_;
        sweep_ = true;
    }
    // Done before OnKill, so inside that callback the handle is already stale and cannot kill or
    // restart the tween. Only the tween's own OnKill runs, not those of its children.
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
    if (h.state == State::Finished) {
        AutoKill(i);
        return;
    }
    if ((h.flags & kHasTarget) && TargetGone(i)) {
        KillNow(i, false);
        return;
    }
    Busy busy(*this);
    // Tells a callback or sequence move further up the stack that the tween has been moved, so it
    // stops there.
    ++X(i).revision;
    h.flags |= kAdvanced;
    const std::uint32_t generation = X(i).generation;
    if (!(h.flags & kStarted)) {
        Startup(i);
        if (X(i).generation != generation)
            return;
    }
    // What is left of the delay is skipped.
    if (h.position < 0)
        h.position = 0;
    if (!(h.flags & kStartFired)) {
        h.flags |= kStartFired;
        if (!Fire(i, kCbStart))
            return;
    }
    if (MoveTo(i, h.loops, h.duration, true, true))
        AutoKill(i);
}

template <class Pred>
int TweenManager::ForMatching(Pred pred, bool kill, bool complete) {
    // Holds off Update for the whole walk, so no Sweep can shift active_ or free a record under
    // it.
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
        if (!kill && h.state == State::Finished)
            continue;
        ++reached;
        // Completing may already have killed the tween, which shows as a new generation. Endless
        // tweens and those without auto-kill are still there and are killed here.
        const std::uint32_t generation = X(i).generation;
        if (complete)
            CompleteNow(i);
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
    // An unset id would match all the tweens that were given none.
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

// A paused tween counts as tweening and a finished one does not. Children of sequences are not in
// active_, so only top-level tweens can match.
bool TweenManager::IsTweening(const Object& target) const {
    const HandleBase key(&target);
    for (std::uint32_t i : active_) {
        if (i == kNone)
            continue;
        const Hot& h = H(i);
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

// ---- Handle operations ----------------------------------------------------------------------

bool TweenManager::IsPlaying(std::uint32_t i, std::uint32_t generation) const {
    const Hot* h = Live(i, generation);
    if (!h || h->state != State::Playing)
        return false;
    // A child moves only while every sequence around it plays, so its own state is not enough.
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
    return h->loops < 0 ? kInfinity : h->duration * static_cast<float>(h->loops);
}

float TweenManager::Elapsed(std::uint32_t i, std::uint32_t generation, bool include_loops) const {
    const Hot* h = Live(i, generation);
    if (!h)
        return 0.0f;
    // At the end completed equals loops and position equals duration, so the sum below would count
    // the last loop twice: 3 loops of 2 seconds would give 8 instead of 6.
    if (h->state == State::Finished)
        return include_loops ? h->duration * static_cast<float>(h->loops) : h->duration;
    // During the delay the position is negative, which reads as 0 elapsed.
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

// Only the pointer is kept, so the curve must outlive the tween's use of it.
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
        h->ease = function ? Ease::Custom : Ease::Linear;
        X(i).ease_function = function;
    }
}

void TweenManager::SetDelay(std::uint32_t i, std::uint32_t generation, float seconds) {
    if (Hot* h = Editable(i, generation, "SetDelay")) {
        // Once the tween has advanced, the new delay is only stored, for a later restart that
        // includes the delay.
        X(i).delay = seconds > 0 ? seconds : 0;
        if (!(h->flags & kAdvanced))
            h->position = -X(i).delay;
    }
}

void TweenManager::SetLoops(std::uint32_t i, std::uint32_t generation, int loops, LoopType type) {
    if (Hot* h = Editable(i, generation, "SetLoops")) {
        // Any negative count means endless, stored as -1, and 0 becomes 1.
        h->loops = loops < 0 ? -1 : std::max(loops, 1);
        h->loop_type = type;
        // Startup makes the same check, but for a tween that has started it is already past.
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
        h->flags |= kHasTarget;
    }
}

void TweenManager::SetTarget(std::uint32_t i, std::uint32_t generation, const Transform& target) {
    SetTarget(i, generation, target.gameObject());
}

// With before_start the flag is one that Startup has to read, so setting it later would have no
// effect and is refused with a warning.
void TweenManager::SetFlag(std::uint32_t i, std::uint32_t generation, Flag flag, bool on,
                           const char* what, bool before_start) {
    Hot* h = Editable(i, generation, what);
    if (!h)
        return;
    if (before_start && (h->flags & kStarted)) {
        Log::Warning("{0} comes too late: the tween has already started", what);
        return;
    }
    h->flags = on ? (h->flags | flag) : (h->flags & ~flag);
}

// Only a playing tween can pause, so a finished one is not turned into a paused one that would
// play again.
void TweenManager::Pause(std::uint32_t i, std::uint32_t generation) {
    if (Hot* h = Editable(i, generation, "Pause"); h && h->state == State::Playing)
        h->state = State::Paused;
}

void TweenManager::Play(std::uint32_t i, std::uint32_t generation) {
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
    ++X(i).revision;
    // Puts the value back without callbacks. A tween that has not started has written nothing
    // through Startup, so there is nothing to put back.
    if ((h->flags & kStarted) && !((h->flags & kHasTarget) && TargetGone(i)))
        MoveTo(i, 0, 0, false, false);
    h = Live(i, generation);
    if (!h)
        return;
    h->completed = 0;
    h->position = include_delay ? -static_cast<double>(X(i).delay) : 0.0;
    // Lets calls at time 0 run again. kStarted and kStartFired stay set: the start value read the
    // first time is kept, and OnStart does not run a second time.
    h->flags |= kLoopStart;
    h->state = play ? State::Playing : State::Paused;
    // Restarted before this frame's pass, the tween would otherwise lose the frame's time from its
    // beginning.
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
    h->flags |= kAdvanced;
    if (!(h->flags & kStarted)) {
        Startup(i);
        if (!(h = Live(i, generation)))
            return;
    }
    int loop;
    double position;
    bool finished;
    // Time is counted from the end of the delay and over all loops: 5 seconds into loops of 2 is
    // loop 2 at position 1.
    Locate(seconds, h->loops, h->duration, loop, position, finished);
    if (h->position < 0)
        h->position = 0;
    MoveTo(i, loop, position, finished, false);
    // At the end the tween stays Finished whatever and_play says. The next update then auto-kills
    // it unless it is to be kept.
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
    // Completing may already have auto-killed it; if so the handle is stale and OnKill has run.
    if (Live(i, generation))
        KillNow(i, true);
}

// Swaps the ends: the value given becomes the start and the present value the end. At 3 with 10
// given it runs from 10 to 3; relative, it runs from 13 to 3.
void TweenManager::From(std::uint32_t i, std::uint32_t generation) {
    Hot* h = Editable(i, generation, "From");
    if (!h)
        return;
    const ValueKind kind = h->kind;
    if (!IsValueKind(kind) || kind == ValueKind::PunchVec3 || kind == ValueKind::PunchQuat) {
        Log::Warning("From applies to value tweens only");
        return;
    }
    if (h->flags & kStarted) {
        Log::Warning("From comes too late: the tween has already started");
        return;
    }
    if ((h->flags & kHasTarget) && TargetGone(i))
        return;
    Busy busy(*this);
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
    // change now holds an absolute end, so kRelative must go or Startup would add it to the start.
    // kStartSet keeps Startup from reading the getter over the chosen start.
    h->flags = (h->flags & ~kRelative) | kStartSet;
    // Written now and not at Startup, so the object shows the start value during a delay too.
    ApplyStartValue(i);
}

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
    // Four floats are read whatever the kind, so value must point to at least four. The goal in
    // change stays as it was given.
    std::copy(value, value + 4, h->start);
    h->flags |= kStartSet;
    // The start is kept even then, but the setter may point into the lost target and is not
    // called.
    if ((h->flags & kHasTarget) && TargetGone(i))
        return;
    Busy busy(*this);
    ApplyStartValue(i);
}

}  // namespace engine
