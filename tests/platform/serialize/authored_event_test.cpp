/*
 * Builds objects from JSON layouts, raises the events on them and compares what the components
 * wrote to a journal. A layout goes through ObjectFileBuilder, which creates the objects and then
 * reads their fields, turning each valid entry of an event field into a call on a method or
 * property found by its reflected name. Invoke runs those calls, and the components append to the
 * journal through Note. Component types must be registered before a layout is built. Some tests
 * skip the layout and add calls or listeners from code.
 */
#include "platform/serialize/authored_event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/serialize/component_registry.h"
#include "platform/serialize/object_file.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace authored_event_test {
namespace {

using engine::AuthoredEvent;
using engine::GameObject;
using engine::LogLevel;
using testing::HasSubstr;

// Records every call made on it, in order, across all lamps.
std::vector<std::string>* g_journal = nullptr;

// Without a journal the entry is dropped, so a component may still be called when no test's vector
// is there to write to.
void Note(const std::string& entry) {
    if (g_journal)
        g_journal->push_back(entry);
}

class Lamp : public engine::Component {
public:
    std::string label = "lamp";
    void Toggle() { Note(label + ".Toggle"); }
    void Show(bool on) { Note(label + ".Show(" + (on ? "true" : "false") + ")"); }
    void SetLevel(int level) { Note(label + ".SetLevel(" + std::to_string(level) + ")"); }
    void SetBrightness(float v) { Note(label + ".SetBrightness(" + std::to_string(v) + ")"); }
    void SetCaption(const std::string& text) { Note(label + ".SetCaption(" + text + ")"); }
    // Returns a value to show that an authored call may name such a method; the event drops the
    // 42.
    int Answer() {
        Note(label + ".Answer");
        return 42;
    }
    bool lit() const { return lit_; }
    void SetLit(bool on) {
        lit_ = on;
        Note(label + ".lit=" + (on ? "true" : "false"));
    }
    bool lit_ = false;

    // A layout finds methods, fields and properties by the strings given here, not by their C++
    // names, so a method left out cannot be called from one. Name and namespace together give
    // event_test.Lamp, which is what written calls carry.
    static void Reflect(engine::TypeBuilder<Lamp>& t) {
        t.Name("Lamp").Namespace("event_test").Base<engine::Component>();
        t.Field("label", &Lamp::label);
        t.Method("Toggle", &Lamp::Toggle);
        t.Method("Show", &Lamp::Show);
        t.Method("SetLevel", &Lamp::SetLevel);
        t.Method("SetBrightness", &Lamp::SetBrightness);
        t.Method("SetCaption", &Lamp::SetCaption);
        t.Method("Answer", &Lamp::Answer);
        // lit and isLit read through the same getter, but only lit has a setter, so a call can set
        // the one and is refused for the other.
        t.Property("lit", &Lamp::lit, &Lamp::SetLit);
        t.ReadOnlyProperty("isLit", &Lamp::lit);
    }
};

// A second component kind on the same objects, to check which one a call picks.
class Fan : public engine::Component {
public:
    void Toggle() { Note("fan.Toggle"); }
    static void Reflect(engine::TypeBuilder<Fan>& t) {
        t.Name("Fan").Namespace("event_test").Base<engine::Component>();
        t.Method("Toggle", &Fan::Toggle);
    }
};

// Overloads of one name: a call picks the one that fits its constant, or the event's arguments.
class Dial : public engine::Component {
public:
    void Set() { Note("Set()"); }
    void Set(bool v) { Note(std::string("Set(bool ") + (v ? "true" : "false") + ")"); }
    void Set(int v) { Note("Set(int " + std::to_string(v) + ")"); }
    void Set(float v) { Note("Set(float " + std::to_string(v) + ")"); }
    void Set(std::string v) { Note("Set(string " + v + ")"); }

    static void Reflect(engine::TypeBuilder<Dial>& t) {
        t.Name("Dial").Namespace("event_test").Base<engine::Component>();
        // &Dial::Set alone is ambiguous among five overloads, so each cast picks the one to
        // register. All five share one name, and choosing between them is left to the event.
        t.Method("Set", static_cast<void (Dial::*)()>(&Dial::Set));
        t.Method("Set", static_cast<void (Dial::*)(bool)>(&Dial::Set));
        t.Method("Set", static_cast<void (Dial::*)(int)>(&Dial::Set));
        t.Method("Set", static_cast<void (Dial::*)(float)>(&Dial::Set));
        t.Method("Set", static_cast<void (Dial::*)(std::string)>(&Dial::Set));
    }
};

class Switch : public engine::Component {
public:
    AuthoredEvent<> _onClick;
    AuthoredEvent<bool> _onChanged;
    AuthoredEvent<int> _onLevel;

    static void Reflect(engine::TypeBuilder<Switch>& t) {
        t.Name("Switch").Namespace("event_test").Base<engine::Component>();
        t.Field("_onClick", &Switch::_onClick);
        t.Field("_onChanged", &Switch::_onChanged);
        t.Field("_onLevel", &Switch::_onLevel);
    }
};

class AuthoredEvents : public testing_support::EngineFixture {
protected:
    // Registration comes before any layout is read, since the builder looks component types up by
    // name.
    void SetUp() override {
        engine::RegisterComponent<Lamp>();
        engine::RegisterComponent<Fan>();
        engine::RegisterComponent<Switch>();
        engine::RegisterComponent<Dial>();
        g_journal = &journal;
    }
    void TearDown() override {
        // Cleared first, so that anything noted while the base class tears down is dropped.
        g_journal = nullptr;
        EngineFixture::TearDown();
    }

    // Builds the objects of a layout whose "Switch" object carries the given event fields, next
    // to two lamps ("Hall" with a Fan before its Lamp, and "Desk").
    Switch& Load(const std::string& fields) {
        const std::string text = R"({"objects": [
            {"name": "Hall", "components": [{"type": "Fan"},
                                            {"type": "Lamp", "fields": {"label": "hall"}}]},
            {"name": "Desk", "components": [{"type": "Lamp", "fields": {"label": "desk"}}]},
            {"name": "Dial", "components": [{"type": "Dial"}]},
            {"name": "Switch", "components": [{"type": "Switch", "fields": )" +
                                 fields + "}]}]}";
        builder = std::make_unique<engine::ObjectFileBuilder>(
            "ui/Room", nlohmann::json::parse(text)["objects"], *engine.ActiveScene(), nullptr);
        // The order matters: a reference such as "Desk" is resolved while fields are read, so all
        // objects have to exist by then, whatever their place in the list.
        builder->CreateAll();
        builder->ReadFields();
        return *engine.FindGameObject("Switch")->GetComponent<Switch>();
    }

    std::vector<std::string> journal;
    std::unique_ptr<engine::ObjectFileBuilder> builder;
};

TEST_F(AuthoredEvents, CallsRunInOrderWithConstantsAndTheEventsArgumentsThenCodeListeners) {
    testing_support::LogCapture log;
    Switch& s = Load(R"({
        "_onClick": [
            {"target": {"ref": "Desk"}, "method": "Toggle"},
            {"target": {"ref": "Hall", "component": "Lamp"}, "method": "SetLevel", "argument": 3},
            {"target": {"ref": "Desk"}, "method": "SetCaption", "argument": "on air"},
            {"target": {"ref": "Desk"}, "method": "SetBrightness", "argument": 0.5},
            {"target": {"ref": "Desk"}, "method": "Answer"}],
        "_onChanged": [
            {"target": {"ref": "Desk"}, "method": "Show"},
            {"target": {"ref": "Hall", "component": "Lamp"}, "method": "Show", "argument": true},
            {"target": {"ref": "Hall"}, "method": "Toggle"}]})");
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);

    EXPECT_TRUE(s._onClick.HasAuthoredListeners());
    EXPECT_EQ(s._onClick.AuthoredListenerCount(), 5u);
    s._onClick.AddListener([] { Note("code"); });
    // Layout calls run first, in their listed order, and the code listener last. Constants arrive
    // as the parameter's type: 0.5 reaches SetBrightness as a float, which std::to_string prints
    // with six decimals.
    s._onClick.Invoke();
    EXPECT_THAT(journal,
                testing::ElementsAre("desk.Toggle", "hall.SetLevel(3)", "desk.SetCaption(on air)",
                                     "desk.SetBrightness(0.500000)", "desk.Answer", "code"));

    journal.clear();
    // The fan's Toggle takes nothing, so this also shows that a method without parameters can be
    // bound to an event that carries a bool; the value is then left out.
    s._onChanged.Invoke(false);
    // The event's own argument reaches a method taking a bool when no constant is authored; a
    // call without "component" goes to the first component that has the method (the fan).
    EXPECT_THAT(journal, testing::ElementsAre("desk.Show(false)", "hall.Show(true)", "fan.Toggle"));
}

TEST_F(AuthoredEvents, OfOverloadsTheOneFittingTheConstantOrTheEventsArgumentsIsCalled) {
    testing_support::LogCapture log;
    Switch& s = Load(R"({
        "_onLevel": [
            {"target": {"ref": "Dial"}, "method": "Set"},
            {"target": {"ref": "Dial"}, "method": "Set", "argument": true},
            {"target": {"ref": "Dial"}, "method": "Set", "argument": 2},
            {"target": {"ref": "Dial"}, "method": "Set", "argument": 2.5},
            {"target": {"ref": "Dial"}, "method": "Set", "argument": "x"}],
        "_onClick": [{"target": {"ref": "Dial"}, "method": "Set"}]})");
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    // Traced with 7: the entry without a constant takes the int overload rather than the empty
    // one, because the event carries an int. The constants choose by their JSON type, so 2 goes to
    // int and 2.5 to float. _onClick carries nothing, so the same authored entry ends at Set()
    // there.
    s._onLevel.Invoke(7);
    s._onClick.Invoke();
    EXPECT_THAT(journal, testing::ElementsAre("Set(int 7)", "Set(bool true)", "Set(int 2)",
                                              "Set(float 2.500000)", "Set(string x)", "Set()"));
}

TEST_F(AuthoredEvents, AWritablePropertyIsSetToTheConstantOrTheEventsArgument) {
    testing_support::LogCapture log;
    Switch& s = Load(R"({
        "_onChanged": [{"target": {"ref": "Desk"}, "method": "lit"}],
        "_onClick": [{"target": {"ref": "Hall", "component": "Lamp"}, "method": "lit",
                      "argument": true},
                     {"target": {"ref": "Desk"}, "method": "isLit", "argument": true}]})");
    // A read-only property cannot be set.
    ASSERT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_THAT(log.Entries().back().message, HasSubstr("no method 'isLit'"));
    // The refused call is gone from _onClick, so raising that event sets only the hall lamp.
    s._onChanged.Invoke(true);
    s._onClick.Invoke();
    EXPECT_THAT(journal, testing::ElementsAre("desk.lit=true", "hall.lit=true"));
    nlohmann::json out;
    // A property call is written in the same form as a method call, with the property's name under
    // "method".
    ASSERT_TRUE(engine::WriteValue(engine::TypeOf<AuthoredEvent<>>(), &s._onClick, out));
    EXPECT_EQ(out[0]["method"], "lit");
    EXPECT_EQ(out[0]["argument"], true);
}

TEST_F(AuthoredEvents, CodeListenersAreNotAuthored) {
    Switch& s = Load(R"({"_onClick": []})");
    int calls = 0;
    // True adds 1 and false adds 10, so the sum shows which values arrived: one of each gives 11,
    // and it stays 11 once the listener is removed.
    const auto id = s._onChanged.AddListener([&](bool v) { calls += v ? 1 : 10; });
    EXPECT_FALSE(s._onChanged.HasAuthoredListeners());
    EXPECT_FALSE(s._onClick.HasAuthoredListeners());
    EXPECT_EQ(s._onChanged.ListenerCount(), 1u);
    s._onChanged.Invoke(true);
    s._onChanged.Invoke(false);
    EXPECT_EQ(calls, 11);
    s._onChanged.RemoveListener(id);
    s._onChanged.Invoke(true);
    EXPECT_EQ(calls, 11);
}

TEST_F(AuthoredEvents, BadCallsAreReportedWithFileObjectAndFieldAndSkipped) {
    struct Case {
        const char* call;
        const char* problem;
    };
    // Each entry is one list element with a single thing wrong, next to a piece of the message
    // expected for it. The last is not an object at all but a plain string.
    const Case cases[] = {
        {R"({"target": {"ref": "Desk"}, "method": "Explode"})", "no method 'Explode'"},
        {R"({"target": {"ref": "Attic"}, "method": "Toggle"})", "no object at"},
        {R"({"target": {"ref": "Desk", "component": "Heater"}, "method": "Toggle"})",
         "no component type \"Heater\""},
        {R"({"target": {"ref": "Desk"}, "method": "SetLevel", "argument": "high"})",
         "expected a whole number"},
        {R"({"target": {"ref": "Desk"}, "method": "SetLevel"})",
         "no method 'SetLevel' or property taking nothing"},
        {R"({"target": {"ref": "Desk"}, "method": "Toggle", "argument": 1})",
         "no method 'Toggle' or property taking one bool"},
        {R"({"method": "Toggle"})", "needs a \"target\""},
        {R"({"target": {"ref": "Desk"}})", "needs a \"method\""},
        {R"("Toggle")", "expected a call"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        testing_support::LogCapture log;
        journal.clear();
        // A good call goes in front, so the bad one has index 1 in the list.
        Switch& s = Load(std::string(R"({"_onClick": [{"target": {"ref": "Hall", "component":
            "Lamp"}, "method": "Toggle"}, )") +
                         c.call + "]}");
        ASSERT_EQ(log.CountAt(LogLevel::Error), 1);
        const std::string& message = log.Entries().back().message;
        EXPECT_THAT(message, HasSubstr("ui/Room"));
        EXPECT_THAT(message, HasSubstr("object 'Switch'"));
        // The quote is left open because the reported path may go on past the index, into a part
        // of the call.
        EXPECT_THAT(message, HasSubstr("field '_onClick.1"));
        EXPECT_THAT(message, HasSubstr(c.problem));
        // The good call stays; the bad one is not counted as authored.
        EXPECT_EQ(s._onClick.AuthoredListenerCount(), 1u);
        s._onClick.Invoke();
        EXPECT_THAT(journal, testing::ElementsAre("hall.Toggle"));
        // Every pass builds the same names again, so the old Switch, Hall and Desk are destroyed;
        // otherwise lookups in the next pass could find these.
        engine.DestroyImmediate(*engine.FindGameObject("Switch"));
        engine.DestroyImmediate(*engine.FindGameObject("Hall"));
        engine.DestroyImmediate(*engine.FindGameObject("Desk"));
    }
}

TEST_F(AuthoredEvents, NotAListIsAnErrorAndLeavesNoCalls) {
    testing_support::LogCapture log;
    Switch& s = Load(R"({"_onClick": {"method": "Toggle"}})");
    // The error concerns the field as a whole, so the path has no index, and the message quotes
    // the value found as compact JSON.
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "ui/Room: object 'Switch', component 'Switch', "
                             "field '_onClick': expected a list of calls, got "
                             "{\"method\":\"Toggle\"}"));
    EXPECT_FALSE(s._onClick.HasAuthoredListeners());
}

TEST_F(AuthoredEvents, AGoneTargetIsSkippedAndACopyCallsItsOwnTargets) {
    // The switch and its lamp in one hierarchy, so a copy of it has its own lamp.
    const std::string text = R"({"objects": [{"name": "Panel",
        "components": [{"type": "Switch", "fields": {"_onClick": [
            {"target": {"ref": "Panel/Bulb"}, "method": "Toggle"},
            {"target": {"ref": "Other"}, "method": "Toggle"}]}}],
        "children": [{"name": "Bulb", "components": [{"type": "Lamp",
                      "fields": {"label": "bulb"}}]}]},
        {"name": "Other", "components": [{"type": "Lamp", "fields": {"label": "other"}}]}]})";
    engine::ObjectFileBuilder file("ui/Panel", nlohmann::json::parse(text)["objects"],
                                   *engine.ActiveScene(), nullptr);
    file.CreateAll();
    file.ReadFields();
    GameObject& panel = *engine.FindGameObject("Panel");

    // A target inside the copied hierarchy is redirected to the copy's own Bulb, while one outside
    // it, Other, is shared by both switches.
    GameObject& copy = engine.Instantiate(panel);
    copy.transform().Find("Bulb")->gameObject().GetComponent<Lamp>()->label = "copy";
    copy.GetComponent<Switch>()->_onClick.Invoke();
    EXPECT_THAT(journal, testing::ElementsAre("copy.Toggle", "other.Toggle"));

    journal.clear();
    engine.DestroyImmediate(*engine.FindGameObject("Other"));
    panel.GetComponent<Switch>()->_onClick.Invoke();
    EXPECT_THAT(journal, testing::ElementsAre("bulb.Toggle"));
    // Still authored: the call exists, its target does not.
    EXPECT_EQ(panel.GetComponent<Switch>()->_onClick.AuthoredListenerCount(), 2u);
}

TEST_F(AuthoredEvents, AuthoredCallsFromCodeCheckTheMethodAndTheConstantsType) {
    GameObject& object = GameObject::Create("Lamp");
    Lamp& lamp = object.AddComponent<Lamp>();
    AuthoredEvent<bool> event;
    EXPECT_TRUE(event.AddAuthoredCall(lamp, "Show"));         // the event's own bool
    EXPECT_TRUE(event.AddAuthoredCall(lamp, "SetLevel", 7));  // a constant int
    // Nothing is converted to make a call fit: 7.5 is not cut to 7 for an int, and without a
    // constant the event's bool is not turned into SetLevel's int. A refused call returns false
    // and adds nothing, so the count stays at 2.
    EXPECT_FALSE(event.AddAuthoredCall(lamp, "SetLevel", 7.5f));
    EXPECT_FALSE(event.AddAuthoredCall(lamp, "SetLevel"));
    EXPECT_FALSE(event.AddAuthoredCall(lamp, "Nothing"));
    EXPECT_EQ(event.AuthoredListenerCount(), 2u);
    event.Invoke(true);
    EXPECT_THAT(journal, testing::ElementsAre("lamp.Show(true)", "lamp.SetLevel(7)"));
}

TEST_F(AuthoredEvents, ListenersChangedWhileRaisingApplyFromTheNextRaise) {
    AuthoredEvent<int> event;
    std::vector<int> seen;
    // Declared before the listener is added, because the lambda captures it by reference and reads
    // the id only when it runs.
    AuthoredEvent<int>::ListenerId first = 0;
    first = event.AddListener([&](int v) {
        seen.push_back(v);
        event.RemoveListener(first);
        event.AddListener([&](int w) { seen.push_back(100 + w); });
    });
    event.AddListener([&](int v) { seen.push_back(10 + v); });
    // The first raise gives 1 and 11: the first listener removes itself and adds another, which
    // has to wait. The second raise gives 12 and 102, from the remaining listener and then the new
    // one.
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_THAT(seen, testing::ElementsAre(1, 11, 12, 102));
}

TEST_F(AuthoredEvents, WrittenCallsNameTheMethodComponentAndArgument) {
    Switch& s = Load(R"({"_onClick": [
        {"target": {"ref": "Desk"}, "method": "SetLevel", "argument": 3},
        {"target": {"ref": "Desk"}, "method": "Toggle"}]})");
    nlohmann::json out;
    ASSERT_TRUE(engine::WriteValue(engine::TypeOf<AuthoredEvent<>>(), &s._onClick, out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]["method"], "SetLevel");
    EXPECT_EQ(out[0]["argument"], 3);
    // The layout left the component out, yet the written call names it with its namespace, which
    // says exactly which component is meant.
    EXPECT_EQ(out[0]["target"]["component"], "event_test.Lamp");
    EXPECT_FALSE(out[1].contains("argument"));
}

}  // namespace
}  // namespace authored_event_test
