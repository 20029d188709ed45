/*
 * Turns the stream of finished frames into a memory time line and a few counters, then hands them
 * to the run report. AfterFrame decides by game time when a sample is due and, apart from that,
 * counts frames and allocations once play has settled. Take stores samples in the space the
 * constructor reserved, and Report only reads what was gathered. Game time should not run
 * backwards between calls, because the next sample time only moves forward.
 */
#include "platform/app/memory_sampler.h"

#include <algorithm>
#include <cmath>

#include "platform/app/run_report.h"
#include "platform/memory/heap_counter.h"
#include "platform/memory/resident_memory.h"

namespace engine {

MemorySampler::MemorySampler(double expected_seconds) {
    // The clamp keeps the cast to an unsigned size valid for a negative length and caps the list
    // at about a million samples. The default 3600 seconds gives 360 intervals; the extra 2 leave
    // room for the sample at time 0 and one more.
    const double count = std::clamp(expected_seconds / kIntervalSeconds, 0.0, 1e6);
    samples_.reserve(static_cast<std::size_t>(count) + 2);
}

void MemorySampler::Take(double game_seconds) {
    // Past the reserve a long run keeps its last sample fresh rather than grow the list.
    Sample sample{static_cast<std::int64_t>(std::llround(game_seconds)), CurrentResidentBytes(),
                  heap::LiveBytes()};
    if (samples_.size() < samples_.capacity())
        samples_.push_back(sample);
    else if (!samples_.empty())
        samples_.back() = sample;
}

void MemorySampler::AfterFrame(double game_seconds, std::size_t frame_allocations) {
    // The tolerance lets a time summed from frame steps, such as 9.9999999999, count as 10. A
    // frame takes one sample at most: after a jump from 5 to 35 seconds, the samples due at 10, 20
    // and 30 are taken on this frame and the two after it.
    if (game_seconds + 1e-9 >= next_sample_) {
        Take(game_seconds);
        next_sample_ += kIntervalSeconds;
    }
    if (game_seconds < kSettledAfterSeconds)
        return;
    ++settled_frames_;
    if (frame_allocations == 0)
        return;
    settled_allocations_ += static_cast<std::int64_t>(frame_allocations);
    ++settled_allocating_frames_;
    // A negative value means that no settled frame has allocated yet, so only the first such time
    // is kept.
    if (first_allocation_at_ < 0)
        first_allocation_at_ = game_seconds;
}

void MemorySampler::Report(RunReport& report) const {
    RunReport::Rows rows;
    rows.reserve(samples_.size());
    const Sample* settled = nullptr;
    for (const Sample& s : samples_) {
        rows.push_back({{"game_seconds", s.game_seconds},
                        {"resident_bytes", s.resident_bytes},
                        {"heap_bytes", s.heap_bytes}});
        // The baseline is compared in rounded seconds, so a sample taken at 59.6 is stored as 60
        // and qualifies.
        if (!settled && s.game_seconds >= kSettledAfterSeconds)
            settled = &s;
    }
    report.Set("memory.samples", std::move(rows));
    report.Set("memory.heap_peak_bytes", heap::PeakLiveBytes());
    // A run that ends before the baseline sample gets no growth figure, and a zero baseline would
    // mean dividing by zero. With 100 MB at the baseline and 120 MB at the end the figure is 1.2.
    if (settled && settled->resident_bytes > 0 && !samples_.empty()) {
        report.Set("memory.resident_growth", static_cast<double>(samples_.back().resident_bytes) /
                                                 static_cast<double>(settled->resident_bytes));
    }
    report.Set("heap.allocations_after_first_minute", settled_allocations_);
    report.Set("heap.allocating_frames_after_first_minute", settled_allocating_frames_);
    report.Set("heap.frames_after_first_minute", settled_frames_);
    if (first_allocation_at_ >= 0)
        report.Set("heap.first_allocation_after_first_minute_at", first_allocation_at_);
}

}  // namespace engine
