/*
 * Drives a Slider by simulated pointer input and by direct setter calls, then checks its value,
 * the notifications it sends and the anchors of its fill and handle. The fixture lays the slider
 * from x 100 to x 500, so a pointer at x stands for the fraction (x - 100) / 400 of the range. A
 * listener appends each notified value to a shared list, and the tests compare that list with the
 * value read back. Tests that change the range in their preparation clear the list before the step
 * they measure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ui/widgets/slider.h"
#include "widget_test_support.h"

namespace {

using engine::RectTransform;
using engine::Slider;
using engine::Vec2;

// A slider 400 x 40 at (100, 100); the fill and the handle areas span it, the handle is 20 wide.
class SliderTest : public widget_test::WidgetFixture {
protected:
    void SetUp() override {
        slider = &MakeWidget<Slider>(canvas, "Slider", 100, 100, 400, 40);
        RectTransform& area = Stretched(RectOf(*slider), "Handle Slide Area");
        handle = &MakeRect(area, "Handle", 0, 0, 20, 0);
        handle->SetPivot({0.5f, 0.5f});
        handle->SetAnchoredPosition({0, 0});
        handle->gameObject().AddComponent<engine::Image>();
        RectTransform& fill_area = Stretched(RectOf(*slider), "Fill Area");
        fill = &Stretched(fill_area, "Fill");
        slider->SetFillRect(fill);
        slider->SetHandleRect(handle);
        slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
        IdleFrame();
    }
    // Position and size are zero, so once the anchors open to the parent's corners the rectangle
    // matches the parent exactly and follows its size.
    RectTransform& Stretched(RectTransform& parent, const char* name) {
        RectTransform& r = MakeRect(parent, name, 0, 0, 0, 0);
        r.SetAnchorMin({0, 0});
        r.SetAnchorMax({1, 1});
        return r;
    }
    Slider* slider = nullptr;
    RectTransform* handle = nullptr;
    RectTransform* fill = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, ClickSetsTheValueUnderThePointer) {
    struct Case {
        engine::SliderDirection direction;
        float min, max;
        bool whole;
        float x;  // pointer x on the slider's 400 px
        float expected;
    };
    // The value is min + fraction * (max - min), and RightToLeft takes one minus the fraction: x
    // 100 is 100 / 400 = 0.25, which becomes 0.75 when reversed.
    const Case cases[] = {
        {engine::SliderDirection::LeftToRight, 0, 1, false, 100, 0.25f},
        {engine::SliderDirection::RightToLeft, 0, 1, false, 100, 0.75f},
        {engine::SliderDirection::LeftToRight, 0, 10, true, 148, 4},  // 3.7 rounds to 4
        {engine::SliderDirection::LeftToRight, -5, 5, false, 0, -5},
        {engine::SliderDirection::LeftToRight, 0, 1, false, 398, 0.995f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        slider->SetDirection(c.direction);
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        slider->SetValueWithoutNotify(c.min + (c.max - c.min) * 0.5f);
        // The same slider serves each case, and the range setters above can move the old value and
        // notify. Clearing here leaves just what the click sends.
        values.clear();
        // Away from the handle (at the middle), so the press sets the value.
        Click({100 + c.x, 120});
        EXPECT_NEAR(slider->value(), c.expected, 1e-4f);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_NEAR(values[0], c.expected, 1e-4f);
    }
}

TEST_F(SliderTest, DraggingFollowsThePointerAndClampsAtTheEnds) {
    Press({200, 120});
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    MoveTo({300, 120});
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
    // The drag goes on outside the slider: x 900 gives a fraction of 2 and is held at 1, x -50
    // gives -0.375 and is held at 0.
    MoveTo({900, 120});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    MoveTo({-50, 120});
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    Release({-50, 120});
    EXPECT_EQ(values.back(), 0.0f);
}

TEST_F(SliderTest, GrippingTheHandleKeepsItsOffset) {
    slider->SetValueWithoutNotify(0.5f);
    // The handle is centred at x 300; grip it 6 px right of its centre.
    Press({306, 120});
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_TRUE(values.empty());
    // The 6 px grip offset is taken off: (346 - 6 - 100) / 400 = 0.6. Without it the result would
    // be 0.615, outside the tolerance.
    MoveTo({346, 120});
    EXPECT_NEAR(slider->value(), 0.6f, 1e-4f);
}

TEST_F(SliderTest, ValuesAreClampedAndRoundedAndNotifiedOnlyOnChange) {
    slider->SetMaxValue(10);
    values.clear();
    slider->SetValue(20);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    // The value is already 10 after clamping 20, so neither this call nor the switch to whole
    // numbers adds an entry. The list ends up as 10, then 2.6 rounded to 3.
    slider->SetValue(10);
    slider->SetWholeNumbers(true);
    slider->SetValue(2.6f);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_EQ(values, (std::vector<float>{10, 3}));
    slider->SetValueWithoutNotify(7);
    EXPECT_FLOAT_EQ(slider->value(), 7);
    EXPECT_EQ(values.size(), 2u);
    // Narrowing the range moves the value and says so.
    slider->SetMaxValue(5);
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_EQ(values.back(), 5);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f);
}

TEST_F(SliderTest, FillAndHandleShowTheValue) {
    slider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.3f);
    EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.3f);
    EXPECT_NEAR(handle->WorldRect().Center().x, 100 + 0.3f * 400, 1e-3f);
    // Reversing the direction keeps the value but anchors the fill at the right end, so it covers
    // 1 - 0.3 = 0.7 up to 1.
    slider->SetDirection(engine::SliderDirection::RightToLeft);
    EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.7f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f);
}

TEST_F(SliderTest, NoDragWhenNotInteractable) {
    slider->SetInteractable(false);
    // On an interactable slider this click would give 0.25, so a value still at 0 shows that the
    // press was ignored.
    Click({200, 120});
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_TRUE(values.empty());
}

}  // namespace
