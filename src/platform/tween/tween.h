#pragma once

// The engine's tween service: values animated over time with ease curves, delays, loops,
// callbacks and sequences. Tweens live in pooled storage owned by a TweenManager; game code
// holds light handles (Tween, Sequence) that turn harmless once the tween is gone.
//
//   auto tweens = engine::TweenManager::Install(engine);        // once, at start-up
//   tweens->To([&] { return speed; }, [&](float v) { speed = v; }, 10.0f, 0.5f)
//       .SetEase(engine::Ease::OutBack)
//       .SetDelay(0.2f)
//       .OnComplete([this] { Arrived(); });
//
// See docs/tween.md for the frame timing, loops, sequences and the helpers for transforms.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/curve.h"
#include "platform/math/types.h"
#include "platform/reflect/reflect.h"
#include "platform/tween/callable.h"
#include "platform/tween/ease.h"

namespace engine {

class Engine;
class Transform;
class TweenManager;
class Sequence;

// What a tween does when a loop ends and another begins.
enum class LoopType : std::uint8_t {
    Restart,      // jump back to the start value
    Yoyo,         // every other loop runs backwards
    Incremental,  // each loop continues from where the last one ended
};
void Reflect(TypeBuilder<LoopType>& t);

// An identifier shared by a group of tweens, so they can be killed or completed together: a
// number, a name, or an engine object (its instance id). Names are kept as a 64-bit hash.
class TweenId {
public:
    TweenId() = default;
    TweenId(int number) : kind_(Kind::Number), value_(static_cast<std::uint64_t>(number)) {}
    TweenId(std::string_view name) : kind_(Kind::Name), value_(Hash(name)) {}
    TweenId(const char* name) : TweenId(std::string_view(name)) {}
    static TweenId Of(const Object& object) {
        TweenId id;
        id.kind_ = Kind::Object;
        id.value_ = static_cast<std::uint64_t>(object.GetInstanceID());
        return id;
    }

    bool IsSet() const { return kind_ != Kind::None; }
    bool operator==(const TweenId&) const = default;

private:
    enum class Kind : std::uint8_t { None, Number, Name, Object };
    static constexpr std::uint64_t Hash(std::string_view text) {
        std::uint64_t h = 14695981039346656037ull;  // FNV-1a
        for (char c : text) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
        return h;
    }

    Kind kind_ = Kind::None;
    std::uint64_t value_ = 0;
};

namespace tween_detail {

enum class ValueKind : std::uint8_t {
    Float,
    Vec2,
    Vec3,
    Vec4,
    Color,
    Quat,
    PunchVec3,  // rest value + amount * oscillation
    PunchQuat,  // rest rotation * Euler(amount * oscillation)
    Sequence,
    Callback,  // a call inside a sequence
};

// How each animatable type is packed into a tween's four floats.
template <class T>
struct ValueTraits;
template <>
struct ValueTraits<float> {
    static constexpr ValueKind kKind = ValueKind::Float;
    static void Store(float* out, float v) { out[0] = v; }
    static float Load(const float* in) { return in[0]; }
};
template <>
struct ValueTraits<Vec2> {
    static constexpr ValueKind kKind = ValueKind::Vec2;
    static void Store(float* out, const Vec2& v) {
        out[0] = v.x;
        out[1] = v.y;
    }
    static Vec2 Load(const float* in) { return Vec2(in[0], in[1]); }
};
template <>
struct ValueTraits<Vec3> {
    static constexpr ValueKind kKind = ValueKind::Vec3;
    static void Store(float* out, const Vec3& v) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    }
    static Vec3 Load(const float* in) { return Vec3(in[0], in[1], in[2]); }
};
template <>
struct ValueTraits<Vec4> {
    static constexpr ValueKind kKind = ValueKind::Vec4;
    static void Store(float* out, const Vec4& v) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
        out[3] = v.w;
    }
    static Vec4 Load(const float* in) { return Vec4(in[0], in[1], in[2], in[3]); }
};
template <>
struct ValueTraits<Color> {
    static constexpr ValueKind kKind = ValueKind::Color;
    static void Store(float* out, const Color& v) {
        out[0] = v.r;
        out[1] = v.g;
        out[2] = v.b;
        out[3] = v.a;
    }
    static Color Load(const float* in) { return Color{in[0], in[1], in[2], in[3]}; }
};
template <>
struct ValueTraits<Quat> {
    static constexpr ValueKind kKind = ValueKind::Quat;
    static void Store(float* out, const Quat& q) {
        out[0] = q.w;
        out[1] = q.x;
        out[2] = q.y;
        out[3] = q.z;
    }
    static Quat Load(const float* in) { return Quat(in[0], in[1], in[2], in[3]); }
};

template <class T>
concept TweenValue = requires {
    ValueTraits<T>::kKind;
};

template <class G>
using GetterValue = std::decay_t<std::invoke_result_t<std::decay_t<G>&>>;

void ReportNoManager();

}  // namespace tween_detail

// Settings, callbacks, control and state shared by Tween and Sequence. Every call on a handle
// whose tween is gone (killed, finished, or never made) does nothing and reads as inactive.
// A tween inside a sequence is run by the sequence: set it up before adding it.
template <class Self>
class TweenControl {
public:
    // Alive: not killed (a tween is killed when it completes, unless SetAutoKill(false)).
    bool IsActive() const;
    // Alive, not paused and not complete (a tween still waiting out its delay is playing).
    bool IsPlaying() const;
    bool IsComplete() const;
    // One loop, or all loops (infinity for infinite loops). A speed-based tween knows its
    // duration only once it starts.
    float Duration(bool include_loops = true) const;
    // Time played since the delay ended, within the current loop or over all loops.
    float Elapsed(bool include_loops = true) const;
    int CompletedLoops() const;

    // shape: Back's overshoot or Elastic's amplitude; period: Elastic's period (see ease.h).
    Self& SetEase(Ease ease, float shape = 0, float period = 0);
    // The curve maps progress (its first to last key time) to the share of the change. The tween
    // keeps a pointer, so the curve must outlive it (tuning assets do); temporaries are refused.
    Self& SetEase(const AnimationCurve& curve);
    Self& SetEase(const AnimationCurve&& curve) = delete;
    Self& SetEase(EaseFunction function);
    Self& SetDelay(float seconds);
    // loops: how many times it plays; -1 for ever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    Self& SetId(TweenId id);
    // The tween belongs to target: when target is destroyed the tween stops, silently.
    Self& SetTarget(const Object& target);
    Self& SetTarget(const Transform& target);  // its game object
    // Runs on unscaled time: time scale 0 does not stop it.
    Self& SetIgnoreTimeScale(bool ignore = true);
    // With false, a completed tween stays (complete) so it can be restarted or rewound.
    Self& SetAutoKill(bool auto_kill);

    // Callbacks take no arguments and may capture up to 48 bytes (callable.h).
    // OnStart: once, when it first plays past its delay. OnUpdate: after each change of value.
    // OnStepComplete: each time a loop ends. OnComplete: when the last loop ends (also through
    // Complete()). OnKill: when it is killed, by any means except the loss of its target.
    template <class F>
    Self& OnStart(F&& callback);
    template <class F>
    Self& OnUpdate(F&& callback);
    template <class F>
    Self& OnStepComplete(F&& callback);
    template <class F>
    Self& OnComplete(F&& callback);
    template <class F>
    Self& OnKill(F&& callback);

    void Pause();
    void Play();
    void TogglePause();
    // Back to the start and playing (OnStart does not run again).
    void Restart(bool include_delay = true);
    // Back to the start, paused.
    void Rewind(bool include_delay = true);
    // To a time after the delay (loops included), without callbacks; paused unless and_play.
    // Reaching the end leaves it complete (killed by the next update if auto-kill is on).
    void Goto(float seconds, bool and_play = false);
    // Jumps to the end and fires what the jump passes: OnUpdate, OnStepComplete, OnComplete,
    // then OnKill if auto-kill is on. A tween with infinite loops has no end: nothing happens.
    void Complete();
    // Stops it where it is (or first completes it), fires OnKill, and stales every handle.
    void Kill(bool complete = false);

    bool operator==(const TweenControl& other) const {
        return manager_ == other.manager_ && index_ == other.index_ &&
               generation_ == other.generation_;
    }

protected:
    friend class TweenManager;
    TweenControl() = default;
    TweenControl(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}
    Self& self() { return static_cast<Self&>(*this); }

    TweenManager* manager_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// A handle to a value tween (or, converted, to a sequence).
class Tween : public TweenControl<Tween> {
public:
    Tween() = default;
    Tween(const Sequence& sequence);

    // The duration given on creation is a speed: units per second (degrees for rotations).
    Tween& SetSpeedBased(bool speed_based = true);
    // The end value is an offset from the start value (for rotations: start * end).
    Tween& SetRelative(bool relative = true);
    // For tweens of Euler angles (Vec3): each angle turns the short way round.
    Tween& SetShortestAngles(bool shortest = true);
    // Plays backwards: the value jumps at once to the given end value and animates to where it
    // was. Call it last (after SetRelative, which it honours).
    Tween& From();
    // The value jumps at once to start and animates from there to the end value.
    template <class T>
    Tween& From(const T& start);

private:
    friend class TweenManager;
    friend class Sequence;
    using TweenControl::TweenControl;
};

// A timeline of tweens, intervals and calls that plays as one tween. Build it before it first
// plays (before the next update); the tweens added are then run by it alone.
class Sequence : public TweenControl<Sequence> {
public:
    Sequence() = default;

    // At the end of the timeline.
    Sequence& Append(const Tween& tween);
    // At the same time as the tween added last.
    Sequence& Join(const Tween& tween);
    // At a time from the start of the timeline.
    Sequence& Insert(float at, const Tween& tween);
    // At the start; everything already there moves later by the tween's length.
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    template <class F>
    Sequence& AppendCallback(F&& callback);
    template <class F>
    Sequence& InsertCallback(float at, F&& callback);
    template <class F>
    Sequence& PrependCallback(F&& callback);

private:
    friend class TweenManager;
    friend class Tween;
    using TweenControl::TweenControl;
};

inline Tween::Tween(const Sequence& sequence)
    : TweenControl(sequence.manager_, sequence.index_, sequence.generation_) {}

// Owns and runs tweens. One per engine, installed on the engine's frame (Install), or stand-alone
// and stepped by its owner (Update). Creating, running and finishing tweens allocates nothing
// once the pool has grown to the number of tweens alive at once.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // A manager run by the engine: every frame, in the Render phase (after all Update, routine
    // and LateUpdate work, before drawing), it advances tweens by the frame's game time, or its
    // unscaled time for tweens that ignore the time scale. The engine may go first; the manager
    // then stops being current and is never stepped again.
    static std::unique_ptr<TweenManager> Install(Engine& engine);
    // The manager installed on the current engine, or null.
    static TweenManager* Current();

    // Advances every playing tween. A tween made (or restarted) during a frame, before the
    // engine's update of that frame, starts moving on the next frame, so a one-second tween
    // takes 60 frames at 60 Hz, like a one-second timed wait.
    void Update(float delta, float unscaled_delta);

    // A tween of any float, Vec2, Vec3, Vec4, Color or Quat property (Quat by spherical
    // interpolation), read by getter and written by setter, towards end over duration seconds.
    // The start value is read when the tween starts, after its delay.
    template <class G, class S>
    Tween To(G&& getter, S&& setter, const tween_detail::GetterValue<G>& end, float duration);
    // Pushes a Vec3 property (or a Quat, by Euler degrees) away by amount and lets it spring
    // back to where it was, swinging vibrato times; elasticity (0..1) sets how far each swing
    // goes back past the rest value. Linear ease unless told otherwise.
    template <class G, class S>
    Tween Punch(G&& getter, S&& setter, Vec3 amount, float duration, int vibrato = 10,
                float elasticity = 1);
    Sequence NewSequence();
    // A sequence that waits and then calls back.
    template <class F>
    Sequence DelayedCall(float seconds, F&& callback, bool ignore_time_scale = false);

    // Kill or complete every tween (not those inside sequences) of a target or with an id.
    // Each returns how many tweens it reached.
    int Kill(const Object& target, bool complete = false);
    int Kill(const Transform& target, bool complete = false);
    int Kill(TweenId id, bool complete = false);
    int KillAll(bool complete = false);
    int Complete(const Object& target);
    int Complete(const Transform& target);
    int Complete(TweenId id);
    // Some tween of the target (or with the id) is alive and not complete.
    bool IsTweening(const Object& target) const;
    bool IsTweening(TweenId id) const;

    // Tweens and sequences alive, not counting those inside sequences.
    int ActiveCount() const { return live_; }
    int PlayingCount() const;
    // Records allocated so far; Reserve grows the pool ahead of time.
    std::size_t PoolSize() const { return blocks_.size() * kBlockSize; }
    void Reserve(std::size_t tweens);

    // The ease of new value tweens (OutQuad unless changed). Sequences start Linear.
    void SetDefaultEase(Ease ease) { default_ease_ = ease; }
    Ease DefaultEase() const { return default_ease_; }

private:
    template <class>
    friend class TweenControl;
    friend class Tween;
    friend class Sequence;
    struct HookLink;
    struct Busy;

    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::uint32_t kBlockShift = 8;
    static constexpr std::uint32_t kBlockSize = 1u << kBlockShift;
    static constexpr std::uint32_t kBlockMask = kBlockSize - 1;

    enum class State : std::uint8_t { Free, Playing, Paused, Finished, Dead };
    enum Flag : std::uint32_t {
        kStarted = 1u << 0,          // start value read, change and duration known
        kStartSet = 1u << 1,         // the start value was given (From)
        kRelative = 1u << 2,         // the end value is an offset
        kSpeedBased = 1u << 3,       // duration holds a speed until the start
        kIgnoreTimeScale = 1u << 4,  // advanced by unscaled time
        kAutoKill = 1u << 5,         // killed on completion
        kHasTarget = 1u << 6,
        kNested = 1u << 7,  // inside a sequence
        kFresh = 1u << 8,   // skips the next update (made during this frame)
        kShortestAngles = 1u << 9,
        kStartFired = 1u << 10,  // OnStart has run
        kOnUpdate = 1u << 11,    // has an OnUpdate callback
        kOnStep = 1u << 12,
        kOnComplete = 1u << 13,
        kParity = 1u << 14,     // flips each update for the tweens that update visited
        kAdvanced = 1u << 15,   // time has moved: too late to join a sequence
        kLoopStart = 1u << 16,  // a sequence's next forward move includes its present point
    };
    enum CallbackSlot : std::uint8_t {
        kCbStart,
        kCbUpdate,
        kCbStep,
        kCbComplete,
        kCbKill,
        kCbCount
    };

    // What every update reads, in two cache lines: timing and values, then the setter.
    struct alignas(64) Hot {
        tween_detail::ValueKind kind = tween_detail::ValueKind::Float;
        State state = State::Free;
        Ease ease = Ease::Linear;
        LoopType loop_type = LoopType::Restart;
        std::uint32_t flags = 0;
        std::int32_t loops = 1;      // -1: infinite
        std::int32_t completed = 0;  // loops completed
        float duration = 0;          // one loop; a sequence's timeline length
        float inverse_duration = 0;  // 1 / duration, 0 for none
        double position = 0;         // in the current loop; negative while the delay runs
        float start[4] = {};
        float change[4] = {};  // end - start once started (before: the end); Quat: the end
        tween_detail::CallableSlot setter;
    };
    static_assert(sizeof(Hot) == 128, "keep the per-frame record at two cache lines");

    // Everything else.
    struct Extra {
        std::uint32_t generation = 1;  // handles with another generation are stale
        HandleBase target;
        TweenId id;
        float delay = 0;
        const AnimationCurve* curve = nullptr;
        EaseFunction ease_function = nullptr;
        float ease_shape = 0;
        float ease_period = 0;
        std::int32_t vibrato = 10;
        float elasticity = 1;
        std::uint32_t revision = 0;  // grows when the tween is moved by a call from outside
        std::uint32_t parent = kNone;
        std::uint32_t first_child = kNone;
        std::uint32_t last_child = kNone;
        std::uint32_t next = kNone;  // siblings in a sequence, by start time
        std::uint32_t prev = kNone;
        float sequence_start = 0;  // where this tween starts in its sequence
        float last_insert = 0;     // a sequence: where the last tween went (for Join)
        std::uint8_t firing = 0;   // callbacks running now, by CallbackSlot bit
        tween_detail::CallableSlot getter;
        tween_detail::CallableSlot callbacks[kCbCount];
    };

    struct Block {
        Hot hot[kBlockSize];
        Extra extra[kBlockSize];
    };

    enum class InsertMode : std::uint8_t { Append, Join, Insert, Prepend };

    static void SetDuration(Hot& h, float seconds) {
        h.duration = seconds > 0 ? seconds : 0;
        h.inverse_duration = h.duration > 0 ? 1.0f / h.duration : 0;
    }
    Hot& H(std::uint32_t i) { return blocks_[i >> kBlockShift]->hot[i & kBlockMask]; }
    const Hot& H(std::uint32_t i) const { return blocks_[i >> kBlockShift]->hot[i & kBlockMask]; }
    Extra& X(std::uint32_t i) { return blocks_[i >> kBlockShift]->extra[i & kBlockMask]; }
    const Extra& X(std::uint32_t i) const {
        return blocks_[i >> kBlockShift]->extra[i & kBlockMask];
    }

    // Handle checks: the live record, or null for a stale handle; Editable also refuses (with a
    // warning) tweens run by a sequence.
    Hot* Live(std::uint32_t i, std::uint32_t generation);
    const Hot* Live(std::uint32_t i, std::uint32_t generation) const;
    Hot* Editable(std::uint32_t i, std::uint32_t generation, const char* what);

    void Grow();
    std::uint32_t Allocate(tween_detail::ValueKind kind, bool top_level);
    void Free(std::uint32_t i);
    void Sweep();
    void MarkFresh(Hot& h);
    void EngineGone();

    void Advance(std::uint32_t i, float step);
    void Startup(std::uint32_t i);
    void CaptureStart(std::uint32_t i);
    void ApplyStartValue(std::uint32_t i);
    float EaseAt(std::uint32_t i, float t) const;
    void RenderValue(std::uint32_t i, int loop, float t);
    bool SetValueTime(std::uint32_t i, int loop, double position, bool finished, bool fire);
    double Timeline(std::uint32_t i, int loop, double position) const;
    bool SequenceMoveTo(std::uint32_t i, int loop, double position, bool finished, bool fire);
    bool RenderSpan(std::uint32_t sequence, double a, double b, bool include_a, bool fire);
    bool RenderChild(std::uint32_t child, double local, bool forward, bool fire);
    bool MoveTo(std::uint32_t i, int loop, double position, bool finished, bool fire);
    float ChildSpan(std::uint32_t i) const;
    bool TargetGone(std::uint32_t i) const;
    bool Fire(std::uint32_t i, CallbackSlot which);
    void AutoKill(std::uint32_t i);
    void KillNow(std::uint32_t i, bool fire);
    void KillTree(std::uint32_t i);
    void CompleteNow(std::uint32_t i);
    void UpdateCallbackFlags(std::uint32_t i);
    template <class Pred>
    int ForMatching(Pred pred, bool kill, bool complete);

    // Handle operations.
    bool IsPlaying(std::uint32_t i, std::uint32_t generation) const;
    bool IsComplete(std::uint32_t i, std::uint32_t generation) const;
    float Duration(std::uint32_t i, std::uint32_t generation, bool include_loops) const;
    float Elapsed(std::uint32_t i, std::uint32_t generation, bool include_loops) const;
    int CompletedLoops(std::uint32_t i, std::uint32_t generation) const;
    void SetEase(std::uint32_t i, std::uint32_t generation, Ease ease, float shape, float period);
    void SetEaseCurve(std::uint32_t i, std::uint32_t generation, const AnimationCurve* curve);
    void SetEaseFunction(std::uint32_t i, std::uint32_t generation, EaseFunction function);
    void SetDelay(std::uint32_t i, std::uint32_t generation, float seconds);
    void SetLoops(std::uint32_t i, std::uint32_t generation, int loops, LoopType type);
    void SetId(std::uint32_t i, std::uint32_t generation, TweenId id);
    void SetTarget(std::uint32_t i, std::uint32_t generation, const Object& target);
    void SetTarget(std::uint32_t i, std::uint32_t generation, const Transform& target);
    void SetFlag(std::uint32_t i, std::uint32_t generation, Flag flag, bool on, const char* what,
                 bool before_start);
    void Pause(std::uint32_t i, std::uint32_t generation);
    void Play(std::uint32_t i, std::uint32_t generation);
    void TogglePause(std::uint32_t i, std::uint32_t generation);
    void Restart(std::uint32_t i, std::uint32_t generation, bool include_delay);
    void Rewind(std::uint32_t i, std::uint32_t generation, bool include_delay, bool play);
    void Goto(std::uint32_t i, std::uint32_t generation, float seconds, bool and_play);
    void Complete(std::uint32_t i, std::uint32_t generation);
    void Kill(std::uint32_t i, std::uint32_t generation, bool complete);
    void From(std::uint32_t i, std::uint32_t generation);
    void FromValue(std::uint32_t i, std::uint32_t generation, tween_detail::ValueKind kind,
                   const float* value);
    bool CanSetCallback(std::uint32_t i, std::uint32_t generation, CallbackSlot which);
    template <class F>
    void SetCallback(std::uint32_t i, std::uint32_t generation, CallbackSlot which, F&& f) {
        if (!CanSetCallback(i, generation, which))
            return;
        X(i).callbacks[which].template Emplace<void()>(std::forward<F>(f));
        UpdateCallbackFlags(i);
    }

    // Sequence building.
    bool Buildable(std::uint32_t sequence, std::uint32_t generation);
    void AddChild(std::uint32_t sequence, std::uint32_t generation, InsertMode mode, float at,
                  const Tween& child);
    void AddInterval(std::uint32_t sequence, std::uint32_t generation, float seconds, bool prepend);
    std::uint32_t NewCallbackChild(std::uint32_t sequence, std::uint32_t generation);
    void LinkCallbackChild(std::uint32_t sequence, std::uint32_t child, float at);
    void Link(std::uint32_t sequence, std::uint32_t child, float start);
    template <class F>
    void AddCallback(std::uint32_t sequence, std::uint32_t generation, float at, bool append,
                     F&& f) {
        const std::uint32_t c = NewCallbackChild(sequence, generation);
        if (c == kNone)
            return;
        X(c).callbacks[kCbComplete].template Emplace<void()>(std::forward<F>(f));
        LinkCallbackChild(sequence, c, append ? H(sequence).duration : at);
    }

    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<std::uint32_t> free_;  // free records, taken from the back
    // Top-level tweens in creation order; kNone marks a gap, and killed ones stay until the sweep
    // after the next update.
    std::vector<std::uint32_t> active_;
    bool sweep_ = false;
    int live_ = 0;
    int busy_ = 0;  // user code running outside the update pass
    bool updating_ = false;
    std::uint32_t parity_ = 0;
    Ease default_ease_ = Ease::OutQuad;

    Engine* engine_ = nullptr;
    HookLink* link_ = nullptr;
    int hook_ = 0;
    std::uint64_t last_update_frame_ = 0;
    static TweenManager* current_;
};

// ---- Inline and template definitions ----------------------------------------------------

template <class G, class S>
Tween TweenManager::To(G&& getter, S&& setter, const tween_detail::GetterValue<G>& end,
                       float duration) {
    using T = tween_detail::GetterValue<G>;
    static_assert(tween_detail::TweenValue<T>,
                  "tweens animate float, Vec2, Vec3, Vec4, Color or Quat values");
    static_assert(std::is_invocable_v<std::decay_t<S>&, T>,
                  "the setter must accept the getter's value type");
    const std::uint32_t i = Allocate(tween_detail::ValueTraits<T>::kKind, true);
    Hot& h = H(i);
    X(i).getter.template Emplace<T()>(std::forward<G>(getter));
    h.setter.template Emplace<void(T)>(std::forward<S>(setter));
    tween_detail::ValueTraits<T>::Store(h.change, end);
    SetDuration(h, duration);
    return Tween(this, i, X(i).generation);
}

template <class G, class S>
Tween TweenManager::Punch(G&& getter, S&& setter, Vec3 amount, float duration, int vibrato,
                          float elasticity) {
    using T = tween_detail::GetterValue<G>;
    static_assert(std::is_same_v<T, Vec3> || std::is_same_v<T, Quat>,
                  "a punch moves a Vec3 (position, scale) or a Quat (rotation, by Euler degrees)");
    static_assert(std::is_invocable_v<std::decay_t<S>&, T>,
                  "the setter must accept the getter's value type");
    const std::uint32_t i = Allocate(std::is_same_v<T, Vec3> ? tween_detail::ValueKind::PunchVec3
                                                             : tween_detail::ValueKind::PunchQuat,
                                     true);
    Hot& h = H(i);
    Extra& x = X(i);
    x.getter.template Emplace<T()>(std::forward<G>(getter));
    h.setter.template Emplace<void(T)>(std::forward<S>(setter));
    tween_detail::ValueTraits<Vec3>::Store(h.change, amount);
    SetDuration(h, duration);
    h.ease = Ease::Linear;
    x.vibrato = vibrato > 1 ? vibrato : 1;
    x.elasticity = elasticity < 0 ? 0 : (elasticity > 1 ? 1 : elasticity);
    return Tween(this, i, x.generation);
}

template <class F>
Sequence TweenManager::DelayedCall(float seconds, F&& callback, bool ignore_time_scale) {
    Sequence s = NewSequence();
    s.AppendInterval(seconds).AppendCallback(std::forward<F>(callback));
    s.SetIgnoreTimeScale(ignore_time_scale);
    return s;
}

template <class Self>
bool TweenControl<Self>::IsActive() const {
    return manager_ && manager_->Live(index_, generation_);
}
template <class Self>
bool TweenControl<Self>::IsPlaying() const {
    return manager_ && manager_->IsPlaying(index_, generation_);
}
template <class Self>
bool TweenControl<Self>::IsComplete() const {
    return manager_ && manager_->IsComplete(index_, generation_);
}
template <class Self>
float TweenControl<Self>::Duration(bool include_loops) const {
    return manager_ ? manager_->Duration(index_, generation_, include_loops) : 0.0f;
}
template <class Self>
float TweenControl<Self>::Elapsed(bool include_loops) const {
    return manager_ ? manager_->Elapsed(index_, generation_, include_loops) : 0.0f;
}
template <class Self>
int TweenControl<Self>::CompletedLoops() const {
    return manager_ ? manager_->CompletedLoops(index_, generation_) : 0;
}
template <class Self>
Self& TweenControl<Self>::SetEase(Ease ease, float shape, float period) {
    if (manager_)
        manager_->SetEase(index_, generation_, ease, shape, period);
    return self();
}
template <class Self>
Self& TweenControl<Self>::SetEase(const AnimationCurve& curve) {
    if (manager_)
        manager_->SetEaseCurve(index_, generation_, &curve);
    return self();
}
template <class Self>
Self& TweenControl<Self>::SetEase(EaseFunction function) {
    if (manager_)
        manager_->SetEaseFunction(index_, generation_, function);
    return self();
}
template <class Self>
Self& TweenControl<Self>::SetDelay(float seconds) {
    if (manager_)
        manager_->SetDelay(index_, generation_, seconds);
    return self();
}
template <class Self>
Self& TweenControl<Self>::SetLoops(int loops, LoopType type) {
    if (manager_)
        manager_->SetLoops(index_, generation_, loops, type);
    return self();
}
template <class Self>
Self& TweenControl<Self>::SetId(TweenId id) {
    if (manager_)
        manager_->SetId(index_, generation_, id);
    return self();
}
template <class Self>
Self& TweenControl<Self>::SetTarget(const Object& target) {
    if (manager_)
        manager_->SetTarget(index_, generation_, target);
    return self();
}
template <class Self>
Self& TweenControl<Self>::SetTarget(const Transform& target) {
    if (manager_)
        manager_->SetTarget(index_, generation_, target);
    return self();
}
template <class Self>
Self& TweenControl<Self>::SetIgnoreTimeScale(bool ignore) {
    if (manager_) {
        manager_->SetFlag(index_, generation_, TweenManager::kIgnoreTimeScale, ignore,
                          "SetIgnoreTimeScale", false);
    }
    return self();
}
template <class Self>
Self& TweenControl<Self>::SetAutoKill(bool auto_kill) {
    if (manager_) {
        manager_->SetFlag(index_, generation_, TweenManager::kAutoKill, auto_kill, "SetAutoKill",
                          false);
    }
    return self();
}
template <class Self>
template <class F>
Self& TweenControl<Self>::OnStart(F&& callback) {
    if (manager_)
        manager_->SetCallback(index_, generation_, TweenManager::kCbStart,
                              std::forward<F>(callback));
    return self();
}
template <class Self>
template <class F>
Self& TweenControl<Self>::OnUpdate(F&& callback) {
    if (manager_) {
        manager_->SetCallback(index_, generation_, TweenManager::kCbUpdate,
                              std::forward<F>(callback));
    }
    return self();
}
template <class Self>
template <class F>
Self& TweenControl<Self>::OnStepComplete(F&& callback) {
    if (manager_)
        manager_->SetCallback(index_, generation_, TweenManager::kCbStep,
                              std::forward<F>(callback));
    return self();
}
template <class Self>
template <class F>
Self& TweenControl<Self>::OnComplete(F&& callback) {
    if (manager_) {
        manager_->SetCallback(index_, generation_, TweenManager::kCbComplete,
                              std::forward<F>(callback));
    }
    return self();
}
template <class Self>
template <class F>
Self& TweenControl<Self>::OnKill(F&& callback) {
    if (manager_)
        manager_->SetCallback(index_, generation_, TweenManager::kCbKill,
                              std::forward<F>(callback));
    return self();
}
template <class Self>
void TweenControl<Self>::Pause() {
    if (manager_)
        manager_->Pause(index_, generation_);
}
template <class Self>
void TweenControl<Self>::Play() {
    if (manager_)
        manager_->Play(index_, generation_);
}
template <class Self>
void TweenControl<Self>::TogglePause() {
    if (manager_)
        manager_->TogglePause(index_, generation_);
}
template <class Self>
void TweenControl<Self>::Restart(bool include_delay) {
    if (manager_)
        manager_->Restart(index_, generation_, include_delay);
}
template <class Self>
void TweenControl<Self>::Rewind(bool include_delay) {
    if (manager_)
        manager_->Rewind(index_, generation_, include_delay, false);
}
template <class Self>
void TweenControl<Self>::Goto(float seconds, bool and_play) {
    if (manager_)
        manager_->Goto(index_, generation_, seconds, and_play);
}
template <class Self>
void TweenControl<Self>::Complete() {
    if (manager_)
        manager_->Complete(index_, generation_);
}
template <class Self>
void TweenControl<Self>::Kill(bool complete) {
    if (manager_)
        manager_->Kill(index_, generation_, complete);
}

inline Tween& Tween::SetSpeedBased(bool speed_based) {
    if (manager_) {
        manager_->SetFlag(index_, generation_, TweenManager::kSpeedBased, speed_based,
                          "SetSpeedBased", true);
    }
    return *this;
}
inline Tween& Tween::SetRelative(bool relative) {
    if (manager_) {
        manager_->SetFlag(index_, generation_, TweenManager::kRelative, relative, "SetRelative",
                          true);
    }
    return *this;
}
inline Tween& Tween::SetShortestAngles(bool shortest) {
    if (manager_) {
        manager_->SetFlag(index_, generation_, TweenManager::kShortestAngles, shortest,
                          "SetShortestAngles", true);
    }
    return *this;
}
inline Tween& Tween::From() {
    if (manager_)
        manager_->From(index_, generation_);
    return *this;
}
template <class T>
Tween& Tween::From(const T& start) {
    static_assert(tween_detail::TweenValue<T>,
                  "tweens animate float, Vec2, Vec3, Vec4, Color or Quat values");
    if (manager_) {
        float packed[4] = {};
        tween_detail::ValueTraits<T>::Store(packed, start);
        manager_->FromValue(index_, generation_, tween_detail::ValueTraits<T>::kKind, packed);
    }
    return *this;
}

inline Sequence& Sequence::Append(const Tween& tween) {
    if (manager_)
        manager_->AddChild(index_, generation_, TweenManager::InsertMode::Append, 0, tween);
    return *this;
}
inline Sequence& Sequence::Join(const Tween& tween) {
    if (manager_)
        manager_->AddChild(index_, generation_, TweenManager::InsertMode::Join, 0, tween);
    return *this;
}
inline Sequence& Sequence::Insert(float at, const Tween& tween) {
    if (manager_)
        manager_->AddChild(index_, generation_, TweenManager::InsertMode::Insert, at, tween);
    return *this;
}
inline Sequence& Sequence::Prepend(const Tween& tween) {
    if (manager_)
        manager_->AddChild(index_, generation_, TweenManager::InsertMode::Prepend, 0, tween);
    return *this;
}
inline Sequence& Sequence::AppendInterval(float seconds) {
    if (manager_)
        manager_->AddInterval(index_, generation_, seconds, false);
    return *this;
}
inline Sequence& Sequence::PrependInterval(float seconds) {
    if (manager_)
        manager_->AddInterval(index_, generation_, seconds, true);
    return *this;
}
template <class F>
Sequence& Sequence::AppendCallback(F&& callback) {
    if (manager_)
        manager_->AddCallback(index_, generation_, 0, true, std::forward<F>(callback));
    return *this;
}
template <class F>
Sequence& Sequence::InsertCallback(float at, F&& callback) {
    if (manager_)
        manager_->AddCallback(index_, generation_, at, false, std::forward<F>(callback));
    return *this;
}
template <class F>
Sequence& Sequence::PrependCallback(F&& callback) {
    if (manager_)
        manager_->AddCallback(index_, generation_, 0, false, std::forward<F>(callback));
    return *this;
}

}  // namespace engine
