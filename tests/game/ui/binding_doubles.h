/*
 * Supplies the components and contexts that the binding tests plug together, plus helpers to
 * build, bind and inspect them. A test creates a component with one of the Make helpers, which
 * fills in one path, and then passes it with a context to Grab, which hands both to
 * UIBindingMap::GrabBindings. From there values travel from the context's holders into properties
 * marked bindable, and user actions travel back through InvokeCallback to a context method. The
 * Reflect functions tie the two sides together by registering members under a name, with markers
 * on the bindable ones, so a new member has to be added there before it can be bound by name.
 */
#pragma once

// Stand-ins for the UI toolkit's binding components and for screen contexts, registered for
// reflection like the real ones. Each binding double records what reached it.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ui/abstract_ui_binding_list.h"
#include "game/ui/binding_map.h"
#include "game/ui/context.h"
#include "game/ui/context_list.h"
#include "game/ui/context_property.h"
#include "game/ui/ui_base_binding.h"
#include "game/ui/ui_binding.h"
#include "platform/core/game_object.h"
#include "support/log_capture.h"

namespace ui_test {

using com::kestrune::ui::ContextBase;
using com::kestrune::ui::ContextGetter;
using com::kestrune::ui::ContextList;
using com::kestrune::ui::ContextListContainer;
using com::kestrune::ui::ContextProperty;
using com::kestrune::ui::ContextSetter;
using com::kestrune::ui::ContextSetterGetter;
using com::kestrune::ui::IContext;
using com::kestrune::ui::UIBaseBinding;
using com::kestrune::ui::UIBindableListAttribute;
using com::kestrune::ui::UIBindableMethodAttribute;
using com::kestrune::ui::UIBindablePropertyAttribute;
using com::kestrune::ui::UIBinding;

// ---- Binding components ----------------------------------------------------------------------

// A text label: shows strings and integers, and reads its text back.
class TextBinding : public UIBaseBinding {
public:
    std::string text;
    std::vector<std::string> writes;  // every text shown, in order
    int setups = 0;
    int cleanups = 0;
    // Once a value is shown before the first Setup this stays true, so a later Setup cannot hide
    // the wrong order.
    bool valueBeforeSetup = false;
    // Optional hook, called inside Cleanup after the count is raised; it lets a test look at the
    // state of the bindings at that moment.
    std::function<void()> onCleanup;

    void Setup() override { ++setups; }
    void Cleanup() override {
        ++cleanups;
        if (onCleanup)
            onCleanup();
    }

    std::string StringValue() const { return text; }
    void SetStringValue(const std::string& value) { Show(value); }
    // Empty text reads as 0. Other text has to start with a number, since std::stoi throws on text
    // such as "Drift".
    int IntValue() const { return text.empty() ? 0 : std::stoi(text); }
    void SetIntValue(int value) { Show(std::to_string(value)); }

    // One label takes two value types: a string holder goes to StringValue, an int holder to
    // IntValue, where 120 is shown as "120". A float holder finds no property here.
    static void Reflect(engine::TypeBuilder<TextBinding>& t) {
        t.Name("TextBinding").Namespace("ui_test").Base<UIBaseBinding>();
        t.Property("StringValue", &TextBinding::StringValue, &TextBinding::SetStringValue)
            .Marker<UIBindablePropertyAttribute>();
        t.Property("IntValue", &TextBinding::IntValue, &TextBinding::SetIntValue)
            .Marker<UIBindablePropertyAttribute>();
    }

private:
    // Both setters end here, so writes keeps one common order for strings and integers. A repeated
    // value is recorded again, not merged.
    void Show(const std::string& value) {
        if (setups == 0)
            valueBeforeSetup = true;
        text = value;
        writes.push_back(value);
    }
};

// Two labels of the same value type: both bindable, both receive every write.
class TitleBinding : public UIBaseBinding {
public:
    std::string title;
    std::string subtitle;

    void SetTitle(const std::string& v) { title = v; }
    void SetSubtitle(const std::string& v) { subtitle = v; }

    static void Reflect(engine::TypeBuilder<TitleBinding>& t) {
        t.Name("TitleBinding").Namespace("ui_test").Base<UIBaseBinding>();
        // No getter is registered for either property, so they take values but cannot be read back
        // through reflection.
        t.WriteOnlyProperty("Title", &TitleBinding::SetTitle).Marker<UIBindablePropertyAttribute>();
        t.WriteOnlyProperty("Subtitle", &TitleBinding::SetSubtitle)
            .Marker<UIBindablePropertyAttribute>();
    }
};

// A button: a click calls a context method taking nothing, press and release one taking a bool.
class ClickBinding : public UIBaseBinding {
public:
    // The bodies are empty because binding needs just the signatures: a context method is accepted
    // if its parameters match () or (bool). InvokeCallback then calls the context's method, not
    // these.
    void OnClick() {}
    void OnPressed(bool) {}

    void Click() { InvokeCallback(); }
    void Press(bool down) { InvokeCallback(down); }

    static void Reflect(engine::TypeBuilder<ClickBinding>& t) {
        t.Name("ClickBinding").Namespace("ui_test").Base<UIBaseBinding>();
        t.Method("OnClick", &ClickBinding::OnClick).Marker<UIBindableMethodAttribute>();
        t.Method("OnPressed", &ClickBinding::OnPressed).Marker<UIBindableMethodAttribute>();
    }
};

// A slider: shows and reads back a float, and reports moves through a method taking a float.
class SliderBinding : public UIBaseBinding {
public:
    float value = 0;

    float Value() const { return value; }
    void SetValue(float v) { value = v; }
    // Sets (float) as the one shape this slider can report, so a context method taking an int is
    // refused.
    void OnValueChanged(float) {}

    // The user drags the slider.
    void Move(float v) {
        // Stored before reporting, so code that reads the slider during the callback sees the new
        // position.
        value = v;
        InvokeCallback(v);
    }

    static void Reflect(engine::TypeBuilder<SliderBinding>& t) {
        t.Name("SliderBinding").Namespace("ui_test").Base<UIBaseBinding>();
        t.Property("Value", &SliderBinding::Value, &SliderBinding::SetValue)
            .Marker<UIBindablePropertyAttribute>();
        t.Method("OnValueChanged", &SliderBinding::OnValueChanged)
            .Marker<UIBindableMethodAttribute>();
    }
};

// A toggle with an id: reports (id, value).
class ToggleBinding : public UIBaseBinding {
public:
    std::string id = "toggle";
    void OnChanged(bool) {}
    void OnChangedWithID(std::string, bool) {}

    void Change(bool value) {
        // Both shapes are sent on each change, and the one that fits the bound method goes
        // through. With a (string, bool) method bound, this first call does nothing, so the
        // context hears of the change once.
        InvokeCallback(value);
        InvokeCallback(id, value);
    }

    static void Reflect(engine::TypeBuilder<ToggleBinding>& t) {
        t.Name("ToggleBinding").Namespace("ui_test").Base<UIBaseBinding>();
        t.Method("OnChanged", &ToggleBinding::OnChanged).Marker<UIBindableMethodAttribute>();
        t.Method("OnChangedWithID", &ToggleBinding::OnChangedWithID)
            .Marker<UIBindableMethodAttribute>();
    }
};

// A component whose bindable method returns a value.
class CountingBinding : public UIBaseBinding {
public:
    void Fire() { InvokeCallback(); }
    // Returns void and takes nothing. It sets the shape () that Counted also has, so what gets
    // tested is the return value of the context's method.
    void Poll() {}

    static void Reflect(engine::TypeBuilder<CountingBinding>& t) {
        t.Name("CountingBinding").Namespace("ui_test").Base<UIBaseBinding>();
        t.Method("Poll", &CountingBinding::Poll).Marker<UIBindableMethodAttribute>();
    }
};

// ---- List bindings ---------------------------------------------------------------------------

// A list binding that makes no objects: the tests below look only at the codes it receives.
class CodeOnlyList : public com::kestrune::ui::AbstractUIBindingList {
public:
    com::kestrune::ui::UIListItem* CreateListItemInstance(IContext*) override { return nullptr; }
    engine::GameObject* CreateSceneObjectInstance(IContext*) override { return nullptr; }
    bool UseListItem() const override { return false; }

    // No Apply is marked here; each derived list registers its own with the list marker and names
    // CodeOnlyList as its base, which links it to AbstractUIBindingList.
    static void Reflect(engine::TypeBuilder<CodeOnlyList>& t) {
        t.Name("CodeOnlyList")
            .Namespace("ui_test")
            .Base<com::kestrune::ui::AbstractUIBindingList>();
    }
};

// Records the change codes it receives.
class ListRecorder : public CodeOnlyList {
public:
    // The item is a borrowed pointer that tests compare by address, so its context has to outlive
    // any read through it.
    struct Change {
        int code;
        IContext* item;
        int countAtDispatch;  // the list's count when the change arrived
    };
    std::vector<Change> changes;
    // Reads the watched list's count when a change arrives.
    std::function<int()> countOfList;

    // Without countOfList the count is stored as -1, which no real list can have, so a missing
    // reader is not mistaken for an empty list.
    void Apply(int state, IContext* context) {
        changes.push_back({state, context, countOfList ? countOfList() : -1});
    }

    static void Reflect(engine::TypeBuilder<ListRecorder>& t) {
        t.Name("ListRecorder").Namespace("ui_test").Base<CodeOnlyList>();
        t.Method("Apply", &ListRecorder::Apply).Marker<UIBindableListAttribute>();
    }
};

// A list method returning a value: the callback cannot be made.
class ReturningListBinding : public CodeOnlyList {
public:
    // Takes the same parameters as ListRecorder::Apply, so the int return type alone makes the
    // binding fail.
    int Apply(int, IContext*) { return 0; }

    static void Reflect(engine::TypeBuilder<ReturningListBinding>& t) {
        t.Name("ReturningListBinding").Namespace("ui_test").Base<CodeOnlyList>();
        t.Method("Apply", &ReturningListBinding::Apply).Marker<UIBindableListAttribute>();
    }
};

// The list marker on a component that is not a list binding is not looked at.
class NotAListBinding : public UIBaseBinding {
public:
    // Has the signature and marker of ListRecorder::Apply; what differs is the base class,
    // UIBaseBinding instead of a list binding.
    void Apply(int, IContext*) {}

    static void Reflect(engine::TypeBuilder<NotAListBinding>& t) {
        t.Name("NotAListBinding").Namespace("ui_test").Base<UIBaseBinding>();
        t.Method("Apply", &NotAListBinding::Apply).Marker<UIBindableListAttribute>();
    }
};

// ---- Contexts --------------------------------------------------------------------------------

class ItemContext : public ContextBase<ItemContext> {
public:
    explicit ItemContext(std::string name = {}) : _Name(std::move(name)) {}
    ContextSetter<std::string> _Name;

    static void Reflect(engine::TypeBuilder<ItemContext>& t) {
        t.Name("ItemContext").Namespace("ui_test").Base<IContext>();
        t.Field("_Name", &ItemContext::_Name);
    }
};

class MainMenuContext : public ContextBase<MainMenuContext> {
public:
    // Tests rely on these starting values: right after Grab, a label bound to CurrentCoin expects
    // "120" and one bound to Title expects "Drift".
    ContextSetter<int> _CurrentCoin{120};
    ContextSetter<std::string> _Title{"Drift"};
    ContextSetterGetter<float> _Volume{0.5f};
    ContextGetter<std::string> _PlayerName;
    ContextListContainer<ItemContext> _Cars;
    int settingsPressed = 0;
    int garagePressed = 0;
    std::vector<int> volumeMoves;

    void SettingsPressed() { ++settingsPressed; }
    void GaragePressed() { ++garagePressed; }
    void VolumeChanged(int v) { volumeMoves.push_back(v); }

    static void Reflect(engine::TypeBuilder<MainMenuContext>& t) {
        t.Name("MainMenuContext").Namespace("ui_test").Base<IContext>();
        // Fields are registered with their leading underscore, while the tests bind with paths
        // such as "CurrentCoin", which finds "_CurrentCoin".
        t.Field("_CurrentCoin", &MainMenuContext::_CurrentCoin);
        t.Field("_Title", &MainMenuContext::_Title);
        t.Field("_Volume", &MainMenuContext::_Volume);
        t.Field("_PlayerName", &MainMenuContext::_PlayerName);
        t.Field("_Cars", &MainMenuContext::_Cars);
        t.Method("SettingsPressed", &MainMenuContext::SettingsPressed);
        t.Method("GaragePressed", &MainMenuContext::GaragePressed);
        t.Method("VolumeChanged", &MainMenuContext::VolumeChanged);
    }
};

class GameContext : public ContextBase<GameContext> {
public:
    // Shares its name with the holder in MainMenuContext but starts at 7 instead of 120, so one
    // path works on both screens and the value shown tells them apart.
    ContextSetter<int> _CurrentCoin{7};
    ContextSetter<int> _CurrentScore{0};

    // Registers no methods, so a method path cannot bind to this context. The test that reuses a
    // click binding for a context lacking its method depends on that.
    static void Reflect(engine::TypeBuilder<GameContext>& t) {
        t.Name("GameContext").Namespace("ui_test").Base<IContext>();
        t.Field("_CurrentCoin", &GameContext::_CurrentCoin);
        t.Field("_CurrentScore", &GameContext::_CurrentScore);
    }
};

// The controller of the test screens: creates its contexts when it is created, as the game's
// menu state machine does.
class TestController : public UIBinding {
public:
    TestController() = default;
    // The unique_ptr members cannot be copied, so a defaulted copy constructor would be deleted.
    // This one copies the base and leaves both contexts null until the copy's own Awake runs.
    TestController(const TestController& other) : UIBinding(other) {}

    std::unique_ptr<MainMenuContext> mainMenu;
    std::unique_ptr<GameContext> game;

    // Each run replaces both contexts and destroys those held before, so pointers taken from
    // MainMenu() or Game() do not survive a second Awake.
    void Awake() override {
        mainMenu = std::make_unique<MainMenuContext>();
        game = std::make_unique<GameContext>();
    }

    // Both getters lend a pointer that is null before Awake; the controller keeps ownership.
    MainMenuContext* MainMenu() const { return mainMenu.get(); }
    GameContext* Game() const { return game.get(); }

    static void Reflect(engine::TypeBuilder<TestController>& t) {
        t.Name("TestController").Namespace("ui_test").Base<UIBinding>();
        t.ReadOnlyProperty("MainMenu", &TestController::MainMenu);
        // Registered as "GameContext" although the getter is called Game, so a lookup by name has
        // to use the registered one.
        t.ReadOnlyProperty("GameContext", &TestController::Game);
    }
};

// ---- Helpers ---------------------------------------------------------------------------------

// A binding component of type T on a new object; inactive objects get no Awake (no setup).
template <class T>
T& MakeBinding(const std::string& path = {}, bool active = true) {
    engine::GameObject& object = engine::GameObject::Create("binding");
    // Has to come before AddComponent: on an active object the new component would get its Awake,
    // and with it its setup, before it could be switched off.
    if (!active)
        object.SetActive(false);
    T& binding = object.AddComponent<T>();
    // Set after AddComponent, so on an active object Setup can already have run while the path was
    // still empty.
    binding.propertyBindingPath.bindingPath = path;
    return binding;
}

// Leaves the list and property paths empty. bindingPath() takes the first non-empty of list,
// property and method, so a property path set here would hide the method's.
template <class T>
T& MakeMethodBinding(const std::string& path) {
    T& binding = MakeBinding<T>();
    binding.methodBindingPath.bindingPath = path;
    return binding;
}

// The list path comes first in that order, so it would win even if another path were set later.
template <class T>
T& MakeListBinding(const std::string& path) {
    T& binding = MakeBinding<T>();
    binding.listBindingPath.bindingPath = path;
    return binding;
}

// The braced list is copied, in the given order, into a named vector for GrabBindings. The
// components are borrowed, not owned.
inline void Grab(IContext* context, std::initializer_list<UIBaseBinding*> comps) {
    std::vector<UIBaseBinding*> list(comps);
    com::kestrune::ui::UIBindingMap::GrabBindings(context, list);
}

// Searching with rfind from position 0 can match just at index 0, which makes this a starts-with
// test: the same words later in a message do not count. An empty prefix fits any message of the
// given level.
inline bool HasMessageStartingWith(const testing_support::LogCapture& log, engine::LogLevel level,
                                   const std::string& prefix) {
    for (const auto& e : log.Entries()) {
        if (e.level == level && e.message.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

// Compares the whole text and ignores the level, so the same message logged once as a warning and
// once as an error counts as 2.
inline int CountMessages(const testing_support::LogCapture& log, const std::string& message) {
    int n = 0;
    for (const auto& e : log.Entries())
        n += e.message == message ? 1 : 0;
    return n;
}

}  // namespace ui_test
