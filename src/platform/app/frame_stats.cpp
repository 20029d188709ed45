#include "platform/app/frame_stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>

namespace engine {

double FrameStats::Percentile(double p) const {
    if (times_ms_.empty())
        return 0;
    std::vector<float> sorted(times_ms_);
    std::sort(sorted.begin(), sorted.end());
    const double clamped = std::clamp(p, 0.0, 100.0);
    auto rank = static_cast<std::size_t>(std::ceil(clamped / 100.0 * sorted.size()));
    if (rank == 0)
        rank = 1;
    return sorted[std::min(rank, sorted.size()) - 1];
}

double FrameStats::Max() const {
    if (times_ms_.empty())
        return 0;
    return *std::max_element(times_ms_.begin(), times_ms_.end());
}

std::int64_t PeakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;  // Linux reports KiB
}

}  // namespace engine
