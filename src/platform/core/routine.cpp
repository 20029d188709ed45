/*
 * Supplies the memory for coroutine frames and turns each co_await in a Routine into a choice
 * between suspending and going on. An overload that waits stores the kind of wait and its data in
 * the promise before it calls the scheduler's OnSuspend. The returned Suspend holds true when
 * there is nothing to wait for, and the body then continues without suspending. A Routine that
 * still holds its handle destroys the frame, which goes back to a pool shared by all threads.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

#include "platform/core/async_operation.h"
#include "platform/core/log.h"
#include "platform/core/scheduler.h"

namespace engine {

namespace {

// Size-class pool for coroutine frames: frames of a routine started again reuse the memory of
// earlier ones, so steady play does not allocate.
class FramePool {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are pooled

    void* Allocate(std::size_t size) {
        const std::size_t cls = ClassOf(size);
        // Class 63 ends at 4096 bytes; a frame of 4097 gives class 64 and goes straight to the
        // heap. Release makes the same test, so both must be given the same size.
        if (cls >= kClasses)
            return ::operator new(size);
        std::lock_guard lock(mutex_);
        auto& list = free_[cls];
        if (!list.empty()) {
            void* p = list.back();
            list.pop_back();
            return p;
        }
        // Every frame made can come back at once: its free list gets room for all of them now,
        // with the allocation a new frame costs anyway, so a release never grows it.
        if (list.capacity() < ++made_[cls])
            list.reserve(std::max<std::size_t>(16, made_[cls] * 2));
        // Allocates the full width of the class, not the requested size, so that any later frame
        // of the class fits: 100 bytes is class 1 and gets 128.
        return ::operator new((cls + 1) * kGranule);
    }
    void Release(void* p, std::size_t size) {
        const std::size_t cls = ClassOf(size);
        if (cls >= kClasses) {
            ::operator delete(p);
            return;
        }
        std::lock_guard lock(mutex_);
        free_[cls].push_back(p);
    }
    // Frees only the blocks that have been released; frames still in use are not tracked here.
    ~FramePool() {
        for (auto& list : free_) {
            for (void* p : list)
                ::operator delete(p);
        }
    }

private:
    // Sizes 1 to 64 map to class 0 and 65 to 128 to class 1. Zero is handled apart because size -
    // 1 would wrap round to a huge value.
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }
    std::mutex mutex_;
    std::vector<void*> free_[kClasses];
    std::size_t made_[kClasses] = {};
};

FramePool& Pool() {
    static FramePool pool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    return Pool().Allocate(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
    Pool().Release(p, size);
}

// Rethrows the current exception only to learn its type, then swallows it after logging. The
// coroutine goes on to its final suspend point, so a failed routine ends like one that returned
// and the exception does not reach whoever resumed it.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("A timed routine failed: {0}", e.what());
    } catch (...) {
        Log::Error("A timed routine failed with an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this test a self-move would destroy the frame and then keep the handle to it.
    if (this != &other) {
        if (handle_)
            handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_)
        handle_.destroy();
}

using Suspend = Routine::promise_type::Suspend;

Suspend Routine::promise_type::await_transform(const WaitForSeconds& w) {
    wait = WaitKind::GameTime;
    // This is the length of the wait, not yet a point on any clock.
    wake_at = w.seconds;
    if (scheduler)
        scheduler->OnSuspend(*this);
    return {false};
}

Suspend Routine::promise_type::await_transform(const WaitForSecondsRealtime& w) {
    wait = WaitKind::RealTime;
    wake_at = w.seconds;
    if (scheduler)
        scheduler->OnSuspend(*this);
    return {false};
}

Suspend Routine::promise_type::await_transform(const WaitForEndOfFrame&) {
    wait = WaitKind::EndOfFrame;
    if (scheduler)
        scheduler->OnSuspend(*this);
    return {false};
}

Suspend Routine::promise_type::await_transform(const WaitForFixedUpdate&) {
    wait = WaitKind::FixedUpdate;
    if (scheduler)
        scheduler->OnSuspend(*this);
    return {false};
}

Suspend Routine::promise_type::await_transform(const WaitForNextFrame&) {
    wait = WaitKind::NextFrame;
    if (scheduler)
        scheduler->OnSuspend(*this);
    return {false};
}

// The condition is tried once right here; if it already holds, or is empty, the routine does not
// give up its turn.
Suspend Routine::promise_type::await_transform(WaitUntil w) {
    if (!w.condition || w.condition())
        return {true};
    wait = WaitKind::Until;
    // Moved into the promise so that the condition outlives this call and can be tested again
    // while the routine is suspended.
    condition = std::move(w.condition);
    if (scheduler)
        scheduler->OnSuspend(*this);
    return {false};
}

// The mirror of WaitUntil: a false condition lets the routine go on, and an empty one also counts
// as nothing to wait for.
Suspend Routine::promise_type::await_transform(WaitWhile w) {
    if (!w.condition || !w.condition())
        return {true};
    wait = WaitKind::While;
    condition = std::move(w.condition);
    if (scheduler)
        scheduler->OnSuspend(*this);
    return {false};
}

Suspend Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
    if (!op || op->IsDone())
        return {true};
    wait = WaitKind::Async;
    // The promise shares ownership, so the operation stays alive during the wait even if its
    // starter lets go of it.
    operation = std::move(op);
    if (scheduler)
        scheduler->OnSuspend(*this);
    return {false};
}

Suspend Routine::promise_type::await_transform(Routine child) {
    // With no scheduler the child is destroyed on return without having run, since a routine
    // starts suspended.
    if (!child.Valid() || !scheduler)
        return {true};
    // The child runs its first step now; a child that ends at once lets the parent go on.
    return {!scheduler->StartChild(*this, std::move(child))};
}

// Unlike the overload above, this takes no ownership: the other routine is only watched. One that
// has already finished causes no wait.
Suspend Routine::promise_type::await_transform(RoutineHandle other) {
    if (!scheduler || scheduler->IsFinished(other))
        return {true};
    wait = WaitKind::Child;
    child = other;
    scheduler->OnSuspend(*this);
    return {false};
}

}  // namespace engine
