#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class RunReport;

// Memory over a run: resident memory and the game's live heap sampled every ten seconds of game
// time, and the heap allocations frames make once play has settled (after the first minute).
// Samples are kept in reserved storage, so sampling does not allocate on the game's heap.
class MemorySampler {
public:
    static constexpr double kIntervalSeconds = 10.0;
    static constexpr double kSettledAfterSeconds = 60.0;

    explicit MemorySampler(double expected_seconds = 3600.0);
    // After each frame: the game time it reached and the allocations it made.
    void AfterFrame(double game_seconds, std::size_t frame_allocations);
    // memory.samples, memory.heap_peak_bytes, memory.resident_growth (last sample over the one at
    // the end of the first minute), heap.allocations_after_first_minute and the frames that made
    // them.
    void Report(RunReport& report) const;

private:
    struct Sample {
        std::int64_t game_seconds;
        std::int64_t resident_bytes;
        std::int64_t heap_bytes;
    };
    void Take(double game_seconds);

    std::vector<Sample> samples_;
    double next_sample_ = 0;
    std::int64_t settled_allocations_ = 0;
    std::int64_t settled_allocating_frames_ = 0;
    std::int64_t settled_frames_ = 0;
    double first_allocation_at_ = -1;
};

}  // namespace engine
