// Reading NTP answers: the checks every reply must pass and the time it carries.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "loopback_servers.h"
#include "platform/net/ntp.h"
#include "support/case_name.h"

namespace {

using engine::net::NtpVerdict;
using net_testing::NtpReplyFields;

// The 123 ms make the fraction of the timestamp count, not only its whole seconds.
constexpr std::int64_t kSomeTime = 1'767'225'600'123;  // 2026-01-01 00:00:00.123 UTC

// `fields` describes the packet to build, `verdict` what the parser must say about it.
struct ReplyCase {
    const char* name;
    NtpReplyFields fields;
    NtpVerdict verdict;
};

class NtpReplyTable : public testing::TestWithParam<ReplyCase> {};

TEST_P(NtpReplyTable, OnlyAFullSynchronisedServerAnswerIsRead) {
    const ReplyCase& c = GetParam();
    const std::vector<std::uint8_t> reply = net_testing::MakeNtpReply(c.fields);
    const engine::net::NtpReading reading = engine::net::ParseNtpReply(reply);
    EXPECT_EQ(reading.verdict, c.verdict) << engine::net::NtpVerdictText(reading.verdict);
    // The time is compared only for a good reply; for the others the verdict is the whole result.
    if (c.verdict == NtpVerdict::Good) {
        EXPECT_EQ(reading.unixMilliseconds, c.fields.unixMs);
    }
}

// The values are matched to the struct's members by position. Leap, mode and stratum are all
// unsigned, so a change in the order of the members would swap them without a compile error.
NtpReplyFields Fields(std::int64_t ms, unsigned leap, unsigned mode, unsigned stratum,
                      std::size_t size = 48, bool zero = false) {
    return {ms, leap, mode, stratum, size, zero};
}

// The rows stand on both sides of each limit: 48 bytes are enough and 47 are not, strata 1 and 15
// pass while 0 and 16 fail, and leap 1 passes while leap 3 fails.
INSTANTIATE_TEST_SUITE_P(
    Replies, NtpReplyTable,
    testing::Values(
        ReplyCase{"Good", Fields(kSomeTime, 0, 4, 2), NtpVerdict::Good},
        ReplyCase{"LongerThan48", Fields(kSomeTime, 0, 4, 2, 68), NtpVerdict::Good},
        ReplyCase{"LeapSecondWarningIsStillGood", Fields(kSomeTime, 1, 4, 1), NtpVerdict::Good},
        ReplyCase{"Stratum15", Fields(kSomeTime, 0, 4, 15), NtpVerdict::Good},
        ReplyCase{"Short47", Fields(kSomeTime, 0, 4, 2, 47), NtpVerdict::Short},
        ReplyCase{"Empty", Fields(kSomeTime, 0, 4, 2, 0), NtpVerdict::Short},
        ReplyCase{"ClientMode", Fields(kSomeTime, 0, 3, 2), NtpVerdict::NotServer},
        ReplyCase{"BroadcastMode", Fields(kSomeTime, 0, 5, 2), NtpVerdict::NotServer},
        ReplyCase{"KissOfDeathStratum0", Fields(kSomeTime, 0, 4, 0), NtpVerdict::BadStratum},
        ReplyCase{"Stratum16", Fields(kSomeTime, 0, 4, 16), NtpVerdict::BadStratum},
        ReplyCase{"Leap3Unsynchronised", Fields(kSomeTime, 3, 4, 2), NtpVerdict::Unsynchronised},
        ReplyCase{"ZeroTransmitTime", Fields(0, 0, 4, 2, 48, true), NtpVerdict::ZeroTime}),
    testing_support::CaseName());

TEST(NtpReply, TimesPastThe32BitRolloverAndTheirFractionsStayExact) {
    // 2036-02-07 06:28:16 is where NTP's 32-bit seconds wrap; 2040 lies past it, 1990 before.
    for (const std::int64_t ms :
         {std::int64_t{631'152'000'000}, kSomeTime, std::int64_t{2'085'978'497'000},
          std::int64_t{2'085'978'495'999}, std::int64_t{2'208'988'800'999}}) {
        // The wrap lies at Unix second 2^32 - 2,208,988,800 = 2,085,978,496. The list holds the
        // last millisecond before it, 2,085,978,495,999, and a time one second after it,
        // 2,085,978,497,000, so a reader that takes the wrong era fails.
        const auto reply = net_testing::MakeNtpReply({ms, 0, 4, 2, 48, false});
        const auto reading = engine::net::ParseNtpReply(reply);
        ASSERT_EQ(reading.verdict, NtpVerdict::Good) << ms;
        EXPECT_EQ(reading.unixMilliseconds, ms);
    }
}

TEST(NtpReply, TheRequestIsAVersion3ClientPacket) {
    const auto request = engine::net::NtpRequest();
    // 0x1B is 00 011 011 in binary: leap 0, version 3, mode 3 for a client.
    EXPECT_EQ(request[0], 0x1B);
    for (std::size_t i = 1; i < request.size(); ++i)
        EXPECT_EQ(request[i], 0) << i;
}

}  // namespace
