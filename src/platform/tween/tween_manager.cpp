// The tween manager's storage and scheduling: its link to the engine, the pool of records and
// the update pass that moves every playing tween on.
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_internal.h"

namespace engine {

using tween_detail::IsValueKind;
using tween_detail::kEpsilon;
using tween_detail::ValueKind;

namespace {

// Moves (completed, position) on by the time already added to position; reports the end.
void StepLoops(int loops, double duration, int& completed, double& position, bool& finished) {
    finished = false;
    // Still inside the loop: the caller's position already holds the added time and stays as it
    // is.
    if (position < duration - kEpsilon)
        return;
    // Without a duration there is nothing to divide by. An endless tween counts one loop per step,
    // any other ends at once.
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
    // One step can cross several loops: with 2 s loops, position 5 gives n = 2 and leaves 1. The
    // minimum of 1 covers a quotient that rounds to just under 1 although the test above passed.
    const int n = std::max(1, static_cast<int>(std::floor((position + kEpsilon) / duration)));
    if (loops >= 0 && completed + n >= loops) {
        completed = loops;
        position = duration;
        finished = true;
        return;
    }
    completed += n;
    // The tolerance can count a loop that is a hair short, such as 1.9999995 of 2, which would
    // leave a small negative rest.
    position = std::max(0.0, position - n * duration);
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
    HookLink(const HookLink&) = delete;
    HookLink& operator=(const HookLink&) = delete;
    // Runs when the last owner of the link lets go. A null manager means the manager went first
    // and needs no notice.
    ~HookLink() {
        if (manager)
            manager->EngineGone();
    }
    TweenManager* manager;
};

TweenManager* TweenManager::current_ = nullptr;

TweenManager::TweenManager() {
    blocks_.reserve(64);
}

TweenManager::~TweenManager() {
    if (engine_) {
        // Cleared before the hook is removed, because dropping the hook destroys the link, and its
        // destructor would otherwise call back into a manager that is being destroyed.
        link_->manager = nullptr;
        engine_->RemoveHook(hook_);
    }
    if (current_ == this)
        current_ = nullptr;
}

std::unique_ptr<TweenManager> TweenManager::Install(Engine& engine) {
    if (current_ && current_->engine_ == &engine)
        Log::Error("A second tween manager was installed on one engine; it replaces the first");
    auto manager = std::make_unique<TweenManager>();
    manager->engine_ = &engine;
    // Counts the current frame as already updated, so tweens made before the next frame begins are
    // not held back by MarkFresh.
    manager->last_update_frame_ = engine.clock().frame_count;
    // When Install returns, the hook's lambda is what keeps the link alive, so the link dies with
    // the hook. The manager keeps a plain pointer that does not own it.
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

TweenManager* TweenManager::Current() {
    TweenManager* m = current_;
    // A manager whose engine is not the current one is treated as absent.
    return m && m->engine_ && m->engine_ == Engine::CurrentOrNull() ? m : nullptr;
}

void TweenManager::EngineGone() {
    engine_ = nullptr;
    // The link is being destroyed by the caller; with both pointers null the manager's destructor
    // will not try to remove a hook.
    link_ = nullptr;
    if (current_ == this)
        current_ = nullptr;
}

// ---- Pool -----------------------------------------------------------------------------------

void TweenManager::Grow() {
    // Blocks are held by pointer, so adding one does not move the records of earlier blocks, and
    // references to them survive tweens made in callbacks.
    blocks_.push_back(std::make_unique<Block>());
    const auto total = static_cast<std::uint32_t>(blocks_.size() * kBlockSize);
    // Every record appears at most once in each list, so these never grow again for this size.
    free_.reserve(total);
    active_.reserve(total);
    const std::uint32_t base = total - kBlockSize;
    // Pushed from high to low, so that Allocate, which takes from the back, hands out a new
    // block's lowest index first.
    for (std::uint32_t k = kBlockSize; k-- > 0;)
        free_.push_back(base + k);
}

void TweenManager::Reserve(std::size_t tweens) {
    while (PoolSize() < tweens)
        Grow();
}

std::uint32_t TweenManager::Allocate(ValueKind kind, bool top_level) {
    if (free_.empty())
        Grow();
    // The extra record needs no reset here, since Free already cleared it when the index was last
    // given back.
    const std::uint32_t i = free_.back();
    free_.pop_back();
    Hot& h = H(i);
    h.kind = kind;
    h.state = State::Playing;
    h.ease = IsValueKind(kind) ? default_ease_ : Ease::Linear;
    h.loop_type = LoopType::Restart;
    // Takes the parity of the current pass, so a tween made during the pass counts as already
    // reached and is not marked fresh; it waits for the next pass anyway.
    h.flags = kAutoKill | parity_;
    h.loops = 1;
    h.completed = 0;
    SetDuration(h, 0);
    h.position = 0;
    std::fill(std::begin(h.start), std::end(h.start), 0.0f);
    std::fill(std::begin(h.change), std::end(h.change), 0.0f);
    // A call inside a sequence is neither listed nor counted, because only its sequence runs it.
    if (top_level) {
        active_.push_back(i);
        ++live_;
        MarkFresh(h);
    }
    return i;
}

void TweenManager::Free(std::uint32_t i) {
    Extra& x = X(i);
    for (std::uint32_t c = x.first_child; c != kNone;) {
        // Read first, because freeing the child resets its links.
        const std::uint32_t next = X(c).next;
        Free(c);
        c = next;
    }
    Hot& h = H(i);
    h.setter.Reset();
    // The generation is left alone, so handles to the old tween still fail after the index is used
    // again.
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
    // During the pass, a parity that differs from the current one means the loop has not come to
    // this tween yet. Outside it, a frame number newer than the last update means this frame's
    // pass is still to come. Without the mark, a tween made just now would be charged the whole
    // frame's delta.
    if (updating_)
        fresh = (h.flags & kParity) != parity_;
    else
        fresh = engine_ && engine_->clock().frame_count != last_update_frame_;
    h.flags = fresh ? (h.flags | kFresh) : (h.flags & ~kFresh);
}

TweenManager::Hot* TweenManager::Live(std::uint32_t i, std::uint32_t generation) {
    if (i >= PoolSize())
        return nullptr;
    Hot& h = H(i);
    // The generation rejects handles from an earlier use of the index, the states reject records
    // that are killed or free. Children of sequences pass; Editable is what turns them away.
    if (X(i).generation != generation || h.state == State::Free || h.state == State::Dead)
        return nullptr;
    return &h;
}

const TweenManager::Hot* TweenManager::Live(std::uint32_t i, std::uint32_t generation) const {
    return const_cast<TweenManager*>(this)->Live(i, generation);
}

TweenManager::Hot* TweenManager::Editable(std::uint32_t i, std::uint32_t generation,
                                          const char* what) {
    Hot* h = Live(i, generation);
    // A stale handle gives null silently and only a nested tween is worth a warning. Callers take
    // null as a request to do nothing.
    if (h && (h->flags & kNested)) {
        Log::Warning("{0} on a tween inside a sequence is ignored: the sequence runs it", what);
        return nullptr;
    }
    return h;
}

// ---- The update pass ------------------------------------------------------------------------

void TweenManager::Update(float delta, float unscaled_delta) {
    if (updating_ || busy_ > 0) {
        Log::Warning("TweenManager::Update was called from a tween callback; ignored");
        return;
    }
    updating_ = true;
    // One flip marks every tween as not yet reached; each gets the new value as the loop comes to
    // it.
    parity_ ^= kParity;
    if (engine_)
        last_update_frame_ = engine_->clock().frame_count;
    // Tweens made by callbacks are appended past `count` and wait for the next pass.
    const std::size_t count = active_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t i = active_[k];
        if (i == kNone)
            continue;
        Hot& h = H(i);
        h.flags = (h.flags & ~kParity) | parity_;
        if (h.state != State::Playing) {
            if ((h.flags & kHasTarget) && TargetGone(i))
                KillNow(i, false);  // paused or kept: it goes with its target all the same
            else if (h.state == State::Finished)
                AutoKill(i);  // left at its end by Goto
            continue;
        }
        // Skipped for this pass alone: its first step is the next frame's delta.
        if (h.flags & kFresh) {
            h.flags &= ~kFresh;
            continue;
        }
        const float step = (h.flags & kIgnoreTimeScale) ? unscaled_delta : delta;
        // Most tweens, most frames: started, no target or update callback, staying in the loop.
        constexpr std::uint32_t kSlow = kHasTarget | kOnUpdate | kStarted | kStartFired;
        // One comparison checks that both start flags are set and that the target and update flags
        // are clear. The kind test relies on the value kinds being ordered before Sequence.
        if ((h.flags & kSlow) == (kStarted | kStartFired) && h.kind < ValueKind::Sequence &&
            h.position >= 0) {
            const double position = h.position + step;
            // The new position is stored only while it stays in the loop. At the loop's end
            // nothing has been written yet, so Advance can add the same step without counting it
            // twice.
            if (position < h.duration - kEpsilon) {
                h.position = position;
                RenderValue(i, h.completed, static_cast<float>(position) * h.inverse_duration);
                continue;
            }
        }
        Advance(i, step);
    }
    updating_ = false;
    // Records are freed only after the loop, as callbacks and references in it may still use those
    // that were killed.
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
        // Survivors move down over the gaps: 3, gap, 7 (dead), 9 becomes 3, 9.
        active_[out++] = i;
    }
    active_.resize(out);
}

void TweenManager::Advance(std::uint32_t i, float step) {
    Hot& h = H(i);
    if ((h.flags & kHasTarget) && TargetGone(i)) {
        KillNow(i, false);
        return;
    }
    // Set even while the delay runs, so a tween part of the way through its delay already counts
    // as having started playing for AddChild.
    h.flags |= kAdvanced;
    double move = step;
    if (h.position < 0) {
        h.position += move;
        if (h.position < -kEpsilon)
            return;
        // What the step has left after the delay goes into the first loop: from -0.01, a step of
        // 0.016 leaves 0.006.
        move = std::max(h.position, 0.0);
        h.position = 0;
    }
    const std::uint32_t generation = X(i).generation;
    if (!(h.flags & kStarted)) {
        Startup(i);
        if (X(i).generation != generation)
            return;
    }
    if (!(h.flags & kStartFired)) {
        h.flags |= kStartFired;
        if (!Fire(i, kCbStart))
            return;
        // The start callback may have destroyed the target, so it is checked again before a value
        // is written.
        if ((h.flags & kHasTarget) && TargetGone(i)) {
            KillNow(i, false);
            return;
        }
    }
    // Worked out in local copies, because a sequence reads the old loop and position from the
    // record to know where its move begins.
    int completed = h.completed;
    double position = h.position + move;
    bool finished = false;
    StepLoops(h.loops, h.duration, completed, position, finished);
    if (MoveTo(i, completed, position, finished, true) && finished)
        AutoKill(i);
}

bool TweenManager::MoveTo(std::uint32_t i, int loop, double position, bool finished, bool fire) {
    return H(i).kind == ValueKind::Sequence ? SequenceMoveTo(i, loop, position, finished, fire)
                                            : SetValueTime(i, loop, position, finished, fire);
}

}  // namespace engine
