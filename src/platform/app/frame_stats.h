#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory/resident_memory.h"

namespace engine {

class RunReport;

// Frame times of a run, for the run report. Storage is reserved up front so that recording a
// frame does not allocate until the reserve fills.
class FrameStats {
public:
    FrameStats() { times_ms_.reserve(1 << 16); }
    void Reserve(std::size_t frames) { times_ms_.reserve(frames); }
    void Record(double milliseconds) { times_ms_.push_back(static_cast<float>(milliseconds)); }
    std::size_t Count() const { return times_ms_.size(); }
    // Percentile p in 0..100 by nearest rank; 0 with no frames.
    double Percentile(double p) const;
    double Median() const { return Percentile(50); }
    double Mean() const;
    double Max() const;
    // Sets <prefix>.median, .mean, .p99 and .max.
    void Report(RunReport& report, const std::string& prefix) const;

private:
    std::vector<float> times_ms_;
};

// The main thread's CPU time of each frame split into update (input, game, physics, UI logic,
// deferred destruction) and render (the 3D frame, the UI's draw, the overlay, the swap). Frames
// of start-up (the first level's load) are kept apart, so the figures say what play costs.
class FrameTimings {
public:
    static constexpr double kStartupSeconds = 3.0;

    void Reserve(std::size_t frames);
    void Record(double game_seconds, double update_ms, double render_ms);
    // update_ms.*, render_ms.* for frames after start-up (with the game time of the worst update
    // and the count of updates over 1 ms), startup.frames and startup.*_ms_max.
    void Report(RunReport& report) const;

private:
    FrameStats update_;
    FrameStats render_;
    double update_max_ = -1;
    double update_max_at_ = 0;
    std::int64_t update_over_1ms_ = 0;
    std::int64_t startup_frames_ = 0;
    double startup_update_max_ = 0;
    double startup_render_max_ = 0;
};

}  // namespace engine
