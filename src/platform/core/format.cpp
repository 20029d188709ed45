/*
 * Turns a format string and a list of typed arguments into text. The scanner walks the string
 * once, copies ordinary characters and hands each valid placeholder's pattern to the matching
 * argument, which appends itself to the caller's string. Output is only ever appended, so existing
 * content stays in front.
 */
#include "platform/core/format.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Gives -1 unless the whole text is a non-negative number that fits an int: "", "4x" and "-1" all
// fail. Larger values are capped at 64.
int ParseCount(std::string_view digits) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || ptr != digits.data() + digits.size() || value < 0)
        return -1;
    return value > 64 ? 64 : value;
}

// A negative precision selects the shortest text that reads back as the same double, so 0.5 gives
// "0.5"; with precision 2 it gives "0.50".
void AppendDouble(std::string& out, double v, int precision) {
    char buf[64];
    std::to_chars_result r;
    if (precision >= 0) {
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
    } else {
        r = std::to_chars(buf, buf + sizeof buf, v);
    }
    out.append(buf, r.ec == std::errc() ? r.ptr : buf);
}

}  // namespace

void FormatArg::AppendTo(std::string& out, std::string_view pattern) const {
    // Clearing bit 0x20 folds ASCII lower case to upper, so "d4" and "D4" act alike.
    const char code = pattern.empty() ? '\0' : static_cast<char>(pattern[0] & ~0x20);
    const int count = pattern.size() > 1 ? ParseCount(pattern.substr(1)) : -1;
    switch (kind_) {
        case Kind::Int: {
            if (code == 'F') {
                AppendDouble(out, static_cast<double>(int_), count < 0 ? 2 : count);
                return;
            }
            char buf[32];
            const bool negative = int_ < 0;
            // Magnitude as unsigned so that the most negative value does not overflow.
            std::uint64_t magnitude =
                negative ? 0 - static_cast<std::uint64_t>(int_) : static_cast<std::uint64_t>(int_);
            auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
            std::size_t digits = static_cast<std::size_t>(r.ptr - buf);
            if (negative)
                out.push_back('-');
            // The sign is already written and does not count towards the width: -7 with "D3" gives
            // "-007".
            if (code == 'D' && count > 0 && digits < static_cast<std::size_t>(count)) {
                out.append(static_cast<std::size_t>(count) - digits, '0');
            }
            out.append(buf, digits);
            return;
        }
        case Kind::Float:
            // Codes other than F are ignored here; a bare "F" means two decimals.
            AppendDouble(out, float_, code == 'F' ? (count < 0 ? 2 : count) : -1);
            return;
        case Kind::Text:
            out.append(text_);
            return;
        case Kind::Char:
            out.push_back(char_);
            return;
    }
}

std::string FormatList(std::string_view format, const FormatArg* args, std::size_t count) {
    std::string out;
    out.reserve(format.size() + 16 * count);
    FormatListTo(out, format, args, count);
    return out;
}

void FormatListTo(std::string& out, std::string_view format, const FormatArg* args,
                  std::size_t count) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces must be tested before placeholders, so that "{{0}}" yields "{0}" and not
        // the argument.
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out.push_back('}');
            ++i;
            continue;
        }
        if (c == '{') {
            const auto close = format.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inner = format.substr(i + 1, close - i - 1);
                const auto colon = inner.find(':');
                std::string_view index_text = inner.substr(0, colon);
                std::string_view pattern =
                    colon == std::string_view::npos ? std::string_view() : inner.substr(colon + 1);
                const int index = ParseCount(index_text);
                if (!index_text.empty() && index >= 0 && static_cast<std::size_t>(index) < count) {
                    args[index].AppendTo(out, pattern);
                    i = close;
                    continue;
                }
            }
        }
        // A rejected placeholder emits just its opening brace and scanning resumes right after it,
        // so in "{a{0}" the inner "{0}" is still replaced.
        out.push_back(c);
    }
}

}  // namespace engine
