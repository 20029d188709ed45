#pragma once

// Composite formats for authored texts: "{0}", "{1:F2}", "{0,6:D3}", "Score {0:#,0}". Authored
// format strings go only through this formatter, which knows each argument's type: numbers,
// texts and nothing else, so a format can never read past its arguments or misread one.
//
// A format item is {index[,alignment][:pattern]}; "{{" and "}}" are literal braces. Patterns of
// numbers: D<n> (integers, at least n digits), F<n> (n decimals, default 2), N<n> (with thousands
// separators), G (default text), P<n> (per cent), X<n> (hexadecimal integers), or a custom
// pattern of 0 (digit), # (optional digit), "." and "," with literal text around it ("0.0 km").
// Patterns of texts are ignored. Numbers are written independently of the locale.
//
// A format that does not fit its arguments (an unmatched brace, an index without a value, a
// pattern that does not apply) is refused: FormatComposite returns false and says why.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace com::kestrune::ui {

// One argument of a composite format. Texts are viewed, not copied: the text must outlive the
// formatting call.
class TextArg {
public:
    enum class Kind : std::uint8_t { Integer, Single, Double, Text };

    TextArg(int v) : kind_(Kind::Integer), integer_(v) {}  // NOLINT(google-explicit-constructor)
    TextArg(std::int64_t v)                                // NOLINT(google-explicit-constructor)
        : kind_(Kind::Integer), integer_(v) {}
    TextArg(float v) : kind_(Kind::Single), real_(v) {}   // NOLINT(google-explicit-constructor)
    TextArg(double v) : kind_(Kind::Double), real_(v) {}  // NOLINT(google-explicit-constructor)
    TextArg(std::string_view v) : kind_(Kind::Text), text_(v) {}      // NOLINT
    TextArg(const std::string& v) : kind_(Kind::Text), text_(v) {}    // NOLINT
    TextArg(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}  // NOLINT

    Kind kind() const { return kind_; }
    std::int64_t integer() const { return integer_; }
    double real() const { return real_; }
    std::string_view text() const { return text_; }

private:
    Kind kind_;
    std::int64_t integer_ = 0;
    double real_ = 0;
    std::string_view text_;
};

// Clears `out` and writes `format` with `args` into it. False when the format does not fit; then
// `problem` (if given) says why and `out` holds a partial text. Does not allocate once `out` (and
// `problem`, on failure) have grown to the texts' sizes.
bool FormatComposite(std::string_view format, std::span<const TextArg> args, std::string& out,
                     std::string* problem = nullptr);

// The default texts of numbers: integers in decimal; floats and doubles as the shortest text
// that reads back as the same number ("1.5", "2", "0.1"), in fixed notation from 1E-05 up to
// below 1E+15 and in scientific notation ("1E+20") outside.
void AppendDefaultText(std::string& out, std::int64_t value);
void AppendDefaultText(std::string& out, float value);
void AppendDefaultText(std::string& out, double value);

}  // namespace com::kestrune::ui
