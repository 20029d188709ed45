// A busy settings-like screen run frame after frame: layout passes, selectables following the
// pointer, a scroll view gliding, a focused input field blinking its caret. Once warm, a frame
// allocates nothing.

#include <gtest/gtest.h>

#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/content_size_fitter.h"
#include "platform/ui/widgets/dropdown.h"
#include "platform/ui/widgets/grid_layout_group.h"
#include "platform/ui/widgets/input_field.h"
#include "platform/ui/widgets/layout_element.h"
#include "platform/ui/widgets/layout_group.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "platform/ui/widgets/slider.h"
#include "platform/ui/widgets/toggle.h"
#include "support/allocation_counter.h"
#include "widget_test_support.h"

namespace {

using namespace engine;

class WidgetFrameAllocation : public widget_test::WidgetFixture {};

// The screen is built once, each kind of round is repeated until warm, and then one more is
// measured. The checks after each window prove that the measured frames did real work, since an
// idle screen would pass the allocation check trivially.
TEST_F(WidgetFrameAllocation, SteadyFramesAllocateNothing) {
    RectTransform& column = MakeRect(canvas, "Column", 0, 0, 300, 600);
    auto& layout = column.gameObject().AddComponent<VerticalLayoutGroup>();
    layout.SetSpacing(4);
    layout.SetChildForceExpandHeight(false);
    int clicks = 0;
    for (int i = 0; i < 8; ++i) {
        Button& b = MakeWidget<Button>(column, "Button", 0, 0, 10, 10);
        // The preferred height overrides the 10 px rectangle. With the column's top at y 600, the
        // first button covers y 560 to 600, which is where the rounds click, at y 580.
        b.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(40);
        b.onClick.AddListener([&clicks] { ++clicks; });
        MakeLabel(RectOf(b), "Label").SetText("Button label");
    }
    auto& group = column.gameObject().AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i)
        MakeWidget<Toggle>(column, "Toggle", 0, 0, 10, 30).SetGroup(&group);
    MakeWidget<Slider>(column, "Slider", 0, 0, 10, 30);
    auto& dropdown = MakeWidget<Dropdown>(column, "Dropdown", 0, 0, 10, 30);
    dropdown.AddOptions(std::vector<std::string>{"One", "Two"});

    auto& field = MakeWidget<InputField>(canvas, "Field", 400, 500, 300, 50);
    field.SetTextComponent(&MakeLabel(RectOf(field), "Text"));
    field.SetText("typed");

    auto& scroll = MakeWidget<ScrollRect>(canvas, "Scroll", 400, 100, 300, 300);
    RectTransform& items = MakeRect(RectOf(scroll), "Items", 0, 0, 300, 300);
    items.SetAnchorMin({0, 1});
    items.SetAnchorMax({0, 1});
    items.SetPivot({0, 1});
    items.SetAnchoredPosition({0, 0});
    auto& grid = items.gameObject().AddComponent<GridLayoutGroup>();
    grid.SetCellSize({60, 60});
    grid.SetConstraint(GridConstraint::FixedColumnCount);
    grid.SetConstraintCount(4);
    // Forty cells in 4 columns make 10 rows of 60 px, so the content grows to 600 in a 300 px view
    // and can scroll by 300.
    items.gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(FitMode::PreferredSize);
    for (int i = 0; i < 40; ++i)
        MakeRect(items, "Cell", 0, 0, 10, 10).gameObject().AddComponent<Image>();
    scroll.SetContent(&items);
    // Does nothing itself, but gives the scroll notification a listener to call, so that path is
    // measured too.
    scroll.onValueChanged.AddListener([](Vec2) {});

    // Warm up: every path once (hover, press, drag, release; focus and caret blink).
    auto one_round = [&] {
        MoveTo({150, 580});
        Click({150, 580});
        Press({550, 200});
        for (float y = 0; y <= 200; y += 25)
            MoveTo({550, 200 + y});
        Release({550, 400});
        for (int i = 0; i < 60; ++i)
            IdleFrame();
    };
    // A press elsewhere ends an edit, so the focused field gets rounds of its own.
    auto focused_round = [&] {
        // Moves without pressing, so hovering is exercised while the field keeps its focus.
        for (int i = 0; i < 90; ++i)
            MoveTo({static_cast<float>(100 + i), 300});
    };
    one_round();
    // The first round drags the content from its top, while the second begins with it resting at
    // the end. The measured round starts from that same resting state.
    one_round();
    field.ActivateInputField();
    focused_round();
    focused_round();
    ASSERT_TRUE(field.isFocused());
    // The next round presses elsewhere, so the edit is ended here, outside the measured window.
    field.DeactivateInputField();
    const int clicks_before = clicks;

    // Takes its starting count on construction, so it must be declared after the warm-up.
    testing_support::AllocationWindow window;
    one_round();
    EXPECT_EQ(window.Allocations(), 0u);
    EXPECT_GT(clicks, clicks_before);
    EXPECT_GT(items.rect().height, 300);
    EXPECT_NEAR(items.anchoredPosition().y, 300, 0.5f);  // flung to the end, sprung back to it

    field.ActivateInputField();
    // Activating the field again may allocate, so one round passes before the second window opens.
    focused_round();
    testing_support::AllocationWindow focused_window;
    focused_round();
    EXPECT_EQ(focused_window.Allocations(), 0u);
    EXPECT_TRUE(field.isFocused());
}

}  // namespace
