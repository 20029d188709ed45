// The binding map: which member a path names, how the walk goes through sub-contexts, and what
// it does with missing contexts, long paths and contexts reachable from themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding_doubles.h"
#include "game/ui/binding_map.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace ui_test {
namespace {

using com::kestrune::ui::CachedString;
using com::kestrune::ui::FieldSetterType;
using com::kestrune::ui::UIBindingMap;
using engine::LogLevel;

// A context with a holder of every kind and members that are not holders.
struct FancySetter : ContextSetter<int> {
    // FancySetter names ContextSetter<int> as its reflected base, so it is derived from a holder
    // type without being that generic itself. HolderZoo uses it to show that the scan looks at the
    // field's own type and does not accept a holder further up the base chain.
    static void Reflect(engine::TypeBuilder<FancySetter>& t) {
        t.Name("FancySetter").Namespace("ui_test").Base<ContextSetter<int>>();
    }
};

// Each holder field here tests one way the scan can classify a member. _Plain, _Derived and
// _Number are the fields it must leave out, although their names carry the same leading underscore
// as the others.
class HolderZoo : public ContextBase<HolderZoo> {
public:
    ContextGetter<int> _Getter;
    ContextSetter<int> _Setter;
    ContextSetterGetter<int> _Both;
    ContextListContainer<ItemContext> _List;
    ContextProperty<int> _Plain;
    FancySetter _Derived;
    int _Number = 0;
    int Number() const { return _Number; }

    // The registration order is part of what the tests check. The scan test reads fields[1] as
    // _Setter and fields[2] as _Both, and the sub-context test takes properties.back() as Number,
    // so a member inserted in between shifts those indices.
    static void Reflect(engine::TypeBuilder<HolderZoo>& t) {
        t.Name("HolderZoo").Namespace("ui_test").Base<IContext>();
        t.Field("_Getter", &HolderZoo::_Getter).Field("_Setter", &HolderZoo::_Setter);
        t.Field("_Both", &HolderZoo::_Both).Field("_List", &HolderZoo::_List);
        t.Field("_Plain", &HolderZoo::_Plain).Field("_Derived", &HolderZoo::_Derived);
        t.Field("_Number", &HolderZoo::_Number);
        t.ReadOnlyProperty("Number", &HolderZoo::Number);
    }
};

// A context whose member names are not holder fields with a leading underscore.
class Misnamed : public ContextBase<Misnamed> {
public:
    ContextSetter<int> CurrentGem;  // a holder field without the underscore
    // Coin hands out the same holder as the field, so a single Bound() check on CurrentGem covers
    // both wrong routes. The const_cast is needed because the getter is const while the holder it
    // returns must be mutable.
    ContextSetter<int>* Coin() const { return const_cast<ContextSetter<int>*>(&CurrentGem); }

    static void Reflect(engine::TypeBuilder<Misnamed>& t) {
        t.Name("Misnamed").Namespace("ui_test").Base<IContext>();
        t.Field("CurrentGem", &Misnamed::CurrentGem);
        t.ReadOnlyProperty("CurrentCoin", &Misnamed::Coin);
    }
};

// Two same-named methods, declared in this order.
class Overloads : public ContextBase<Overloads> {
public:
    // Each overload appends its own text, so the vector shows both which overload was bound and in
    // what order the calls arrived.
    std::vector<std::string> calls;
    void SettingsPressed(int v) { calls.push_back("int " + std::to_string(v)); }
    void SettingsPressed() { calls.push_back("none"); }
    void Toggle(bool v) { calls.push_back(v ? "bool true" : "bool false"); }
    void Toggle() { calls.push_back("toggle none"); }

    // Binding depends on this order. SettingsPressed(int) comes before the overload without
    // parameters so that the binder meets an unsuitable candidate first, while Toggle(bool) comes
    // first so that a suitable candidate hides the one after it.
    static void Reflect(engine::TypeBuilder<Overloads>& t) {
        t.Name("Overloads").Namespace("ui_test").Base<IContext>();
        // The cast picks one overload. The plain address of SettingsPressed would be ambiguous,
        // because the registration takes a member pointer of deduced type.
        t.Method("SettingsPressed",
                 static_cast<void (Overloads::*)(int)>(&Overloads::SettingsPressed));
        t.Method("SettingsPressed",
                 static_cast<void (Overloads::*)()>(&Overloads::SettingsPressed));
        t.Method("Toggle", static_cast<void (Overloads::*)(bool)>(&Overloads::Toggle));
        t.Method("Toggle", static_cast<void (Overloads::*)()>(&Overloads::Toggle));
    }
};

// A holder named by a value.
class ValueContext : public ContextBase<ValueContext> {
public:
    explicit ValueContext(std::string v = {}) : _Value(std::move(v)) {}
    ContextSetter<std::string> _Value;
    // The path "A.XA.Y" shrinks to this name once both occurrences of "A." are removed. The value
    // is the same in every ValueContext, so the text alone cannot tell which instance was bound.
    ContextSetter<std::string> _XY{"xy"};

    static void Reflect(engine::TypeBuilder<ValueContext>& t) {
        t.Name("ValueContext").Namespace("ui_test").Base<IContext>();
        t.Field("_Value", &ValueContext::_Value).Field("_XY", &ValueContext::_XY);
    }
};

// A context with sub-contexts: First (which has its own sub-context Deep), then Second, then an
// array Items, then A, then Missing (always absent).
class Tree : public ContextBase<Tree> {
public:
    // Branch gets _Value by inheritance from ValueContext and adds a sub-context of its own. It is
    // therefore a context two steps away from IContext, which the recognition of sub-context
    // properties has to cope with.
    struct Branch : ContextBase<Branch, ValueContext> {
        explicit Branch(std::string v) : ContextBase(std::move(v)) {}
        // Stays null unless a test fills it, and Deep() then reports an absent context.
        std::unique_ptr<ValueContext> deep;
        ValueContext* Deep() const { return deep.get(); }
        static void Reflect(engine::TypeBuilder<Branch>& t) {
            t.Name("Branch").Namespace("ui_test").Base<ValueContext>();
            t.ReadOnlyProperty("Deep", &Branch::Deep);
        }
    };

    Branch first{"first"};
    ValueContext second{"second"};
    // The pointers are not owned. The contexts a test puts here must outlive every use of the
    // tree, and a null entry is allowed as an absent element.
    std::vector<ValueContext*> items;
    ValueContext a{"a"};

    // The getters are const, as the property registration uses them, but the walk needs mutable
    // contexts to bind to. The tree object itself is not const in the tests, which is what makes
    // casting the constness away valid.
    Branch* First() const { return const_cast<Branch*>(&first); }
    ValueContext* Second() const { return const_cast<ValueContext*>(&second); }
    std::vector<ValueContext*> Items() const { return items; }
    ValueContext* A() const { return const_cast<ValueContext*>(&a); }
    ValueContext* Missing() const { return nullptr; }

    // The walk follows this order and the scan test relies on the positions: First is property 0,
    // Items is property 2, and there are five in total.
    static void Reflect(engine::TypeBuilder<Tree>& t) {
        t.Name("Tree").Namespace("ui_test").Base<IContext>();
        t.ReadOnlyProperty("First", &Tree::First);
        t.ReadOnlyProperty("Second", &Tree::Second);
        t.ReadOnlyProperty("Items", &Tree::Items);
        t.ReadOnlyProperty("A", &Tree::A);
        t.ReadOnlyProperty("Missing", &Tree::Missing);
    }
};

// First has no holders, only a sub-context Deep; Second has a _Value.
class Shell : public ContextBase<Shell> {
public:
    // With no holder in Shell itself, a path that ends in Value can only bind one level further
    // down, in this context.
    ValueContext deep{"deep"};
    ValueContext* Deep() const { return const_cast<ValueContext*>(&deep); }
    static void Reflect(engine::TypeBuilder<Shell>& t) {
        t.Name("Shell").Namespace("ui_test").Base<IContext>();
        t.ReadOnlyProperty("Deep", &Shell::Deep);
    }
};

// Both sub-contexts can satisfy the bare path "Value", but at different depths: First only through
// its Deep, Second directly. The text that arrives therefore tells a depth-first walk from a
// breadth-first one, which would reach Second before First.Deep.
class DepthFirst : public ContextBase<DepthFirst> {
public:
    Shell first;
    ValueContext second{"second"};
    Shell* First() const { return const_cast<Shell*>(&first); }
    ValueContext* Second() const { return const_cast<ValueContext*>(&second); }
    static void Reflect(engine::TypeBuilder<DepthFirst>& t) {
        t.Name("DepthFirst").Namespace("ui_test").Base<IContext>();
        t.ReadOnlyProperty("First", &DepthFirst::First)
            .ReadOnlyProperty("Second", &DepthFirst::Second);
    }
};

// Contexts reachable from themselves: Loop returns the context itself, Next a partner whose Back
// returns here; Missing is absent, so each walk of a Cycle logs one warning for it.
class Cycle : public ContextBase<Cycle> {
public:
    // The partner closes the longer of the two loops: Next leads here and Back leads to the owning
    // Cycle again. Its own _Deep gives the walk something to find before it meets the loop.
    struct Partner : ContextBase<Partner> {
        Cycle* owner = nullptr;
        ContextSetter<std::string> _Deep{"deep"};
        Cycle* Back() const { return owner; }
        static void Reflect(engine::TypeBuilder<Partner>& t) {
            t.Name("CyclePartner").Namespace("ui_test").Base<IContext>();
            t.Field("_Deep", &Partner::_Deep);
            t.ReadOnlyProperty("Back", &Partner::Back);
        }
    };

    // The partner is a member and already constructed when this body runs. It keeps the address of
    // this very object, so a Cycle has to stay where it was created for Back to lead to the right
    // one.
    Cycle() { partner.owner = this; }
    Partner partner;
    Cycle* Loop() const { return const_cast<Cycle*>(this); }
    Partner* Next() const { return const_cast<Partner*>(&partner); }
    ValueContext* Missing() const { return nullptr; }

    // Missing is registered ahead of Loop and Next, so its warning is logged before the walk goes
    // any deeper. That makes the number of warnings equal to the number of times a Cycle was
    // walked.
    static void Reflect(engine::TypeBuilder<Cycle>& t) {
        t.Name("Cycle").Namespace("ui_test").Base<IContext>();
        t.ReadOnlyProperty("Missing", &Cycle::Missing);
        t.ReadOnlyProperty("Loop", &Cycle::Loop);
        t.ReadOnlyProperty("Next", &Cycle::Next);
    }
};

// A sub-context with a holder field of 146 characters after the underscore.
class LongSub : public ContextBase<LongSub> {
public:
    // With the prefix "Sub." the path has 4 + 146 = 150 characters, which is over the limit of 148
    // for a property path. Without the prefix 146 remain, which fits.
    static std::string Field146() { return "_" + std::string(146, 'Q'); }
    ContextSetter<std::string> value{"long and deep"};
    // The field is registered under the generated name and not as "value". Binding compares
    // registered names, so the C++ member name plays no part.
    static void Reflect(engine::TypeBuilder<LongSub>& t) {
        t.Name("LongSub").Namespace("ui_test").Base<IContext>();
        t.Field(Field146(), &LongSub::value);
    }
};

// A context with holder fields and methods whose names are as long as a path may be, and over.
class LongNames : public ContextBase<LongNames> {
public:
    // The digits count the characters after the underscore, which is what a path has to spell. The
    // registered name is one longer, so Field148 returns 149 characters. Method names carry no
    // underscore, so Method149 is exactly 149 long.
    static std::string Field148() { return "_" + std::string(148, 'F'); }
    static std::string Field149() { return "_" + std::string(149, 'F'); }
    static std::string Method149() { return std::string(149, 'M'); }
    static std::string Method150() { return std::string(150, 'M'); }

    ContextSetter<std::string> fits{"fits"};
    ContextSetter<std::string> tooLong{"too long"};
    int calls = 0;
    // Press is registered under both method names. A binding that wrongly accepted the longer one
    // would raise the same counter, so the test can detect it by the count.
    void Press() { ++calls; }
    LongSub sub;
    LongSub* Sub() const { return const_cast<LongSub*>(&sub); }

    static void Reflect(engine::TypeBuilder<LongNames>& t) {
        t.Name("LongNames").Namespace("ui_test").Base<IContext>();
        t.Field(Field148(), &LongNames::fits).Field(Field149(), &LongNames::tooLong);
        t.Method(Method149(), &LongNames::Press).Method(Method150(), &LongNames::Press);
        t.ReadOnlyProperty("Sub", &LongNames::Sub);
    }
};

// The suites that need the engine use this fixture. The scan and name tests are plain TESTs and
// therefore carry other suite names, because googletest does not allow TEST and TEST_F to share
// one.
class BindingMap : public testing_support::EngineFixture {};

TEST(BindingMapScan, HolderFieldsAreClassifiedByTheirGenericAndOthersAreLeftOut) {
    // The result is taken by value, yet the last check compares the address of its fields with
    // that of a second call. This can only hold when fields refers to storage kept by the map, so
    // a change that returns a fresh vector each time fails here.
    const auto info = UIBindingMap::GetInfo(engine::TypeOf<HolderZoo>());
    struct Expected {
        std::string_view name;
        FieldSetterType kind;
        std::string_view property;
    };
    // The order is that of the registration in HolderZoo, and the three fields that are not
    // holders are simply absent. The setter-getter must carry both flags together, not one of
    // them.
    const Expected expected[] = {
        {"_Getter", FieldSetterType::Get, "Value"},
        {"_Setter", FieldSetterType::Set, "Value"},
        {"_Both", FieldSetterType::Get | FieldSetterType::Set, "Value"},
        {"_List", FieldSetterType::Set, "List"},
    };
    // This has to be an ASSERT: the loop indexes info.fields up to the expected count and would
    // read past the end of a shorter result.
    ASSERT_EQ(info.fields.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(info.fields[i].name, expected[i].name);
        EXPECT_EQ(info.fields[i].propertyType, expected[i].kind);
        EXPECT_EQ(info.fields[i].propertyContext.name, expected[i].property);
    }
    // The setter-getter's published Value is the write-only one, not GetValue.
    EXPECT_TRUE(info.fields[2].propertyContext.propertyInfo->CanWrite());
    EXPECT_FALSE(info.fields[2].propertyContext.propertyInfo->CanRead());
    // Type descriptors are compared by address, so the recorded parameter has to be the one
    // descriptor that TypeOf<int>() hands out.
    EXPECT_EQ(info.fields[1].propertyContext.parameter, &engine::TypeOf<int>());
    // The scan is done once and kept.
    EXPECT_EQ(&UIBindingMap::GetInfo(engine::TypeOf<HolderZoo>()).fields, &info.fields);
}

// A property is judged by the type it returns, so no Tree instance is needed and the null that
// Missing would return does not matter. A vector of contexts sets only the array flag. The two
// flags must not both be set, or the walk could treat the vector as a single context.
TEST(BindingMapScan, SubContextPropertiesAreRecognisedByTheirValueType) {
    const auto info = UIBindingMap::GetInfo(engine::TypeOf<Tree>());
    ASSERT_EQ(info.properties.size(), 5u);
    EXPECT_TRUE(info.properties[0].isSubContext);       // Branch*, a context derived twice
    EXPECT_TRUE(info.properties[2].isSubContextArray);  // std::vector<ValueContext*>
    EXPECT_FALSE(info.properties[2].isSubContext);
    const auto zoo = UIBindingMap::GetInfo(engine::TypeOf<HolderZoo>());
    EXPECT_FALSE(zoo.properties.back().isSubContext);  // int Number
}

// The built name carries a leading underscore and a closing '|'. "CurrentCoi" fails because the
// terminator comes where the field still has a letter, and "CurrentCoins" because a letter comes
// where the field ends. "_CurrentCoin" fails because it gets a second underscore. Only the letter
// case is ignored.
TEST(BindingMapNames, PathsMatchMemberNamesIgnoringCaseButNothingElse) {
    struct Case {
        const char* path;
        bool binds;
    };
    for (const Case c :
         {Case{"CurrentCoin", true}, Case{"currentcoin", true}, Case{"CURRENTCOIN", true},
          Case{"cURRENTcOIN", true}, Case{"CurrentCoi", false}, Case{"CurrentCoins", false},
          Case{"_CurrentCoin", false}, Case{"Current Coin", false}}) {
        SCOPED_TRACE(c.path);
        CachedString name;
        ASSERT_TRUE(UIBindingMap::BuildName(name, c.path, "", false));
        const com::kestrune::ui::FieldContextInfo* field = nullptr;
        EXPECT_EQ(UIBindingMap::TryGetField(
                      UIBindingMap::GetInfo(engine::TypeOf<GameContext>()).fields, name, field),
                  c.binds);
        // field is looked at only after a match. The ASSERT keeps a lookup that reports success
        // without setting the pointer from crashing on the next line.
        if (c.binds) {
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->name, "_CurrentCoin");
        }
    }
}

// Two stages are checked: Grab writes the current value at once, and a later change of the holder
// reaches the binding through the subscription made then.
TEST_F(BindingMap, LowerCasePathBindsTheHolderField) {
    GameContext game;
    TextBinding& text = MakeBinding<TextBinding>("currentcoin");
    Grab(&game, {&text});
    EXPECT_EQ(text.text, "7");
    game._CurrentCoin.Value(9);
    EXPECT_EQ(text.text, "9");
}

TEST_F(BindingMap, OnlyHolderFieldsWithALeadingUnderscoreAreCandidates) {
    Misnamed context;
    // The value is set before Grab, so a wrong binding would show up as an immediate write. The
    // second value, after Grab, would reveal one that only subscribed.
    context.CurrentGem.Value(3);
    TextBinding& byProperty = MakeBinding<TextBinding>("CurrentCoin");
    TextBinding& byField = MakeBinding<TextBinding>("CurrentGem");
    Grab(&context, {&byProperty, &byField});
    context.CurrentGem.Value(4);
    EXPECT_TRUE(byProperty.writes.empty());
    EXPECT_TRUE(byField.writes.empty());
    EXPECT_FALSE(context.CurrentGem.Bound());
}

// Same-named methods are tried in registration order, and an unsuitable one logs an error and lets
// the search go on. The search stops at the first that fits: Toggle() is never bound because
// Toggle(bool) already suited OnPressed(bool).
TEST_F(BindingMap, MethodPathBindsTheFirstSameNamedMethodWithMatchingParameters) {
    testing_support::LogCapture log;
    Overloads context;
    ClickBinding& settings = MakeMethodBinding<ClickBinding>("settingspressed");
    ClickBinding& toggle = MakeMethodBinding<ClickBinding>("Toggle");
    Grab(&context, {&settings, &toggle});

    // SettingsPressed(int) suits no bindable method of a click and is tried first.
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "Bindging failed! Couldn't find the bindable method matching same argument types"));
    // The binding holds the overload without parameters, so Click() records "none" and Press(true)
    // records nothing. For Toggle it is the other way round: Click() adds nothing and both presses
    // do. Five calls thus leave three entries.
    settings.Click();
    settings.Press(true);
    // Toggle(bool) is declared first and suits OnPressed(bool).
    toggle.Click();
    toggle.Press(true);
    toggle.Press(false);
    EXPECT_EQ(context.calls, (std::vector<std::string>{"none", "bool true", "bool false"}));
}

// At the sub-context the base name "GameContext." is removed from the path, which leaves
// CurrentScore to match the field _CurrentScore. ParentContext is the context that owns the field,
// while BoundContext() is the holder itself, so the two must differ.
TEST_F(BindingMap, PrefixedPathBindsInTheSubContextAndRecordsItsOwner) {
    auto& controller = engine::GameObject::Create("controller").AddComponent<TestController>();
    TextBinding& score = MakeBinding<TextBinding>("GameContext.CurrentScore");
    Grab(&controller, {&score});
    EXPECT_EQ(score.text, "0");
    EXPECT_EQ(score.ParentContext, static_cast<IContext*>(controller.Game()));
    EXPECT_EQ(score.BoundContext(), static_cast<IContext*>(&controller.Game()->_CurrentScore));
    ASSERT_NE(score.PropContextInfo, nullptr);
    EXPECT_EQ(score.PropContextInfo->name, "Value");
    controller.Game()->_CurrentScore.Value(250);
    EXPECT_EQ(score.text, "250");
}

// A path without a prefix has nothing to remove, so it matches in whichever context the walk
// reaches first. The later candidate must not be bound as well: its change to 1 may not appear in
// writes, and its holder stays unbound.
TEST_F(BindingMap, UnprefixedPathBindsAtTheFirstSubContextInPropertyOrderOnly) {
    auto& controller = engine::GameObject::Create("controller").AddComponent<TestController>();
    TextBinding& coins = MakeBinding<TextBinding>("CurrentCoin");
    Grab(&controller, {&coins});
    EXPECT_EQ(coins.text, "120");  // MainMenu comes before GameContext
    controller.Game()->_CurrentCoin.Value(1);
    EXPECT_EQ(coins.writes, (std::vector<std::string>{"120"}));
    EXPECT_FALSE(controller.Game()->_CurrentCoin.Bound());
}

// Bare "Value" is tried in DepthFirst, then First, then First.Deep, where it matches. The two full
// paths lose the base names "First.Deep." and "Second." in their own contexts and match only
// there, whatever was reached earlier.
TEST_F(BindingMap, WalkIsDepthFirstInPropertyOrder) {
    DepthFirst context;
    TextBinding& value = MakeBinding<TextBinding>("Value");
    TextBinding& full = MakeBinding<TextBinding>("First.Deep.Value");
    TextBinding& second = MakeBinding<TextBinding>("Second.Value");
    Grab(&context, {&value, &full, &second});
    // First has no _Value of its own; the context below it comes before Second.
    EXPECT_EQ(value.text, "deep");
    EXPECT_EQ(full.text, "deep");
    EXPECT_EQ(second.text, "second");
}

TEST_F(BindingMap, ArrayPropertiesOfferEachElementUnderItsIndexedName) {
    testing_support::LogCapture log;
    Tree tree;
    // The elements are locals that the tree only points to, so they have to live until the checks
    // are done.
    ValueContext i0{"zero"}, i1{"one"}, i2{"two"};
    tree.items = {&i0, &i1, &i2};
    // The bindings are requested in the order 1, 2, 0. If elements were handed out by arrival
    // instead of by the index in the path, the texts would be swapped.
    TextBinding& second = MakeBinding<TextBinding>("Items1.Value");
    TextBinding& third = MakeBinding<TextBinding>("Items2.Value");
    TextBinding& first = MakeBinding<TextBinding>("Items0.Value");
    Grab(&tree, {&second, &third, &first});
    EXPECT_EQ(first.text, "zero");
    EXPECT_EQ(second.text, "one");
    EXPECT_EQ(third.text, "two");
    // Three bindings and three elements give a single message, so the array is met once for the
    // whole Grab and not once for each path.
    EXPECT_EQ(CountMessages(log, "Found property array"), 1);
}

TEST_F(BindingMap, AbsentContextsAreLoggedWithTheirBaseNameAndSkipped) {
    testing_support::LogCapture log;
    auto& object = engine::GameObject::Create("controller");
    // The object has to be inactive before the component is added. On an active object
    // AddComponent would run Awake at once, and the contexts would exist.
    object.SetActive(false);  // no Awake: the controller has no contexts yet
    auto& controller = object.AddComponent<TestController>();
    TextBinding& text = MakeBinding<TextBinding>("MainMenu.Title");
    Grab(&controller, {&text});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Could not find context baseName:MainMenu."));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Could not find context baseName:GameContext."));
    EXPECT_TRUE(text.writes.empty());

    // The log is emptied between the cases so that a warning from an earlier Grab cannot satisfy a
    // later check.
    log.Clear();
    Grab(nullptr, {&text});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Could not find context baseName:"));

    Tree tree;
    ValueContext present{"here"};
    // A null element still uses up its index: it is reported as "Items0." and the context after it
    // stays reachable as Items1. Skipping nulls before counting would rename it.
    tree.items = {nullptr, &present};
    log.Clear();
    TextBinding& item = MakeBinding<TextBinding>("Items1.Value");
    Grab(&tree, {&item});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Could not find context baseName:Items0."));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Could not find context baseName:Missing."));
    EXPECT_EQ(item.text, "here");
}

// The removal is a plain text replacement and not limited to the start: "A.XA.Y" loses "A." twice
// and becomes "XY". The last argument picks the form of the result. With false the name gets the
// underscore of a holder field, with true it is a method name without one. Both end in '|'.
TEST_F(BindingMap, BaseNameIsRemovedWhereverItOccursInThePath) {
    CachedString name;
    ASSERT_TRUE(UIBindingMap::BuildName(name, "A.XA.Y", "A.", false));
    EXPECT_EQ(name.View(), "_XY|");
    ASSERT_TRUE(UIBindingMap::BuildName(name, "A.XA.Y", "A.", true));
    EXPECT_EQ(name.View(), "XY|");

    Tree tree;
    TextBinding& text = MakeBinding<TextBinding>("A.XA.Y");
    Grab(&tree, {&text});
    // First and Second also have an _XY holding the same text, so only the recorded parent proves
    // that the binding was made in the context whose base name is "A.".
    EXPECT_EQ(text.ParentContext, static_cast<IContext*>(&tree.a));
    EXPECT_EQ(text.text, "xy");
}

// The buffer takes 150 characters including the closing '|'. A property path also pays for the
// underscore: 1 + 148 + 1 = 150 fits and 149 does not. A method path has no underscore, so 149 + 1
// = 150 fits and 150 does not.
TEST_F(BindingMap, PathsLongerThanTheNameBufferAreRefusedWithAnError) {
    testing_support::LogCapture log;
    LongNames context;
    // The underscore is cut off because building the name adds it again.
    const std::string fits = LongNames::Field148().substr(1);     // 148 characters
    const std::string tooLong = LongNames::Field149().substr(1);  // 149 characters
    TextBinding& fitting = MakeBinding<TextBinding>(fits);
    TextBinding& refused = MakeBinding<TextBinding>(tooLong);
    ClickBinding& methodFits = MakeMethodBinding<ClickBinding>(LongNames::Method149());
    ClickBinding& methodRefused = MakeMethodBinding<ClickBinding>(LongNames::Method150());
    TextBinding& listRefused = MakeBinding<TextBinding>();
    // The list path of a binding is checked as well as its property path, so this one is refused
    // too.
    listRefused.listBindingPath.bindingPath = std::string(400, 'L');
    Grab(&context, {&fitting, &refused, &methodFits, &methodRefused, &listRefused});

    EXPECT_EQ(fitting.text, "fits");
    EXPECT_TRUE(refused.writes.empty());
    EXPECT_FALSE(context.tooLong.Bound());
    methodFits.Click();
    EXPECT_EQ(context.calls, 1);
    methodRefused.Click();
    EXPECT_EQ(context.calls, 1);
    // There is one error each for the property path, the method path and the list path. The walk
    // also enters Sub, so an error raised per visited context would give a higher count.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Binding path of 149 characters does not fit the name buffer (148 "
                             "at most) and binds nothing: " +
                                 tooLong));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Binding path of 150 characters does not fit the name buffer (149 "
                             "at most) and binds nothing: " +
                                 LongNames::Method150()));
}

// Too long at one level is not yet an error, since the prefix may go further down. In Sub the
// built name is 1 + 146 + 1 = 148 characters, within the buffer, and the binding succeeds.
TEST_F(BindingMap, ALongPathThatFitsOnceItsPrefixIsRemovedBindsWithoutAnError) {
    testing_support::LogCapture log;
    LongNames context;
    // "Sub." + 146 characters: too long at the top level, 146 in the sub-context.
    TextBinding& text = MakeBinding<TextBinding>("Sub." + LongSub::Field146().substr(1));
    Grab(&context, {&text});
    EXPECT_EQ(text.text, "long and deep");
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

TEST(BindingMapNames, TheNameBufferNeverWritesPastItsEnd) {
    CachedString name;
    name.Reset().Append('_').Append(std::string(148, 'a'));
    EXPECT_EQ(name.Length(), 149);
    EXPECT_FALSE(name.Overflowed());
    // One place is left after 149 characters and two are asked for. The append is refused as a
    // whole, so the length stays at 149 and no half-written text remains.
    name.Append("bc");
    EXPECT_TRUE(name.Overflowed());
    EXPECT_EQ(name.Length(), 149);
    // This character alone would still have fitted. The overflow mark makes the name refuse it,
    // since a terminator here would turn a truncated name into one that looks complete.
    name.Append('|');
    EXPECT_EQ(name.Length(), 149);  // refused once overflowed
    EXPECT_FALSE(UIBindingMap::AreEqual(std::string(148, 'a'), name));
    // Reset has to clear the overflow mark too, otherwise the appends after it would be refused.
    // "G" does not equal "Go|" because the next character is a letter and not the terminator.
    name.Reset().CopyInto("Go").Append('|');
    EXPECT_EQ(name.View(), "Go|");
    EXPECT_TRUE(UIBindingMap::AreEqual("GO", name));
    EXPECT_FALSE(UIBindingMap::AreEqual("G", name));
}

// "Nothing.Here" matches nowhere, so the walk cannot stop early and has to end by itself in spite
// of both loops. Two bindings share that one walk, which is why a single warning is expected and
// not two.
TEST_F(BindingMap, ContextsReachableFromThemselvesAreWalkedOncePerPath) {
    testing_support::LogCapture log;
    Cycle cycle;
    TextBinding& deep = MakeBinding<TextBinding>("Next.Deep");
    TextBinding& nowhere = MakeBinding<TextBinding>("Nothing.Here");
    Grab(&cycle, {&deep, &nowhere});
    EXPECT_EQ(deep.text, "deep");
    EXPECT_TRUE(nowhere.writes.empty());
    // Cycle is walked once (Loop and Next.Back lead back to it and are not walked again).
    EXPECT_EQ(CountMessages(log, "Could not find context baseName:Missing."), 1);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
}

// The guard against loops concerns the contexts on the current path, not all those seen so far.
// Left is walked first with the base name "Left.", where "Right.Value" does not match. If the
// shared context were then marked as done, Right would be skipped and the path would never bind.
TEST_F(BindingMap, AContextReachedByTwoPathsIsWalkedOnEach) {
    struct Diamond : ContextBase<Diamond> {
        ValueContext shared{"shared"};
        ValueContext* Left() const { return const_cast<ValueContext*>(&shared); }
        ValueContext* Right() const { return const_cast<ValueContext*>(&shared); }
        static void Reflect(engine::TypeBuilder<Diamond>& t) {
            t.Name("Diamond").Namespace("ui_test").Base<IContext>();
            t.ReadOnlyProperty("Left", &Diamond::Left).ReadOnlyProperty("Right", &Diamond::Right);
        }
    };
    Diamond diamond;
    TextBinding& right = MakeBinding<TextBinding>("Right.Value");
    Grab(&diamond, {&right});
    EXPECT_EQ(right.text, "shared");
}

}  // namespace
}  // namespace ui_test
