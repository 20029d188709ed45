// Reading the "date" header of an HTTP answer.

#include <gtest/gtest.h>

#include <optional>

#include "loopback_servers.h"
#include "platform/net/http_date.h"
#include "support/case_name.h"

namespace {

// An empty `unixMs` means that the text must be refused.
struct DateCase {
    const char* name;
    const char* text;
    std::optional<std::int64_t> unixMs;
};

class HttpDateTable : public testing::TestWithParam<DateCase> {};

TEST_P(HttpDateTable, ReadsOnlyAWellFormedGmtDate) {
    // Two optionals are compared, so a refused good date and an accepted bad one both fail, as
    // does a wrong time.
    EXPECT_EQ(engine::net::ParseHttpDate(GetParam().text), GetParam().unixMs);
}

// Second 60 is counted on: 2016-12-31 23:59:60 gives 1,483,228,800 s, which is 2017-01-01
// 00:00:00. The same second at the end of 9999 would land in year 10000 and is refused. 2100
// divides by 100 but not by 400, so it has no 29 February.
INSTANTIATE_TEST_SUITE_P(
    Dates, HttpDateTable,
    testing::Values(
        DateCase{"TheClassicExample", "Sun, 06 Nov 1994 08:49:37 GMT", 784'111'777'000},
        DateCase{"Epoch", "Thu, 01 Jan 1970 00:00:00 GMT", 0},
        DateCase{"LeapDay", "Thu, 29 Feb 2024 12:00:00 GMT", 1'709'208'000'000},
        DateCase{"SurroundingSpaces", "  Sun, 06 Nov 1994 08:49:37 GMT ", 784'111'777'000},
        DateCase{"LeapSecondReadsAsTheNextSecond", "Sat, 31 Dec 2016 23:59:60 GMT",
                 1'483'228'800'000},
        DateCase{"Year9999", "Fri, 31 Dec 9999 23:59:59 GMT", 253'402'300'799'000},
        DateCase{"LeapSecondPastTheLastYear", "Fri, 31 Dec 9999 23:59:60 GMT", std::nullopt},
        DateCase{"NoLeapDayIn2023", "Wed, 29 Feb 2023 12:00:00 GMT", std::nullopt},
        DateCase{"NoLeapDayIn1900StyleCentury", "Thu, 29 Feb 2100 12:00:00 GMT", std::nullopt},
        DateCase{"April31", "Fri, 31 Apr 2026 00:00:00 GMT", std::nullopt},
        DateCase{"Day0", "Sun, 00 Nov 1994 08:49:37 GMT", std::nullopt},
        DateCase{"Hour24", "Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
        DateCase{"Minute60", "Sun, 06 Nov 1994 08:60:00 GMT", std::nullopt},
        DateCase{"Second61", "Sun, 06 Nov 1994 08:49:61 GMT", std::nullopt},
        DateCase{"Before1970", "Wed, 31 Dec 1969 23:59:59 GMT", std::nullopt},
        DateCase{"LocalZoneIsNotGmt", "Sun, 06 Nov 1994 08:49:37 CET", std::nullopt},
        DateCase{"NumericZone", "Sun, 06 Nov 1994 08:49:37 +0000", std::nullopt},
        DateCase{"BadMonth", "Sun, 06 Nox 1994 08:49:37 GMT", std::nullopt},
        DateCase{"BadWeekday", "Sux, 06 Nov 1994 08:49:37 GMT", std::nullopt},
        DateCase{"SignInDigits", "Sun, +6 Nov 1994 08:49:37 GMT", std::nullopt},
        DateCase{"Rfc850Form", "Sunday, 06-Nov-94 08:49:37 GMT", std::nullopt},
        DateCase{"AsctimeForm", "Sun Nov  6 08:49:37 1994", std::nullopt},
        DateCase{"Empty", "", std::nullopt}),
    testing_support::CaseName());

TEST(HttpDate, EveryDayOfFourHundredYearsReadsBackAsWritten) {
    // Each day at noon, written by the C library and read by the parser: the calendar is right.
    const std::int64_t start = engine::net::DaysFromCivil(1970, 1, 1);
    // The Gregorian calendar repeats after 400 years, or 146,097 days, so this range meets every
    // leap year rule: 2000 has a leap day, while 2100, 2200 and 2300 do not.
    const std::int64_t end = engine::net::DaysFromCivil(2370, 1, 1);
    // Day 0 must be the Unix epoch, because the loop turns day numbers straight into Unix time.
    ASSERT_EQ(start, 0);
    for (std::int64_t day = start; day < end; day += 1) {
        // 43,200 s is twelve hours. Day 1 gives (86,400 + 43,200) * 1000 = 129,600,000 ms, noon on
        // 2 January 1970.
        const std::int64_t ms = (day * 86400 + 43200) * 1000;
        // An assert ends the test at the first wrong day, where an expectation could print
        // thousands of failures.
        ASSERT_EQ(engine::net::ParseHttpDate(net_testing::ImfFixdate(ms)), ms)
            << net_testing::ImfFixdate(ms);
    }
}

}  // namespace
