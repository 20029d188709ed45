#pragma once

// The results screen's count-up steps: each count lasts about one second whatever the amount,
// one step a wait of 1 / total seconds, several units a frame when that wait is shorter than the
// frame.

#include <cmath>
#include <cstdint>
#include <limits>

namespace screen_counts {

// The whole part of a count's target, 0 for a negative or non-finite value and at most the
// largest int, so a count always ends and never passes the value it was given.
inline std::int64_t WholeTarget(double value) {
    if (!std::isfinite(value) || value <= 0)
        return 0;
    const double whole = std::floor(value);
    constexpr double kMax = static_cast<double>(std::numeric_limits<int>::max());
    return whole >= kMax ? std::numeric_limits<int>::max() : static_cast<std::int64_t>(whole);
}

// Seconds between two steps of a count to `total`.
inline double StepSeconds(std::int64_t total) {
    return total > 0 ? 1.0 / static_cast<double>(total) : 0.0;
}

// The next value of a count at `current` towards `total` after a frame of `delta` seconds:
// as many units as whole steps fit in the frame when a step is shorter than it, else one; never
// past `total`, and always at least one unit further while below it.
inline std::int64_t NextCount(std::int64_t current, std::int64_t total, double step, double delta) {
    if (current >= total)
        return total;
    std::int64_t advance = 1;
    if (step > 0 && step < delta) {
        const double steps = std::trunc(delta / step);
        advance = steps >= static_cast<double>(total) ? total : static_cast<std::int64_t>(steps);
        if (advance < 1)
            advance = 1;
    }
    return total - current <= advance ? total : current + advance;
}

}  // namespace screen_counts
