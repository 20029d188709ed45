// A running UI allocates nothing per frame: the batch's buffers, text layouts, the hit test's
// lists and the event routing all reuse their storage once warm.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/text.h"
#include "support/allocation_counter.h"
#include "ui_render_test_support.h"

namespace {

using namespace engine;

// Runs a small UI through many frames that change text, colour and pointer position, then checks
// that a later stretch of them allocates nothing. The first frames let buffers grow to their
// working size, so counting has to start after them.
class UiSteadyState : public ui_test::UiRenderFixture {};

TEST_F(UiSteadyState, DrawingAndRoutingAllocateNothingPerFrame) {
    Screen::SetSize(kDrawWidth, kDrawHeight);
    ClearTo(Color::Black);
    RectTransform& canvas = MakeCanvas();
    RectTransform& viewport = MakeRect(canvas, "viewport", 0, 0, 320, 200);
    viewport.gameObject().AddComponent<RectMask2D>();
    viewport.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.9f);
    // Eight columns by five rows: the last item spans 280 to 316 across and 160 to 196 down,
    // inside the 320 by 200 mask, so none is culled.
    for (int i = 0; i < 40; ++i) {
        RectTransform& rt = MakeRect(viewport, "item", static_cast<float>(i % 8) * 40,
                                     static_cast<float>(i / 8) * 40, 36, 36);
        Image& image = rt.gameObject().AddComponent<Image>();
        if (i % 3 == 0)
            image.SetSprite(Sprite::Builtin("RoundedRect"));
        image.SetType(i % 2 ? ImageType::Sliced : ImageType::Filled);
        image.SetFillAmount(0.6f);
    }
    RectTransform& score_rt = MakeRect(canvas, "score", 0, 200, 320, 40);
    Text& score = score_rt.gameObject().AddComponent<Text>();
    score.SetFontSize(24);
    RectTransform& label_rt = MakeRect(canvas, "label", 0, 0, 160, 40);
    TextLabel& label = label_rt.gameObject().AddComponent<TextLabel>();
    label.SetText("<color=#F5C542>Crowns</color> <b>x2</b>");

    char digits[16];
    auto frame = [&](int i) {
        // The values run from 1000 to 3233, so the text changes each frame but stays four digits
        // long.
        std::snprintf(digits, sizeof digits, "%d", 1000 + i * 7);
        score.SetText(digits);
        score.SetColor(Color{1, 1, 1, 0.5f + 0.5f * static_cast<float>(i % 10) / 10});
        const Vec2 p(static_cast<float>(i % 300), static_cast<float>((i * 3) % 230));
        // Each press is released five frames later, so the 120 counted frames hold six full
        // clicks.
        if (i % 20 == 0)
            Press(p);
        else if (i % 20 == 5)
            Release(p);
        else
            MoveTo(p);
    };
    for (int i = 0; i < 200; ++i)
        frame(i);
    testing_support::AllocationWindow window;
    for (int i = 200; i < 320; ++i)
        frame(i);
    EXPECT_EQ(window.Allocations(), 0u);
    // Shows that the items were really drawn, since an empty batch would also allocate nothing.
    EXPECT_GE(ui->renderer().Stats().graphics, 40);
}

}  // namespace
