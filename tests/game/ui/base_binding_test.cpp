// The base binding: method, property and list binding, calling the bound context method, setup
// order, and detaching when a component goes away or is reused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding_doubles.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace ui_test {
namespace {

using com::kestrune::ui::UIBindingMap;
using engine::LogLevel;

// Context methods of several shapes.
class Actions : public ContextBase<Actions> {
public:
    // Each callable method appends one entry per call, so a test can check which methods ran, in
    // what order and with what arguments.
    std::vector<std::string> calls;
    void GaragePressed() { calls.push_back("garage"); }
    void Speed(int v) { calls.push_back("speed " + std::to_string(v)); }
    void Named(std::string id, bool on) { calls.push_back(id + (on ? " on" : " off")); }
    // Logs through Named, so a call with "toggle" and false leaves the single entry "toggle by ref
    // off".
    void NamedRef(const std::string& id, bool on) { Named(id + " by ref", on); }
    int Counted() {
        calls.push_back("counted");
        return 1;
    }

    // Registration order matters: AFailedRebindOfTheSameMethodNameForgetsTheEarlierBinding picks
    // Speed as methods[1], so another method registered before it would shift that index.
    static void Reflect(engine::TypeBuilder<Actions>& t) {
        t.Name("Actions").Namespace("ui_test").Base<IContext>();
        t.Method("GaragePressed", &Actions::GaragePressed).Method("Speed", &Actions::Speed);
        t.Method("Named", &Actions::Named).Method("NamedRef", &Actions::NamedRef);
        t.Method("Counted", &Actions::Counted);
    }
};

class BaseBinding : public testing_support::EngineFixture {};

TEST_F(BaseBinding, ClickCallsTheContextMethodOnce) {
    MainMenuContext menu;
    ClickBinding& click = MakeMethodBinding<ClickBinding>("GaragePressed");
    Grab(&menu, {&click});
    EXPECT_TRUE(click.HasMethodBinding());
    click.Click();
    EXPECT_EQ(menu.garagePressed, 1);
    EXPECT_EQ(menu.settingsPressed, 0);
}

// VolumeChanged takes an int and the slider's bindable method a float. The match needs the same
// types, so the conversion the language allows between the two does not help.
TEST_F(BaseBinding, AMethodWithOtherParameterTypesDoesNotBindAndTheUiCallsNothing) {
    testing_support::LogCapture log;
    MainMenuContext menu;
    SliderBinding& slider = MakeMethodBinding<SliderBinding>("VolumeChanged");  // takes an int
    Grab(&menu, {&slider});
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "Bindging failed! Couldn't find the bindable method matching same argument types"));
    EXPECT_FALSE(slider.HasMethodBinding());
    // Move still calls InvokeCallback(0.3f), so the empty volumeMoves shows that an unbound
    // component drops the call.
    slider.Move(0.3f);
    EXPECT_TRUE(menu.volumeMoves.empty());
}

TEST_F(BaseBinding, InvokeCallbackCallsOnlyWhenTheArgumentsHaveTheBoundShape) {
    Actions actions;
    ToggleBinding& named = MakeMethodBinding<ToggleBinding>("Named");
    ToggleBinding& byRef = MakeMethodBinding<ToggleBinding>("NamedRef");
    Grab(&actions, {&named, &byRef});
    named.id = "sound";
    named.Change(true);  // InvokeCallback(bool) does nothing, (string, bool) calls
    byRef.Change(false);
    // These three calls miss the bound (string, bool) shape: too few arguments, a wrong first
    // type, and no arguments, so none adds an entry.
    named.InvokeCallback(std::string("sound"));
    named.InvokeCallback(1, true);
    named.InvokeCallback();
    // byRef keeps its default id, hence "toggle". Its entry also shows that a const std::string&
    // parameter on the context matches a std::string one on the component.
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"sound on", "toggle by ref off"}));
}

// Poll and Counted both take nothing, so the parameters match and the int return type is what
// causes the refusal.
TEST_F(BaseBinding, AMatchingMethodThatReturnsAValueIsRefusedWithAWarning) {
    testing_support::LogCapture log;
    Actions actions;
    CountingBinding& counting = MakeMethodBinding<CountingBinding>("Counted");
    Grab(&actions, {&counting});
    EXPECT_TRUE(HasMessageStartingWith(log, LogLevel::Warning, "Failed to link property Counted "));
    // The absent error separates this refusal from a parameter mismatch, which logs exactly this
    // text.
    EXPECT_FALSE(log.Contains(
        LogLevel::Error,
        "Bindging failed! Couldn't find the bindable method matching same argument types"));
    counting.Fire();
    EXPECT_TRUE(actions.calls.empty());
}

// TextBinding marks two properties but no method, so there is nothing to compare GaragePressed
// with.
TEST_F(BaseBinding, AComponentWithoutBindableMethodsSaysSo) {
    testing_support::LogCapture log;
    Actions actions;
    TextBinding& text = MakeMethodBinding<TextBinding>("GaragePressed");
    Grab(&actions, {&text});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't find any bindable methods for TextBinding"));
}

TEST_F(BaseBinding, EveryBindablePropertyOfTheHolderTypeReceivesEachWrite) {
    MainMenuContext menu;
    TitleBinding& titles = MakeBinding<TitleBinding>("Title");
    Grab(&menu, {&titles});
    // Grab already pushes the holder's current value, so both fields are filled before anything is
    // written to _Title.
    EXPECT_EQ(titles.title, "Drift");
    EXPECT_EQ(titles.subtitle, "Drift");
    menu._Title.Value("Garage");
    EXPECT_EQ(titles.title, "Garage");
    EXPECT_EQ(titles.subtitle, "Garage");
}

// TextBinding offers a std::string and an int property. A float holder matches neither, not even
// the int one by conversion, so it stays unattached.
TEST_F(BaseBinding, PropertiesOfOtherValueTypesAreLeftAlone) {
    MainMenuContext menu;
    TextBinding& text = MakeBinding<TextBinding>("Volume");  // a float holder
    Grab(&menu, {&text});
    EXPECT_TRUE(text.writes.empty());
    EXPECT_FALSE(menu._Volume.Bound());
}

TEST_F(BaseBinding, SetupRunsBeforeTheFirstValueEvenOnAnInactiveObject) {
    MainMenuContext menu;
    TextBinding& text = MakeBinding<TextBinding>("CurrentCoin", /*active=*/false);
    // The inactive object gets no Awake, so the count is still 0 here and the setup seen after
    // Grab must come from the binding itself.
    EXPECT_EQ(text.setups, 0);
    Grab(&menu, {&text});
    EXPECT_EQ(text.setups, 1);
    // Show raises this flag if a value arrives while setups is 0, so false proves the order: Setup
    // first, then the value.
    EXPECT_FALSE(text.valueBeforeSetup);
    EXPECT_EQ(text.text, "120");

    text.gameObject().SetActive(true);  // its own Awake does not set it up again
    EXPECT_EQ(text.setups, 1);
}

TEST_F(BaseBinding, ADestroyedComponentLeavesTheHolderAndTheLastOneUnbindsIt) {
    MainMenuContext menu;
    TextBinding& first = MakeBinding<TextBinding>("CurrentCoin");
    TextBinding& second = MakeBinding<TextBinding>("CurrentCoin");
    Grab(&menu, {&first, &second});
    TextBinding* remaining = &second;

    engine.DestroyImmediate(first.gameObject());
    menu._CurrentCoin.Value(5);
    // "120" came from Grab and "5" arrives after first is gone, so removing one component left the
    // other attached.
    EXPECT_EQ(remaining->writes, (std::vector<std::string>{"120", "5"}));
    EXPECT_TRUE(menu._CurrentCoin.Bound());

    engine.DestroyImmediate(remaining->gameObject());
    EXPECT_FALSE(menu._CurrentCoin.Bound());
    menu._CurrentCoin.Value(6);  // reaches nobody (and nothing freed)
}

TEST_F(BaseBinding, CleanupRunsBeforeTheBindingsAreRemoved) {
    MainMenuContext menu;
    TextBinding& text = MakeBinding<TextBinding>("CurrentCoin");
    Grab(&menu, {&text});
    // Starts false so that a Cleanup that never runs fails the test, as does one that runs too
    // late.
    bool boundAtCleanup = false;
    text.onCleanup = [&] { boundAtCleanup = menu._CurrentCoin.Bound(); };
    engine.DestroyImmediate(text.gameObject());
    EXPECT_TRUE(boundAtCleanup);
    EXPECT_FALSE(menu._CurrentCoin.Bound());
}

TEST_F(BaseBinding, ComponentsDestroyedWithoutEverBeingAwakeAlsoLeaveTheirHolders) {
    MainMenuContext menu;
    TextBinding& text = MakeBinding<TextBinding>("CurrentCoin", /*active=*/false);
    Grab(&menu, {&text});
    ASSERT_TRUE(menu._CurrentCoin.Bound());
    engine.DestroyImmediate(text.gameObject());  // never awake: no OnDestroy
    EXPECT_FALSE(menu._CurrentCoin.Bound());
    menu._CurrentCoin.Value(1);
}

TEST_F(BaseBinding, AHolderThatGoesFirstIsForgottenByItsComponents) {
    // Held by pointer so that the context can be destroyed while the component is still alive.
    auto menu = std::make_unique<MainMenuContext>();
    TextBinding& text = MakeBinding<TextBinding>("CurrentCoin");
    Grab(menu.get(), {&text});
    EXPECT_EQ(text.AttachedHolders().size(), 1u);
    menu.reset();
    EXPECT_TRUE(text.AttachedHolders().empty());
    // Both links back to the context have to be cleared as well, since they would otherwise point
    // at the destroyed menu.
    EXPECT_EQ(text.BoundContext(), nullptr);
    EXPECT_EQ(text.ParentContext, nullptr);
    text.RemoveBindings();  // nothing left to detach from
}

TEST_F(BaseBinding, RemovingBindingsDetachesFromEveryHolderTheComponentWasAttachedTo) {
    MainMenuContext menu;
    GameContext game;
    TextBinding& text = MakeBinding<TextBinding>("CurrentCoin");
    Grab(&menu, {&text});
    Grab(&game, {&text});  // bound again elsewhere without being released
    // The second Grab adds the game's holder without dropping the menu's, so RemoveBindings has
    // two holders to leave, not just the latest.
    EXPECT_EQ(text.AttachedHolders().size(), 2u);
    text.RemoveBindings();
    EXPECT_FALSE(menu._CurrentCoin.Bound());
    EXPECT_FALSE(game._CurrentCoin.Bound());
}

// One component goes through four bindings. The counts on each context are cumulative, so an
// unchanged number proves that the old context was not called again.
TEST_F(BaseBinding, AnUnboundOrReboundComponentNeverCallsThePreviousContext) {
    MainMenuContext first;
    Actions second;
    ClickBinding& click = MakeMethodBinding<ClickBinding>("GaragePressed");

    Grab(&first, {&click});
    click.RemoveBindings();
    click.Click();
    EXPECT_EQ(first.garagePressed, 0);

    // Removal is not final: the path stays in methodBindingPath, so the same component can be
    // bound again.
    Grab(&first, {&click});
    click.Click();
    EXPECT_EQ(first.garagePressed, 1);

    // Reused for a context that has the method: only the new one is called.
    Grab(&second, {&click});
    click.Click();
    EXPECT_EQ(first.garagePressed, 1);
    EXPECT_EQ(second.calls, (std::vector<std::string>{"garage"}));

    // Reused for a context that lacks it: nothing is called.
    GameContext third;
    // GameContext registers no methods, so this binding fails, yet it still drops the link to
    // second, whose count stays at 1.
    Grab(&third, {&click});
    click.Click();
    EXPECT_EQ(second.calls.size(), 1u);
    EXPECT_FALSE(click.HasMethodBinding());
}

TEST_F(BaseBinding, AFailedRebindOfTheSameMethodNameForgetsTheEarlierBinding) {
    testing_support::LogCapture log;
    MainMenuContext menu;
    Actions actions;
    ClickBinding& click = MakeMethodBinding<ClickBinding>("GaragePressed");
    // Bound first so that there is a working link to lose; without it the zero count below would
    // prove nothing.
    Grab(&menu, {&click});
    const auto& method = UIBindingMap::GetInfo(engine::TypeOf<Actions>()).methods[1];  // Speed
    // Speed takes an int while ClickBinding offers the shapes () and (bool), so BindMethod returns
    // false. The component's path still says GaragePressed, and that must not keep the menu link
    // alive.
    EXPECT_FALSE(click.BindMethod(method, &actions));
    click.Click();
    EXPECT_EQ(menu.garagePressed, 0);
}

TEST_F(BaseBinding, ListBindingsAttachTheirMarkedMethodToTheContainer) {
    testing_support::LogCapture log;
    MainMenuContext menu;
    ItemContext a{"a"}, b{"b"};
    // Added before binding, so these two items have to be replayed to the list as changes when
    // Grab attaches it.
    menu._Cars.List().Add(&a);
    menu._Cars.List().Add(&b);

    ListRecorder& list = MakeListBinding<ListRecorder>("Cars");
    Grab(&menu, {&list});
    ASSERT_EQ(list.changes.size(), 2u);
    EXPECT_EQ(list.changes[0].item, &a);
    EXPECT_EQ(list.changes[1].item, &b);
    // A list binds to its container, not to the screen, so the menu appears as ParentContext
    // instead. The casts give both sides of the comparison the type IContext*.
    EXPECT_EQ(list.BoundContext(), static_cast<IContext*>(&menu._Cars));
    EXPECT_EQ(list.ParentContext, static_cast<IContext*>(&menu));

    ItemContext c{"c"};
    menu._Cars.List().Insert(0, &c);
    EXPECT_EQ(list.changes.back().code, 100);
    list.RemoveBindings();
    menu._Cars.List().Add(&c);
    // Two replayed items plus the insert make 3; the Add after RemoveBindings does not arrive.
    EXPECT_EQ(list.changes.size(), 3u);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

TEST_F(BaseBinding, ListBindingFailuresAreReported) {
    testing_support::LogCapture log;
    MainMenuContext menu;
    // Both components have a marked Apply with list parameters. The first fails because of its
    // base class, the second because of its int return, and each failure has its own message.
    NotAListBinding& notAList = MakeListBinding<NotAListBinding>("Cars");
    ReturningListBinding& returning = MakeListBinding<ReturningListBinding>("Cars");
    Grab(&menu, {&notAList, &returning});
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "Trying to bind list but the component does not have a UIBindableList attribute!!"));
    EXPECT_TRUE(HasMessageStartingWith(log, LogLevel::Warning, "Failed to bind list List "));
    // Neither failure may leave a half-made attachment on the container.
    EXPECT_FALSE(menu._Cars.Bound());
}

TEST_F(BaseBinding, ABindingPathIsTheFirstNonEmptyOfListPropertyAndMethod) {
    struct Case {
        const char* list;
        const char* property;
        const char* method;
        bool ignoreProperty;
        const char* expected;
        bool expectedIgnore;
    };
    // In the first row "L" wins, so the flag reported is the list path's false, although the
    // property's is true. Just the second row picks the property path and so reports true.
    for (const Case c : {Case{"L", "P", "M", true, "L", false}, Case{"", "P", "M", true, "P", true},
                         Case{"", "", "M", true, "M", false}, Case{"", "", "", true, "", false}}) {
        SCOPED_TRACE(c.expected);
        TextBinding& text = MakeBinding<TextBinding>(c.property);
        text.listBindingPath.bindingPath = c.list;
        text.methodBindingPath.bindingPath = c.method;
        text.propertyBindingPath.ignoreNamespaces = c.ignoreProperty;
        EXPECT_EQ(text.bindingPath(), c.expected);
        EXPECT_EQ(text.ignoreNameSpaces(), c.expectedIgnore);
    }
}

TEST_F(BaseBinding, ACopyKeepsThePathsButIsSetUpAndBoundAfresh) {
    MainMenuContext menu;
    auto& original = engine::GameObject::Create("label");
    auto& text = original.AddComponent<TextBinding>();
    text.propertyBindingPath.bindingPath = "CurrentCoin";
    // The original is attached before the copy is made, so the empty holder list below shows that
    // the attachment is not copied along with the path.
    Grab(&menu, {&text});

    engine::GameObject& copy = engine.Instantiate(original);
    auto* copied = copy.GetComponent<TextBinding>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->propertyBindingPath.bindingPath, "CurrentCoin");
    EXPECT_TRUE(copied->AttachedHolders().empty());
    EXPECT_EQ(copied->BoundContext(), nullptr);
    Grab(&menu, {copied});
    menu._CurrentCoin.Value(3);
    EXPECT_EQ(copied->text, "3");
    // Both components now sit on the same holder, so one write reaches the original and the copy.
    EXPECT_EQ(text.text, "3");
}

}  // namespace
}  // namespace ui_test
