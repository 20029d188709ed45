/*
 * Builds NTP requests, checks and decodes replies, and converts between Unix milliseconds and
 * NTP's 64-bit timestamps. A timestamp holds seconds since 1900 in its upper 32 bits and a binary
 * fraction of a second in the lower 32. ParseNtpReply reads only the server's transmit time;
 * network delay is not accounted for here.
 */
#include "platform/net/ntp.h"

namespace engine::net {

namespace {

// Seconds from 1900-01-01 (NTP era 0) to 1970-01-01.
constexpr std::int64_t kUnixFromNtpSeconds = 2'208'988'800;

std::uint32_t BigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
    return (static_cast<std::uint32_t>(b[at]) << 24) |
           (static_cast<std::uint32_t>(b[at + 1]) << 16) |
           (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}

}  // namespace

std::array<std::uint8_t, kNtpPacketSize> NtpRequest() {
    std::array<std::uint8_t, kNtpPacketSize> request{};
    // Binary 00 011 011: leap indicator 0, version 3, mode 3 (client). The other bytes stay zero.
    request[0] = 0x1B;
    return request;
}

const char* NtpVerdictText(NtpVerdict verdict) {
    switch (verdict) {
        case NtpVerdict::Good:
            return "good";
        case NtpVerdict::Short:
            return "shorter than 48 bytes";
        case NtpVerdict::NotServer:
            return "not in server mode";
        case NtpVerdict::BadStratum:
            return "stratum 0 or above 15";
        case NtpVerdict::Unsynchronised:
            return "server clock not synchronised (leap indicator 3)";
        case NtpVerdict::ZeroTime:
            return "transmit timestamp is zero";
    }
    return "unknown";
}

// The size check must come first, as the reads below reach byte 47. The first failed check decides
// the verdict, and unixMilliseconds is set only for Good.
NtpReading ParseNtpReply(std::span<const std::uint8_t> reply) {
    NtpReading reading;
    if (reply.size() < kNtpPacketSize) {
        reading.verdict = NtpVerdict::Short;
        return reading;
    }
    // The top two bits are the leap indicator and the low three the mode: 0x24 gives leap 0 and
    // mode 4, a server.
    const unsigned leap = reply[0] >> 6;
    const unsigned mode = reply[0] & 0x7;
    const unsigned stratum = reply[1];
    if (mode != 4) {
        reading.verdict = NtpVerdict::NotServer;
        return reading;
    }
    if (stratum == 0 || stratum > 15) {
        reading.verdict = NtpVerdict::BadStratum;
        return reading;
    }
    if (leap == 3) {
        reading.verdict = NtpVerdict::Unsynchronised;
        return reading;
    }
    const std::uint64_t seconds = BigEndian32(reply, 40);
    const std::uint64_t fraction = BigEndian32(reply, 44);
    if (seconds == 0 && fraction == 0) {
        reading.verdict = NtpVerdict::ZeroTime;
        return reading;
    }
    // Era 1 begins on 2036-02-07; a top bit of 0 means a time after that.
    const std::int64_t eraSeconds = static_cast<std::int64_t>(seconds) +
                                    ((seconds & 0x8000'0000u) ? 0 : (std::int64_t{1} << 32));
    // The fraction counts units of 1/2^32 second, so 0x80000000 becomes 500 ms. The shift rounds
    // down.
    const std::int64_t milliseconds =
        eraSeconds * 1000 + static_cast<std::int64_t>((fraction * 1000) >> 32);
    reading.verdict = NtpVerdict::Good;
    reading.unixMilliseconds = milliseconds - kUnixFromNtpSeconds * 1000;
    return reading;
}

std::uint64_t NtpTimestampFromUnixMilliseconds(std::int64_t unixMilliseconds) {
    std::int64_t ms = unixMilliseconds + kUnixFromNtpSeconds * 1000;
    // The mask drops the era, so times from 2036-02-07 on wrap to small values, which
    // ParseNtpReply places in era 1.
    const std::uint64_t seconds = static_cast<std::uint64_t>(ms / 1000) & 0xFFFF'FFFFu;
    // Rounds up to undo the rounding down in ParseNtpReply: 1 ms becomes 4294968, which reads back
    // as 1, while 4294967 would read back as 0.
    const std::uint64_t fraction = ((static_cast<std::uint64_t>(ms % 1000) << 32) + 999) / 1000;
    return (seconds << 32) | (fraction & 0xFFFF'FFFFu);
}

}  // namespace engine::net
