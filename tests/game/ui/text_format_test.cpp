/*
 * Checks the formatting of composite texts, plain numbers and time spans directly, without a scene
 * or fixture. Each test walks a table of inputs and compares the text exactly. Formats that fit
 * must return true, while those that do not must return false and give the exact problem message,
 * so rewording a message means changing its row here. The output and problem strings are created
 * anew for each row, so no row sees text left by another.
 */
#include "game/ui/text_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/time_span.h"

namespace ui_test {
namespace {

using com::kestrune::ui::AppendDefaultText;
using com::kestrune::ui::FormatComposite;
using com::kestrune::ui::FormatTimeSpan;
using com::kestrune::ui::TextArg;
using com::kestrune::ui::TimeSpan;

// Success is checked here, with the reason in the failure message. The check does not stop the
// test, so after a refusal the caller still compares whatever is in out.
std::string Formatted(const std::string& format, std::vector<TextArg> args) {
    std::string out;
    std::string problem;
    EXPECT_TRUE(FormatComposite(format, args, out, &problem)) << format << ": " << problem;
    return out;
}

TEST(TextFormat, CompositeItemsWithNumberPatternsAndAlignment) {
    struct Case {
        const char* format;
        std::vector<TextArg> args;
        const char* expected;
    };
    // Ties between two texts go to the even digit: 2.25 and 1.25 are exact in binary and give
    // "2.2" and "1.2". 1.005 is no tie, because the nearest double lies just below it, hence
    // "1.00". D4 counts digits without the sign, so -42 becomes "-0042". A positive alignment pads
    // on the left and a negative one on the right. In "{{{0}}}" the doubled braces give single
    // ones around the item, so 1 becomes "{1}".
    const std::vector<Case> cases = {
        {"{0}", {TextArg(5)}, "5"},
        {"x{0}", {TextArg("")}, "x"},
        {"{1}/{0}", {TextArg(3), TextArg(10)}, "10/3"},
        {"{0:D4}", {TextArg(42)}, "0042"},
        {"{0:D4}", {TextArg(-42)}, "-0042"},
        {"{0:F2}", {TextArg(1.005)}, "1.00"},
        {"{0:F1}", {TextArg(2.25f)}, "2.2"},
        {"{0:0.0}", {TextArg(1.25f)}, "1.2"},
        {"{0:0.0}", {TextArg(3)}, "3.0"},
        {"{0:0.##} km", {TextArg(1.5)}, "1.5 km"},
        {"{0:#,0}", {TextArg(1234567)}, "1,234,567"},
        {"{0:000}", {TextArg(7)}, "007"},
        {"{0:N0}", {TextArg(98765)}, "98,765"},
        {"{0:N2}", {TextArg(-1234.5)}, "-1,234.50"},
        {"{0:P0}", {TextArg(0.25f)}, "25 %"},
        {"{0:X}", {TextArg(255)}, "FF"},
        {"{0:x4}", {TextArg(255)}, "00ff"},
        {"{0,5}|{1,-4}|", {TextArg(12), TextArg("ab")}, "   12|ab  |"},
        {"{{{0}}}", {TextArg(1)}, "{1}"},
        {"{0:D4}", {TextArg("text")}, "text"},  // texts ignore patterns
        {"{0}", {TextArg(0.1f)}, "0.1"},
        {"no items", {}, "no items"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Formatted(c.format, c.args), c.expected) << c.format;
}

TEST(TextFormat, FormatsThatDoNotFitAreRefusedWithAReason) {
    struct Case {
        const char* format;
        std::vector<TextArg> args;
        const char* problem;
    };
    // Positions count from zero: in "Score {0" the brace is at 6. When a second brace opens before
    // the first has closed, as in "{0{1}}", the first one is reported. An index must be below the
    // number of arguments, so {1} with one argument has no value.
    const std::vector<Case> cases = {
        {"Score {0", {TextArg(1)}, "unmatched '{' at 6"},
        {"Score 0}", {TextArg(1)}, "unmatched '}' at 7"},
        {"{0{1}}", {TextArg(1), TextArg(2)}, "unmatched '{' at 0"},
        {"{1}", {TextArg(1)}, "argument {1} without a value (1 given)"},
        {"{a}", {TextArg(1)}, "'{a}' does not name an argument"},
        {"{}", {TextArg(1)}, "'{}' does not name an argument"},
        {"{0:D3}", {TextArg(1.5f)}, "'D' applies to whole numbers only"},
        {"{0:Q}", {TextArg(1)}, "'Q' is not a number pattern"},
        {"{0,x}", {TextArg(1)}, "'{0,x}' has a bad alignment"},
        {"{0:0.0.0}", {TextArg(1)}, "two decimal points in the pattern"},
        {"{0:0 and 0}", {TextArg(1)}, "text inside the digits of the pattern"},
    };
    for (const Case& c : cases) {
        std::string out;
        std::string problem;
        EXPECT_FALSE(FormatComposite(c.format, c.args, out, &problem)) << c.format;
        EXPECT_EQ(problem, c.problem) << c.format;
    }
}

TEST(TextFormat, DefaultNumberTextsAreShortestAndReadBack) {
    struct Case {
        float value;
        const char* text;
    };
    // The values lie on both sides of the change to exponent form: 0.0001 and 100000 are written
    // out, while 1e-6 and 1e20 use an exponent of at least two digits.
    const Case cases[] = {{1.5f, "1.5"},     {2.0f, "2"},           {0.1f, "0.1"},
                          {-0.25f, "-0.25"}, {100000.0f, "100000"}, {1e20f, "1E+20"},
                          {1e-6f, "1E-06"},  {0.0001f, "0.0001"},   {0.0f, "0"}};
    for (const Case& c : cases) {
        std::string out;
        AppendDefaultText(out, c.value);
        EXPECT_EQ(out, c.text);
        // The short text must still give back the very same float, so digits may be dropped only
        // as long as nothing is lost.
        EXPECT_EQ(std::stof(out), c.value);
    }
    std::string out;
    // A double has its own shortest text. A float must not be widened first: 0.1f as a double
    // would print as 0.10000000149011612.
    AppendDefaultText(out, 0.1);
    EXPECT_EQ(out, "0.1");
}

TEST(TextFormat, TimeSpansInTheDefaultAndCustomForms) {
    const TimeSpan ninety = TimeSpan::FromSeconds(90.5);
    // Two days, three hours, four minutes and five seconds, summed in ticks; the default text puts
    // the days before a point, as "2.03:04:05".
    const TimeSpan long_one{2 * 86400 * TimeSpan::kTicksPerSecond +
                            3 * 3600 * TimeSpan::kTicksPerSecond +
                            4 * 60 * TimeSpan::kTicksPerSecond + 5 * TimeSpan::kTicksPerSecond};
    struct Case {
        TimeSpan span;
        const char* format;  // empty: the default text
        const char* text;
    };
    // In the default text a fraction has seven digits, and it is left out when zero. In custom
    // patterns ff keeps trailing zeros and FFF drops them, so half a second is "50" or "5". A
    // doubled letter pads, so two days are "2" with d and "02" with dd. Text in quotes is copied
    // as it stands.
    const Case cases[] = {
        {ninety, "", "00:01:30.5000000"},
        {long_one, "", "2.03:04:05"},
        {TimeSpan{-TimeSpan::kTicksPerSecond}, "", "-00:00:01"},
        {ninety, "mm\\:ss", "01:30"},
        {ninety, "m\\:ss\\.ff", "1:30.50"},
        {ninety, "%s", "30"},
        {ninety, "ss\\.FFF", "30.5"},
        {long_one, "d' days 'hh'h'", "2 days 03h"},
        {long_one, "dd\\.hh\\:mm\\:ss", "02.03:04:05"},
    };
    for (const Case& c : cases) {
        std::string out;
        if (*c.format == '\0') {
            AppendDefaultText(out, c.span);
        } else {
            std::string problem;
            EXPECT_TRUE(FormatTimeSpan(c.format, c.span, out, &problem)) << problem;
        }
        EXPECT_EQ(out, c.text) << c.format;
    }
    struct Bad {
        const char* format;
        const char* problem;
    };
    // A colon is not a field, so it needs a backslash or quotes; in "mm:ss" it stands at position
    // 2. The last format ends in a single backslash, with nothing after it to escape.
    const Bad bad[] = {
        {"mm:ss", "':' at 2 is not a time span field (quote or escape it)"},
        {"hhh", "'hhh' is too long"},
        {"'open", "unclosed quote at 0"},
        {"ss\\", "a backslash at the end"},
    };
    for (const Bad& b : bad) {
        std::string out;
        std::string problem;
        EXPECT_FALSE(FormatTimeSpan(b.format, ninety, out, &problem)) << b.format;
        EXPECT_EQ(problem, b.problem);
    }
}

}  // namespace
}  // namespace ui_test
