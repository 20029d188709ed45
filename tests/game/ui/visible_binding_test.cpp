// Visibility bindings: bools and compared integers, negation, authored events, delays through the
// tween service, the canvas-group mode, and the simple and conditional forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "game/ui/ui_visible_binding.h"
#include "game/ui/value_binding_types.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace ui_test {
namespace {

using com::kestrune::ui::ContextBase;
using com::kestrune::ui::ContextSetter;
using com::kestrune::ui::IContext;
using com::kestrune::ui::UIBindingMap;
using com::kestrune::ui::UIVisibleBinding;
using com::kestrune::ui::UIVisibleBindingConditional;
using com::kestrune::ui::UIVisibleBindingSimple;
using engine::GameObject;
using engine::LogLevel;
using Mode = UIVisibleBinding::ComparisonMode;

// Drives visibility bindings from end to end. A test makes an object with a binding on it, sets
// the binding's options, binds it to a context and writes to one of the context's holders. The
// result is read from the object's active flag, from a canvas group or from a log of event calls.
// A path such as "Open" reaches the context field _Open. Options are normally set before binding,
// because binding can replay a value that the holder already has. Delayed changes run through the
// tween service that the fixture installs, and come due as frames are stepped.
class PanelContext : public ContextBase<PanelContext> {
public:
    ContextSetter<bool> _Open;
    ContextSetter<int> _Level;

    static void Reflect(engine::TypeBuilder<PanelContext>& t) {
        t.Name("PanelContext").Namespace("ui_test").Base<IContext>();
        t.Field("_Open", &PanelContext::_Open).Field("_Level", &PanelContext::_Level);
    }
};

// Target of authored visibility events.
class VisibilityLog : public engine::Component {
public:
    // Calls are kept in the order they arrive, so a test can check the sequence of events as well
    // as their number.
    std::vector<std::string> entries;
    void Changed(bool v) { entries.push_back(v ? "changed true" : "changed false"); }
    void Shown() { entries.push_back("shown"); }
    void Hidden() { entries.push_back("hidden"); }

    // Authored calls name their target method by string, so a method must be registered here under
    // the exact name that a test gives to AddAuthoredCall.
    static void Reflect(engine::TypeBuilder<VisibilityLog>& t) {
        t.Name("VisibilityLog").Namespace("ui_test").Base<engine::Component>();
        t.Method("Changed", &VisibilityLog::Changed).Method("Shown", &VisibilityLog::Shown);
        t.Method("Hidden", &VisibilityLog::Hidden);
    }
};

// Gives each test a fresh context and tween service, so no holder value or pending change carries
// over from one test to the next.
class VisibleBindings : public testing_support::EngineFixture {
protected:
    void SetUp() override { com::kestrune::ui::RegisterValueBindingTypes(); }

    // On an inactive object the binding is not set up until it is bound.
    template <class T>
    T& Make(const std::string& path, bool active = true) {
        // The active flag is set before the component is added, so with active false the binding's
        // setup waits for Bind. The path is filled in after the component is added, so it must be
        // in place before Bind is called.
        GameObject& object = GameObject::Create("Panel");
        object.SetActive(active);
        T& binding = object.AddComponent<T>();
        binding.propertyBindingPath.bindingPath = path;
        return binding;
    }
    void Bind(IContext& context, com::kestrune::ui::UIBaseBinding& binding) {
        // GrabBindings takes a list, so the single binding is wrapped in one. Calling Bind again
        // with another binding adds it to the same context, and one holder write then reaches
        // both.
        std::vector<com::kestrune::ui::UIBaseBinding*> list{&binding};
        UIBindingMap::GrabBindings(&context, list);
    }

    // Held by pointer so that a test can end the service early with reset(). As a member of the
    // derived fixture it is destroyed before the engine in the base class.
    std::unique_ptr<engine::TweenManager> tweens = engine::TweenManager::Install(engine);
    PanelContext panel;
};

TEST_F(VisibleBindings, BoolWithAndWithoutNegate) {
    struct Case {
        bool negate;
        bool value;
        bool active;
    };
    // The object should be active when value differs from negate: true with negate true gives
    // hidden, false with negate true gives shown.
    const Case cases[] = {
        {false, true, true}, {false, false, false}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases) {
        UIVisibleBinding& binding = Make<UIVisibleBinding>("Open");
        binding._negate = c.negate;
        Bind(panel, binding);
        // Writing the opposite first puts the object in the wrong state, so the second write has
        // to change it. Without this step, a case expecting an active object would pass even if
        // the binding did nothing, since the object starts out active.
        panel._Open.Value(!c.value);
        panel._Open.Value(c.value);
        EXPECT_EQ(binding.gameObject().activeSelf(), c.active)
            << "negate " << c.negate << " value " << c.value;
        // The context is shared by the cases, so the old binding has to go before the next one is
        // bound to the same holder.
        engine.DestroyImmediate(binding.gameObject());
    }
}

TEST_F(VisibleBindings, IntegersAreComparedWithTheFlagValueInEveryMode) {
    struct Case {
        Mode mode;
        bool shown[3];  // for 2, 3 and 4 against flag value 3
    };
    // The holder's value is the left operand and flagValue the right. For LessOrEqual with flag
    // value 3, 2 and 3 are shown and 4 is hidden, which gives true, true, false.
    const Case cases[] = {
        {Mode::Equal, {false, true, false}},         {Mode::LessOrEqual, {true, true, false}},
        {Mode::GreaterOrEqual, {false, true, true}}, {Mode::Less, {true, false, false}},
        {Mode::Greater, {false, false, true}},       {Mode::NotEqual, {true, false, true}},
    };
    for (const Case& c : cases) {
        UIVisibleBinding& full = Make<UIVisibleBinding>("Level");
        full._comparisonMode = c.mode;
        full.flagValue = 3;
        UIVisibleBindingSimple& simple = Make<UIVisibleBindingSimple>("Level");
        // The two forms have separate enum types. The cast carries the number across, so both
        // enums must give the same number to the same comparison.
        simple._comparisonMode = static_cast<UIVisibleBindingSimple::ComparisonMode>(c.mode);
        simple.flagValue = 3;
        Bind(panel, full);
        Bind(panel, simple);
        for (int n = 2; n <= 4; ++n) {
            // One write reaches both bindings, so the full and the simple form are compared on the
            // same value. The index n - 2 maps 2, 3 and 4 to 0, 1 and 2.
            panel._Level.Value(n);
            EXPECT_EQ(full.gameObject().activeSelf(), c.shown[n - 2]) << int(c.mode) << " " << n;
            EXPECT_EQ(simple.gameObject().activeSelf(), c.shown[n - 2]) << int(c.mode) << " " << n;
        }
        // Negated, the simple form shows the opposite.
        simple._negate = true;
        // The loop left the holder at 4, so this is a change of value. The flag was set after
        // binding, so it has to be read when the write arrives. For Equal, 3 matches 3 and the
        // negated form hides.
        panel._Level.Value(3);
        EXPECT_EQ(simple.gameObject().activeSelf(), !c.shown[1]);
        engine.DestroyImmediate(full.gameObject());
        engine.DestroyImmediate(simple.gameObject());
    }
}

TEST_F(VisibleBindings, AModeOutsideTheTableIsReportedAndTheHolderWriteGoesOn) {
    // Capturing starts before the bindings exist, so the count of errors below also covers
    // anything logged while binding.
    testing_support::LogCapture log;
    UIVisibleBinding& full = Make<UIVisibleBinding>("Level");
    // 9 lies above the table and the -1 given to the simple form lies below it, so both ends of
    // the range are tried.
    full._comparisonMode = static_cast<Mode>(9);
    UIVisibleBindingSimple& simple = Make<UIVisibleBindingSimple>("Level");
    simple._comparisonMode = static_cast<UIVisibleBindingSimple::ComparisonMode>(-1);
    Bind(panel, full);
    Bind(panel, simple);
    EXPECT_NO_THROW(panel._Level.Value(0));
    // One write passes through two bindings and each reports once. An exception from the first
    // would have kept the second from being reached.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No flag mode set"));
    // With no usable comparison the binding makes no decision, so both objects stay active as they
    // were created, and the holder still stores the written value.
    EXPECT_TRUE(full.gameObject().activeSelf());
    EXPECT_TRUE(simple.gameObject().activeSelf());
    EXPECT_EQ(panel._Level.CachedValue(), 0);
}

TEST_F(VisibleBindings, ConditionalShowsExactlyForItsValue) {
    UIVisibleBindingConditional& binding = Make<UIVisibleBindingConditional>("Level");
    binding.value = 2;
    Bind(panel, binding);
    // Indexed by the written value. 0 hides an object that started active, 2 brings it back and 3
    // hides it again, so both directions are covered.
    const bool expected[] = {false, false, true, false};
    for (int n = 0; n < 4; ++n) {
        panel._Level.Value(n);
        EXPECT_EQ(binding.gameObject().activeSelf(), expected[n]) << n;
    }
}

TEST_F(VisibleBindings, APendingHideIsCancelledByALaterShow) {
    UIVisibleBinding& binding = Make<UIVisibleBinding>("Open");
    // Applies to hiding. delayIn keeps its default, so the show further down takes effect at once.
    binding.delayOut = 0.5f;
    Bind(panel, binding);
    panel._Open.Value(true);
    Frames(1);
    panel._Open.Value(false);
    EXPECT_TRUE(binding.HasPendingChange());
    // The pending change is registered with the tween service under an id made from the binding
    // itself, which is how it can be found and cancelled later.
    EXPECT_TRUE(engine::TweenManager::Current()->IsTweening(engine::TweenId::Of(binding)));
    Frames(12);  // 0.2 s
    EXPECT_TRUE(binding.gameObject().activeSelf());
    // The hide still has about 0.3 s to run when the show arrives. The show must drop it, or the
    // object would vanish later although the holder says true.
    panel._Open.Value(true);
    EXPECT_FALSE(binding.HasPendingChange());
    // 60 frames are 1 s, well past the 0.5 s at which the cancelled hide would have come due.
    Frames(60);
    EXPECT_TRUE(binding.gameObject().activeSelf());

    // Left alone, the hide happens after its delay, not before.
    panel._Open.Value(false);
    // The delay of 0.5 s is 30 frames. After 28 frames (about 0.47 s) the object must still be
    // there, and after 32 (about 0.53 s) it must be gone, which leaves two frames of slack on
    // either side.
    Frames(28);
    EXPECT_TRUE(binding.gameObject().activeSelf());
    Frames(4);
    EXPECT_FALSE(binding.gameObject().activeSelf());
    EXPECT_FALSE(binding.HasPendingChange());
}

TEST_F(VisibleBindings, AuthoredEventsReplaceTheChangeUnlessAskedToApplyBoth) {
    GameObject& listener = GameObject::Create("Listener");
    VisibilityLog& record = listener.AddComponent<VisibilityLog>();
    for (bool apply : {false, true}) {
        record.entries.clear();
        UIVisibleBinding& binding = Make<UIVisibleBinding>("Open");
        ASSERT_TRUE(binding._onVisible.AddAuthoredCall(record, "Shown"));
        ASSERT_TRUE(binding._onInvisible.AddAuthoredCall(record, "Hidden"));
        ASSERT_TRUE(binding._onChangedVisibility.AddAuthoredCall(record, "Changed"));
        // With false, authored events take the place of the active change and the object stays as
        // it is. With true, the events run and the object changes too.
        binding._applyVisiblityAndEvent = apply;
        Bind(panel, binding);
        record.entries.clear();  // the second time round the holder replays its value
        panel._Open.Value(false);
        // After a write of false the object is still active when apply is false, and hidden when
        // apply is true.
        EXPECT_EQ(binding.gameObject().activeSelf(), !apply);
        panel._Open.Value(true);
        EXPECT_TRUE(binding.gameObject().activeSelf());
        // The general event comes before the specific one in both directions, and the list is the
        // same whatever apply is.
        EXPECT_EQ(record.entries,
                  (std::vector<std::string>{"changed false", "hidden", "changed true", "shown"}));
        // A binding left alive would answer the next round's writes as well and double the entries
        // in the shared record.
        engine.DestroyImmediate(binding.gameObject());
    }
}

TEST_F(VisibleBindings, CodeListenersDoNotCountAsAuthored) {
    UIVisibleBinding& binding = Make<UIVisibleBinding>("Open");
    int heard = 0;
    // A listener added from code does not make the event count as authored, so the binding changes
    // the active flag itself and does not raise the event. That is why heard stays 0 although the
    // object was shown.
    binding._onVisible.AddListener([&] { ++heard; });
    Bind(panel, binding);
    panel._Open.Value(false);
    EXPECT_FALSE(binding.gameObject().activeSelf());
    panel._Open.Value(true);
    EXPECT_TRUE(binding.gameObject().activeSelf());
    EXPECT_EQ(heard, 0);
}

TEST_F(VisibleBindings, CanvasGroupModeCarriesTheVisibilityAndKeepsTheObjectActive) {
    UIVisibleBinding& binding = Make<UIVisibleBinding>("Open", false);
    binding._useCanvasGroupVis = true;
    Bind(panel, binding);  // sets the binding up: the group takes over the hidden state
    GameObject& object = binding.gameObject();
    // No group was assigned and the object had none, so the binding's setup must have added one to
    // its own object.
    auto* group = object.GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // The object was created inactive and is now active, with its hidden state expressed by the
    // group: alpha 0, not interactable and not blocking raycasts.
    EXPECT_TRUE(object.activeSelf());
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->interactable());
    EXPECT_FALSE(group->blocksRaycasts());
    panel._Open.Value(true);
    EXPECT_TRUE(object.activeSelf());
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_TRUE(group->interactable());
    EXPECT_TRUE(group->blocksRaycasts());
    // CanvasVis hands back the group found on the object, not a second one.
    EXPECT_EQ(&binding.CanvasVis(), group);
}

TEST_F(VisibleBindings, AnAuthoredCanvasGroupElsewhereIsTheOneUsed) {
    GameObject& panel_object = GameObject::Create("Faded panel");
    auto& group = panel_object.AddComponent<engine::CanvasGroup>();
    UIVisibleBinding& binding = Make<UIVisibleBinding>("Open", false);
    binding._useCanvasGroupVis = true;
    // Must be set before Bind, because setup uses an assigned group and otherwise adds one to the
    // binding's own object.
    binding._canvasGroup = &group;
    Bind(panel, binding);
    EXPECT_EQ(binding.gameObject().GetComponent<engine::CanvasGroup>(), nullptr);
    EXPECT_FALSE(binding.gameObject().activeSelf());  // left as it was
    // Writes reach the binding although its object is inactive, and they change the group on the
    // other object.
    panel._Open.Value(false);
    EXPECT_FLOAT_EQ(group.alpha(), 0);
    EXPECT_FALSE(group.blocksRaycasts());
    panel._Open.Value(true);
    EXPECT_FLOAT_EQ(group.alpha(), 1);
}

TEST_F(VisibleBindings, ADestroyedBindingNeverRunsItsPendingChange) {
    UIVisibleBinding& binding = Make<UIVisibleBinding>("Open");
    binding.delayIn = 0.1f;
    Bind(panel, binding);
    // The hide has no delay set, so it applies at once. The show after it then has something to
    // change and waits for delayIn.
    panel._Open.Value(false);
    panel._Open.Value(true);
    // The id is taken while the binding still exists, because it is needed for the check after the
    // object is gone.
    const engine::TweenId id = engine::TweenId::Of(binding);
    EXPECT_TRUE(engine::TweenManager::Current()->IsTweening(id));
    engine.Destroy(binding.gameObject());
    // 20 frames are about 0.33 s. The delay of 0.1 s ends after 6 of them, so the change would
    // have come due within this span.
    Frames(20);
    EXPECT_FALSE(engine::TweenManager::Current()->IsTweening(id));
}

TEST_F(VisibleBindings, APendingChangeComesDownQuietlyWhenTheTweenServiceWentFirst) {
    UIVisibleBinding& binding = Make<UIVisibleBinding>("Open");
    binding.delayOut = 0.5f;
    Bind(panel, binding);
    panel._Open.Value(true);
    panel._Open.Value(false);
    ASSERT_TRUE(binding.HasPendingChange());
    // Current() is null from here on while the binding still counts a change as pending. Its
    // teardown therefore has to look for the service before cancelling anything.
    tweens.reset();  // as at quit, the service ends before the objects
    EXPECT_EQ(engine::TweenManager::Current(), nullptr);
    engine.DestroyImmediate(binding.gameObject());  // reads nothing of the freed service
    Frames(1);
}

}  // namespace
}  // namespace ui_test
