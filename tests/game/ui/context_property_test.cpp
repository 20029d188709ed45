// Value holders: replay of the cached value, validation, removal by target, the three holder
// kinds, and the shapes a holder accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_doubles.h"
#include "game/ui/tween_bind.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace ui_test {
namespace {

using com::kestrune::ui::AnyCallback;
using com::kestrune::ui::BindUtils;
using com::kestrune::ui::Callback;
using com::kestrune::ui::TweenBind;
using engine::LogLevel;

// A target object and what its setter received.
struct Listener {
    std::vector<int> received;
    // Uses the listener as the callback's target and captures this, so the listener must not move
    // or be destroyed while a holder can still call it.
    Callback<void(const int&)> Setter() {
        return {this, [this](const int& v) { received.push_back(v); }};
    }
};

// For the tests that create binding components; those that exercise a holder alone use plain TEST.
class Holders : public testing_support::EngineFixture {};

TEST_F(Holders, ValueWrittenBeforeAnyUiIsShownAtBindTimeAndRepeatsArePushedAgain) {
    ContextSetter<int> coins;
    coins.Value(5);
    EXPECT_FALSE(coins.Bound());

    // The holder is attached through its reflected "Value" property. Attaching pushes the cached 5
    // into the text, although it was written before the component existed.
    TextBinding& text = MakeBinding<TextBinding>();
    ASSERT_TRUE(
        text.BindProperty(*engine::TypeOf<ContextSetter<int>>().FindProperty("Value"), &coins));
    EXPECT_EQ(text.writes, (std::vector<std::string>{"5"}));
    EXPECT_TRUE(coins.Bound());

    // Writing an equal value is not filtered out, so the text receives a second "5".
    coins.Value(5);
    EXPECT_EQ(text.writes, (std::vector<std::string>{"5", "5"}));
}

// Attaching a setter replays the cached value to all the setters, not just the new one. The first
// listener therefore sees 3 twice, once for its own attach and once for the second. Setters have
// to tolerate repeats of a value they already have.
TEST(HolderReplay, EveryEarlierSetterReceivesTheCachedValueAgainOnEachAttach) {
    ContextSetter<int> holder(3);
    Listener first, second;
    holder.SetValueDelegate(first.Setter());
    holder.SetValueDelegate(second.Setter());
    EXPECT_EQ(first.received, (std::vector<int>{3, 3}));
    EXPECT_EQ(second.received, (std::vector<int>{3}));

    holder.SetValue(4);
    EXPECT_EQ(first.received, (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(second.received, (std::vector<int>{3, 4}));
}

// A default-built holder has no cached value: GetValue falls back to 0 for an int, but attaching
// pushes nothing. That keeps "never written" distinct from "written as 0".
TEST(HolderReplay, NothingIsReplayedWithoutACachedValueAndWritesWhileUnboundAreOnlyCached) {
    ContextSetter<int> holder;
    EXPECT_FALSE(holder.CachedValueSet());
    EXPECT_EQ(holder.GetValue(), 0);
    Listener listener;
    holder.SetValueDelegate(listener.Setter());
    EXPECT_TRUE(listener.received.empty());

    ContextSetter<int> later;
    later.SetValue(1);
    later.SetValue(2);
    // The same listener is reused. It got nothing from the first holder, so the single 2 can come
    // from this attach alone.
    later.SetValueDelegate(listener.Setter());
    EXPECT_EQ(listener.received, (std::vector<int>{2}));  // only the latest value
}

TEST(HolderValidator, ValidatedValueIsBothCachedAndPushed) {
    struct Case {
        int written;
        int expected;
    };
    for (const Case c : {Case{15, 10}, Case{-3, 0}, Case{7, 7}}) {
        SCOPED_TRACE(c.written);
        ContextSetter<int> holder;
        // Clamps to the range 0 to 10, so 15 becomes 10, -3 becomes 0 and 7 passes unchanged. The
        // result replaces the written value before caching and pushing, so both must agree.
        holder.Validator([](const int& v) { return v < 0 ? 0 : (v > 10 ? 10 : v); });
        Listener listener;
        holder.SetValueDelegate(listener.Setter());
        holder.SetValue(c.written);
        EXPECT_EQ(holder.CachedValue(), c.expected);
        EXPECT_EQ(listener.received, (std::vector<int>{c.expected}));
    }
}

TEST(HolderRemoval, ClearDelegatesRemovesSetterGetterAndValidatorOfThatTargetOnly) {
    ContextSetterGetter<int> holder(1);
    int b = 0, other = 0;
    std::vector<int> bSaw, otherSaw;
    holder.SetValueDelegate({&b, [&](const int& v) { bSaw.push_back(v); }});
    holder.GetValueDelegate({&b, [] { return 99; }});
    // Doubles later writes but not the replay: attaching other's setter afterwards pushes the
    // cached 1 to both setters, not 2.
    holder.Validator(Callback<int(const int&)>(&b, [](const int& v) { return v * 2; }));
    holder.SetValueDelegate({&other, [&](const int& v) { otherSaw.push_back(v); }});
    // An attached getter takes precedence over the cache, which still holds 1.
    EXPECT_EQ(holder.GetValue(), 99);

    // One call removes b's setter, getter and validator together, because all three share the
    // target &b. The checks that follow look for each of them separately.
    holder.ClearDelegates(&b);
    EXPECT_TRUE(holder.Bound());  // other's setter remains
    holder.SetValue(5);
    EXPECT_EQ(bSaw, (std::vector<int>{1, 1}));      // the replays of both attaches, nothing after
    EXPECT_EQ(otherSaw, (std::vector<int>{1, 5}));  // 5 not doubled: validator gone
    EXPECT_EQ(holder.GetValue(), 5);                // getter gone: cached value

    // Removing the last target unbinds the holder without resetting its value, so a listener
    // attached later is still given 5.
    holder.ClearDelegates(&other);
    EXPECT_FALSE(holder.Bound());
    EXPECT_EQ(holder.CachedValue(), 5);  // the cache survives
    Listener late;
    holder.SetValueDelegate(late.Setter());
    EXPECT_EQ(late.received, (std::vector<int>{5}));
}

TEST_F(Holders, SetterGetterReadsTheLastWrittenValueWhileTheSliderShowsAnother) {
    MainMenuContext menu;
    SliderBinding& slider = MakeBinding<SliderBinding>("Volume");
    Grab(&menu, {&slider});
    EXPECT_FLOAT_EQ(slider.value, 0.5f);
    menu._Volume.Value(0.5f);
    // Moving the slider changes the component's own value and does not write back into the holder,
    // so the context goes on reading 0.5.
    slider.Move(0.9f);
    EXPECT_FLOAT_EQ(menu._Volume.GetValue(), 0.5f);
}

TEST_F(Holders, GetterReadsTheUiComponentAndTheLastAttachedGetterWins) {
    ContextGetter<std::string> name;
    TextBinding& first = MakeBinding<TextBinding>();
    TextBinding& second = MakeBinding<TextBinding>();
    const auto& value = *engine::TypeOf<ContextGetter<std::string>>().FindProperty("Value");
    ASSERT_TRUE(first.BindProperty(value, &name));
    ASSERT_TRUE(second.BindProperty(value, &name));
    first.text = "Ann";
    second.text = "Bob";
    EXPECT_EQ(name.Value(), "Bob");
    EXPECT_TRUE(first.writes.empty());  // a getter holder never writes into the UI

    // Attaching the second getter did not discard the first. Once the second is removed, reads
    // fall back to the first component and return "Ann".
    second.RemoveBindings();
    EXPECT_EQ(name.Value(), "Ann");
}

TEST(HolderShapes, AddDelegateSortsCallbacksBySignatureAndRefusesOthers) {
    testing_support::LogCapture log;
    // Starts with a cached 8, so a callback taken as a setter reveals itself at once through the
    // replay.
    ContextProperty<int> holder(8);
    int target = 0;
    std::vector<int> set;
    holder.AddDelegate(
        AnyCallback(Callback<void(const int&)>(&target, [&](const int& v) { set.push_back(v); })));
    EXPECT_EQ(set, (std::vector<int>{8}));  // taken as a setter: replayed

    holder.AddDelegate(AnyCallback(Callback<int()>(&target, [] { return 42; })));
    EXPECT_EQ(holder.GetValue(), 42);  // taken as a getter

    ContextProperty<int> untouched;
    // An empty callback is ignored without a message. This has to be checked before the float
    // callback below, which does log an error.
    untouched.AddDelegate(AnyCallback());
    EXPECT_FALSE(untouched.Bound());
    EXPECT_EQ(log.Entries().size(), 0u);  // no callback at all: silently ignored

    // A float setter on an int holder is refused, not converted. The message names the signature
    // it was given, with const float& printed as plain float.
    untouched.AddDelegate(AnyCallback(Callback<void(const float&)>(&target, [](const float&) {})));
    EXPECT_FALSE(untouched.Bound());
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "ContextProperty<T>:AddDelegate() : Unhandled delegate type "
                             "com.kestrune.ui.Callback<void(float)>"));
}

// The first setter removes b while the write of 1 is still going through the setters. b must be
// skipped in that same write, not just from the next one on, so "b1" never appears.
TEST(HolderDispatch, ASetterRemovedDuringAWriteIsNotCalledAgain) {
    ContextSetter<int> holder;
    int a = 0, b = 0;
    std::vector<std::string> calls;
    holder.SetValueDelegate({&a, [&](const int& v) {
                                 calls.push_back("a" + std::to_string(v));
                                 holder.ClearDelegates(&b);
                             }});
    holder.SetValueDelegate({&b, [&](const int& v) { calls.push_back("b" + std::to_string(v)); }});
    holder.SetValue(1);
    holder.SetValue(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2"}));
}

TEST(HolderDispatch, ASetterAddedDuringAWriteGetsOnlyItsReplay) {
    ContextSetter<int> holder;
    int a = 0, c = 0;
    bool added = false;
    std::vector<std::string> calls;
    holder.SetValueDelegate(
        {&a, [&](const int& v) {
             calls.push_back("a" + std::to_string(v));
             if (added)
                 return;
             // Set before the attach, because the attach replays the value to this same setter.
             // Without the flag, each replay would attach another setter and the calls would
             // recurse without end.
             added = true;
             holder.SetValueDelegate(
                 {&c, [&](const int& w) { calls.push_back("c" + std::to_string(w)); }});
         }});
    // The value is cached before the setters run, which is why the nested attach has a 1 to
    // replay. The first "a1" is the outer write; the second "a1" and "c1" come from the replay.
    holder.SetValue(1);
    // The attach inside the write replays 1 to both setters; the outer write does not reach c.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a1", "c1"}));
    calls.clear();
    // From the next write on, c is an ordinary setter and is called once, after a.
    holder.SetValue(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "c2"}));
}

TEST(TweenBinds, PlainValuesConvertToImmediateRequestsAndBack) {
    // A bare value converts implicitly to a request with tween off, length 1 and no callbacks.
    // Converting back, as below, keeps the value and loses the rest.
    const TweenBind<float> plain = 2.5f;
    EXPECT_FALSE(plain.tween);
    EXPECT_FLOAT_EQ(plain.length, 1);
    EXPECT_FALSE(plain.onComplete);
    EXPECT_FALSE(plain.onUpdate);
    const float back = plain;
    EXPECT_FLOAT_EQ(back, 2.5f);

    int completed = 0;
    const auto animated = TweenBind<int>::Get(7, true, 0.25f, [&] { ++completed; });
    EXPECT_EQ(animated.value, 7);
    EXPECT_TRUE(animated.tween);
    EXPECT_FLOAT_EQ(animated.length, 0.25f);
    // Building the request does not run the callback; whoever carries it out has to call it, as
    // the test does here.
    animated.onComplete();
    EXPECT_EQ(completed, 1);

    const auto built = BindUtils::TweenBind(std::string("go"), true);
    EXPECT_EQ(built.value, "go");
    EXPECT_FLOAT_EQ(built.length, 1);
}

TEST(TweenBinds, AHolderOfTweenBindsCarriesTheRequestToItsSetters) {
    ContextSetter<TweenBind<float>> fill;
    std::vector<TweenBind<float>> seen;
    int target = 0;
    fill.SetValueDelegate({&target, [&](const TweenBind<float>& v) { seen.push_back(v); }});
    // The plain float becomes a request without a tween on its way into the holder. The next write
    // passes a full request, whose tween flag and length of 3 must reach the setter unchanged.
    fill.Value(0.25f);
    fill.Value(BindUtils::TweenBind(1.0f, true, 3.0f));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].tween);
    EXPECT_TRUE(seen[1].tween);
    EXPECT_FLOAT_EQ(seen[1].length, 3.0f);
}

}  // namespace
}  // namespace ui_test
