#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;
class AsyncOperation;
class Scheduler;

// Waits a routine can co_await. They are plain values, so the shared ones below can be reused
// by every routine without allocating.
struct WaitForSeconds {
    double seconds;  // game time, scaled by the time scale
};
struct WaitForSecondsRealtime {
    double seconds;  // unscaled time
};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitForNextFrame {};
struct WaitUntil {
    std::function<bool()> condition;  // checked once per frame, after the frame updates
};
struct WaitWhile {
    std::function<bool()> condition;
};

// Shared wait objects.
namespace waits {
inline constexpr WaitForEndOfFrame kEndOfFrame{};
inline constexpr WaitForFixedUpdate kFixedUpdate{};
inline constexpr WaitForNextFrame kNextFrame{};
inline constexpr WaitForSeconds kOneSecond{1.0};
inline constexpr WaitForSeconds kHalfSecond{0.5};
inline constexpr WaitForSeconds kQuarterSecond{0.25};
inline constexpr WaitForSeconds kZeroSeconds{0.0};
}  // namespace waits

// Identifies a running routine; stopping through a stale handle does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsValid() const { return generation_ != 0; }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class Scheduler;
    RoutineHandle(std::uint32_t index, std::uint32_t generation)
        : index_(index), generation_(generation) {}
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// A timed routine: a coroutine that waits for time, frames, physics steps, conditions,
// asynchronous operations or other routines, and is owned by a component. It does nothing until
// started with Component::StartRoutine, which runs its first step at once.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind : std::uint8_t {
        None,
        NextFrame,
        GameTime,
        RealTime,
        EndOfFrame,
        FixedUpdate,
        Until,
        While,
        Async,
        Child
    };

    struct promise_type {
        Scheduler* scheduler = nullptr;
        std::uint32_t record = 0;
        WaitKind wait = WaitKind::None;
        double wake_at = 0;
        std::function<bool()> condition;
        std::shared_ptr<AsyncOperation> operation;
        RoutineHandle child;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Frames come from a pool so that starting routines in steady play does not touch the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);

        struct Suspend {
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
            bool ready;
        };
        Suspend await_transform(const WaitForSeconds& w);
        Suspend await_transform(const WaitForSecondsRealtime& w);
        Suspend await_transform(const WaitForEndOfFrame&);
        Suspend await_transform(const WaitForFixedUpdate&);
        Suspend await_transform(const WaitForNextFrame&);
        Suspend await_transform(std::nullptr_t) { return await_transform(WaitForNextFrame{}); }
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(WaitWhile w);
        Suspend await_transform(std::shared_ptr<AsyncOperation> op);
        // Runs another routine as a child of this one (same owner) and waits for it to end.
        Suspend await_transform(Routine child);
        // Waits for a routine started elsewhere to end.
        Suspend await_transform(RoutineHandle other);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

}  // namespace engine
