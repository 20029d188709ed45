// Where rectangles land: anchors, pivot, size, scale and the canvas above them.

#include <gtest/gtest.h>

#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

class RectLayout : public testing_support::EngineFixture {
protected:
    void SetUp() override { Screen::SetSize(800, 600); }

    // A root canvas at scale 1 covering the 800 x 600 screen.
    RectTransform& MakeCanvas() {
        GameObject& o = GameObject::Create("Canvas");
        auto& rt = o.AddComponent<RectTransform>();
        o.AddComponent<Canvas>();
        return rt;
    }
    RectTransform& MakeChild(RectTransform& parent, const char* name = "Child") {
        GameObject& o = GameObject::Create(name);
        o.transform().SetParent(&parent.transform(), false);
        return o.AddComponent<RectTransform>();
    }
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(RectLayout, AnchorsPivotAndSizePlaceTheRectangleOnTheScreen) {
    struct Case {
        const char* name;
        Vec2 anchor_min, anchor_max, pivot, position, size;
        Rect expected;  // on the 800 x 600 screen
    };
    const Case cases[] = {
        {"centred point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {350, 275, 100, 50}},
        {"bottom-left corner, pivot at its corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {10, 20, 100, 50}},
        {"top-right corner, pivot top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 50},
         {690, 540, 100, 50}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 800, 600}},
        {"stretch with 20 px margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -40},
         {20, 20, 760, 560}},
        {"top bar, 80 high", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 520, 800, 80}},
        {"pivot off-centre moves it",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {0, 0},
         {100, 50},
         {400, 250, 100, 50}},
    };
    RectTransform& canvas = MakeCanvas();
    for (const Case& c : cases) {
        RectTransform& rt = MakeChild(canvas);
        rt.SetAnchorMin(c.anchor_min);
        rt.SetAnchorMax(c.anchor_max);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.position);
        rt.SetSizeDelta(c.size);
        SCOPED_TRACE(c.name);
        ExpectRect(rt.WorldRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

}  // namespace
