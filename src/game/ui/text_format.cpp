/*
 * Turns numbers and texts into display text, either directly through AppendDefaultText or by
 * expanding a composite format with FormatComposite. FormatComposite walks the format once, copies
 * literal runs, resolves each item to an argument and hands numbers to AppendNumber. That sends an
 * empty pattern to the default text, one starting with a letter to a standard form and the rest to
 * AppendCustom. The helpers append to the same output string, so alignment is measured from where
 * the item began. A refusal travels back as false with the reason in problem, and text already
 * appended stays in the output.
 */
#include "game/ui/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/format.h"

namespace com::kestrune::ui {

namespace {

void SetProblem(std::string* problem, std::string_view what) {
    if (problem)
        problem->assign(what);
}

// Parses a non-negative decimal number; -1 when `digits` is not one (or is absurdly large).
int ParseCount(std::string_view digits) {
    // An empty view is refused, so "{}" and "{,5}" do not fall back to argument 0.
    if (digits.empty())
        return -1;
    int value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is not a digit, so the end pointer is compared
    // too: "2x" would otherwise pass as 2. The limit of 99 bounds both argument indexes and
    // pattern counts.
    if (ec != std::errc() || ptr != digits.data() + digits.size() || value < 0 || value > 99)
        return -1;
    return value;
}

// The shortest round-trip digits of a number and its decimal exponent: value = 0.d1d2d3... ×
// 10^(exponent + 1), i.e. d1 is the digit of 10^exponent.
struct Digits {
    // Holds count characters with no terminator; the shortest form of a double needs at most 17
    // digits.
    char digits[24];
    int count = 0;
    int exponent = 0;
};

// Lets to_chars pick the shortest scientific text and takes it apart: 1234.5 gives "1.2345e+03",
// so digits 12345, count 5 and exponent 3. The value must be finite, since "inf" and "nan" have no
// digits to collect; AppendReal deals with those first.
template <class F>
Digits ShortestDigits(F value) {
    char buffer[48];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    Digits d;
    const char* p = buffer;
    const char* end = r.ptr;
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            d.digits[d.count++] = *p;
    }
    // from_chars accepts a minus sign but not a plus, so a plus after the 'e' is stepped over.
    if (p < end && *p == 'e')
        std::from_chars(p + (p[1] == '+' ? 2 : 1), end, d.exponent);
    // Trailing zeros carry nothing.
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    return d;
}

template <class F>
void AppendReal(std::string& out, F value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    // Zero is settled here by its sign bit, as negative zero compares equal to 0 and the test for
    // negative values below would miss it.
    if (value == 0) {
        out += std::signbit(value) ? "-0" : "0";
        return;
    }
    // The sign is written now because ShortestDigits keeps digits only.
    if (value < 0) {
        out.push_back('-');
        value = -value;
    }
    const Digits d = ShortestDigits(value);
    // The exponent is that of the first digit, so 0.00001 (exponent -5) is still fixed while 1E+15
    // is already scientific.
    if (d.exponent >= -5 && d.exponent < 15) {
        if (d.exponent < 0) {
            out += "0.";
            // With 0.00012 the digits are 12 and the exponent is -4, so three zeros go between the
            // point and the digits.
            out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
            out.append(d.digits, static_cast<std::size_t>(d.count));
            return;
        }
        // Number of digits before the point. 1500 has digits 15 and exponent 3, so four places are
        // filled and the missing two become zeros; 1234.5 fills four and leaves the 5 for the
        // fraction.
        const int whole = d.exponent + 1;
        for (int i = 0; i < whole; ++i)
            out.push_back(i < d.count ? d.digits[i] : '0');
        if (d.count > whole) {
            out.push_back('.');
            out.append(d.digits + whole, static_cast<std::size_t>(d.count - whole));
        }
        return;
    }
    out.push_back(d.digits[0]);
    if (d.count > 1) {
        out.push_back('.');
        out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    out += d.exponent < 0 ? "E-" : "E+";
    const int e = std::abs(d.exponent);
    // The exponent is written with at least two digits: 2.5E-07, but 1E+100.
    if (e < 10)
        out.push_back('0');
    char buffer[8];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, e);
    out.append(buffer, r.ptr);
}

// Fixed notation with `decimals` decimals, optionally with thousands separators.
void AppendFixed(std::string& out, double value, int decimals, bool grouped) {
    char buffer[400];
    auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return;
    std::string_view text(buffer, static_cast<std::size_t>(r.ptr - buffer));
    // A small negative value can round to nothing but zeros, so -0.001 with two decimals loses its
    // sign here.
    if (text.size() > 1 && text[0] == '-' &&
        text.find_first_not_of("-0.") == std::string_view::npos)
        text.remove_prefix(1);  // no "-0.00"
    if (!grouped) {
        out += text;
        return;
    }
    std::size_t start = 0;
    // The sign is copied before grouping starts; otherwise -123 would come out as "-,123", since
    // three digits follow the sign.
    if (!text.empty() && text[0] == '-') {
        out.push_back('-');
        start = 1;
    }
    const std::size_t point = text.find('.');
    const std::size_t whole_end = point == std::string_view::npos ? text.size() : point;
    const std::size_t whole = whole_end - start;
    for (std::size_t i = start; i < whole_end; ++i) {
        out.push_back(text[i]);
        // Whole digits still to come; a separator follows when this is a positive multiple of
        // three. 1234567.89 has six left after the 1 and three after the 4, giving 1,234,567.89.
        const std::size_t left = whole_end - i - 1;
        if (left > 0 && left % 3 == 0)
            out.push_back(',');
    }
    (void)whole;
    out += text.substr(whole_end);
}

// A custom pattern: literal text, then one run of 0 # , . placeholders, then literal text.
// Quotes ('...' or "...") and a backslash make the next characters literal.
bool AppendCustom(std::string& out, double value, std::string_view pattern, std::string* problem) {
    std::string_view number;
    std::size_t number_start = std::string_view::npos;
    std::size_t number_end = 0;
    // This pass only finds the placeholder run and writes nothing. It skips quoted and escaped
    // text the same way append_literal does, so both agree on what is literal.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            const std::size_t close = pattern.find(c, i + 1);
            if (close == std::string_view::npos) {
                SetProblem(problem, "unclosed quote in the pattern");
                return false;
            }
            i = close;
            continue;
        }
        if (c == '0' || c == '#' || c == '.' || c == ',') {
            if (number_start == std::string_view::npos) {
                number_start = i;
            } else if (number_end != i) {
                // number_end is one past the last placeholder, so a gap means that literal text
                // split the run, as in "0 km 0". A full stop in the trailing text must therefore
                // be quoted: "0 'km.'".
                SetProblem(problem, "text inside the digits of the pattern");
                return false;
            }
            number_end = i + 1;
        }
    }
    if (number_start == std::string_view::npos) {
        SetProblem(problem, "the pattern has no digits");
        return false;
    }
    number = pattern.substr(number_start, number_end - number_start);
    const std::size_t point = number.find('.');
    if (point != std::string_view::npos && number.find('.', point + 1) != std::string_view::npos) {
        SetProblem(problem, "two decimal points in the pattern");
        return false;
    }
    const std::string_view whole = number.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    if (fraction.find(',') != std::string_view::npos) {
        SetProblem(problem, "a group separator after the decimal point");
        return false;
    }
    int min_whole = 0;
    bool grouped = false;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // Everything from the first zero on is forced, a later # included. For "0,000" this counts
        // 5 characters, which the loop below reduces to 4 digits.
        if (whole[i] == '0' && min_whole == 0)
            min_whole = static_cast<int>(whole.size() - i);
        if (whole[i] == ',')
            grouped = true;
    }
    // Placeholders to the right of the first zero count, not the commas between them.
    if (min_whole > 0) {
        int digits = 0;
        for (std::size_t i = whole.size() - static_cast<std::size_t>(min_whole); i < whole.size();
             ++i) {
            digits += whole[i] == ',' ? 0 : 1;
        }
        min_whole = digits;
    }
    // forced reaches up to the last zero and optional counts all decimal placeholders: "0#" gives
    // 1 and 2, "#0" gives 2 and 2. The value is rounded to optional decimals, then trailing zeros
    // are cut back to forced.
    int forced = 0;
    int optional = 0;
    for (char c : fraction) {
        if (c == '0')
            forced = optional + 1;
        ++optional;
    }
    // The scan above has shown that opening quotes are closed, so close is a real position here. A
    // backslash at the very end adds nothing.
    auto append_literal = [&out](std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\\') {
                if (i + 1 < text.size())
                    out.push_back(text[++i]);
                continue;
            }
            if (c == '\'' || c == '"') {
                const std::size_t close = text.find(c, i + 1);
                out.append(text.substr(i + 1, close - i - 1));
                i = close;
                continue;
            }
            out.push_back(c);
        }
    };
    append_literal(pattern.substr(0, number_start));

    char buffer[400];
    // The magnitude is formatted so that the sign can be decided after rounding.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                           std::chars_format::fixed, optional);
    if (r.ec != std::errc()) {
        SetProblem(problem, "the number is too large for the pattern");
        return false;
    }
    std::string_view text(buffer, static_cast<std::size_t>(r.ptr - buffer));
    const std::size_t dot = text.find('.');
    std::string_view int_part = text.substr(0, dot);
    std::string_view frac_part =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // Optional decimals drop their trailing zeros.
    while (static_cast<int>(frac_part.size()) > forced && frac_part.back() == '0')
        frac_part.remove_suffix(1);
    // Without a forced whole digit a lone zero disappears: 0.5 with "#.0" gives ".5", and 0 with
    // "#" gives no digits at all.
    if (int_part == "0" && min_whole == 0)
        int_part = {};
    // Looks at the rounded digits, not at value, so -0.001 with "0.00" gets no minus sign.
    const bool is_zero = int_part.find_first_not_of('0') == std::string_view::npos &&
                         frac_part.find_first_not_of('0') == std::string_view::npos;
    if (value < 0 && !is_zero)
        out.push_back('-');
    // Zeros to put in front; negative when the value has more digits than the pattern forces,
    // hence the clamping below. 12 with "0,000" has pad 2 and total 4, giving 0,012, so added
    // zeros are grouped too.
    const int pad = min_whole - static_cast<int>(int_part.size());
    const int total = static_cast<int>(int_part.size()) + (pad > 0 ? pad : 0);
    for (int i = 0; i < total; ++i) {
        out.push_back(i < pad ? '0' : int_part[static_cast<std::size_t>(i - (pad > 0 ? pad : 0))]);
        const int left = total - i - 1;
        if (grouped && left > 0 && left % 3 == 0)
            out.push_back(',');
    }
    if (!frac_part.empty()) {
        out.push_back('.');
        out += frac_part;
    }
    append_literal(pattern.substr(number_end));
    return true;
}

// Writes one number argument with a pattern; false when the pattern does not apply.
bool AppendNumber(std::string& out, const TextArg& arg, std::string_view pattern,
                  std::string* problem) {
    const bool integer = arg.kind() == TextArg::Kind::Integer;
    if (pattern.empty()) {
        if (integer) {
            AppendDefaultText(out, arg.integer());
        } else if (arg.kind() == TextArg::Kind::Single) {
            // The argument keeps its real value as a double; narrowing it back selects the float
            // digits, so 0.1f is written as 0.1 and not 0.10000000149011612.
            AppendDefaultText(out, static_cast<float>(arg.real()));
        } else {
            AppendDefaultText(out, arg.real());
        }
        return true;
    }
    const double real = integer ? static_cast<double>(arg.integer()) : arg.real();
    // Clearing this bit turns an ASCII letter into upper case; for other characters the result
    // goes unused, as they leave for AppendCustom below.
    const char letter = static_cast<char>(pattern[0] & ~0x20);
    const bool standard =
        (pattern[0] >= 'A' && pattern[0] <= 'Z') || (pattern[0] >= 'a' && pattern[0] <= 'z');
    // The first character alone decides, so a custom pattern that begins with literal letters must
    // quote them: "'km' 0" is custom, "km 0" is refused.
    if (!standard)
        return AppendCustom(out, real, pattern, problem);
    const std::string_view count_text = pattern.substr(1);
    // -1 stands for no count given, for which F, N and P use 2 decimals; a count that is present
    // but unreadable is refused just below.
    const int count = count_text.empty() ? -1 : ParseCount(count_text);
    if (!count_text.empty() && count < 0) {
        SetProblem(problem, "'" + std::string(pattern) + "' is not a number pattern");
        return false;
    }
    switch (letter) {
        case 'D':
            if (!integer) {
                SetProblem(problem, "'D' applies to whole numbers only");
                return false;
            }
            // The engine's formatter pads integers ("D04" style).
            engine::FormatArg(arg.integer()).AppendTo(out, pattern);
            return true;
        case 'X': {
            if (!integer) {
                SetProblem(problem, "'X' applies to whole numbers only");
                return false;
            }
            char buffer[24];
            // Negative numbers are written as their 64-bit two's complement, so -1 gives sixteen f
            // digits.
            auto r = std::to_chars(buffer, buffer + sizeof buffer,
                                   static_cast<std::uint64_t>(arg.integer()), 16);
            const int digits = static_cast<int>(r.ptr - buffer);
            if (count > digits)
                out.append(static_cast<std::size_t>(count - digits), '0');
            // to_chars gives lower-case digits and the case of the pattern letter chooses the
            // result: 255 is 00FF with "X4" and 00ff with "x4".
            for (const char* p = buffer; p < r.ptr; ++p)
                out.push_back(pattern[0] == 'X' && *p >= 'a' ? static_cast<char>(*p - 32) : *p);
            return true;
        }
        case 'F':
            AppendFixed(out, real, count < 0 ? 2 : count, false);
            return true;
        case 'N':
            AppendFixed(out, real, count < 0 ? 2 : count, true);
            return true;
        case 'P':
            // The argument is a ratio: 0.256 becomes "25.60 %".
            AppendFixed(out, real * 100, count < 0 ? 2 : count, true);
            out += " %";
            return true;
        case 'G':
            return AppendNumber(out, arg, {}, problem);
        default:
            SetProblem(problem, "'" + std::string(pattern) + "' is not a number pattern");
            return false;
    }
}

}  // namespace

void AppendDefaultText(std::string& out, std::int64_t value) {
    char buffer[24];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

void AppendDefaultText(std::string& out, float value) {
    AppendReal(out, value);
}

void AppendDefaultText(std::string& out, double value) {
    AppendReal(out, value);
}

bool FormatComposite(std::string_view format, std::span<const TextArg> args, std::string& out,
                     std::string* problem) {
    out.clear();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // The closing brace of an item is consumed with the item, so one seen here is either half
        // of a "}}" pair or a stray.
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out.push_back('}');
                ++i;
                continue;
            }
            SetProblem(problem, "unmatched '}' at " + std::to_string(i));
            return false;
        }
        if (c != '{') {
            // Literal text up to the next brace, in one go.
            std::size_t end = i + 1;
            while (end < format.size() && format[end] != '{' && format[end] != '}')
                ++end;
            out.append(format.substr(i, end - i));
            // The loop's own increment then moves to end, which is a brace or the end of the
            // format.
            i = end - 1;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        // The first closing brace ends the item, even inside quotes of its pattern. An opening
        // brace on the way is refused, so a forgotten close cannot swallow the next item.
        std::size_t close = i + 1;
        while (close < format.size() && format[close] != '}' && format[close] != '{')
            ++close;
        if (close >= format.size() || format[close] == '{') {
            SetProblem(problem, "unmatched '{' at " + std::to_string(i));
            return false;
        }
        const std::string_view item = format.substr(i + 1, close - i - 1);
        // The colon is split off before the comma is looked for, since patterns may contain
        // commas: "{0:#,0}" has no alignment.
        const std::size_t colon = item.find(':');
        const std::string_view head = item.substr(0, colon);
        const std::string_view pattern =
            colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        const std::size_t comma = head.find(',');
        const std::string_view index_text = head.substr(0, comma);
        const int index = ParseCount(index_text);
        if (index < 0) {
            SetProblem(problem, "'{" + std::string(item) + "}' does not name an argument");
            return false;
        }
        if (static_cast<std::size_t>(index) >= args.size()) {
            SetProblem(problem, "argument {" + std::to_string(index) + "} without a value (" +
                                    std::to_string(args.size()) + " given)");
            return false;
        }
        int alignment = 0;
        if (comma != std::string_view::npos) {
            std::string_view align_text = head.substr(comma + 1);
            while (!align_text.empty() && align_text.front() == ' ')
                align_text.remove_prefix(1);
            auto [ptr, ec] = std::from_chars(align_text.data(),
                                             align_text.data() + align_text.size(), alignment);
            // Alignments from -256 to 256 are accepted, with a minus sign but no plus; the whole
            // text must be consumed, so trailing spaces are refused.
            if (align_text.empty() || ec != std::errc() ||
                ptr != align_text.data() + align_text.size() || alignment > 256 ||
                alignment < -256) {
                SetProblem(problem, "'{" + std::string(item) + "}' has a bad alignment");
                return false;
            }
        }
        const std::size_t start = out.size();
        const TextArg& arg = args[static_cast<std::size_t>(index)];
        if (arg.kind() == TextArg::Kind::Text) {
            out += arg.text();  // texts ignore patterns
        } else if (!AppendNumber(out, arg, pattern, problem)) {
            return false;
        }
        const std::size_t width = out.size() - start;
        const std::size_t wanted = static_cast<std::size_t>(std::abs(alignment));
        // Alignment is a minimum width and longer text is kept whole. 2.5 with "{0,6:F1}" gets
        // three spaces in front; with -6 they go behind.
        if (width < wanted) {
            if (alignment > 0) {
                out.insert(start, wanted - width, ' ');
            } else {
                out.append(wanted - width, ' ');
            }
        }
        i = close;
    }
    return true;
}

}  // namespace com::kestrune::ui
