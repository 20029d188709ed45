#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// One argument of Format, converted to text lazily so that a format string can use it
// with a width ("{0:D04}") or a precision ("{0:F2}"). Texts are viewed, not copied: an argument
// lives only as long as the call it is made for, so formatting a long text costs no heap block.
class FormatArg {
public:
    FormatArg(bool v) : kind_(Kind::Text), text_(v ? "True" : "False") {}
    FormatArg(char v) : kind_(Kind::Char), char_(v) {}
    template <class T>
    requires std::is_integral_v<T> FormatArg(T v)
        : kind_(Kind::Int), int_(static_cast<std::int64_t>(v)) {}
    FormatArg(float v) : kind_(Kind::Float), float_(v) {}
    FormatArg(double v) : kind_(Kind::Float), float_(v) {}
    FormatArg(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}
    FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
    FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}

    // pattern is what follows the colon inside the braces, possibly empty.
    void AppendTo(std::string& out, std::string_view pattern) const;

private:
    enum class Kind { Int, Float, Text, Char };
    Kind kind_;
    char char_ = 0;
    std::int64_t int_ = 0;
    double float_ = 0;
    std::string_view text_;
};

// Replaces "{N}" and "{N:pattern}" with argument N; "{{" and "}}" give literal braces. An index
// without an argument is kept as written. Numbers are written independently of the locale.
// Specs: "D<w>" pads an integer with zeros to w digits, "F<p>" writes p decimals.
std::string FormatList(std::string_view format, const FormatArg* args, std::size_t count);
// The same, appended to `out` (which keeps its storage from one use to the next).
void FormatListTo(std::string& out, std::string_view format, const FormatArg* args,
                  std::size_t count);

template <class... A>
std::string Format(std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatList(format, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(format, list, sizeof...(A));
    }
}

// Format, appended to `out`.
template <class... A>
void FormatTo(std::string& out, std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        FormatListTo(out, format, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        FormatListTo(out, format, list, sizeof...(A));
    }
}

}  // namespace engine
