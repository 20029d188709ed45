/*
 * Runs coroutines kept in reusable record slots. A handle pairs a slot index with a generation, so
 * it stops matching once the slot is released. Start runs the first step at once, each suspension
 * is stamped with the current frame and pass, and the passes resume routines whose wait is over.
 * Finish wakes a waiting parent, and Kill is the one place that releases a slot. A step can start
 * or stop other routines, so no reference into records_ may be held across a resume.
 */
#include "platform/core/scheduler.h"
#include "platform/core/async_operation.h"

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {

using WaitKind = Routine::WaitKind;

Scheduler::Scheduler(const Clock& clock) : clock_(clock) {
    records_.reserve(256);
}

Scheduler::~Scheduler() {
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        if (records_[i].active)
            Kill(i);
    }
}

RoutineHandle Scheduler::HandleOf(std::uint32_t record) const {
    return RoutineHandle(record, records_[record].generation);
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    if (!handle.IsValid() || handle.index_ >= records_.size())
        return false;
    const Record& r = records_[handle.index_];
    return r.active && r.generation == handle.generation_;
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid())
        return {};
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[index];
    r.coroutine = routine.Release();
    r.owner = Handle<Component>(&owner);
    r.parent = UINT32_MAX;
    r.active = true;
    r.running = false;
    r.stop_requested = false;
    auto& promise = r.coroutine.promise();
    promise.scheduler = this;
    promise.record = index;
    promise.wait = WaitKind::None;
    ++running_;
    ++owner.routine_count_;
    // Taken before the first step. If the routine ends inside Resume, the slot's generation moves
    // on and this handle correctly reads as not running.
    const RoutineHandle handle(index, r.generation);
    Resume(index);  // the first step runs inside the call that starts the routine
    return handle;
}

// Returns false when nothing is left to wait for: the owner is gone, or the child ended within its
// first step.
bool Scheduler::StartChild(Routine::promise_type& parent, Routine child) {
    Component* owner = records_[parent.record].owner.Get();
    if (!owner)
        return false;
    const std::uint32_t parent_index = parent.record;
    parent.wait = WaitKind::Child;
    // Mark the parent as waiting before the child's first step, which may finish the child.
    RoutineHandle handle = Start(*owner, std::move(child));
    if (!IsRunning(handle)) {
        parent.wait = WaitKind::None;
        return false;
    }
    // Linked only after the first step, so a child that ends inside Start has no parent for Finish
    // to resume. The records are indexed afresh because Start may have grown the vector.
    records_[handle.index_].parent = parent_index;
    records_[parent_index].coroutine.promise().child = handle;
    return true;
}

void Scheduler::OnSuspend(Routine::promise_type& promise) {
    Record& r = records_[promise.record];
    r.suspended_frame = clock_.frame_count;
    r.suspended_serial = pass_serial_;
    // On entry wake_at holds a duration; here it becomes a point on the matching clock. A wait of
    // 2 begun at game time 10 gives 12.
    if (promise.wait == WaitKind::GameTime)
        promise.wake_at += clock_.time;
    if (promise.wait == WaitKind::RealTime)
        promise.wake_at += clock_.unscaled_time;
}

void Scheduler::Resume(std::uint32_t index) {
    {
        Record& r = records_[index];
        if (!r.owner) {
            Kill(index);
            return;
        }
        r.running = true;
        auto& promise = r.coroutine.promise();
        // Wiping the old wait drops the condition and the operation reference, and keeps a
        // stepping routine from looking as if it still waits on a child.
        promise.wait = WaitKind::None;
        promise.condition = nullptr;
        promise.operation.reset();
    }
    // records_ may grow while the routine runs (it can start others): re-read it afterwards.
    records_[index].coroutine.resume();
    Record& r = records_[index];
    // Must be cleared before Kill, which would otherwise just set stop_requested again and leave
    // the routine alive.
    r.running = false;
    if (r.stop_requested || !r.owner) {
        Kill(index);
    } else if (r.coroutine.done()) {
        Finish(index);
    }
}

void Scheduler::Finish(std::uint32_t index) {
    // Read before Kill, which resets the link. The parent then continues within this same call,
    // not in a later pass.
    const std::uint32_t parent = records_[index].parent;
    Kill(index);
    if (parent != UINT32_MAX && parent < records_.size() && records_[parent].active &&
        !records_[parent].running) {
        auto& promise = records_[parent].coroutine.promise();
        if (promise.wait == WaitKind::Child)
            Resume(parent);
    }
}

void Scheduler::Kill(std::uint32_t index) {
    Record& r = records_[index];
    if (!r.active)
        return;
    if (r.running) {
        r.stop_requested = true;  // cannot destroy a frame while it runs; done when it yields
        return;
    }
    // Cleared first, so a nested Kill of the same slot returns at once.
    r.active = false;
    // A child dies with its parent.
    RoutineHandle child;
    if (r.coroutine) {
        auto& promise = r.coroutine.promise();
        if (promise.wait == WaitKind::Child)
            child = promise.child;
    }
    // The count must drop even for a doomed owner, since StopAllOwnedBy skips its search when the
    // count is zero.
    if (Object* owner = r.owner.GetObjectIncludingDoomed()) {
        auto* component = static_cast<Component*>(owner);
        if (component->routine_count_ > 0)
            --component->routine_count_;
    }
    // Destroying the frame runs the destructors of its locals, which may call back into the
    // scheduler. By then the slot is fully released, and only this local copy is used.
    Routine::Handle coroutine = r.coroutine;
    r.coroutine = {};
    r.owner.Reset();
    r.parent = UINT32_MAX;
    // Outdates every handle to this use of the slot. Zero is skipped on wrap-around, so a slot's
    // generation is never 0.
    ++r.generation;
    if (r.generation == 0)
        r.generation = 1;
    --running_;
    free_.push_back(index);
    if (coroutine)
        coroutine.destroy();
    // The parent check spares a routine that was merely waited on through its handle; only a child
    // linked to this slot dies with it.
    if (child.IsValid() && IsRunning(child) && records_[child.index_].parent == index) {
        Kill(child.index_);
    }
}

void Scheduler::Stop(RoutineHandle handle) {
    if (IsRunning(handle))
        Kill(handle.index_);
}

void Scheduler::StopAllOwnedBy(const Component& owner) {
    if (owner.routine_count_ == 0)
        return;
    // Stopping a routine that is in the middle of its step only flags it; Resume kills it when the
    // step returns.
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        Record& r = records_[i];
        if (r.active && r.owner.GetObjectIncludingDoomed() == &owner)
            Kill(i);
    }
}

// Tests only whether the wait itself is over; ResumePass adds the frame and pass rules.
// End-of-frame and fixed-step waits fall to the default because the pass matches them by kind. A
// missing condition or operation counts as over, so such a routine cannot hang.
bool Scheduler::Ready(const Record& r, WaitKind kind) const {
    const auto& p = r.coroutine.promise();
    switch (kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameTime:
            return clock_.time + kWakeEpsilon >= p.wake_at;
        case WaitKind::RealTime:
            return clock_.unscaled_time + kWakeEpsilon >= p.wake_at;
        case WaitKind::Until:
            return !p.condition || p.condition();
        case WaitKind::While:
            return !p.condition || !p.condition();
        case WaitKind::Async:
            return !p.operation || p.operation->IsDone();
        case WaitKind::Child:
            return IsFinished(p.child);
        default:
            return false;
    }
}

void Scheduler::ResumePass(bool end_of_frame, bool fixed_step) {
    // Routines that suspend during the pass (started or resumed by it) wait for a later one.
    const std::uint64_t serial = ++pass_serial_;
    // Slots appended during the pass lie beyond this count and are not visited; reused slots are
    // caught by the serial test.
    const std::uint32_t count = static_cast<std::uint32_t>(records_.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        Record& r = records_[i];
        if (!r.active || r.running)
            continue;
        if (!r.owner) {
            Kill(i);
            continue;
        }
        const WaitKind kind = r.coroutine.promise().wait;
        bool ready = false;
        // In pass 7, a routine that suspends is stamped 7 and skipped if the loop reaches it
        // again. Pass 8 accepts it, as it does one that suspended between the two passes.
        if (r.suspended_serial >= serial)
            continue;
        if (end_of_frame) {
            // No frame test here or for fixed steps: a routine that suspended earlier in this
            // frame may resume in the same frame.
            ready = kind == WaitKind::EndOfFrame;
        } else if (fixed_step) {
            ready = kind == WaitKind::FixedUpdate;
        } else if (kind == WaitKind::Child) {
            // Nested children resume their parent directly; this covers waits on handles.
            ready = r.coroutine.promise().child.IsValid() && Ready(r, kind) &&
                    r.suspended_frame < clock_.frame_count;
        } else if (kind != WaitKind::EndOfFrame && kind != WaitKind::FixedUpdate &&
                   kind != WaitKind::None) {
            ready = r.suspended_frame < clock_.frame_count && Ready(r, kind);
        }
        if (ready)
            Resume(i);
    }
}

void Scheduler::ResumeAfterFixedStep() {
    ResumePass(false, true);
}
void Scheduler::ResumeFramePass() {
    ResumePass(false, false);
}
void Scheduler::ResumeEndOfFrame() {
    ResumePass(true, false);
}

}  // namespace engine
