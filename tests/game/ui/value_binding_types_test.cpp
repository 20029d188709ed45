// The value bindings are known to data files by their exact names, and their authored fields
// (enums by name, authored events, references) read from a layout.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/ui/ui_bind_text.h"
#include "game/ui/ui_visible_binding.h"
#include "game/ui/value_binding_types.h"
#include "platform/core/engine.h"
#include "platform/serialize/component_registry.h"
#include "platform/serialize/object_file.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets/widget_types.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace ui_test {
namespace {

using com::kestrune::ui::UIVisibleBinding;
using engine::GameObject;

class ValueBindingTypes : public testing_support::EngineFixture {
protected:
    // The layout below names RectTransform and Text beside the bindings, so the toolkit's own
    // types are registered along with the value bindings.
    void SetUp() override {
        engine::RegisterUiTypes();
        engine::RegisterUiWidgetTypes();
        com::kestrune::ui::RegisterValueBindingTypes();
    }
};

TEST_F(ValueBindingTypes, EveryBindingIsACreatableComponentByItsName) {
    // These spellings are what layouts refer to. Renaming a class breaks the files that name it,
    // so a change here means changing the data as well.
    const char* names[] = {
        "UIBindText",
        "UIVisibleBinding",
        "UIVisibleBindingSimple",
        "UIVisibleBindingConditional",
        "UIClickBinding",
        "UIClickBindingSceneObject",
        "UIToggleBinding",
        "UIToggleGroupBinder",
        "UISliderBinding",
        "UIDropDownBinding",
        "UITextPackageDropDownBinding",
        "UIInputFieldEndEditBinding",
        "UIInteractibleBinding",
        "UIRaycastTargetBinding",
        "UISceneObjectBinding",
        "UIFunctionCaller",
    };
    const engine::TypeInfo& base = engine::TypeOf<com::kestrune::ui::UIBaseBinding>();
    for (const char* name : names) {
        const engine::TypeInfo* type = engine::FindType(std::string("com.kestrune.ui.") + name);
        // Stops the test when the type is unknown, because the next check dereferences the
        // pointer.
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->IsA(base)) << name;
        // Being a known type is not enough: a layout can only create the component if a component
        // kind is registered for it too.
        EXPECT_NE(engine::FindComponentKind(*type), nullptr) << name;
    }
}

TEST_F(ValueBindingTypes, AuthoredFieldsReadFromALayout) {
    testing_support::LogCapture log;
    // The keys must match the field names letter for letter, including _applyVisiblityAndEvent as
    // it is spelt here. The event target names the object and the component, while _text names
    // only the object and leaves the component to be found from the field's type.
    const char* text = R"({"objects": [
        {"name": "Badge", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Stage", "components": [{"type": "UIVisibleBinding", "fields": {
            "propertyBindingPath": {"bindingPath": "Level", "ignoreNamespaces": true},
            "flagValue": 3, "_comparisonMode": "GreaterOrEqual", "_negate": true,
            "delayIn": 0.25, "_applyVisiblityAndEvent": true,
            "_onVisible": [{"target": {"ref": "Badge", "component": "Text"},
                            "method": "text", "argument": "shown"}]}},
          {"type": "UIBindText", "fields": {"_format": "{0:D3}", "_showZero": false,
                                            "_text": {"ref": "Badge"}}}]}]})";
    // The builder takes the array under "objects", not the whole document.
    engine::ObjectFileBuilder file("ui/Stage", nlohmann::json::parse(text)["objects"],
                                   *engine.ActiveScene(), nullptr);
    // Every object is created before any field is read, so a reference can be resolved wherever
    // its target stands in the layout.
    file.CreateAll();
    file.ReadFields();
    GameObject* stage = file.FindByPath("Stage");
    ASSERT_NE(stage, nullptr);
    auto* visible = stage->GetComponent<UIVisibleBinding>();
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->propertyBindingPath.bindingPath, "Level");
    EXPECT_TRUE(visible->propertyBindingPath.ignoreNamespaces);
    EXPECT_EQ(visible->flagValue, 3);
    EXPECT_EQ(visible->_comparisonMode, UIVisibleBinding::ComparisonMode::GreaterOrEqual);
    EXPECT_TRUE(visible->_negate);
    EXPECT_FLOAT_EQ(visible->delayIn, 0.25f);
    EXPECT_TRUE(visible->_applyVisiblityAndEvent);
    auto* label = stage->GetComponent<com::kestrune::ui::UIBindText>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->_format, "{0:D3}");
    EXPECT_FALSE(label->_showZero);
    // The reference gave only the name Badge, so the Text component on it must have been looked
    // up.
    EXPECT_EQ(label->_text.Get(), file.FindByPath("Badge")->GetComponent<engine::Text>());
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
    // Checked before the event is used, so a listener lost while reading shows up here and not as
    // a wrong text below.
    ASSERT_EQ(visible->_onVisible.AuthoredListenerCount(), 1u);

    // 2 is not >= 3, negated: visible, so the authored call sets the badge's text.
    visible->SetValueInt(2);
    // No frame is run in between, so the authored call must come at once, even though delayIn is
    // 0.25.
    EXPECT_EQ(file.FindByPath("Badge")->GetComponent<engine::Text>()->text(), "shown");
    EXPECT_TRUE(stage->activeSelf());
}

}  // namespace
}  // namespace ui_test
