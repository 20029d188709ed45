// Feeds one datagram to the NTP reply reader: any bytes must give a verdict without reading past
// them; a reply read as good must carry the time its timestamp encodes, and change verdict when
// cut short or put in another mode.
#include <cstdlib>
#include <vector>

#include "fuzz_target.h"
#include "platform/net/ntp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly `size` bytes, so a read past the end is a sanitizer finding.
    const std::vector<std::uint8_t> reply(data, data + size);
    const engine::net::NtpReading reading = engine::net::ParseNtpReply(reply);
    if (reading.verdict != engine::net::NtpVerdict::Good)
        return 0;
    if (size < engine::net::kNtpPacketSize)
        std::abort();
    // The timestamp written back from the time read must be the one in the datagram.
    std::uint64_t stamp = 0;
    for (int i = 0; i < 8; ++i)
        stamp = (stamp << 8) | reply[40 + static_cast<std::size_t>(i)];
    const std::uint64_t again =
        engine::net::NtpTimestampFromUnixMilliseconds(reading.unixMilliseconds);
    if ((again >> 32) != (stamp >> 32))
        std::abort();
    std::vector<std::uint8_t> cut(reply.begin(), reply.begin() + 47);
    if (engine::net::ParseNtpReply(cut).verdict != engine::net::NtpVerdict::Short)
        std::abort();
    std::vector<std::uint8_t> client = reply;
    client[0] = static_cast<std::uint8_t>((client[0] & ~7u) | 3u);
    if (engine::net::ParseNtpReply(client).verdict != engine::net::NtpVerdict::NotServer)
        std::abort();
    return 0;
}
