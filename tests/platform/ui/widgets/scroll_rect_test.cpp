#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/mask.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "platform/ui/widgets/slider.h"
#include "widget_test_support.h"

namespace {

using engine::Button;
using engine::RectTransform;
using engine::ScrollMovementType;
using engine::ScrollRect;
using engine::Slider;
using engine::Vec2;

// A 200 x 200 view at (100, 100) over a 200 x 600 content hung from its top: at the start the
// content's top meets the view's top (vertical position 1) and 400 units hide below.
class ScrollRectTest : public widget_test::WidgetFixture {
protected:
    void SetUp() override {
        scroll = &MakeWidget<ScrollRect>(canvas, "Scroll", 100, 100, 200, 200);
        scroll->gameObject().AddComponent<engine::RectMask2D>();
        content = &MakeRect(RectOf(*scroll), "Content", 0, 0, 200, 600);
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({0, 1});
        content->SetPivot({0, 1});
        content->SetAnchoredPosition({0, 0});
        scroll->SetContent(content);
        scroll->onValueChanged.AddListener([this](Vec2 v) { reported.push_back(v); });
        IdleFrame();
        reported.clear();
    }
    float Y() const { return content->anchoredPosition().y; }
    // Press at the view's centre and drag up by dy in steps of 20 px, without releasing.
    void DragUp(float dy) {
        Press({200, 200});
        for (float y = 20; y <= dy; y += 20)
            MoveTo({200, 200 + y});
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Vec2> reported;
};

TEST_F(ScrollRectTest, NormalizedPositionRoundTrips) {
    const float cases[][2] = {{1, 0}, {0, 400}, {0.25f, 300}, {0.5f, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        scroll->SetVerticalNormalizedPosition(c[0]);
        EXPECT_NEAR(Y(), c[1], 1e-3f);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c[0], 1e-5f);
    }
    // As wide as the view: nothing hidden, reads as lying against the left edge.
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
    scroll->SetNormalizedPosition({0.7f, 0.75f});
    EXPECT_NEAR(Y(), 100, 1e-3f);
    EXPECT_EQ(content->anchoredPosition().x, 0.0f);
}

TEST_F(ScrollRectTest, TheWheelOverTheViewScrollsItAndElsewhereNothing) {
    MoveTo({200, 200});
    Frame(engine::InputEvent::MouseWheel({0, -1}));  // towards the player: show what is below
    EXPECT_NEAR(Y(), engine::EventSystem::kPixelsPerWheelNotch, 1e-3f);
    Frame(engine::InputEvent::MouseWheel({0, 0.5f}));
    EXPECT_NEAR(Y(), engine::EventSystem::kPixelsPerWheelNotch * 0.5f, 1e-3f);
    MoveTo({600, 500});
    Frame(engine::InputEvent::MouseWheel({0, -3}));
    EXPECT_NEAR(Y(), engine::EventSystem::kPixelsPerWheelNotch * 0.5f, 1e-3f);
}

TEST_F(ScrollRectTest, DraggingMovesTheContentWithThePointer) {
    DragUp(100);
    EXPECT_TRUE(scroll->IsDragging());
    // The drag starts once past the threshold (the first 20 px step), then follows 1:1.
    EXPECT_NEAR(Y(), 80, 1e-3f);
    // Sideways the content is no wider than the view: it only stretches, less than the pointer.
    MoveTo({260, 300});
    EXPECT_NEAR(Y(), 80, 1e-3f);
    EXPECT_GT(content->anchoredPosition().x, 0.0f);
    EXPECT_LT(content->anchoredPosition().x, 30.0f);
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back().y, 1 - 80 / 400.0f, 1e-4f);
}

TEST_F(ScrollRectTest, InertiaCarriesAndSlowsTheContentAfterRelease) {
    DragUp(100);
    Release({200, 300});
    const float at_release = Y();
    const float v0 = scroll->velocity().y;
    EXPECT_GT(v0, 100);
    IdleFrame();
    const float v1 = scroll->velocity().y;
    EXPECT_GT(Y(), at_release);
    EXPECT_LT(v1, v0);
    // Per frame the velocity keeps decelerationRate^dt of itself.
    EXPECT_NEAR(v1 / v0, std::pow(0.135f, kFrame), 1e-3f);
    for (int i = 0; i < 600 && scroll->velocity().y != 0; ++i)
        IdleFrame();
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    const float resting = Y();
    reported.clear();
    IdleFrame();
    EXPECT_EQ(Y(), resting);
    EXPECT_TRUE(reported.empty());
}

TEST_F(ScrollRectTest, ElasticContentSpringsBackOverFrames) {
    content->SetAnchoredPosition({0, -100});  // pulled 100 below its top edge
    float previous = Y();
    for (int i = 0; i < 20; ++i) {
        IdleFrame();
        EXPECT_GE(Y(), previous);
        EXPECT_LE(Y(), 0.01f);
        previous = Y();
    }
    EXPECT_GT(Y(), -5);
    for (int i = 0; i < 60; ++i)
        IdleFrame();
    EXPECT_NEAR(Y(), 0, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 0.01f);
}

TEST_F(ScrollRectTest, ElasticDragPastTheEdgeResists) {
    // Dragging down from the top pulls the content out past its edge.
    Press({200, 200});
    for (float y = 20; y <= 120; y += 20)
        MoveTo({200, 200 - y});
    const float pulled = -Y();
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 100);  // the pointer went 100 past the start of the drag
    Release({200, 80});
    for (int i = 0; i < 120; ++i)
        IdleFrame();
    EXPECT_NEAR(Y(), 0, 0.5f);
}

TEST_F(ScrollRectTest, ClampedStopsAtTheEdges) {
    scroll->SetMovementType(ScrollMovementType::Clamped);
    Press({200, 200});
    for (float y = 20; y <= 120; y += 20)
        MoveTo({200, 200 - y});
    EXPECT_EQ(Y(), 0.0f);
    Release({200, 80});
    scroll->SetVelocity({0, 5000});
    for (int i = 0; i < 120; ++i)
        IdleFrame();
    EXPECT_NEAR(Y(), 400, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5f);
}

TEST_F(ScrollRectTest, UnrestrictedGoesPastTheEdge) {
    scroll->SetMovementType(ScrollMovementType::Unrestricted);
    scroll->SetVelocity({0, 5000});
    for (int i = 0; i < 120; ++i)
        IdleFrame();
    EXPECT_GT(Y(), 1000);
}

TEST_F(ScrollRectTest, WithoutInertiaReleaseStopsAtOnce) {
    scroll->SetInertia(false);
    DragUp(100);
    Release({200, 300});
    const float at_release = Y();
    IdleFrame();
    IdleFrame();
    EXPECT_EQ(Y(), at_release);
    EXPECT_EQ(scroll->velocity(), Vec2(0.0f));
}

TEST_F(ScrollRectTest, LockedAxisNeverMoves) {
    scroll->SetVertical(false);
    DragUp(100);
    EXPECT_EQ(Y(), 0.0f);
    content->SetSizeDelta({600, 600});
    scroll->SetHorizontal(true);
    scroll->Scroll({-50, 0});
    EXPECT_EQ(Y(), 0.0f);
    EXPECT_NEAR(content->anchoredPosition().x, -50, 1e-3f);
}

// A button in the list: a tap clicks it, a drag that starts on it scrolls the list instead.
TEST_F(ScrollRectTest, DragOnAButtonInsideScrollsWithoutClicking) {
    Button& button = MakeWidget<Button>(*content, "Row", 0, 400, 200, 100);
    int clicks = 0;
    button.onClick.AddListener([&clicks] { ++clicks; });
    IdleFrame();
    // The content's bottom is 400 below the view's, so the row spans y 100..200 on the screen.
    Click({200, 150});
    EXPECT_EQ(clicks, 1);
    Press({200, 150});
    for (float y = 20; y <= 60; y += 20)
        MoveTo({200, 150 + y});
    Release({200, 210});
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(Y(), 30);
    EXPECT_NE(button.currentSelectionState(), engine::SelectionState::Pressed);
}

TEST_F(ScrollRectTest, ASliderInsideKeepsItsDrags) {
    auto& slider = MakeWidget<Slider>(*content, "Slider", 0, 500, 200, 40);
    RectTransform& area = MakeRect(RectOf(slider), "Area", 0, 0, 200, 40);
    RectTransform& handle = MakeRect(area, "Handle", 0, 0, 10, 40);
    slider.SetHandleRect(&handle);
    IdleFrame();
    // The slider spans x 100..300 at y 200..240 on the screen.
    Press({110, 220});
    for (float x = 20; x <= 180; x += 40)
        MoveTo({110 + x, 220 + x});
    Release({290, 400});
    EXPECT_GT(slider.value(), 0.8f);
    EXPECT_EQ(Y(), 0.0f);
}

TEST_F(ScrollRectTest, DragsAreMeasuredInCanvasUnits) {
    auto& scaler = canvas.gameObject().AddComponent<engine::CanvasScaler>();
    scaler.SetUiScaleMode(engine::CanvasScaleMode::ConstantPixelSize);
    scaler.SetScaleFactor(2);
    // The view is now 400 x 400 pixels at (200, 200).
    Press({300, 300});
    for (float y = 20; y <= 100; y += 20)
        MoveTo({300, 300 + y});
    // 80 pixels after the drag began: 40 canvas units.
    EXPECT_NEAR(Y(), 40, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(), 200, 1e-3f);
}

TEST_F(ScrollRectTest, PressStopsTheMovement) {
    scroll->SetVelocity({0, 800});
    IdleFrame();
    Press({200, 200});
    EXPECT_EQ(scroll->velocity(), Vec2(0.0f));
}

}  // namespace
