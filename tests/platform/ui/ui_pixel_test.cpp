// The UI on the screen: drawn over the 3D frame, images in their colour and place, text in
// white inside its rectangle, masks cutting children off, group alpha blending.

#include <gtest/gtest.h>

#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/text.h"
#include "ui_render_test_support.h"

namespace {

using namespace engine;

class UiPixels : public ui_test::UiRenderFixture {
protected:
    // The base constructor set an 800 x 600 screen. Matching the screen to the 320 x 240 drawing
    // area, after the base set-up, makes one canvas unit one pixel read back.
    void SetUp() override {
        UiRenderFixture::SetUp();
        Screen::SetSize(kDrawWidth, kDrawHeight);
    }
    // An image with no sprite set, placed by its bottom-left corner, so the area it should fill
    // follows directly from the arguments.
    Image& Box(RectTransform& parent, const char* name, float x, float y, float w, float h,
               Color c) {
        RectTransform& rt = MakeRect(parent, name, x, y, w, h);
        Image& image = rt.gameObject().AddComponent<Image>();
        image.SetColor(c);
        return image;
    }
};

TEST_F(UiPixels, AColouredImageAndWhiteTextAppearOverTheThreeDFrame) {
    const Color sky = Color::FromHex("#203040");
    ClearTo(sky);
    RectTransform& canvas = MakeCanvas();
    Box(canvas, "panel", 20, 20, 100, 60, Color::FromHex("#E84A4A"));
    RectTransform& label = MakeRect(canvas, "label", 150, 100, 150, 80);
    Text& text = label.gameObject().AddComponent<Text>();
    text.SetText("88");
    text.SetFontSize(60);
    text.SetFontStyle(FontStyle::Bold);
    text.SetAlignment(TextAnchor::MiddleCenter);
    // One frame lays out and draws everything built above, so the screen can be read only after
    // it.
    IdleFrame();
    const auto rgba = ReadScreen();
    EXPECT_TRUE(Near(At(rgba, 70, 50), Color::FromHex("#E84A4A")));
    EXPECT_TRUE(Near(At(rgba, 10, 10), sky));  // outside the panel: the camera's clear
    int white_inside = 0, white_outside = 0;
    for (int y = 0; y < kDrawHeight; ++y) {
        for (int x = 0; x < kDrawWidth; ++x) {
            if (!Near(At(rgba, x, y), Color::White, 0.05f))
                continue;
            // The bounds are half open, as the label covers x from 150 up to 300 and y from 100 up
            // to 180.
            const bool inside = x >= 150 && x < 300 && y >= 100 && y < 180;
            (inside ? white_inside : white_outside)++;
        }
    }
    EXPECT_GT(white_inside, 300);  // two bold 60 px digits
    EXPECT_EQ(white_outside, 0);
    // The panel and the text must share one batch. A change that splits them by texture or
    // material fails here even if the picture is right.
    EXPECT_EQ(ui->renderer().Stats().drawCalls, 1);
}

TEST_F(UiPixels, MasksCutChildrenOffAndGroupsBlend) {
    ClearTo(Color::Black);
    RectTransform& canvas = MakeCanvas();
    RectTransform& viewport = MakeRect(canvas, "viewport", 40, 40, 100, 100);
    viewport.gameObject().AddComponent<RectMask2D>();
    // The content starts 30 below and left of the viewport at 40, so it spans 10 to 210 on both
    // axes, while the mask shows only 40 to 140. The points 20 and 150 lie in the content but
    // outside the mask.
    Box(viewport, "content", -30, -30, 200, 200, Color::Green);
    // The group's object draws nothing itself, so the alpha has to reach its child.
    RectTransform& faded = MakeRect(canvas, "faded", 200, 40, 60, 60);
    faded.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Box(faded, "half", 0, 0, 60, 60, Color::White);
    IdleFrame();
    const auto rgba = ReadScreen();
    EXPECT_TRUE(Near(At(rgba, 41, 41), Color::Green));
    EXPECT_TRUE(Near(At(rgba, 139, 139), Color::Green));
    EXPECT_TRUE(Near(At(rgba, 20, 20), Color::Black));    // content, outside the mask
    EXPECT_TRUE(Near(At(rgba, 150, 150), Color::Black));  // likewise
    // White at alpha 0.5 over black gives 0.5 per channel, with a slightly wider tolerance than
    // the default for rounding in the blend.
    EXPECT_TRUE(Near(At(rgba, 230, 70), Color::Gray, 4.0f / 255.0f));
}

}  // namespace
