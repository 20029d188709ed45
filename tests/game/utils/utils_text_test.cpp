// Number and price texts, hex and the base-36 version code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/utils/utils.h"
#include "support/log_capture.h"

namespace {

using com::kestrune::utils::Utils;
using engine::LogLevel;
using testing_support::LogCapture;

TEST(UtilsCodes, Base36IsWrittenLowestDigitFirstAndReadsBack) {
    struct Case {
        int value;
        const char* code;
    };
    // The lowest digit comes first: 100 is 28 + 2 * 36, and 28 is written S, so the code is "S2".
    // Zero has no digits and gives an empty text, which reads back as zero.
    const Case cases[] = {
        {0, ""},     {1, "1"},    {35, "Z"},      {36, "01"},
        {100, "S2"}, {207, "R5"}, {46655, "ZZZ"}, {2147483647, "JZ0KIZ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::EncodeBase36(c.value), c.code) << c.value;
        if (std::string(c.code).size() <= 6) {
            EXPECT_EQ(Utils::DecodeBase36(c.code), c.value) << c.code;
        }
    }
    EXPECT_EQ(Utils::DecodeBase36("s2"), 100);             // read without regard to case
    // The stray character is the third digit, with weight 36 * 36, so it takes 1296 away and the
    // result is -1196.
    EXPECT_EQ(Utils::DecodeBase36("S2!"), 100 - 36 * 36);  // a stray character counts as -1
}

TEST(UtilsCodes, VersionAndRegionShareOneCode) {
    // The region comes first in the call and is multiplied by 100: 2 * 100 + 7 = 207. A version of
    // 100 or more would run into the region.
    EXPECT_EQ(Utils::ConvertVersionAndRegion(2, 7), Utils::EncodeBase36(207));
    // Both start at a value the code can't yield here, so a result left unwritten would be
    // noticed.
    int region = -1;
    int version = -1;
    Utils::ExtractVersionAndRegion(Utils::ConvertVersionAndRegion(2, 7), region, version);
    EXPECT_EQ(region, 2);
    EXPECT_EQ(version, 7);
}

TEST(UtilsCodes, CodesOutsideAnIntAreRefusedNotWrapped) {
    {
        LogCapture log;
        EXPECT_EQ(Utils::EncodeBase36(-5), "");
        EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    }
    // "ZZZZZZ" is 2176782335, just above INT_MAX, yet no longer than the largest valid code, so
    // checking the length isn't enough. In the last text the final 1 has the highest weight, so
    // the zeros before it don't make it small.
    for (const char* text : {"ZZZZZZ", "ZZZZZZZZZZZZ", "0000000000000000000001"}) {
        LogCapture log;
        EXPECT_EQ(Utils::DecodeBase36(text), 0) << text;
        EXPECT_EQ(log.CountAt(LogLevel::Warning), 1) << text;
    }
    LogCapture log;
    // INT_MAX * 100 + 99 must be worked out in a wider type to be recognised as too large.
    EXPECT_EQ(Utils::ConvertVersionAndRegion(INT_MAX, 99), "");
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
}

TEST(UtilsCodes, HexTextsAreEightDigitsAndBadOnesGiveTheDefault) {
    EXPECT_EQ(Utils::GetHexString(-1), "FFFFFFFF");
    EXPECT_EQ(Utils::GetHexString(255), "000000FF");
    EXPECT_EQ(Utils::GetHexString(INT_MIN), "80000000");
    struct Case {
        const char* text;
        int value;
    };
    // Surrounding white space is dropped, and eight digits are read as a 32-bit pattern, so
    // "FFFFFFFF" is -1. A ninth digit, a prefix, a sign or a text without digits gives the default
    // of 5.
    const Case cases[] = {
        {"zz", 5},        {" ff \n", 255}, {"FFFFFFFF", -1}, {"7fffffff", INT_MAX},
        {"123456789", 5}, {"", 5},         {"  ", 5},        {"0x10", 5},
        {"-1", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::FromHexString(c.text, 5), c.value) << '"' << c.text << '"';
}

TEST(UtilsNumbers, DigitsCountFromTen) {
    // A number below 10 counts as one digit, and that includes negatives however long they are.
    // The formatting tests below rely on this for -1234.
    const std::pair<int, int> cases[] = {{9, 1}, {10, 2}, {-50, 1}, {0, 1}, {INT_MAX, 10}};
    for (auto [number, digits] : cases)
        EXPECT_EQ(Utils::GetDigits(number), digits) << number;
}

TEST(UtilsNumbers, FormattedNumbersPickTheFirstRuleTheyReach) {
    // The three lists are read side by side. A rule applies when the number has at least `places`
    // digits, and it divides by 10 to the power of one less than `powers`: 1234 has four digits
    // and 4 means 1000, which gives 1.2. Larger rules must come first, because 2500000 also has
    // enough digits for the thousands rule.
    const std::vector<int> places = {7, 4};
    const std::vector<int> powers = {7, 4};
    const std::vector<std::string> formatters = {"{0:0.0}M", "{0:0.0}K"};
    struct Case {
        int number;
        const char* text;
    };
    const Case cases[] = {
        {999, "999"},       // no rule: thousands separators, no decimals
        {1234, "1.2K"},     // 1.234 thousand
        {1000, "1K"},       // "1.0K" loses its ".0"
        {2500000, "2.5M"},  // the millions rule comes first
        {-1234, "-1 234"},  // negatives count one digit, so no rule applies
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::GetFormattedNumbers(c.number, places, powers, formatters), c.text)
            << c.number;
    EXPECT_EQ(Utils::GetFormattedNumbers(1234567, {}, {}, {}), "1 234 567");
}

TEST(UtilsNumbers, FormattedNumbersStopAtTheShortestListAndSurviveABadFormat) {
    const std::vector<int> places = {1, 1};
    const std::vector<int> powers = {4};
    const std::vector<std::string> formatters = {"{0:0.0}K", "{0}"};
    // The second rule would accept a single digit, but it has no power, so only the first is
    // considered and it asks for eight digits.
    EXPECT_EQ(Utils::GetFormattedNumbers(5, std::vector<int>{8, 1}, powers, formatters), "5");
    EXPECT_EQ(Utils::GetFormattedNumbers(5000, places, powers, formatters), "5K");
    LogCapture log;
    // "{1}" asks for a second argument where there is one. The fallback is the plain number,
    // neither divided nor grouped.
    EXPECT_EQ(Utils::GetFormattedNumbers(5000, places, powers, std::vector<std::string>{"{1}"}),
              "5000");
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
}

TEST(UtilsNumbers, StorePricesKeepTheirDigitsAndDecimalSeparator) {
    struct Case {
        const char* price;
        const char* number;
    };
    // Currency signs, letters and spaces are dropped, and a thousands separator goes with them.
    // The decimal separator stays as it was written, so a caller must be ready for a comma as well
    // as a dot. A text without digits gives an empty result.
    const Case cases[] = {
        {"$1,234.56", "1234.56"},   // comma thousands, dot decimals
        {"1.234,56 €", "1234,56"},  // dot thousands, comma decimals
        {"1,234", "1234"},          // a comma before three digits separates thousands
        {"12,5 zł", "12,5"},
        {"¥ 1,000", "1000"},
        {"0.99.", "0.99"},  // a separator before any digit is dropped
        {"Free", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::StrippingLocalisedPrice(c.price), c.number) << c.price;
}

TEST(UtilsNumbers, DigitsGoIntoTheCacheMostSignificantFirst) {
    struct Case {
        int number;
        std::size_t cache;
        const char* written;
    };
    const Case cases[] = {
        {907, 8, "907"}, {0, 4, "0"}, {12345, 2, "45"},  // a short cache keeps the lowest
        {-7, 4, ""},     {42, 0, ""},
    };
    for (const Case& c : cases) {
        // The filler marks the places that were not written to.
        std::vector<char> cache(c.cache, '#');
        // Returns how many characters were written. A negative number or an empty cache gives 0,
        // while zero itself still takes one digit.
        const int n = Utils::CharToInt(c.number, cache);
        EXPECT_EQ(std::string(cache.begin(), cache.begin() + n), c.written) << c.number;
        for (std::size_t i = static_cast<std::size_t>(n); i < cache.size(); ++i)
            EXPECT_EQ(cache[i], '#') << c.number << " wrote past its digits";
    }
}

TEST(UtilsNumbers, FlagsPackThirtyTwoToAnIntLowestFirst) {
    bool bits[40] = {};
    // Bits 0, 2 and 31 make 1 + 4 + 0x80000000 for the first int. Flag 32 starts the second int at
    // bit 0 and flag 39 is its bit 7, so 1 + 0x80 gives 0x81.
    bits[0] = bits[2] = true;
    bits[31] = true;
    bits[32] = true;
    bits[39] = true;
    EXPECT_EQ(Utils::IntFromFlagArray(bits, 2),
              (std::vector<int>{static_cast<int>(0x80000005u), static_cast<int>(0x81u)}));
    EXPECT_EQ(Utils::IntFromFlagArray(bits, 1), std::vector<int>{static_cast<int>(0x80000005u)});
    // The third int would cover flags 64 to 95, past the end of the 40, so those count as unset
    // and must not be read.
    EXPECT_EQ(Utils::IntFromFlagArray(bits, 3).back(), 0);
    // A negative count is treated as none.
    EXPECT_TRUE(Utils::IntFromFlagArray(bits, -1).empty());
}

TEST(UtilsNumbers, TheVersionTextNamesTheBuild) {
    // The pattern must match the whole text, so the closing ".*" is what lets a suffix follow the
    // three numbers.
    EXPECT_THAT(Utils::ApplicationVersion(), testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+.*"));
}

}  // namespace
