/*
 * Converts the fixed-width HTTP date form to Unix milliseconds. ParseHttpDate first checks length
 * and separators, which makes the later fixed offsets valid, then reads names and digits, checks
 * the ranges, and lets DaysFromCivil turn the date into a day count. Any failed step gives an
 * empty result.
 */
#include "platform/net/http_date.h"

#include <array>

namespace engine::net {

namespace {

// Reads exactly count digits, with no sign or space accepted. On a bad digit out may hold a
// partial value, so callers must drop it.
bool Digits(std::string_view s, std::size_t at, std::size_t count, unsigned& out) {
    if (at + count > s.size())
        return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        out = out * 10 + static_cast<unsigned>(s[i] - '0');
    }
    return true;
}

bool IsLeap(unsigned year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

// Counts years from March, which puts the leap day at the end of the year, and groups them into
// 400-year eras of 146097 days. For 1970-01-01 the year becomes 1969, era 4, yoe 369 and doy 306,
// so doe is 135080 and the sum is 0.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are shifted first: -1 gives era -1 and
    // yoe 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yoe = year - era * 400;
    // Days before the month, with March as 0: March gives 0, April 31. The -3 wraps in unsigned
    // arithmetic and still sums correctly.
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::optional<std::int64_t> ParseHttpDate(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // "Sun, 06 Nov 1994 08:49:37 GMT"
    if (text.size() != 29 || text[3] != ',' || text[4] != ' ' || text[7] != ' ' ||
        text[11] != ' ' || text[16] != ' ' || text[19] != ':' || text[22] != ':' ||
        text.substr(25) != " GMT") {
        return std::nullopt;
    }
    static constexpr std::array<std::string_view, 7> kDays = {"Mon", "Tue", "Wed", "Thu",
                                                              "Fri", "Sat", "Sun"};
    static constexpr std::array<std::string_view, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    bool dayName = false;
    // The weekday only has to be a known name, in this exact case; it is not compared with the
    // date.
    for (std::string_view d : kDays)
        dayName = dayName || text.substr(0, 3) == d;
    unsigned month = 0;
    for (unsigned m = 0; m < kMonths.size(); ++m) {
        if (text.substr(8, 3) == kMonths[m])
            month = m + 1;
    }
    unsigned day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!dayName || month == 0 || !Digits(text, 5, 2, day) || !Digits(text, 12, 4, year) ||
        !Digits(text, 17, 2, hour) || !Digits(text, 20, 2, minute) ||
        !Digits(text, 23, 2, second)) {
        return std::nullopt;
    }
    static constexpr std::array<unsigned, 12> kLength = {31, 28, 31, 30, 31, 30,
                                                         31, 31, 30, 31, 30, 31};
    const unsigned length = kLength[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
    // Second 60 is a leap second; it reads as the next second's start.
    if (year < 1970 || day == 0 || day > length || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    // For the sample date this is 9075 days plus 31777 seconds, 784111777 in all.
    const std::int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 +
                                 minute * 60 + static_cast<std::int64_t>(second);
    // 9999-12-31 23:59:60 would be a year the form cannot write.
    constexpr std::int64_t kLastSecond = 253'402'300'799;
    if (seconds > kLastSecond)
        return std::nullopt;
    return seconds * 1000;
}

}  // namespace engine::net
