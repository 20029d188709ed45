// What the UI batch builds, without GL: drawing order, screen positions, colours with group
// alpha, clip rectangles from masks, culling, and draw calls split only by texture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/render/texture.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/ui_test_support.h"

namespace {

using namespace engine;

class Batch : public ui_test::UiFixture {
protected:
    Image& Box(RectTransform& parent, const char* name, float x, float y, float w, float h,
               Color c = Color::White) {
        RectTransform& rt = MakeRect(parent, name, x, y, w, h);
        Image& image = rt.gameObject().AddComponent<Image>();
        image.SetColor(c);
        return image;
    }
    // The first vertex colour of each graphic, in order: every box is 4 vertices.
    Color ColourOfQuad(int quad) const { return ToColor(ui.Vertices()[quad * 4].color); }
    static Color ToColor(Vec4 v) { return Color{v.x, v.y, v.z, v.w}; }
    UiRenderer ui;
};

TEST_F(Batch, GraphicsDrawParentsFirstThenChildrenInSiblingOrderAcrossCanvases) {
    RectTransform& top = MakeCanvas("Top", 2);
    RectTransform& bottom = MakeCanvas("Bottom", 1);
    Box(top, "top", 0, 0, 10, 10, Color::Red);
    Image& parent = Box(bottom, "parent", 0, 0, 100, 100, Color::Green);
    Box(*parent.rectTransform(), "child", 0, 0, 10, 10, Color::Blue);
    Box(bottom, "sibling", 200, 0, 10, 10, Color::Yellow);
    ui.BuildBatch(engine);
    ASSERT_EQ(ui.Stats().graphics, 4);
    EXPECT_EQ(ColourOfQuad(0), Color::Green);
    EXPECT_EQ(ColourOfQuad(1), Color::Blue);
    EXPECT_EQ(ColourOfQuad(2), Color::Yellow);
    EXPECT_EQ(ColourOfQuad(3), Color::Red);  // the higher sorting order goes last, on top
    // Positions are screen pixels.
    EXPECT_EQ(ui.Vertices()[8].position, Vec2(200, 0));
    EXPECT_EQ(ui.Vertices()[10].position, Vec2(210, 10));
}

TEST_F(Batch, ACanvasDrawsOnlyWhileItsComponentAndObjectAreEnabledAndAlive) {
    RectTransform& first = MakeCanvas("First", 0);
    RectTransform& second = MakeCanvas("Second", 0);
    Box(first, "a", 0, 0, 10, 10, Color::Red);
    Box(second, "b", 0, 0, 10, 10, Color::Blue);
    Canvas& canvas = *first.gameObject().GetComponent<Canvas>();
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<Color> drawn;
    };
    const std::vector<Step> steps = {
        {"both", [] {}, {Color::Red, Color::Blue}},
        {"component disabled", [&] { canvas.SetEnabled(false); }, {Color::Blue}},
        // Ties in sorting order keep the scene's order, whatever order they were enabled in.
        {"component enabled again", [&] { canvas.SetEnabled(true); }, {Color::Red, Color::Blue}},
        {"object inactive", [&] { first.gameObject().SetActive(false); }, {Color::Blue}},
        {"object active again",
         [&] { first.gameObject().SetActive(true); },
         {Color::Red, Color::Blue}},
        {"destroy requested", [&] { engine.Destroy(second.gameObject()); }, {Color::Red}},
        {"destroyed", [&] { engine.Step(kFrame); }, {Color::Red}},
    };
    for (const Step& step : steps) {
        step.act();
        ui.BuildBatch(engine);
        ASSERT_EQ(ui.Stats().graphics, static_cast<int>(step.drawn.size())) << step.what;
        for (std::size_t i = 0; i < step.drawn.size(); ++i)
            EXPECT_EQ(ColourOfQuad(static_cast<int>(i)), step.drawn[i]) << step.what;
    }
}

TEST_F(Batch, PlainColoursAndTextShareOneDrawCallAndTexturesSplitIt) {
    RectTransform& canvas = MakeCanvas();
    Box(canvas, "a", 0, 0, 10, 10);
    RectTransform& label = MakeRect(canvas, "label", 0, 0, 200, 50);
    label.gameObject().AddComponent<Text>().SetText("Go");
    Box(canvas, "b", 20, 0, 10, 10);
    ui.BuildBatch(engine);
    EXPECT_EQ(ui.Stats().graphics, 3);
    EXPECT_EQ(ui.Stats().drawCalls, 1);

    auto texture = std::make_shared<Texture2D>(4, 4, Color::White);
    Box(canvas, "sprite", 40, 0, 10, 10).SetSprite(Sprite::Create(texture));
    Box(canvas, "c", 60, 0, 10, 10);
    ui.BuildBatch(engine);
    ASSERT_EQ(ui.Stats().drawCalls, 3);
    EXPECT_EQ(ui.DrawCalls()[1].texture, texture.get());
    EXPECT_EQ(ui.DrawCalls()[1].index_count, 6u);
    std::uint32_t total = 0;
    for (const UiDrawCall& d : ui.DrawCalls()) {
        EXPECT_EQ(d.first_index, total);
        total += d.index_count;
    }
    EXPECT_EQ(total, ui.Indices().size());
}

TEST_F(Batch, GroupAlphaAndTintMultiplyTheColourAndInvisibleGraphicsAreLeftOut) {
    RectTransform& canvas = MakeCanvas();
    RectTransform& panel = MakeRect(canvas, "panel", 0, 0, 100, 100);
    auto& group = panel.gameObject().AddComponent<CanvasGroup>();
    group.SetAlpha(0.5f);
    Image& image = Box(panel, "box", 0, 0, 10, 10, Color{1, 0.5f, 1, 0.8f});
    image.SetTint(Color{0.5f, 1, 1, 1});
    ui.BuildBatch(engine);
    const Color c = ColourOfQuad(0);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.4f);
    group.SetAlpha(0);
    ui.BuildBatch(engine);
    EXPECT_EQ(ui.Stats().graphics, 0);
    group.SetAlpha(1);
    panel.gameObject().SetActive(false);
    ui.BuildBatch(engine);
    EXPECT_EQ(ui.Stats().graphics, 0);
}

TEST_F(Batch, MasksClipTheirChildrenAndCullThoseEntirelyOutside) {
    RectTransform& canvas = MakeCanvas();
    Image& viewport = Box(canvas, "viewport", 100, 100, 200, 100);
    viewport.gameObject().AddComponent<Mask>().SetShowMaskGraphic(false);
    Box(*viewport.rectTransform(), "inside", 50, 50, 300, 300);
    Box(*viewport.rectTransform(), "outside", 500, 0, 10, 10);
    Box(canvas, "free", 0, 0, 10, 10);
    ui.BuildBatch(engine);
    // The mask's own graphic is hidden (it still takes hits), "outside" is culled: "inside"
    // and "free" remain.
    ASSERT_EQ(ui.Stats().graphics, 2);
    EXPECT_EQ(ui.Vertices()[0].clip, Vec4(100, 100, 300, 200));
    EXPECT_LT(ui.Vertices()[4].clip.x, -1e6f);  // not clipped
    EXPECT_EQ(ui.Stats().drawCalls, 1);         // clipping does not split the batch
}

TEST_F(Batch, NestedMasksClipToTheirOverlap) {
    RectTransform& canvas = MakeCanvas();
    RectTransform& outer = MakeRect(canvas, "outer", 0, 0, 200, 200);
    outer.gameObject().AddComponent<RectMask2D>();
    RectTransform& inner = MakeRect(outer, "inner", 100, 100, 200, 200);
    inner.gameObject().AddComponent<RectMask2D>();
    Box(inner, "content", 0, 0, 50, 50);
    ui.BuildBatch(engine);
    ASSERT_EQ(ui.Stats().graphics, 1);
    EXPECT_EQ(ui.Vertices()[0].clip, Vec4(100, 100, 200, 200));
}

TEST_F(Batch, TextKeepsItsGlyphsWhenItsObjectIsScaledAndFollowsTheCanvasScale) {
    RectTransform& canvas = MakeCanvas();
    RectTransform& label = MakeRect(canvas, "label", 100, 100, 300, 60);
    label.SetPivot({0, 0});
    Text& text = label.gameObject().AddComponent<Text>();
    text.SetFontSize(20);
    text.SetText("Crowns 12");
    auto extent = [&] {
        ui.BuildBatch(engine);
        float max_x = 0;
        for (const UiBatchVertex& v : ui.Vertices())
            max_x = std::max(max_x, v.position.x - 100);
        return max_x;
    };
    // At the canvas scale every glyph quad sits on whole pixels, so the bitmaps stay sharp.
    const float one = extent();
    ASSERT_GT(one, 0);
    for (const UiBatchVertex& v : ui.Vertices()) {
        EXPECT_EQ(v.position.x, std::round(v.position.x));
        EXPECT_EQ(v.position.y, std::round(v.position.y));
    }
    // A pop-in scale stretches the same glyphs: exactly proportional, no new sizes rasterised
    // (and no snapping).
    label.SetLocalScale({1.5f, 1.5f});
    const float at_one_and_a_half = extent();
    EXPECT_NEAR(at_one_and_a_half, 1.5f * one, 1.0f);
    label.SetLocalScale({3, 3});
    EXPECT_NEAR(extent(), 2 * at_one_and_a_half, 1e-3f);
    label.SetLocalScale({0.75f, 0.75f});
    EXPECT_NEAR(extent(), 0.5f * at_one_and_a_half, 1e-3f);
    // The canvas scale does pick the raster size: hinted at twice the pixels, the width is
    // near, not exactly, twice.
    label.SetLocalScale({1, 1});
    auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaleMode::ConstantPixelSize);
    scaler.SetScaleFactor(2);
    EXPECT_NEAR(extent() - 100, 2 * one, one * 0.1f);  // the label's corner moved to (200, 200)
}

}  // namespace
