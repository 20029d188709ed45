/*
 * Writes time spans as text, in a default clock form or through a custom format. Both public
 * functions rely on Split, which breaks the magnitude into days, hours, minutes, seconds and
 * leftover ticks, and then print the fields with AppendPadded and AppendFraction. FormatTimeSpan
 * reads its format left to right, taking a run of one repeated letter as a field whose length sets
 * the width. A refusal returns false and leaves the text written so far in the output.
 */
#include "game/ui/time_span.h"

#include <charconv>

namespace com::kestrune::ui {

namespace {

constexpr std::int64_t kTicksPerMinute = 60 * TimeSpan::kTicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

// digits is a minimum width: 5 with 2 gives 05, while 123 with 2 stays 123.
void AppendPadded(std::string& out, std::uint64_t value, int digits) {
    char buffer[24];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    const int written = static_cast<int>(r.ptr - buffer);
    if (written < digits)
        out.append(static_cast<std::size_t>(digits - written), '0');
    out.append(buffer, r.ptr);
}

struct Parts {
    std::uint64_t days, hours, minutes, seconds, fraction;  // fraction in ticks (7 digits)
};

// Each field leaves out what the larger units hold: 937845000000 ticks become 1 day, 2 hours, 3
// minutes, 4 seconds and 5000000 ticks. The sign is not kept, so a caller that wants it must read
// span.ticks.
Parts Split(TimeSpan span) {
    // Magnitude as unsigned so that the most negative span does not overflow.
    const std::uint64_t t = span.ticks < 0 ? 0 - static_cast<std::uint64_t>(span.ticks)
                                           : static_cast<std::uint64_t>(span.ticks);
    return {t / kTicksPerDay, t / kTicksPerHour % 24, t / kTicksPerMinute % 60,
            t / TimeSpan::kTicksPerSecond % 60, t % TimeSpan::kTicksPerSecond};
}

// Writes the leading digits of the seven-digit fraction, cut off and not rounded; digits must not
// exceed 7. 1234567 with 3 gives 123, and 5000000 with 3 gives 500, or 5 when trimmed.
void AppendFraction(std::string& out, std::uint64_t fraction, int digits, bool trim) {
    char buffer[8];
    std::uint64_t value = fraction;
    // Filling all seven places from the right keeps leading zeros: 50000 ticks become 0050000.
    for (int i = 6; i >= 0; --i) {
        buffer[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    int count = digits;
    if (trim) {
        while (count > 0 && buffer[count - 1] == '0')
            --count;
    }
    out.append(buffer, static_cast<std::size_t>(count));
}

void SetProblem(std::string* problem, std::string what) {
    if (problem)
        *problem = std::move(what);
}

}  // namespace

void AppendDefaultText(std::string& out, TimeSpan span) {
    const Parts p = Split(span);
    if (span.ticks < 0)
        out.push_back('-');
    if (p.days > 0) {
        AppendPadded(out, p.days, 1);
        out.push_back('.');
    }
    AppendPadded(out, p.hours, 2);
    out.push_back(':');
    AppendPadded(out, p.minutes, 2);
    out.push_back(':');
    AppendPadded(out, p.seconds, 2);
    if (p.fraction > 0) {
        out.push_back('.');
        AppendFraction(out, p.fraction, 7, false);
    }
}

bool FormatTimeSpan(std::string_view format, TimeSpan span, std::string& out,
                    std::string* problem) {
    out.clear();
    if (format.empty()) {
        SetProblem(problem, "the format is empty");
        return false;
    }
    const Parts p = Split(span);
    // Each branch advances i itself, because literals and fields take up different lengths.
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '\\') {
            if (i + 1 >= format.size()) {
                SetProblem(problem, "a backslash at the end");
                return false;
            }
            out.push_back(format[i + 1]);
            i += 2;
            continue;
        }
        if (c == '\'' || c == '"') {
            const std::size_t close = format.find(c, i + 1);
            if (close == std::string_view::npos) {
                SetProblem(problem, "unclosed quote at " + std::to_string(i));
                return false;
            }
            out.append(format.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        if (c == '%' && i + 1 < format.size()) {
            ++i;  // a single field letter follows
            continue;
        }
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        const int n = static_cast<int>(run);
        // Reports the problem and returns true when the run exceeds the field's limit, so a case
        // can stop before printing.
        auto too_long = [&](int limit) {
            if (n <= limit)
                return false;
            SetProblem(problem, "'" + std::string(run, c) + "' is too long");
            return true;
        };
        switch (c) {
            case 'd':
                // Eight letters cover the longest day count, as 64-bit ticks reach 10675199 days
                // at most.
                if (too_long(8))
                    return false;
                AppendPadded(out, p.days, n);
                break;
            case 'h':
                if (too_long(2))
                    return false;
                AppendPadded(out, p.hours, n);
                break;
            case 'm':
                if (too_long(2))
                    return false;
                AppendPadded(out, p.minutes, n);
                break;
            case 's':
                if (too_long(2))
                    return false;
                AppendPadded(out, p.seconds, n);
                break;
            case 'f':
            case 'F':
                // This limit also keeps AppendFraction within its seven digits.
                if (too_long(7))
                    return false;
                AppendFraction(out, p.fraction, n, c == 'F');
                break;
            default:
                // Separators such as ':' end up here too, so "mm:ss" is refused while "mm\:ss" is
                // accepted.
                SetProblem(problem, "'" + std::string(1, c) + "' at " + std::to_string(i) +
                                        " is not a time span field (quote or escape it)");
                return false;
        }
        i += run;
    }
    return true;
}

}  // namespace com::kestrune::ui
