// Where rectangles land: anchors, pivot, size, scale and the canvas above them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

// Places rectangles and reads them back with no drawing. Positions are in screen pixels with y
// going up from the bottom edge.
class RectLayout : public testing_support::EngineFixture {
protected:
    // The screen size is shared by all tests, and some of them change it, so it is set again
    // before each one.
    void SetUp() override { Screen::SetSize(800, 600); }

    // A root canvas at scale 1 covering the 800 x 600 screen.
    RectTransform& MakeCanvas() {
        // No CanvasScaler is added, which leaves the scale at 1. Tests that need another scale add
        // the scaler to this object themselves.
        GameObject& o = GameObject::Create("Canvas");
        auto& rt = o.AddComponent<RectTransform>();
        o.AddComponent<Canvas>();
        return rt;
    }
    // The child keeps the default anchors, pivot and size until a test changes them, and some of
    // the tests count on those defaults.
    RectTransform& MakeChild(RectTransform& parent, const char* name = "Child") {
        GameObject& o = GameObject::Create(name);
        o.transform().SetParent(&parent.transform(), false);
        return o.AddComponent<RectTransform>();
    }
};

// Compares with a small tolerance, since the values come out of float products. A failure is
// reported at a line in here, so callers that loop over cases add a trace to name the case.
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
    // The size is the parent's size times the anchor span plus the size delta; the pivot point
    // sits at the anchor plus the position. Top-right corner: the pivot is at (800 - 10, 600 -
    // 10), and a 100 x 50 box ending there starts at (690, 540). Margins: 800 - 40 = 760 wide, and
    // centred that leaves 20 on each side.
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
        // Each case gets a new child, so no setting carries over. Those of earlier cases stay on
        // the canvas, but siblings do not influence each other's place.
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

namespace {

TEST_F(RectLayout, ChildrenNestInTheirParentsRectangleAndScaleAboutTheirPivot) {
    RectTransform& canvas = MakeCanvas();
    RectTransform& panel = MakeChild(canvas, "Panel");
    panel.SetAnchorMin({0, 0});
    panel.SetAnchorMax({0, 0});
    panel.SetPivot({0, 0});
    panel.SetAnchoredPosition({100, 100});
    panel.SetSizeDelta({400, 200});
    RectTransform& inner = MakeChild(panel, "Inner");
    inner.SetAnchorMin({0.5f, 0});
    inner.SetAnchorMax({1, 1});  // the right half of the panel
    // The right half of the panel is 200 x 200 and starts at x = 300. Taking 20 off each side
    // length about the centred default pivot leaves 180 x 180, moved in by 10 on all sides: (310,
    // 110).
    inner.SetSizeDelta({-20, -20});
    ExpectRect(inner.WorldRect(), 310, 110, 180, 180);

    // Scaling the panel by 2 about its bottom-left pivot doubles everything inside it.
    panel.SetLocalScale({2, 2});
    ExpectRect(panel.WorldRect(), 100, 100, 800, 400);
    // Inside the panel, inner starts at (210, 10). Doubled and added to the panel's corner, that
    // is 100 + 420 = 520 and 100 + 20 = 120. No frame is stepped in between, so the new scale
    // shows at once.
    ExpectRect(inner.WorldRect(), 520, 120, 360, 360);
    std::array<Vec2, 4> c;
    // The corners run clockwise from the bottom-left one. The far ones follow from the size of
    // 360: 520 + 360 = 880 and 120 + 360 = 480.
    inner.GetWorldCorners(c);
    EXPECT_EQ(c[0], Vec2(520, 120));  // bottom-left
    EXPECT_EQ(c[1], Vec2(520, 480));  // top-left
    EXPECT_EQ(c[2], Vec2(880, 480));  // top-right
    EXPECT_EQ(c[3], Vec2(880, 120));  // bottom-right
    EXPECT_TRUE(inner.ContainsScreenPoint({600, 200}));
    EXPECT_FALSE(inner.ContainsScreenPoint({500, 200}));
    // Local coordinates relative to the pivot (the centre of inner) in its own units.
    const Vec2 local = inner.ScreenToLocal({700, 300});
    EXPECT_NEAR(local.x, 0, 1e-4f);
    EXPECT_NEAR(local.y, 0, 1e-4f);
}

TEST_F(RectLayout, EdgeAndSizeHelpersKeepTheRectangleWhereTheySay) {
    RectTransform& canvas = MakeCanvas();
    RectTransform& rt = MakeChild(canvas);
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetSizeDelta({0, 0});
    // The offsets are measured from the anchors to the two corners. With full stretch, the
    // rectangle runs from (10, 20) to (800 - 30, 600 - 40), which is 760 x 540.
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    ExpectRect(rt.WorldRect(), 10, 20, 760, 540);
    EXPECT_EQ(rt.offsetMin(), Vec2(10, 20));
    EXPECT_EQ(rt.offsetMax(), Vec2(-30, -40));

    // The anchors still stretch over all 800 units, so the size delta has to become 100 - 800 =
    // -700 for the width to be 100.
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_NEAR(rt.rect().width, 100, 1e-3f);

    struct Case {
        RectTransform::Edge edge;
        Rect expected;
    };
    // Each case fixes one axis, so the values of the other are left at 0 and are not compared.
    // From the right edge the start is 800 - 15 - 50 = 735, from the top 600 - 15 - 50 = 535.
    const Case cases[] = {
        {RectTransform::Edge::Left, {15, 0, 50, 0}},
        {RectTransform::Edge::Right, {800 - 15 - 50, 0, 50, 0}},
        {RectTransform::Edge::Bottom, {0, 15, 0, 50}},
        {RectTransform::Edge::Top, {0, 600 - 15 - 50, 0, 50}},
    };
    for (const Case& c : cases) {
        RectTransform& e = MakeChild(canvas);
        e.SetPivot({0.3f, 0.7f});  // any pivot: the edge placement does not depend on it
        e.SetInsetAndSizeFromParentEdge(c.edge, 15, 50);
        const Rect r = e.WorldRect();
        const bool horizontal =
            c.edge == RectTransform::Edge::Left || c.edge == RectTransform::Edge::Right;
        // Traced as a number, which tells the four edges apart in a failure message.
        SCOPED_TRACE(static_cast<int>(c.edge));
        if (horizontal) {
            EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
            EXPECT_NEAR(r.width, 50, 1e-3f);
        } else {
            EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
            EXPECT_NEAR(r.height, 50, 1e-3f);
        }
    }
}

// With no parent rectangle and no canvas, the 800 x 600 screen takes the parent's place: the
// anchors span its full width, and the size delta adds the height of 30.
TEST_F(RectLayout, ARootWithoutACanvasLaysOutAgainstTheScreen) {
    GameObject& o = GameObject::Create("Loose");
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({0, 30});
    ExpectRect(rt.WorldRect(), 0, 0, 800, 30);
}

using testing_support::PrintTo;

struct ScalerCase {
    const char* name;
    CanvasScaleMode mode;
    Vec2 reference;
    float match;
    Vec2 screen;
    float expected;
};

// The fixture's SetUp() still runs first with 800 x 600; the test then sets the screen size of its
// own case.
class Scaler : public RectLayout, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(Scaler, PicksTheScaleFromTheReferenceResolution) {
    const ScalerCase& c = GetParam();
    Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    RectTransform& canvas = MakeCanvas();
    auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(c.mode);
    // Set in every case, although just the constant mode should use it. If another mode took it
    // into account, the result would be off from its expected scale.
    scaler.SetScaleFactor(1.5f);
    scaler.SetReferenceResolution(c.reference);
    scaler.SetMatchWidthOrHeight(c.match);
    const Canvas& cv = *canvas.gameObject().GetComponent<Canvas>();
    EXPECT_NEAR(cv.scaleFactor(), c.expected, 1e-4f);
    // The canvas area times the scale is the screen, and a full-stretch child covers it.
    EXPECT_NEAR(cv.CanvasSize().x * c.expected, c.screen.x, 1e-2f);
    RectTransform& full = MakeChild(canvas);
    full.SetAnchorMin({0, 0});
    full.SetAnchorMax({1, 1});
    full.SetSizeDelta({0, 0});
    ExpectRect(full.WorldRect(), 0, 0, c.screen.x, c.screen.y);
    // A 100-unit box is 100 * scale pixels on the screen.
    RectTransform& box = MakeChild(canvas, "Box");
    // The box is never given a size, so this counts on a new rectangle being 100 units wide.
    EXPECT_NEAR(box.WorldRect().width, 100 * c.expected, 1e-3f);
}

// The two ratios are screen over reference, for width and for height. On 1080 x 960 they are 1 and
// 0.5: match 0 takes the first, match 1 the second. With the same aspect both are 0.5, so a match
// of 0.3 changes nothing. A reference width of 0 cannot be divided by, and the scale is then 1.
INSTANTIATE_TEST_SUITE_P(Cases, Scaler,
                         ::testing::Values(ScalerCase{"constant",
                                                      CanvasScaleMode::ConstantPixelSize,
                                                      {1080, 1920},
                                                      0.5f,
                                                      {540, 960},
                                                      1.5f},
                                           ScalerCase{"same aspect",
                                                      CanvasScaleMode::ScaleWithScreenSize,
                                                      {1080, 1920},
                                                      0.3f,
                                                      {540, 960},
                                                      0.5f},
                                           ScalerCase{"match width",
                                                      CanvasScaleMode::ScaleWithScreenSize,
                                                      {1080, 1920},
                                                      0,
                                                      {1080, 960},
                                                      1.0f},
                                           ScalerCase{"match height",
                                                      CanvasScaleMode::ScaleWithScreenSize,
                                                      {1080, 1920},
                                                      1,
                                                      {1080, 960},
                                                      0.5f},
                                           // Halfway in log space: the geometric mean of 1 and 0.5.
                                           ScalerCase{"blend",
                                                      CanvasScaleMode::ScaleWithScreenSize,
                                                      {1080, 1920},
                                                      0.5f,
                                                      {1080, 960},
                                                      0.70710677f},
                                           ScalerCase{"bad reference",
                                                      CanvasScaleMode::ScaleWithScreenSize,
                                                      {0, 1920},
                                                      0.5f,
                                                      {1080, 960},
                                                      1.0f}),
                         testing_support::CaseName());

TEST_F(RectLayout, TheSafeAreaFitterKeepsItsRectangleOnTheSafeArea) {
    RectTransform& canvas = MakeCanvas();
    auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaleMode::ConstantPixelSize);
    // At a scale of 2 the canvas is 400 x 300 units while the safe area is given in pixels, so a
    // fitter that left out the scale would miss the expected rectangles.
    scaler.SetScaleFactor(2);
    RectTransform& safe = MakeChild(canvas, "Safe");
    auto& fitter = safe.gameObject().AddComponent<SafeAreaFitter>();
    // Applied by hand so that the first check needs no frame. The later changes are picked up by
    // the fitter itself during a step.
    fitter.Apply();
    ExpectRect(safe.WorldRect(), 0, 0, 800, 600);
    // The area reaches from y = 40 to 540, which leaves 60 pixels free at the top of the 600.
    SafeArea::SetOverride(Rect{0, 40, 800, 500});  // a notch on top, a bar below
    Frames(1);
    ExpectRect(safe.WorldRect(), 0, 40, 800, 500);
    // Shows that the fitter goes back to the full screen, and also keeps the override, which is
    // not tied to this engine, from reaching later tests.
    SafeArea::ClearOverride();
    Frames(1);
    ExpectRect(safe.WorldRect(), 0, 0, 800, 600);
}

}  // namespace
