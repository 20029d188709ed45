#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace engine {

struct Clock;
class Component;

// Runs timed routines. Wake-up rule: a routine that waits N seconds from a frame whose clock
// reads t resumes in the routine pass of the first later frame whose clock reads at least
// t + N - kWakeEpsilon. The epsilon absorbs the rounding of summed frame times, so a 0.25 s wait
// at 60 Hz resumes exactly 15 frames later. Frame, time, condition and operation waits never
// resume in the frame in which they began; end-of-frame waits resume in the same frame.
class Scheduler {
public:
    static constexpr double kWakeEpsilon = 1e-6;

    explicit Scheduler(const Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOwnedBy(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount() const { return running_; }

    // Frame passes, called by the engine's frame loop.
    void ResumeAfterFixedStep();
    void ResumeFramePass();
    void ResumeEndOfFrame();

    // Internal: called from the routine's awaits.
    void OnSuspend(Routine::promise_type& promise);
    bool StartChild(Routine::promise_type& parent, Routine child);
    bool IsFinished(RoutineHandle handle) const { return !IsRunning(handle); }
    RoutineHandle HandleOf(std::uint32_t record) const;

private:
    struct Record {
        Routine::Handle coroutine;
        Handle<Component> owner;
        std::uint32_t generation = 1;
        std::uint32_t parent = UINT32_MAX;  // routine waiting for this one as a child
        std::uint64_t suspended_frame = 0;
        std::uint64_t suspended_serial = 0;  // pass during or after which it last suspended
        bool active = false;
        bool running = false;
        bool stop_requested = false;
    };

    void Resume(std::uint32_t index);
    void Finish(std::uint32_t index);
    void Kill(std::uint32_t index);
    bool Ready(const Record& r, Routine::WaitKind kind) const;
    void ResumePass(bool end_of_frame, bool fixed_step);

    const Clock& clock_;
    std::vector<Record> records_;
    std::vector<std::uint32_t> free_;
    std::size_t running_ = 0;
    std::uint64_t pass_serial_ = 1;
};

}  // namespace engine
