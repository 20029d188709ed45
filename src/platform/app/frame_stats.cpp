/*
 * Collects frame times and boils them down to the figures of the run report. Recording appends or
 * updates counters; sorting and summing wait until a figure is asked for, so they stay out of the
 * measured frames. FrameTimings feeds two FrameStats and keeps start-up frames out of both.
 */
#include "platform/app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/app/run_report.h"

namespace engine {

double FrameStats::Percentile(double p) const {
    if (times_ms_.empty())
        return 0;
    // Sorts a copy, so the recorded order survives; each call pays for the copy and the sort.
    std::vector<float> sorted(times_ms_);
    std::sort(sorted.begin(), sorted.end());
    const double clamped = std::clamp(p, 0.0, 100.0);
    // For the median of 5 frames, 2.5 rounds up to rank 3, which is index 2. Percentile 0 gives
    // rank 0 and is raised to 1, the smallest time.
    auto rank = static_cast<std::size_t>(std::ceil(clamped / 100.0 * sorted.size()));
    if (rank == 0)
        rank = 1;
    return sorted[std::min(rank, sorted.size()) - 1];
}

double FrameStats::Mean() const {
    if (times_ms_.empty())
        return 0;
    const double sum = std::accumulate(times_ms_.begin(), times_ms_.end(), 0.0);
    return sum / static_cast<double>(times_ms_.size());
}

double FrameStats::Max() const {
    if (times_ms_.empty())
        return 0;
    return *std::max_element(times_ms_.begin(), times_ms_.end());
}

void FrameStats::Report(RunReport& report, const std::string& prefix) const {
    report.Set(prefix + ".median", Median());
    report.Set(prefix + ".mean", Mean());
    report.Set(prefix + ".p99", Percentile(99));
    report.Set(prefix + ".max", Max());
}

void FrameTimings::Reserve(std::size_t frames) {
    update_.Reserve(frames);
    render_.Reserve(frames);
}

void FrameTimings::Record(double game_seconds, double update_ms, double render_ms) {
    // Start-up frames leave just a count and two maxima. A frame at exactly 3.0 seconds already
    // counts as play.
    if (game_seconds < kStartupSeconds) {
        ++startup_frames_;
        startup_update_max_ = std::max(startup_update_max_, update_ms);
        startup_render_max_ = std::max(startup_render_max_, render_ms);
        return;
    }
    // Starting from -1, the first frame of play registers even at 0 ms. Ties keep the earlier
    // time.
    if (update_ms > update_max_) {
        update_max_ = update_ms;
        update_max_at_ = game_seconds;
    }
    if (update_ms > 1.0)
        ++update_over_1ms_;
    update_.Record(update_ms);
    render_.Record(render_ms);
}

void FrameTimings::Report(RunReport& report) const {
    update_.Report(report, "update_ms");
    report.Set("update_ms.max_at_game_seconds", update_max_at_);
    report.Set("update_ms.frames_over_1ms", update_over_1ms_);
    render_.Report(report, "render_ms");
    report.Set("startup.frames", startup_frames_);
    report.Set("startup.update_ms_max", startup_update_max_);
    report.Set("startup.render_ms_max", startup_render_max_);
}

}  // namespace engine
