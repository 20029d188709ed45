// Text layout with the DejaVu fonts: wrapping, alignment, best fit, truncation, rich tags,
// preferred sizes, and a missing font.

#include <gtest/gtest.h>

#include <string>

#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_engine.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using namespace engine;

// The tests lay text out and check the lines, glyphs and sizes that come back. TextLayout cases
// change settings, call Lay and read out, while TextComponents cases go through Text and TextLabel
// on game objects. Both reach the same engine through TextEngine::Get(), so both fixtures reset it
// when a test ends. Vertical positions grow upwards: a later line has a smaller baseline.
class TextLayout : public ::testing::Test {
protected:
    // Each test gets new settings and a new out from gtest, but the engine is static and outlives
    // the fixture, so it needs this explicit reset.
    void TearDown() override { TextEngine::Reset(); }

    // Returns a reference to out, which the next call overwrites. Copy any value to be compared
    // across two calls first, as the tests do with single and regular.
    const LaidOutText& Lay(std::string_view text, Rect rect = {0, 0, 200, 100}) {
        TextEngine::Get().Layout(text, settings, Color::White, rect, 1.0f, out);
        return out;
    }
    // The plain text of one line.
    std::string LineText(int i) const {
        // first_char and char_count index the plain text, after tags are removed, not the string
        // passed to Lay. The index is not checked here, so assert the line count before calling.
        const TextLine& l = out.lines[i];
        return out.plain.substr(l.first_char, l.char_count);
    }

    // Kept between Lay calls within a test, so a later call still sees the earlier changes.
    TextSettings settings;
    LaidOutText out;
};

TEST_F(TextLayout, WrapsAtSpacesWithinTheWidth) {
    settings.fontSize = 20;
    Lay("the quick brown fox jumps over the lazy dog", {0, 0, 120, 500});
    ASSERT_GT(out.lines.size(), 2u);
    std::string joined;
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        // The extra 0.01 absorbs float rounding in the summed advances.
        EXPECT_LE(out.lines[i].width, 120.01f) << i;
        EXPECT_FALSE(LineText(static_cast<int>(i)).starts_with(" ")) << i;
        joined += (i ? " " : "") + LineText(static_cast<int>(i));
    }
    // Joining the lines with one space each restores the source only if wrapping drops the space
    // at a break and nothing else.
    EXPECT_EQ(joined, "the quick brown fox jumps over the lazy dog");
    // Each line would have been too wide with the next word added.
    const float space = TextEngine::Get().Glyph(FontStyle::Normal, 20, ' ').advance;
    // The last line is left out, as it has no following word to try.
    for (std::size_t i = 0; i + 1 < out.lines.size(); ++i) {
        const std::string next = LineText(static_cast<int>(i + 1));
        // When the next line is a single word, find returns npos and substr takes the whole line.
        const std::string word = next.substr(0, next.find(' '));
        LaidOutText probe;
        TextSettings one_line = settings;
        // With overflow on, the word is measured whole on one line. The result goes into probe
        // because out is still being read.
        one_line.horizontalOverflow = HorizontalWrapMode::Overflow;
        TextEngine::Get().Layout(word, one_line, Color::White, {0, 0, 1000, 100}, 1, probe);
        EXPECT_GT(out.lines[i].width + space + probe.contentWidth, 120.0f) << i;
    }
}

TEST_F(TextLayout, NewlinesOverflowAndLongWords) {
    settings.fontSize = 20;
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    Lay("a fairly long single line of text\nsecond", {0, 0, 50, 500});
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_GT(out.lines[0].width, 50.0f);
    EXPECT_EQ(LineText(1), "second");

    // A word wider than the line breaks inside the word rather than overflowing.
    settings.horizontalOverflow = HorizontalWrapMode::Wrap;
    // There is no space to break at, so the only way to stay within 60 is to split the word.
    Lay("Supercalifragilistic", {0, 0, 60, 500});
    ASSERT_GT(out.lines.size(), 1u);
    for (const TextLine& l : out.lines)
        EXPECT_LE(l.width, 60.01f);
}

TEST_F(TextLayout, NineWayAlignmentPlacesTheBlockInTheRectangle) {
    settings.fontSize = 18;
    // Centred on the origin, from -100 to 100 across and -50 to 50 up, so the centred cases can
    // compare with 0.
    const Rect rect{-100, -50, 200, 100};
    const float ascender = TextEngine::Get().Ascender(FontStyle::Normal, 18);
    const float line_height = TextEngine::Get().LineHeight(FontStyle::Normal, 18);
    // The anchors run row by row from the top left: a % 3 is the column and a / 3 the row. For
    // example, 5 gives column 2 and row 1, so lines end at x = 100 and the block is centred
    // vertically.
    for (int a = 0; a < 9; ++a) {
        settings.alignment = static_cast<TextAnchor>(a);
        Lay("Score\n1234", rect);
        ASSERT_EQ(out.lines.size(), 2u);
        SCOPED_TRACE(a);
        for (const TextLine& l : out.lines) {
            switch (a % 3) {
                case 0:
                    EXPECT_NEAR(l.x, rect.x, 1e-3f);
                    break;
                case 1:
                    EXPECT_NEAR(l.x + l.width * 0.5f, 0, 1e-3f);
                    break;
                case 2:
                    EXPECT_NEAR(l.x + l.width, rect.x + rect.width, 1e-3f);
                    break;
            }
        }
        // The block's top lies one ascender above the first baseline, and its bottom two line
        // heights below that top.
        const float block_top = out.lines[0].baseline + ascender;
        const float block_bottom = block_top - 2 * line_height;
        switch (a / 3) {
            case 0:
                EXPECT_NEAR(block_top, rect.y + rect.height, 1e-3f);
                break;
            case 1:
                EXPECT_NEAR((block_top + block_bottom) * 0.5f, 0, 1e-3f);
                break;
            case 2:
                EXPECT_NEAR(block_bottom, rect.y, 1e-3f);
                break;
        }
        EXPECT_NEAR(out.lines[0].baseline - out.lines[1].baseline, line_height, 1e-3f);
    }
}

TEST_F(TextLayout, LineSpacingMultipliesTheLineHeight) {
    settings.fontSize = 20;
    Lay("a\nb", {0, 0, 200, 200});
    // Taken at the default spacing, before the second Lay overwrites out.
    const float single = out.lines[0].baseline - out.lines[1].baseline;
    settings.lineSpacing = 1.5f;
    Lay("a\nb", {0, 0, 200, 200});
    EXPECT_NEAR(out.lines[0].baseline - out.lines[1].baseline, single * 1.5f, 1e-3f);
}

TEST_F(TextLayout, TruncationDropsTheLinesThatDoNotFit) {
    settings.fontSize = 20;
    const float line_height = TextEngine::Get().LineHeight(FontStyle::Normal, 20);
    // Room for two and a half lines: the third would need 3 line heights, so it is dropped whole
    // rather than shown in part.
    const Rect two_lines{0, 0, 200, line_height * 2.5f};
    Lay("1\n2\n3\n4\n5", two_lines);
    EXPECT_EQ(out.lines.size(), 2u);
    EXPECT_FALSE(out.fits);
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    Lay("1\n2\n3\n4\n5", two_lines);
    EXPECT_EQ(out.lines.size(), 5u);
    // With vertical overflow, the content height counts all five lines although the rectangle
    // holds only two and a half.
    EXPECT_NEAR(out.contentHeight, 5 * line_height, 1e-3f);
}

TEST_F(TextLayout, BestFitPicksTheLargestSizeThatFits) {
    settings.bestFit = true;
    settings.minSize = 8;
    settings.maxSize = 60;
    const Rect box{0, 0, 150, 60};
    Lay("Collect every crown on the road", box);
    const float chosen = out.fontSize;
    EXPECT_GT(chosen, 8);
    EXPECT_LT(chosen, 60);
    EXPECT_TRUE(out.fits);
    EXPECT_LE(out.contentHeight, box.height + 0.01f);
    // One size up no longer fits.
    TextSettings fixed = settings;
    // Best fit must be off here, or the engine would choose the size again and ignore fontSize.
    fixed.bestFit = false;
    fixed.fontSize = chosen + 1;
    LaidOutText bigger;
    TextEngine::Get().Layout("Collect every crown on the road", fixed, Color::White, box, 1,
                             bigger);
    // Exceeding the box in either direction is enough to rule the larger size out.
    EXPECT_TRUE(bigger.contentHeight > box.height || bigger.contentWidth > box.width);

    Lay("Go", {0, 0, 400, 400});
    EXPECT_EQ(out.fontSize, 60);  // the largest allowed
    Lay("far too much text for such a tiny box to hold at any size", {0, 0, 20, 10});
    EXPECT_EQ(out.fontSize, 8);  // nothing fits: the smallest
}

TEST_F(TextLayout, RichColourTagsColourTheirGlyphsAndVanishFromTheText) {
    settings.fontSize = 20;
    Lay("<color=#FF0000>ab</color>cd");
    EXPECT_EQ(out.plain, "abcd");
    ASSERT_EQ(out.glyphs.size(), 4u);
    // The tagged flag separates glyphs coloured by a tag from those that keep the base colour,
    // here the white that Lay passes.
    EXPECT_TRUE(out.glyphs[0].tagged);
    EXPECT_EQ(out.glyphs[1].color, Color::Red);
    EXPECT_FALSE(out.glyphs[2].tagged);
    EXPECT_EQ(out.glyphs[3].color, Color::White);

    // Nested tags return to the outer colour.
    Lay("<color=#00FF00>a<color=#0000FF>b</color>c</color>d");
    ASSERT_EQ(out.glyphs.size(), 4u);
    EXPECT_EQ(out.glyphs[0].color, Color::Green);
    EXPECT_EQ(out.glyphs[1].color, Color::Blue);
    // Closing the inner tag goes back to the enclosing green, not to the base white.
    EXPECT_EQ(out.glyphs[2].color, Color::Green);
    EXPECT_FALSE(out.glyphs[3].tagged);

    // Unknown tags and tags with rich text off stay as written.
    Lay("<wave>x");
    EXPECT_EQ(out.plain, "<wave>x");
    settings.richText = false;
    Lay("<color=#FF0000>x</color>");
    EXPECT_EQ(out.plain, "<color=#FF0000>x</color>");
}

TEST_F(TextLayout, BoldTagsUseTheBoldFace) {
    settings.fontSize = 30;
    // Keeps the default 200-wide rectangle from wrapping the wider bold text, which would spoil
    // the width comparison.
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    Lay("WWWW");
    const float regular = out.contentWidth;
    Lay("<b>WWWW</b>");
    EXPECT_EQ(out.plain, "WWWW");
    EXPECT_GT(out.contentWidth, regular);
    settings.fontStyle = FontStyle::Bold;
    Lay("WWWW");
    EXPECT_EQ(out.glyphs.size(), 4u);
    EXPECT_GT(out.contentWidth, regular);
}

TEST_F(TextLayout, PreferredSizesMeasureUnwrappedWidthAndWrappedHeight) {
    settings.fontSize = 20;
    TextEngine& e = TextEngine::Get();
    // Measured while wrapping is still on, yet it must equal the unwrapped width laid out below.
    const float width = e.PreferredWidth("one two three", settings);
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    Lay("one two three", {0, 0, 10, 10});
    EXPECT_NEAR(width, out.contentWidth, 1e-3f);
    const float line = e.LineHeight(FontStyle::Normal, 20);
    EXPECT_NEAR(e.PreferredHeight("one two three", settings, 1000), line, 1e-3f);
    settings.horizontalOverflow = HorizontalWrapMode::Wrap;
    // At 60% of the full width the three words no longer fit on one line, but two lines hold them.
    EXPECT_NEAR(e.PreferredHeight("one two three", settings, width * 0.6f), 2 * line, 1e-3f);
}

TEST_F(TextLayout, AMissingFontIsReportedOnceAndDrawsNothing) {
    TextEngine::Reset();
    TextEngine::SetFontDirectory("/nonexistent/fonts");
    // Must exist before the first Lay, since that call is the one that logs the error.
    testing_support::LogCapture log;
    Lay("hello");
    Lay("again");
    EXPECT_TRUE(out.glyphs.empty());
    EXPECT_TRUE(out.lines.empty());
    // Two layouts give one error, so the failed load is remembered instead of being reported
    // again.
    ASSERT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_TRUE(log.Entries()[0].message.starts_with(
        "Cannot load font /nonexistent/fonts/DejaVuSans.ttf: "))
        << log.Entries()[0].message;
    EXPECT_FALSE(TextEngine::Get().FontAvailable(FontStyle::Normal));
}

class TextComponents : public testing_support::EngineFixture {
protected:
    void TearDown() override {
        EngineFixture::TearDown();
        TextEngine::Reset();
    }
};

TEST_F(TextComponents, BothKindsLayOutTheirTextInTheirRectangle) {
    for (int kind = 0; kind < 2; ++kind) {
        GameObject& o = GameObject::Create("Label");
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetSizeDelta({300, 80});
        // The casts give both branches one type, so the reference binds to the component itself.
        TextGraphic& text = kind == 0 ? static_cast<TextGraphic&>(o.AddComponent<Text>())
                                      : static_cast<TextGraphic&>(o.AddComponent<TextLabel>());
        EXPECT_FALSE(text.raycastTarget());
        text.SetFontSize(24);
        text.SetAlignment(TextAnchor::MiddleCenter);
        text.SetText("1,250");
        const LaidOutText& layout = text.Layout();
        EXPECT_EQ(layout.plain, "1,250");
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_NEAR(layout.lines[0].x + layout.lines[0].width * 0.5f, 0, 1e-3f);
        EXPECT_NEAR(text.preferredWidth(), layout.lines[0].width, 1e-3f);
        // Only one digit differs, so a layout cached by length alone would return the old text.
        text.SetText("1,251");
        EXPECT_EQ(text.Layout().plain, "1,251");
        // Preferred sizes follow the text and the settings.
        const float short_width = text.preferredWidth();
        text.SetText("a longer label that wraps");
        const float long_width = text.preferredWidth();
        EXPECT_GT(long_width, short_width);
        text.SetFontSize(12);
        EXPECT_LT(text.preferredWidth(), long_width);
        // Back to 24, so that only the rectangle differs between the two line counts.
        text.SetFontSize(24);
        // A narrower rectangle relays out the cached text.
        const std::size_t wide_lines = text.Layout().lines.size();
        // The height grows to 400 so that the extra lines are not truncated.
        rt.SetSizeDelta({80, 400});
        EXPECT_GT(text.Layout().lines.size(), wide_lines);
        EXPECT_GT(text.preferredHeight(), 24);
    }
}

}  // namespace

namespace {

TEST_F(TextComponents, AFullAtlasStartsAgainAndTextLaysItselfOutAnew) {
    GameObject& o = GameObject::Create("Label");
    o.AddComponent<RectTransform>().SetSizeDelta({2000, 400});
    Text& text = o.AddComponent<Text>();
    text.SetFontSize(30);
    text.SetText("Crowns");
    TextEngine& engine = TextEngine::Get();
    text.Layout();
    // Read after the label's layout, so its glyphs belong to this generation.
    const std::uint32_t first = engine.AtlasGeneration();

    // Huge glyphs until the atlas has to start again.
    testing_support::LogCapture log;
    TextSettings huge;
    huge.fontSize = 220;
    huge.horizontalOverflow = HorizontalWrapMode::Overflow;
    LaidOutText scratch;
    // Each round uses a new size, from 230 up to 300, so all 26 letters must be rasterised again.
    // The limit of eight rounds ends the loop even if the atlas never restarts.
    for (int round = 0; round < 8 && engine.AtlasGeneration() == first; ++round) {
        huge.fontSize += 10;
        engine.Layout("ABCDEFGHIJKLMNOPQRSTUVWXYZ", huge, Color::White, {0, 0, 1e5f, 1e5f}, 1,
                      scratch);
    }
    ASSERT_NE(engine.AtlasGeneration(), first);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "The glyph atlas is full; it starts again"));

    // The label lays out again, and each of its glyphs points at inked atlas pixels.
    const LaidOutText& layout = text.Layout();
    // Nothing was set on the label since its first layout. Only the atlas generation changed, and
    // the glyph positions from before it would be stale.
    ASSERT_EQ(layout.glyphs.size(), 6u);
    const Texture2D& atlas = *engine.Atlas();
    for (const LaidOutGlyph& g : layout.glyphs) {
        float ink = 0;
        // x and y of uv are the low corner and z and w the high one, as fractions of the atlas, so
        // scaling by its size gives pixel bounds.
        const int x0 = static_cast<int>(g.uv.x * atlas.width());
        const int x1 = static_cast<int>(g.uv.z * atlas.width());
        const int y0 = static_cast<int>(g.uv.y * atlas.height());
        const int y1 = static_cast<int>(g.uv.w * atlas.height());
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                ink += atlas.GetPixel(x, y).a;
        }
        // The alpha is summed over the glyph's box, so a box over blank atlas pixels fails.
        EXPECT_GT(ink, 5.0f);
    }
}

}  // namespace
