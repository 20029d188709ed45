#pragma once

#include <cstdint>

namespace engine {

// Resident memory of this process now, in bytes; 0 where the system does not say.
std::int64_t CurrentResidentBytes();
// The most this process has ever had resident, in bytes.
std::int64_t PeakResidentBytes();

}  // namespace engine
