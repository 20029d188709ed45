#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace engine::net {

inline constexpr std::size_t kNtpPacketSize = 48;
inline constexpr std::uint16_t kNtpPort = 123;

// A client request: all zero but the first byte, leap indicator 0, version 3, mode 3 (client).
std::array<std::uint8_t, kNtpPacketSize> NtpRequest();

enum class NtpVerdict {
    Good,
    Short,           // fewer than 48 bytes
    NotServer,       // mode is not 4 (server)
    BadStratum,      // 0 (a kiss-o'-death) or above 15
    Unsynchronised,  // leap indicator 3: the server's clock is not set
    ZeroTime,        // transmit timestamp 0
};
const char* NtpVerdictText(NtpVerdict verdict);

struct NtpReading {
    NtpVerdict verdict = NtpVerdict::Short;
    // The server's transmit time, milliseconds since 1970-01-01 UTC (only when Good).
    std::int64_t unixMilliseconds = 0;
};

// Reads a server's answer. All arithmetic is in 64-bit integers; a timestamp with its top bit
// clear is read in the era that starts in 2036, so the answer stays right past the 32-bit
// rollover.
NtpReading ParseNtpReply(std::span<const std::uint8_t> reply);

// The 64-bit NTP timestamp for a Unix time in milliseconds (the inverse, for servers and tests).
std::uint64_t NtpTimestampFromUnixMilliseconds(std::int64_t unixMilliseconds);

}  // namespace engine::net
