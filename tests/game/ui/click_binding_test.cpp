// Click bindings driven through the event system: clicks, press and release, submit, bubbling
// from a child graphic, the scene-object form, and the raycast-target and scene-object bindings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "game/ui/ui_click_binding.h"
#include "game/ui/ui_function_caller.h"
#include "game/ui/ui_target_bindings.h"
#include "game/ui/value_binding_types.h"
#include "platform/serialize/object_file.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets/widget_types.h"
#include "support/log_capture.h"

namespace ui_test {
namespace {

using com::kestrune::ui::ContextBase;
using com::kestrune::ui::ContextGetter;
using com::kestrune::ui::ContextSetter;
using com::kestrune::ui::IContext;
using com::kestrune::ui::UIBaseBinding;
using com::kestrune::ui::UIBindingMap;
using com::kestrune::ui::UIClickBinding;
using com::kestrune::ui::UIClickBindingSceneObject;
using com::kestrune::ui::UIRaycastTargetBinding;
using com::kestrune::ui::UISceneObjectBinding;
using engine::GameObject;

// Records what the bindings call, as readable strings in one vector, so a test can compare the
// order and the arguments together. The four methods differ in parameter type (nothing, bool,
// object pointer, int), because the tests check which events reach which shape.
class ButtonsContext : public ContextBase<ButtonsContext> {
public:
    std::vector<std::string> calls;
    // Starts true, so the button takes the pointer until a test writes false. The binding path
    // "Clickable" reaches this field without the leading underscore, and "Where" reaches _Where
    // the same way.
    ContextSetter<bool> _Clickable{true};
    ContextGetter<GameObject*> _Where;

    void Tapped() { calls.push_back("tapped"); }
    void Held(bool down) { calls.push_back(down ? "down" : "up"); }
    // A null object is recorded as "none", so a binding that passes nothing shows up as a failed
    // comparison instead of a crash.
    void Picked(GameObject* object) { calls.push_back(object ? object->name() : "none"); }
    void Scored(int points) { calls.push_back("scored " + std::to_string(points)); }

    // The method names given here are the ones the tests use as binding paths, so renaming a
    // string here means changing the matching path in the tests.
    static void Reflect(engine::TypeBuilder<ButtonsContext>& t) {
        t.Name("ButtonsContext").Namespace("ui_test").Base<IContext>();
        t.Field("_Clickable", &ButtonsContext::_Clickable);
        t.Field("_Where", &ButtonsContext::_Where);
        t.Method("Tapped", &ButtonsContext::Tapped).Method("Held", &ButtonsContext::Held);
        t.Method("Picked", &ButtonsContext::Picked).Method("Scored", &ButtonsContext::Scored);
    }
};

class ClickBindings : public UiFixture {
protected:
    // Runs after the member initialisers below, so the canvas already exists when the types are
    // registered, and before a test body creates or binds anything.
    void SetUp() override { com::kestrune::ui::RegisterValueBindingTypes(); }

    // A 100 x 100 button at (100, 100) with its own image, under the canvas.
    engine::RectTransform& MakeButton(const char* name) {
        engine::RectTransform& rect = MakeRect(canvas, name, 100, 100, 100, 100);
        // Keeps a pointer to the newest button's image; a second MakeButton call in the same test
        // would replace it. The raycast test relies on it.
        image = &rect.gameObject().AddComponent<engine::Image>();
        return rect;
    }
    // Sets the method path alone. Bindings that work through a property path are added directly in
    // their tests instead.
    template <class T>
    T& AddBinding(engine::RectTransform& rect, const std::string& method) {
        T& binding = rect.gameObject().AddComponent<T>();
        binding.methodBindingPath.bindingPath = method;
        return binding;
    }
    // Takes base pointers so that a test can bind different kinds together. The tests set paths
    // and authored fields before calling this, so the bindings are complete when the context grabs
    // them.
    void Bind(std::initializer_list<UIBaseBinding*> bindings) {
        std::vector<UIBaseBinding*> list(bindings);
        UIBindingMap::GrabBindings(&context, list);
    }

    engine::RectTransform& canvas = MakeCanvas();
    engine::Image* image = nullptr;
    ButtonsContext context;
};

// The button spans 100 to 200 on both axes, so (150, 150) hits it and (400, 400) misses. The press
// alone must leave the call list empty; the call comes with the release.
TEST_F(ClickBindings, AMethodTakingNothingIsCalledByClickAndSubmitOnly) {
    engine::RectTransform& button = MakeButton("Play");
    Bind({&AddBinding<UIClickBinding>(button, "Tapped")});
    Press({150, 150});
    EXPECT_TRUE(context.calls.empty());
    Release({150, 150});
    EXPECT_EQ(context.calls, std::vector<std::string>{"tapped"});

    // Released elsewhere: no click.
    Press({150, 150});
    Release({400, 400});
    EXPECT_EQ(context.calls.size(), 1u);

    // Submit goes to the selected object and needs no pointer position, so Return adds the second
    // "tapped".
    events->SetSelectedGameObject(&button.gameObject());
    Key(engine::Key::Return);
    EXPECT_EQ(context.calls, (std::vector<std::string>{"tapped", "tapped"}));
}

// The press passes true and the release passes false. That release also completes a click on the
// same button, yet the list stays at two entries, and the later Return adds none either.
TEST_F(ClickBindings, AMethodTakingABoolHearsPressAndReleaseButNotTheClick) {
    engine::RectTransform& button = MakeButton("Gas");
    Bind({&AddBinding<UIClickBinding>(button, "Held")});
    Press({150, 150});
    EXPECT_EQ(context.calls, std::vector<std::string>{"down"});
    Release({150, 150});
    EXPECT_EQ(context.calls, (std::vector<std::string>{"down", "up"}));
    events->SetSelectedGameObject(&button.gameObject());
    Key(engine::Key::Return);
    EXPECT_EQ(context.calls.size(), 2u);
}

// The icon has its own image, so it is what the pointer hits, while the binding sits on its
// parent. Comparing the whole vector also shows that the click arrives once and not twice.
TEST_F(ClickBindings, AClickOnAChildGraphicBubblesToTheBinding) {
    engine::RectTransform& button = MakeButton("Panel");
    engine::RectTransform& icon = MakeRect(button, "Icon", 10, 10, 30, 30);
    icon.gameObject().AddComponent<engine::Image>();
    Bind({&AddBinding<UIClickBinding>(button, "Tapped")});
    Click({120, 120});  // on the icon
    EXPECT_EQ(context.calls, std::vector<std::string>{"tapped"});
}

TEST_F(ClickBindings, TheSceneObjectFormPassesItsAuthoredObject) {
    engine::RectTransform& button = MakeButton("Car");
    auto& binding = AddBinding<UIClickBindingSceneObject>(button, "Picked");
    // The model has a different name from the button, so "Red car" proves that the authored object
    // was passed and not the object holding the binding.
    GameObject& model = GameObject::Create("Red car");
    binding._data = &model;
    Bind({&binding});
    Click({150, 150});
    EXPECT_EQ(context.calls, std::vector<std::string>{"Red car"});
}

TEST_F(ClickBindings, RaycastTargetSwitchesWhetherTheButtonTakesThePointer) {
    engine::RectTransform& button = MakeButton("Play");
    auto& click = AddBinding<UIClickBinding>(button, "Tapped");
    auto& target = button.gameObject().AddComponent<UIRaycastTargetBinding>();
    target._graphic = image;
    target.propertyBindingPath.bindingPath = "Clickable";
    Bind({&click, &target});
    // Written after binding, so the change has to travel through the holder to the image. With
    // raycastTarget off, the first click records nothing; after the write of true, the same click
    // gives the single "tapped".
    context._Clickable.Value(false);
    EXPECT_FALSE(image->raycastTarget());
    Click({150, 150});
    EXPECT_TRUE(context.calls.empty());
    context._Clickable.Value(true);
    Click({150, 150});
    EXPECT_EQ(context.calls, std::vector<std::string>{"tapped"});
}

// Data flows the other way here: the context reads _Where, and the binding answers with the object
// it is attached to. Nothing is assigned to the binding except its path.
TEST_F(ClickBindings, TheSceneObjectBindingHandsOutItsOwnObject) {
    engine::RectTransform& button = MakeButton("Slot");
    auto& binding = button.gameObject().AddComponent<UISceneObjectBinding>();
    binding.propertyBindingPath.bindingPath = "Where";
    Bind({&binding});
    EXPECT_EQ(context._Where.Value(), &button.gameObject());
}

// Scored takes an int, so the two int calls get through. The empty, bool, string and float calls
// are dropped without conversion: true does not become "scored 1", nor the text 7 "scored 7".
TEST_F(ClickBindings, TheFunctionCallerServesOnlyTheOverloadOfItsBoundShape) {
    engine::RectTransform& holder = MakeButton("Score");
    auto& caller = AddBinding<com::kestrune::ui::UIFunctionCaller>(holder, "Scored");
    Bind({&caller});
    caller.OnAction(5);
    caller.OnAnimationEventInt(6);
    caller.OnAction();
    caller.OnAction(true);
    // The explicit std::string matters, since a bare literal would convert to bool in preference
    // to a string.
    caller.OnAction(std::string("7"));
    caller.OnAnimationEventFloat(8.0f);
    EXPECT_EQ(context.calls, (std::vector<std::string>{"scored 5", "scored 6"}));
}

TEST_F(ClickBindings, AButtonsAuthoredClickReachesTheContextThroughAFunctionCaller) {
    // The layout names its components by type, so these types have to be registered before the
    // builder reads it.
    engine::RegisterUiTypes();
    engine::RegisterUiWidgetTypes();
    // Capturing starts before the build, so an error logged while creating objects or reading
    // fields fails the count check below.
    testing_support::LogCapture log;
    const char* layout = R"({"objects": [{"name": "Menu",
        "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
        "children": [{"name": "Play", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
             "pivot": [0, 0], "anchoredPosition": [300, 300], "sizeDelta": [100, 60]}},
            {"type": "Image"},
            {"type": "Button", "fields": {"onClick": [
                {"target": {"ref": "Menu/Play", "component": "UIFunctionCaller"},
                 "method": "OnAction"}]}},
            {"type": "UIFunctionCaller", "fields": {
                "methodBindingPath": {"bindingPath": "Tapped", "ignoreNamespaces": false}}}]}]}]})";
    engine::ObjectFileBuilder file("ui/Menu", nlohmann::json::parse(layout)["objects"],
                                   *engine.ActiveScene(), nullptr);
    // The Button's onClick refers to a UIFunctionCaller listed after it on the same object, so
    // creation comes first and the fields are read afterwards.
    file.CreateAll();
    file.ReadFields();
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
    GameObject* play = file.FindByPath("Menu/Play");
    ASSERT_NE(play, nullptr);
    Bind({play->GetComponent<com::kestrune::ui::UIFunctionCaller>()});
    IdleFrame();
    // The authored rect spans 300 to 400 across and 300 to 360 up, so this point lies inside it.
    // The click runs from the Button through OnAction to Tapped.
    Click({330, 330});
    EXPECT_EQ(context.calls, std::vector<std::string>{"tapped"});
}

}  // namespace
}  // namespace ui_test
