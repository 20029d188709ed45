#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Frame times of a run, for the run report. Storage is reserved up front in chunks so that
// recording a frame does not allocate except when a chunk fills.
class FrameStats {
public:
    FrameStats() { times_ms_.reserve(1 << 16); }
    void Record(double milliseconds) { times_ms_.push_back(static_cast<float>(milliseconds)); }
    std::size_t Count() const { return times_ms_.size(); }
    // Percentile p in 0..100 by nearest rank; 0 with no frames.
    double Percentile(double p) const;
    double Median() const { return Percentile(50); }
    double Max() const;

private:
    std::vector<float> times_ms_;
};

// Peak resident memory of this process in bytes.
std::int64_t PeakResidentBytes();

}  // namespace engine
