// Epoch times: 64-bit inside, saturated (never wrapped) where a result is 32-bit.
#include <limits>

#include "game/utils/utils.h"

namespace com::kestrune::utils {

namespace {

using std::chrono::system_clock;

std::int32_t Saturate32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The seconds the system clock can hold on either side of 1970.
constexpr std::int64_t kClockSeconds =
    std::chrono::duration_cast<std::chrono::seconds>(system_clock::duration::max()).count() - 1;

std::int64_t SecondsSinceEpoch(system_clock::time_point time) {
    // Truncated toward zero, as duration_cast does.
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace

std::int32_t Utils::GetEpochSeconds(TimePoint time) {
    return Saturate32(SecondsSinceEpoch(time));
}

Utils::TimePoint Utils::EpochToUTC(std::int64_t seconds) {
    const std::int64_t held = std::clamp(seconds, -kClockSeconds, kClockSeconds);
    return TimePoint(
        std::chrono::duration_cast<system_clock::duration>(std::chrono::seconds(held)));
}

std::int32_t Utils::GetDiffFromEpoch(std::int64_t seconds) {
    return GetDiffFromEpoch(seconds, system_clock::now());
}

std::int32_t Utils::GetDiffFromEpoch(std::int64_t seconds, TimePoint now) {
    // In seconds rather than clock ticks: far times are outside what the clock can hold.
    std::int64_t elapsed = 0;
    if (__builtin_sub_overflow(SecondsSinceEpoch(now), seconds, &elapsed))
        return seconds < 0 ? std::numeric_limits<std::int32_t>::max()
                           : std::numeric_limits<std::int32_t>::min();
    return Saturate32(elapsed / 60);
}

}  // namespace com::kestrune::utils
