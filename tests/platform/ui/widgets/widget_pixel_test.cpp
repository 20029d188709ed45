// Widgets on the screen: an open drop-down's built-in list draws as a dark panel with white
// labels below its control, and a toggle's checkmark shows only while on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_render_test_support.h"
#include "platform/ui/widgets/dropdown.h"
#include "platform/ui/widgets/toggle.h"

namespace {

using namespace engine;

class WidgetPixels : public ui_test::UiRenderFixture {
protected:
    RectTransform& Rect(RectTransform& parent, float x, float y, float w, float h) {
        return MakeRect(parent, "Node", x, y, w, h);
    }
    // Brightest and darkest grey level inside a screen rectangle.
    static void Range(const std::vector<std::uint8_t>& rgba, int x0, int y0, int x1, int y1,
                      float& lo, float& hi) {
        lo = 1;
        hi = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Color c = At(rgba, x, y);
                const float v = (c.r + c.g + c.b) / 3;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    }
};

TEST_F(WidgetPixels, OpenDropdownListShowsDarkRowsWithWhiteLabels) {
    if (!TextEngine::Get().FontAvailable(FontStyle::Normal))
        GTEST_SKIP() << "no font";
    ClearTo(Color{0.75f, 0.75f, 0.75f, 1});
    RectTransform& canvas = MakeCanvas();
    RectTransform& control = Rect(canvas, 20, 180, 200, 40);
    control.gameObject().AddComponent<Image>().SetColor(Color{0.2f, 0.4f, 0.9f, 1});
    auto& dropdown = control.gameObject().AddComponent<Dropdown>();
    RectTransform& caption_rect = Rect(control, 0, 0, 200, 40);
    auto& caption = caption_rect.gameObject().AddComponent<Text>();
    caption.SetFontSize(24);
    dropdown.SetCaptionText(&caption);
    dropdown.AddOptions(std::vector<std::string>{"Low", "Medium", "High"});
    IdleFrame();
    float lo, hi;
    auto before = ReadScreen();
    Range(before, 30, 70, 210, 170, lo, hi);
    EXPECT_GT(lo, 0.7f);  // nothing below the control yet

    dropdown.Show();
    IdleFrame();
    auto open = ReadScreen();
    // Three 40 px rows below the control (y 180): y 174 .. 54 with the margins; the chosen
    // first row is lit a little.
    float row_lo[3];
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const int top = 174 - 40 * row;
        Range(open, 30, top - 36, 210, top - 4, lo, hi);
        row_lo[row] = lo;
        EXPECT_LT(lo, 0.5f);   // slate panel
        EXPECT_GT(hi, 0.85f);  // white label glyphs
    }
    EXPECT_LT(row_lo[1], 0.3f);
    EXPECT_GT(row_lo[0], row_lo[1] + 0.05f);
    // Closing removes it by the next frame.
    dropdown.Hide();
    IdleFrame();
    IdleFrame();
    auto closed = ReadScreen();
    Range(closed, 30, 70, 210, 170, lo, hi);
    EXPECT_GT(lo, 0.7f);
}

TEST_F(WidgetPixels, CheckmarkShowsOnlyWhileOn) {
    ClearTo(Color{0, 0, 0, 1});
    RectTransform& canvas = MakeCanvas();
    RectTransform& box = Rect(canvas, 100, 100, 40, 40);
    box.gameObject().AddComponent<Image>().SetColor(Color{0.1f, 0.1f, 0.1f, 1});
    auto& toggle = box.gameObject().AddComponent<Toggle>();
    RectTransform& mark = Rect(box, 10, 10, 20, 20);
    auto& check = mark.gameObject().AddComponent<Image>();
    check.SetColor(Color{1, 1, 0, 1});
    toggle.SetGraphic(&check);
    IdleFrame();
    EXPECT_TRUE(Near(At(ReadScreen(), 120, 120), Color{0.1f, 0.1f, 0.1f, 1}, 0.05f));
    toggle.SetIsOn(true);
    IdleFrame();
    const Color on = At(ReadScreen(), 120, 120);
    EXPECT_GT(on.r, 0.9f);
    EXPECT_GT(on.g, 0.9f);
    EXPECT_LT(on.b, 0.1f);
}

}  // namespace
