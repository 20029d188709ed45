/*
 * Checks the text-to-colour parser, the logging wrapper around it, and the arithmetic, equality
 * and blending of Color. ParseHexColor reports failure through its return value, while
 * Color::FromHex turns the same failure into magenta plus a warning, so a LogCapture has to be
 * alive before FromHex is called. Floats are compared exactly, which works because the inputs are
 * binary fractions or use the same division by 255 as the expected values.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/math/types.h"
#include "support/log_capture.h"

namespace {

using engine::Color;

struct HexCase {
    const char* text;
    Color expected;
};

TEST(ParseHexColor, ReadsEachByteAsAFractionOf255) {
    // Six digits imply alpha 1, while eight digits take alpha from the last byte. The row 0A 14 1E
    // 28 gives 10, 20, 30, 40, four different values, so swapped channels would show.
    const HexCase cases[] = {
        {"#FF8000", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
        {"#ff8000", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
        {"#00000000", {0, 0, 0, 0}},
        {"#0A141E28", {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}},
        {"#aBcDeF", {171 / 255.0f, 205 / 255.0f, 239 / 255.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        Color out;
        ASSERT_TRUE(engine::ParseHexColor(c.text, out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(ParseHexColor, RejectsMalformedTextAndLeavesTheOutputAlone) {
    const char* bad[] = {"",           "#",        "FF8000",   "#FF800",   "#FF80001",
                         "#FF8000FF0", "#GG0000",  "#FF8000 ", " #FF8000", "#FF 800",
                         "#ff80000x",  "##FF8000", "0xFF8000", "xFF8000",  "0FF800080"};
    for (const char* text : bad) {
        // Cyan is a sentinel: a parser that stored red before finding a bad later digit would
        // change it.
        Color out = Color::Cyan;
        EXPECT_FALSE(engine::ParseHexColor(text, out)) << '"' << text << '"';
        EXPECT_EQ(out, Color::Cyan) << '"' << text << '"';
    }
}

TEST(ColorFromHex, ReturnsTheParsedColourQuietly) {
    testing_support::LogCapture log;
    EXPECT_EQ(Color::FromHex("#FFFFFF"), Color::White);
    EXPECT_EQ(Color::FromHex("#FF000080"), (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST(ColorFromHex, WarnsAndReturnsMagentaForBadText) {
    testing_support::LogCapture log;
    EXPECT_EQ(Color::FromHex("#12345"), Color::Magenta);
    // This must be an ASSERT, because the next line indexes the first entry.
    ASSERT_EQ(log.CountAt(engine::LogLevel::Warning), 1);
    EXPECT_NE(log.Entries()[0].message.find("#12345"), std::string::npos)
        << "the warning should quote the bad text: " << log.Entries()[0].message;
}

TEST(ColorArithmetic, WorksComponentByComponent) {
    const Color a{0.5f, 0.25f, 1.0f, 0.75f};
    const Color b{0.25f, 0.5f, 0.5f, 0.25f};
    // Blue reaches 1.5 here and green drops to -0.25 below, so arithmetic must not clamp to 0..1.
    // Alpha takes part like the other channels.
    EXPECT_EQ(a + b, (Color{0.75f, 0.75f, 1.5f, 1.0f}));
    EXPECT_EQ(a - b, (Color{0.25f, -0.25f, 0.5f, 0.5f}));
    EXPECT_EQ(a * b, (Color{0.125f, 0.125f, 0.5f, 0.1875f}));
    EXPECT_EQ(a * 2.0f, (Color{1.0f, 0.5f, 2.0f, 1.5f}));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(a / 2.0f, (Color{0.25f, 0.125f, 0.5f, 0.375f}));
}

TEST(ColorEquality, ComparesEveryChannel) {
    const Color base{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_TRUE(base == (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    for (int channel = 0; channel < 4; ++channel) {
        Color other = base;
        // The pointers let the loop change one channel per pass, so an equality that skipped alpha
        // would fail at channel 3.
        float* parts[] = {&other.r, &other.g, &other.b, &other.a};
        *parts[channel] += 0.5f;
        EXPECT_FALSE(base == other) << "channel " << channel;
    }
}

TEST(ColorLerp, BlendsLinearlyAndClampsT) {
    EXPECT_EQ(engine::Lerp(Color::Black, Color::White, 0.25f), (Color{0.25f, 0.25f, 0.25f, 1.0f}));
    EXPECT_EQ(engine::Lerp(Color::Clear, Color::Red, 0.5f), (Color{0.5f, 0, 0, 0.5f}));
    // Without the clamp, t of -1 would extrapolate to -1 in the colour channels.
    EXPECT_EQ(engine::Lerp(Color::Black, Color::White, -1.0f), Color::Black);
    EXPECT_EQ(engine::Lerp(Color::Black, Color::White, 3.0f), Color::White);
}

}  // namespace
