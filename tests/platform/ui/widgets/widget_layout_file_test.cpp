// Widgets authored in a UI layout file: references between them, raw values settled when they
// wake, an authored click calling a widget method, and a mistake reported with its place.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/serialize/asset_database.h"
#include "platform/ui/ui_types.h"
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
#include "platform/ui/widgets/widget_types.h"
#include "support/log_capture.h"
#include "widget_test_support.h"

namespace {

using namespace engine;

// References are paths that start at the root object's name, and "component" picks one component
// at that path. Several values break their own limits on purpose: a slider value of 7.4 with whole
// numbers, option 5 of a two-entry list, text longer than its character limit and a column count
// of 0. "Diagonal" is the one value that cannot be read, and it must not stop the rest from
// loading.
constexpr const char* kLayout = R"({"object": {
  "name": "Screen",
  "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
  "children": [
    {"name": "Modes",
     "components": [
       {"type": "RectTransform"},
       {"type": "ToggleGroup", "fields": {"allowSwitchOff": false}},
       {"type": "VerticalLayoutGroup",
        "fields": {"padding": {"left": 4, "top": 6}, "spacing": 3, "childAlignment": "MiddleCenter",
                   "childForceExpandHeight": false}},
       {"type": "ContentSizeFitter", "fields": {"verticalFit": "PreferredSize"}}],
     "children": [
       {"name": "Free", "components": [
         {"type": "RectTransform"}, {"type": "Image"},
         {"type": "Toggle", "fields": {"isOn": false, "group": {"ref": "Screen/Modes"}}},
         {"type": "LayoutElement", "fields": {"preferredHeight": 40}}]},
       {"name": "Lanes", "components": [
         {"type": "RectTransform"}, {"type": "Image"},
         {"type": "Toggle", "fields": {"isOn": true, "group": {"ref": "Screen/Modes"},
                                       "toggleTransition": "None"}},
         {"type": "LayoutElement", "fields": {"preferredHeight": 40, "ignoreLayout": false}}]}
     ]},
    {"name": "Volume", "components": [
      {"type": "RectTransform"}, {"type": "Image"},
      {"type": "Slider", "fields": {"value": 7.4, "maxValue": 10, "wholeNumbers": true,
                                    "direction": "BottomToTop"}}]},
    {"name": "Quality", "components": [
      {"type": "RectTransform"}, {"type": "Image"},
      {"type": "Dropdown", "fields": {
        "options": [{"text": "Low"}, {"text": "High"}], "value": 5,
        "captionText": {"ref": "Screen/Quality/Label", "component": "Text"}}}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "Name", "components": [
      {"type": "RectTransform"}, {"type": "Image"},
      {"type": "TextInputField", "fields": {
        "text": "12345x", "characterLimit": 4, "contentType": "IntegerNumber",
        "textComponent": {"ref": "Screen/Name/Text"},
        "placeholder": {"ref": "Screen/Name/Hint", "component": "TextLabel"}}}],
     "children": [
       {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]},
       {"name": "Hint", "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]}]},
    {"name": "Reset", "components": [
      {"type": "RectTransform"}, {"type": "Image"},
      {"type": "Button", "fields": {
        "interactable": true,
        "colors": {"pressedColor": "#808080", "fadeDuration": 0},
        "onClick": [{"target": {"ref": "Screen/Modes/Free", "component": "Toggle"},
                     "method": "SetIsOn", "argument": true}]}}]},
    {"name": "List", "components": [
      {"type": "RectTransform"}, {"type": "Image"},
      {"type": "ScrollRect", "fields": {"content": {"ref": "Screen/List/Items"},
                                        "horizontal": false, "movementType": "Clamped",
                                        "decelerationRate": 0.5}}],
     "children": [{"name": "Items", "components": [
       {"type": "RectTransform"},
       {"type": "GridLayoutGroup", "fields": {"cellSize": [40, 40], "constraint": "FixedColumnCount",
                                              "constraintCount": 0, "startCorner": "LowerLeft"}}]}]},
    {"name": "Broken", "components": [
      {"type": "RectTransform"}, {"type": "Slider", "fields": {"direction": "Diagonal"}}]}
  ]}})";

class WidgetLayoutFile : public widget_test::WidgetFixture {
protected:
    void SetUp() override {
        // The layout names its components by string, so both sets of types have to be registered
        // before a test loads it.
        RegisterUiTypes();
        RegisterUiWidgetTypes();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        root_ = std::filesystem::temp_directory_path() /
                ("widget_layout_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "ui");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the database is created over the directory.
        std::ofstream(root_ / "ui" / "Settings.json") << kLayout;
        assets_ = std::make_unique<AssetDatabase>(root_.string());
        // Installs a plain pointer. The fixture keeps ownership and must uninstall it before the
        // database is destroyed.
        AssetDatabase::Install(assets_.get());
    }
    // The engine is torn down while the database is still installed. The pointer is then cleared,
    // because assets_ is destroyed with the fixture after this method and would otherwise leave it
    // dangling. The files go last.
    void TearDown() override {
        EngineFixture::TearDown();
        AssetDatabase::Install(nullptr);
        std::filesystem::remove_all(root_);
    }
    // The path is relative to root and leaves out its name: "Modes/Free" here is
    // "Screen/Modes/Free" in the layout. Returns null both when the path leads nowhere and when
    // the object lacks a T.
    template <class T>
    T* Find(GameObject& root, const char* path) {
        Transform* t = root.transform().Find(path);
        return t ? t->gameObject().GetComponent<T>() : nullptr;
    }

    std::filesystem::path root_;
    std::unique_ptr<AssetDatabase> assets_;
};

TEST_F(WidgetLayoutFile, AuthoredWidgetsWakeConsistent) {
    testing_support::LogCapture log;
    // The name is relative to the database's root and has no extension; it stands for
    // ui/Settings.json.
    GameObject* screen = LoadUiLayout("ui/Settings");
    ASSERT_NE(screen, nullptr);
    // Lets a frame run so that the layout has been computed before sizes are read.
    IdleFrame();
    // Exactly one mistake, named with its place.
    ASSERT_EQ(log.CountAt(LogLevel::Error), 1);
    for (const auto& e : log.Entries()) {
        if (e.level == LogLevel::Error) {
            // The message must name both the object and the field, so that an author can find the
            // mistake in a large layout.
            EXPECT_NE(e.message.find("Broken"), std::string::npos) << e.message;
            EXPECT_NE(e.message.find("direction"), std::string::npos) << e.message;
        }
    }

    auto* free = Find<Toggle>(*screen, "Modes/Free");
    auto* lanes = Find<Toggle>(*screen, "Modes/Lanes");
    ASSERT_TRUE(free && lanes);
    EXPECT_EQ(free->group(), Find<ToggleGroup>(*screen, "Modes"));
    // Both members refer to the group on their own parent, and both must have registered with it.
    EXPECT_EQ(Find<ToggleGroup>(*screen, "Modes")->ToggleCount(), 2u);
    EXPECT_FALSE(free->isOn());
    EXPECT_TRUE(lanes->isOn());
    EXPECT_EQ(lanes->toggleTransition(), ToggleTransition::None);

    auto* modes = Find<RectTransform>(*screen, "Modes");
    // Top padding, first row, spacing and second row add up to 89. The layout gives no bottom
    // padding, so none is counted.
    EXPECT_FLOAT_EQ(modes->rect().height, 6 + 40 + 3 + 40);

    auto* volume = Find<Slider>(*screen, "Volume");
    // In the file the value comes before maxValue and wholeNumbers. Clamping it on reading against
    // the default maximum of 1 would lose it; settled later against 10, 7.4 rounds to 7.
    EXPECT_FLOAT_EQ(volume->value(), 7);
    EXPECT_EQ(volume->direction(), SliderDirection::BottomToTop);

    auto* quality = Find<Dropdown>(*screen, "Quality");
    EXPECT_EQ(quality->value(), 1);  // 5 is past the two options
    // The caption must show the corrected choice: the index is held to the last option, 1, which
    // is "High".
    EXPECT_EQ(quality->captionText()->text(), "High");

    auto* name = Find<TextInputField>(*screen, "Name");
    // From "12345x" the limit of 4 characters leaves "1234". The text component must show the same
    // string, and since there is text, the placeholder is disabled.
    EXPECT_EQ(name->text(), "1234");
    EXPECT_EQ(name->textComponent()->text(), "1234");
    EXPECT_FALSE(name->placeholder()->enabled());

    auto* list = Find<ScrollRect>(*screen, "List");
    EXPECT_EQ(list->content(), Find<RectTransform>(*screen, "List/Items"));
    EXPECT_FALSE(list->horizontal());
    EXPECT_EQ(list->movementType(), ScrollMovementType::Clamped);
    // The authored 0 is raised to 1, so the grid has at least one column.
    EXPECT_EQ(Find<GridLayoutGroup>(*screen, "List/Items")->constraintCount(), 1);

    auto* reset = Find<Button>(*screen, "Reset");
    // A six-digit colour carries no alpha, so the expected alpha is 1.
    EXPECT_EQ(reset->colors().pressedColor,
              (Color{0x80 / 255.0f, 0x80 / 255.0f, 0x80 / 255.0f, 1}));
    EXPECT_TRUE(reset->onClick.HasAuthoredListeners());
}

TEST_F(WidgetLayoutFile, AnAuthoredClickCallsTheWidgetMethod) {
    GameObject* screen = LoadUiLayout("ui/Settings");
    ASSERT_NE(screen, nullptr);
    IdleFrame();
    auto* free = Find<Toggle>(*screen, "Modes/Free");
    auto* lanes = Find<Toggle>(*screen, "Modes/Lanes");
    // Invokes the event directly, without a pointer. The file's listener calls SetIsOn with true
    // on Free, and the group then turns Lanes off, so an authored call obeys the same group rule
    // as one made from code.
    Find<Button>(*screen, "Reset")->onClick.Invoke();
    EXPECT_TRUE(free->isOn());
    EXPECT_FALSE(lanes->isOn());
}

}  // namespace
