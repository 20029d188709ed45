/*
 * Checks choosing from a drop-down on both of its kinds, each test being run once per kind. The
 * fixture builds a control with a caption and three options and records the values its change
 * event reports. A list opens in one of two ways: as plain rows when no template is set, or as a
 * copy of the template that AddTemplate builds. Tests open it by a click or with Show, find rows
 * by their place on the screen and then check value, caption and events together. Reopening for a
 * second pass relies on the list having been closed before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/widgets/dropdown.h"
#include "platform/ui/widgets/toggle.h"
#include "support/log_capture.h"
#include "widget_test_support.h"

namespace {

using engine::Dropdown;
using engine::DropdownBase;
using engine::RectTransform;
using engine::TextDropdown;
using engine::Vec2;

// Each test runs on both kinds: they share the behaviour and differ in their label type.
template <class D>
class DropdownTest : public widget_test::WidgetFixture {
protected:
    using Label = std::conditional_t<std::is_same_v<D, Dropdown>, engine::Text, engine::TextLabel>;

    // The control covers x 100 to 400 and y 400 to 450, so clicks at (250, 425) hit its centre.
    // The listener is added after the options, so filling them in cannot show up in the recorded
    // values.
    void SetUp() override {
        dropdown = &MakeWidget<D>(canvas, "Dropdown", 100, 400, 300, 50);
        caption = &MakeLabel<Label>(RectOf(*dropdown), "Label");
        dropdown->SetCaptionText(caption);
        dropdown->AddOptions(std::vector<std::string>{"Low", "Medium", "High"});
        dropdown->onValueChanged.AddListener([this](int v) { values.push_back(v); });
        IdleFrame();
    }
    // A template below the drop-down: Viewport / Content / Item (Toggle) / Item Label.
    void AddTemplate() {
        // An offset of -150 with a height of 150 puts the template's top edge on the control's
        // bottom edge.
        RectTransform& tmpl = MakeRect(RectOf(*dropdown), "Template", 0, -150, 300, 150);
        tmpl.gameObject().AddComponent<engine::Image>();
        RectTransform& viewport = MakeRect(tmpl, "Viewport", 0, 0, 300, 150);
        // The content is 40 high at 110, so its top meets the viewport's top at 150 and the first
        // row starts there.
        RectTransform& content = MakeRect(viewport, "Content", 0, 110, 300, 40);
        RectTransform& item = MakeRect(content, "Item", 0, 0, 300, 40);
        item.gameObject().AddComponent<engine::Image>();
        item.gameObject().AddComponent<engine::Toggle>();
        auto& label = MakeLabel<Label>(item, "Item Label");
        dropdown->SetItemText(&label);
        dropdown->SetTemplate(&tmpl);
        // Hidden last, once the item and its label are in place and registered with the drop-down.
        tmpl.gameObject().SetActive(false);
    }
    // The screen centre of the i-th item of the open list.
    Vec2 ItemCentre(int i) {
        const auto& items = dropdown->ListItems();
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns one.
        EXPECT_LT(static_cast<std::size_t>(i), items.size());
        return CentreOf(*items[static_cast<std::size_t>(i)].Get());
    }
    std::string ItemText(int i) {
        auto* toggle = dropdown->ListItems()[static_cast<std::size_t>(i)].Get();
        // The template keyword is required, since the type of toggle depends on the fixture's
        // parameter.
        return toggle->gameObject().template GetComponentInChildren<Label>()->text();
    }

    D* dropdown = nullptr;
    Label* caption = nullptr;
    std::vector<int> values;
};

using Kinds = testing::Types<Dropdown, TextDropdown>;
// Instantiates the tests below once per kind. Members are reached through this-> because the base
// class depends on the type parameter.
TYPED_TEST_SUITE(DropdownTest, Kinds);

TYPED_TEST(DropdownTest, CaptionShowsTheChosenOption) {
    EXPECT_EQ(this->dropdown->value(), 0);
    EXPECT_EQ(this->caption->text(), "Low");
    this->dropdown->SetValue(2);
    EXPECT_EQ(this->caption->text(), "High");
    // The quiet setter still refreshes the caption but raises no event, so only the 2 is recorded.
    this->dropdown->SetValueWithoutNotify(1);
    EXPECT_EQ(this->caption->text(), "Medium");
    EXPECT_EQ(this->values, std::vector<int>{2});
}

// With three options the valid values are 0 to 2, so 7 becomes 2 and -3 becomes 0, and the event
// reports the corrected value. Without options the value stays 0, so setting 1 changes nothing and
// raises no event.
TYPED_TEST(DropdownTest, ValuesOutsideTheOptionsAreKeptInside) {
    this->dropdown->SetValue(7);
    EXPECT_EQ(this->dropdown->value(), 2);
    this->dropdown->SetValue(-3);
    EXPECT_EQ(this->dropdown->value(), 0);
    this->dropdown->ClearOptions();
    EXPECT_EQ(this->dropdown->value(), 0);
    EXPECT_EQ(this->caption->text(), "");
    this->dropdown->SetValue(1);
    EXPECT_EQ(this->dropdown->value(), 0);
    EXPECT_EQ(this->values, (std::vector<int>{2, 0}));
}

TYPED_TEST(DropdownTest, PlainListOpensChoosesAndCloses) {
    // No template has been set, so the drop-down builds its own rows.
    this->Click({250, 425});
    ASSERT_TRUE(this->dropdown->IsExpanded());
    ASSERT_EQ(this->dropdown->ListItems().size(), 3u);
    EXPECT_EQ(this->ItemText(1), "Medium");
    // Rows stack downwards below the drop-down.
    EXPECT_GT(this->ItemCentre(0).y, this->ItemCentre(1).y);
    EXPECT_LT(this->ItemCentre(0).y, 400);
    this->Click(this->ItemCentre(2));
    EXPECT_FALSE(this->dropdown->IsExpanded());
    EXPECT_EQ(this->dropdown->value(), 2);
    EXPECT_EQ(this->caption->text(), "High");
    EXPECT_EQ(this->values, std::vector<int>{2});
    // The drop-down counts as closed right after the click, while the list object is looked for
    // only after one more frame.
    this->IdleFrame();
    EXPECT_EQ(this->engine.FindGameObject("Dropdown List"), nullptr);
}

TYPED_TEST(DropdownTest, TemplateListShowsEveryOptionWithTheChosenOneOn) {
    this->AddTemplate();
    // Chosen quietly, so the only value recorded by the end is the 0 picked from the list.
    this->dropdown->SetValueWithoutNotify(1);
    this->Click({250, 425});
    ASSERT_TRUE(this->dropdown->IsExpanded());
    const auto& items = this->dropdown->ListItems();
    ASSERT_EQ(items.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(items[static_cast<std::size_t>(i)]->isOn(), i == 1);
    EXPECT_EQ(this->ItemText(0), "Low");
    EXPECT_EQ(this->ItemText(2), "High");
    // Rows are spaced by the height of the template's item, 40.
    EXPECT_NEAR(this->ItemCentre(0).y - this->ItemCentre(1).y, 40, 1e-3f);
    // The template itself stays hidden; the list is a copy on top.
    EXPECT_FALSE(this->dropdown->templateRect()->gameObject().activeSelf());
    this->Click(this->ItemCentre(0));
    EXPECT_EQ(this->dropdown->value(), 0);
    EXPECT_FALSE(this->dropdown->IsExpanded());
    EXPECT_EQ(this->values, std::vector<int>{0});
}

// The first option is already chosen, so picking it is no change and must not be reported as one.
TYPED_TEST(DropdownTest, ChoosingTheSameOptionClosesWithoutAnEvent) {
    this->Click({250, 425});
    this->Click(this->ItemCentre(0));
    EXPECT_FALSE(this->dropdown->IsExpanded());
    EXPECT_TRUE(this->values.empty());
}

TYPED_TEST(DropdownTest, AClickOutsideClosesWithoutChoosing) {
    this->Click({250, 425});
    ASSERT_TRUE(this->dropdown->IsExpanded());
    // This point lies on neither the control nor its list, so the click may close the list but
    // must not choose anything.
    this->Click({700, 50});
    EXPECT_FALSE(this->dropdown->IsExpanded());
    EXPECT_EQ(this->dropdown->value(), 0);
    EXPECT_TRUE(this->values.empty());
}

TYPED_TEST(DropdownTest, TemplateWithoutItemIsRefused) {
    testing_support::LogCapture log;
    // A bare rectangle with no toggle inside, so there is nothing to copy for each option.
    RectTransform& tmpl =
        this->MakeRect(this->RectOf(*this->dropdown), "Template", 0, -150, 300, 150);
    this->dropdown->SetTemplate(&tmpl);
    this->dropdown->Show();
    EXPECT_FALSE(this->dropdown->IsExpanded());
    // Setting the template and showing the list together give one error, not one each.
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 1);
    this->IdleFrame();
    // A refused list must not leave its Blocker object behind on the canvas.
    EXPECT_EQ(this->engine.FindGameObject("Blocker"), nullptr);
}

TYPED_TEST(DropdownTest, NearTheBottomTheListOpensAbove) {
    // The plain list has to come first, because the template stays set once it has been added.
    for (bool with_template : {false, true}) {
        SCOPED_TRACE(with_template);
        if (with_template)
            this->AddTemplate();
        // Only 20 units remain below the control, while the list needs 150 either way: three rows
        // of 50, or the template's height.
        this->RectOf(*this->dropdown).SetAnchoredPosition({100, 20});
        this->dropdown->Show();
        ASSERT_TRUE(this->dropdown->IsExpanded());
        // Every row above the drop-down's top edge (20 + 50), none below the screen.
        for (int i = 0; i < 3; ++i)
            EXPECT_GT(this->ItemCentre(i).y, 70);
        this->Click(this->ItemCentre(1));
        EXPECT_EQ(this->dropdown->value(), 1);
        // Back to the first option without an event, so that choosing the second is a real change
        // in the next pass too.
        this->dropdown->SetValueWithoutNotify(0);
    }
}

// On a canvas drawn at twice the size, the list still lines up with the control on the screen.
TYPED_TEST(DropdownTest, ListFollowsTheCanvasScale) {
    // Each pass adds its own scaler and removes it at the end, so the second starts again from an
    // unscaled canvas.
    for (bool with_template : {false, true}) {
        SCOPED_TRACE(with_template);
        auto& scaler = this->canvas.gameObject().template AddComponent<engine::CanvasScaler>();
        scaler.SetUiScaleMode(engine::CanvasScaleMode::ConstantPixelSize);
        scaler.SetScaleFactor(2);
        if (with_template)
            this->AddTemplate();
        // 300 x 50 canvas units at (50, 150): 600 x 100 pixels at (100, 300) on the screen.
        auto& rect = this->RectOf(*this->dropdown);
        rect.SetAnchoredPosition({50, 150});
        // Confirms the doubling itself, 150 x 2 = 300, before the list is judged against it.
        ASSERT_NEAR(rect.WorldRect().y, 300, 1e-3f);
        this->dropdown->Show();
        ASSERT_TRUE(this->dropdown->IsExpanded());
        // Row heights double with the canvas: the template's item gives 40 x 2 = 80, and a plain
        // row takes the control's 50 x 2 = 100.
        const float row = with_template ? 80.0f : 100.0f;  // the item's or the control's height
        EXPECT_LT(this->ItemCentre(0).y, 300);
        EXPECT_NEAR(this->ItemCentre(0).y - this->ItemCentre(1).y, row, 1e-3f);
        // The control spans 100 to 700 on the screen, so its centre, and that of each row, is at
        // 400.
        EXPECT_NEAR(this->ItemCentre(0).x, 400, 1e-3f);
        // The list is closed and a frame run before the scaler goes, so no list built at the
        // doubled size is left for the next pass.
        this->dropdown->Hide();
        this->IdleFrame();
        this->engine.DestroyImmediate(scaler);
    }
}

// The click lands on the control as in the other tests, so only the switched-off interaction can
// keep the list shut.
TYPED_TEST(DropdownTest, NotInteractableDoesNotOpen) {
    this->dropdown->SetInteractable(false);
    this->Click({250, 425});
    EXPECT_FALSE(this->dropdown->IsExpanded());
}

TYPED_TEST(DropdownTest, DisablingClosesTheList) {
    this->dropdown->Show();
    ASSERT_TRUE(this->dropdown->IsExpanded());
    // Checked with no frame in between: deactivating the object has to close the list within the
    // call.
    this->dropdown->gameObject().SetActive(false);
    EXPECT_FALSE(this->dropdown->IsExpanded());
}

}  // namespace
