// Animated bindings: positions, scales, sizes, pivots, fills and canvas groups set at once or
// tweened with the right durations and callbacks; captured rectangle layouts; looping position
// tweens; the tween bindings; clips played by index; and their names in data files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/tween/component_tweens.h"
#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "game/ui/ui_animation_binding.h"
#include "game/ui/ui_fill_group_bindings.h"
#include "game/ui/ui_rect_position_bindings.h"
#include "game/ui/ui_transform_bindings.h"
#include "game/ui/ui_tween_bindings.h"
#include "game/ui/value_binding_types.h"
#include "platform/anim/clip_player.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/serialize/asset_database.h"
#include "platform/serialize/component_registry.h"
#include "platform/serialize/object_file.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets/layout_group.h"
#include "platform/ui/widgets/widget_types.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace ui_anim_test {
namespace {

using namespace com::kestrune::ui;
using engine::GameObject;
using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;

// The context the tests write to. A binding path names a field without its underscore, so "Place"
// reaches _Place, and Value passes the new value to the bound bindings within the call: tests read
// the result with no frame in between.
class ScreenContext : public ContextBase<ScreenContext> {
public:
    ContextSetter<Vec3> _Place;
    ContextSetter<TweenBind<float>> _Grow;
    ContextSetter<bool> _Shown;
    ContextSetter<int> _Clip;

    // The field names are registered as strings, underscore included, and the binding paths given
    // to Make are matched against them.
    static void Reflect(engine::TypeBuilder<ScreenContext>& t) {
        t.Name("ScreenContext").Namespace("ui_anim_test").Base<IContext>();
        t.Field("_Place", &ScreenContext::_Place).Field("_Grow", &ScreenContext::_Grow);
        t.Field("_Shown", &ScreenContext::_Shown).Field("_Clip", &ScreenContext::_Clip);
    }
};

// Target of authored tween events.
class EventLog : public engine::Component {
public:
    // Counts rather than flags, so that an event raised twice shows up as a 2.
    int started = 0;
    int completed = 0;
    void Started() { ++started; }
    void Completed() { ++completed; }

    // Authored calls find their method by name, so "Started" and "Completed" must be registered
    // here for AddAuthoredCall to accept them.
    static void Reflect(engine::TypeBuilder<EventLog>& t) {
        t.Name("EventLog").Namespace("ui_anim_test").Base<engine::Component>();
        t.Method("Started", &EventLog::Started).Method("Completed", &EventLog::Completed);
    }
};

// Shared base for the binding tests. A test makes a binding with Make, sets its fields and adds
// any neighbours it needs, then calls Ready to drive its setters directly or Bind to drive it
// through screen. Setting fields before that step matters wherever set-up or the first write reads
// them.
class AnimatedBindings : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        engine::RegisterUiTypes();
        engine::RegisterUiWidgetTypes();
        RegisterValueBindingTypes();
    }
    // Made inactive, as a layout makes it: components added next are there when it sets up
    // (Bind or Ready).
    template <class T>
    T& Make(const std::string& path = "", bool rect = true) {
        // The rectangle goes on before the binding. With rect false the object has a plain
        // transform only, which the position test uses to compare the two targets. An empty path
        // suits tests that use Ready and never write through the context.
        GameObject& object = GameObject::Create("Widget");
        object.SetActive(false);
        if (rect)
            object.AddComponent<engine::RectTransform>();
        T& binding = object.AddComponent<T>();
        binding.propertyBindingPath.bindingPath = path;
        return binding;
    }
    // Sets the binding up without a context. The object is activated first, then set-up is asked
    // for explicitly, so the test doesn't depend on whether activation already ran it.
    void Ready(UIBaseBinding& binding) {
        binding.gameObject().SetActive(true);
        binding.SetupIfNotAlready();
    }
    // Activates the object and connects this one binding to screen. Calling it for several
    // bindings adds each in turn, so one write can reach more than one of them.
    void Bind(UIBaseBinding& binding) {
        binding.gameObject().SetActive(true);
        std::vector<UIBaseBinding*> list{&binding};
        UIBindingMap::GrabBindings(&screen, list);
    }
    // Turns seconds into whole frames at 60 a second. The added 0.5 rounds to the nearest frame,
    // as a product that lands just under a whole number would otherwise lose one: 0.35 s is 21
    // frames, and 0.55 s is 33.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Installed on the fixture's engine, and needed for any tween to advance. As a member of the
    // derived class it is destroyed before the engine in the base class, so the service goes
    // first.
    std::unique_ptr<engine::TweenManager> tweens = engine::TweenManager::Install(engine);
    ScreenContext screen;
};

// ---- Positions, scales, sizes, pivots ---------------------------------------------------------

TEST_F(AnimatedBindings, APositionOnARectangleMovesItsAnchoredPositionAndIgnoresZ) {
    // Both bindings listen to the same field, one with a rectangle and one without, so a single
    // write shows how each target treats the same value.
    auto& on_rect = Make<UIPositionBinding>("Place");
    auto& on_object = Make<UIPositionBinding>("Place", false);
    Bind(on_rect);
    Bind(on_object);
    screen._Place.Value(Vec3(40, -20, 7));
    auto* rect = on_rect.GetComponent<engine::RectTransform>();
    EXPECT_EQ(rect->anchoredPosition(), Vec2(40, -20));
    // The 7 written as z is dropped on the rectangle, while the plain object below takes all three
    // parts.
    EXPECT_FLOAT_EQ(on_rect.transform().LocalPosition().z, 0.0f);
    EXPECT_EQ(on_object.transform().LocalPosition(), Vec3(40, -20, 7));
}

TEST_F(AnimatedBindings, PositionReadsAddARandomOffsetWithinItsRadius) {
    auto& b = Make<UIPositionBinding>();
    Ready(b);
    b.SetPosition(Vec3(10, 10, 0));
    // Set after the write, so the stored position is exactly (10, 10, 0) and the offset can only
    // come from reading it.
    b._randomOffset = 5;
    bool moved = false;
    // One read may by chance fall on the stored point, so the test asks only that some read out of
    // twenty differs, while every read must stay within the radius and keep z at 0.
    for (int i = 0; i < 20; ++i) {
        const Vec3 p = b.Position();
        EXPECT_LE(glm::length(p - Vec3(10, 10, 0)), 5.0f + 1e-4f);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
        moved = moved || p != Vec3(10, 10, 0);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(b.PositionTween().value, Vec3(10, 10, 0)) << "tween reads carry no randomness";
}

TEST_F(AnimatedBindings, PositionTweenDurationFollowsTheDurationRule) {
    // Each case has the same _tweenTime of 0.5 and length of 2 and differs only in its flags. The
    // three rules then give different durations: 0.5 s, 2 s, and 2 * 0.5 = 1 s.
    struct Case {
        bool useTweenTime, asScale;
        float tweenTime, length, seconds;
    };
    const Case cases[] = {
        {true, false, 0.5f, 2, 0.5f},   // _tweenTime
        {false, false, 0.5f, 2, 2.0f},  // the value's length
        {false, true, 0.5f, 2, 1.0f},   // length scaled by _tweenTime
    };
    for (const Case& c : cases) {
        auto& b = Make<UIPositionBinding>();
        b._useTweenTime = c.useTweenTime;
        b._useTweenTimeAsScale = c.asScale;
        b._tweenTime = c.tweenTime;
        // With a linear ease, half the time means half the way, so the midpoint check can expect
        // 50.
        b._easeType = engine::Ease::Linear;
        Ready(b);
        bool done = false;
        // The arguments are the value, whether to tween, the length and the completion callback.
        // The callback writes to a local of this loop pass, so the tween has to finish before the
        // pass ends, which the waits below see to.
        b.SetPositionTween(
            TweenBind<Vec3>::Get(Vec3(100, 0, 0), true, c.length, [&] { done = true; }));
        auto* rect = b.GetComponent<engine::RectTransform>();
        // The frame count has to be exact here: in the 0.5 s case the tween covers 100 units in 30
        // frames, about 3.3 a frame, which is more than the tolerance of 1.
        Seconds(c.seconds / 2);
        EXPECT_NEAR(rect->anchoredPosition().x, 50, 1.0f) << c.seconds;
        EXPECT_FALSE(done);
        // The extra 0.05 s is three frames past the end, so that the last step and the callback
        // have surely run.
        Seconds(c.seconds / 2 + 0.05f);
        EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 100) << c.seconds;
        EXPECT_TRUE(done);
    }
}

TEST_F(AnimatedBindings, PositionTweenRaisesItsAuthoredStartAndCompleteOnce) {
    auto& b = Make<UIPositionBinding>();
    auto& log = b.gameObject().AddComponent<EventLog>();
    // The call is added by method name, as a data file gives it. The assertion stops the test if
    // the name isn't found, since the counts below would then mean nothing.
    ASSERT_TRUE(b._onTweenStart.AddAuthoredCall(log, "Started"));
    ASSERT_TRUE(b._onTweenComplete.AddAuthoredCall(log, "Completed"));
    Ready(b);
    // No length is given, so the tween runs on defaults. It must still be under way after 5 frames
    // and be over 1.1 s later.
    b.SetPositionTween(TweenBind<Vec3>::Get(Vec3(0, 30, 0), true));
    Frames(5);
    EXPECT_EQ(log.started, 1);
    EXPECT_EQ(log.completed, 0);
    Seconds(1.1f);
    EXPECT_EQ(log.started, 1);
    EXPECT_EQ(log.completed, 1);
    // Written at once, nothing is raised.
    b.SetPositionTween(TweenBind<Vec3>(Vec3(1, 1, 0)));
    Frames(2);
    // The 2 is one start and one completion from the tween above; either event raised by the plain
    // write would make it 3.
    EXPECT_EQ(log.started + log.completed, 2);
}

// The length passed is 10, so a tween that used it would be far from done after 0.55 s. With
// _tweenTime it ends at 0.5 s, and the one float has been applied to all three axes.
TEST_F(AnimatedBindings, ScaleTweenFloatUsesTweenTimeWhateverTheLength) {
    auto& b = Make<UIScaleBinding>("Grow");
    b._tweenTime = 0.5f;
    Bind(b);
    screen._Grow.Value(TweenBind<float>::Get(2.0f, true, 10.0f));
    Seconds(0.55f);
    EXPECT_EQ(b.transform().LocalScale(), Vec3(2));
    // Built without Get, the value asks for no tween and is in place as soon as the write returns.
    screen._Grow.Value(TweenBind<float>(0.5f));
    EXPECT_EQ(b.transform().LocalScale(), Vec3(0.5f));
    EXPECT_FLOAT_EQ(b.ScaleTweenFloat().value, 0.5f);
}

TEST_F(AnimatedBindings, ScaleWaitsOutItsDelay) {
    auto& b = Make<UIScaleBinding>();
    b._delay = 0.5f;
    b._tweenTime = 0.25f;
    Ready(b);
    b.SetScaleTween(TweenBind<Vec3>::Get(Vec3(3), true));
    // Still inside the 0.5 s delay, so the scale is untouched. The second wait brings the total to
    // 0.85 s, past delay and tween together at 0.75 s.
    Seconds(0.45f);
    EXPECT_EQ(b.transform().LocalScale(), Vec3(1));
    Seconds(0.4f);
    EXPECT_EQ(b.transform().LocalScale(), Vec3(3));
}

TEST_F(AnimatedBindings, SizeSetsAndTweensTheSizeOffset) {
    auto& b = Make<UISizeBinding>();
    Ready(b);
    b.SetSize(Vec2(50, 60));
    EXPECT_EQ(b.GetComponent<engine::RectTransform>()->sizeDelta(), Vec2(50, 60));
    b._tweenTime = 0.25f;
    // The length of 5 has no say here: the size arrives within 0.3 s because _tweenTime is 0.25.
    b.SetSizeTween(TweenBind<Vec2>::Get(Vec2(150, 60), true, 5.0f));
    Seconds(0.3f);
    EXPECT_EQ(b.Size(), Vec2(150, 60));
}

TEST_F(AnimatedBindings, APivotTweenWrittenTwiceCompletesOnlyTheSecond) {
    auto& b = Make<UIPivotSetter>();
    Ready(b);
    int first = 0, second = 0;
    b.SetPivotTween(TweenBind<Vec2>::Get(Vec2(0, 0), true, 1, [&] { ++first; }));
    Frames(3);
    // Written while the first tween is three frames in. It takes that tween's place, and the
    // replaced tween must not report completion, or a caller would act on a pivot that was never
    // reached.
    b.SetPivotTween(TweenBind<Vec2>::Get(Vec2(1, 1), true, 1, [&] { ++second; }));
    // Shorter than the length of 1 passed above, so finishing in this time shows that the
    // binding's own tween time decides the duration.
    Seconds(0.6f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    auto* rect = b.GetComponent<engine::RectTransform>();
    EXPECT_EQ(rect->pivot(), Vec2(1, 1));
    // The setter moves both anchors along with the pivot, so all three end at (1, 1).
    EXPECT_EQ(rect->anchorMin(), Vec2(1, 1));
    EXPECT_EQ(rect->anchorMax(), Vec2(1, 1));
}

// ---- Fills and canvas groups ------------------------------------------------------------------

TEST_F(AnimatedBindings, AFillWrittenDuringAFillTweenStopsItAndShowsAtOnce) {
    // Built by hand because the binding needs an Image beside it, added before set-up, which
    // switches that image to Filled.
    GameObject& bar = GameObject::Create("Bar");
    auto& image = bar.AddComponent<engine::Image>();
    auto& b = bar.AddComponent<UISpriteFillBinding>();
    Ready(b);
    EXPECT_EQ(image.type(), engine::ImageType::Filled);
    std::vector<float> steps;
    image.SetFillAmount(0);
    // The empty fourth argument leaves out the completion callback, and the fifth is called with
    // the value at each step. The latest step must equal what the image shows.
    b.SetTweenBind(TweenBind<float>::Get(1.0f, true, 1, {}, [&](float v) { steps.push_back(v); }));
    Frames(6);
    ASSERT_FALSE(steps.empty());
    EXPECT_FLOAT_EQ(steps.back(), image.fillAmount());
    b.SetFillAmount(0.25f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.25f);
    // Long enough for a tween left running to move the fill on towards 1, so a steady 0.25 shows
    // that the direct write stopped it.
    Seconds(1);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.25f);
}

// Adds a canvas group to the shared fixture. MakeGroup returns a binding already bound to _Shown,
// and group points at the canvas group beside it for the checks.
class CanvasGroups : public AnimatedBindings {
protected:
    UICanvasGroupBinding& MakeGroup(float ease_time) {
        auto& b = Make<UICanvasGroupBinding>("Shown");
        // Added while the object is still inactive, so the binding finds its canvas group when
        // Bind sets it up. An ease_time of 0 makes later writes take effect at once.
        group = &b.gameObject().AddComponent<engine::CanvasGroup>();
        b._easeTime = ease_time;
        Bind(b);
        return b;
    }
    // Not owned here. Each MakeGroup call repoints it, so it refers to the group made last.
    engine::CanvasGroup* group = nullptr;
};

// A written false hides and a written true shows, whether or not the binding is enabled.
TEST_F(CanvasGroups, VisibleFollowsTheWrittenValue) {
    // The second pass makes a fresh binding on the same screen and turns it off after binding, so
    // the write must reach it even while it is disabled.
    for (bool enabled : {true, false}) {
        auto& b = MakeGroup(0);
        b.SetEnabled(enabled);
        screen._Shown.Value(false);
        EXPECT_FLOAT_EQ(group->alpha(), 0.0f) << enabled;
        EXPECT_FALSE(group->interactable());
        EXPECT_FALSE(b.Visible());
        screen._Shown.Value(true);
        EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << enabled;
        EXPECT_TRUE(group->interactable());
        EXPECT_TRUE(group->blocksRaycasts());
        EXPECT_TRUE(b.Visible());
    }
}

TEST_F(CanvasGroups, AHidingGroupStopsTakingTapsAtOnceAndAShowingOneWhenItsFadeEnds) {
    auto& b = MakeGroup(0.5f);
    b._disableSceneObject = true;
    // No frame has run when the checks below are made. Taps must stop in the write itself, so that
    // a group on its way out can't be pressed, while alpha is still at 1 and the object stays
    // active until the fade ends.
    screen._Shown.Value(false);
    EXPECT_FALSE(group->interactable());
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "still fading";
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(b.gameObject().activeSelf());

    // The object is active again as soon as true is written, since the fade-in has to be visible.
    // At 0.25 s of the 0.5 s fade taps are still refused; they are accepted once the full 0.6 s
    // has passed.
    screen._Shown.Value(true);
    EXPECT_TRUE(b.gameObject().activeSelf());
    Seconds(0.25f);
    EXPECT_FALSE(group->interactable());
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_TRUE(group->interactable());
    EXPECT_TRUE(group->blocksRaycasts());
}

// A fade-in under way must not bring back a group hidden at once or given an alpha.
TEST_F(CanvasGroups, HideImmediatelyAndAlphaStopARunningFade) {
    auto& b = MakeGroup(0.5f);
    // Hides the group without a fade, so that the following true has a full fade-in to run.
    b.SetVisibleTween(TweenBind<bool>(false));
    // Affects hiding only: the true written next still fades in over 0.5 s, and the false after 5
    // frames cuts that fade off.
    b._hideImmediately = true;
    screen._Shown.Value(true);
    Frames(5);
    screen._Shown.Value(false);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    // Twice the fade's length, so a fade-in that survived the hide would by now have brought alpha
    // back to 1.
    Seconds(1);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->interactable());

    screen._Shown.Value(true);
    Frames(5);
    b.SetAlpha(0.3f);
    Seconds(1);
    EXPECT_FLOAT_EQ(group->alpha(), 0.3f);
}

TEST_F(CanvasGroups, AlphaZeroDeactivatesAndAlphaAboveActivatesAndTakesTaps) {
    auto& b = MakeGroup(0);
    b._disableSceneObject = true;
    // Zero alpha counts as hidden and, with _disableSceneObject set, switches the object off.
    // Anything above zero counts as shown, so 0.5 both reactivates it and lets it take taps. The
    // setter has to work on an inactive object for the way back.
    b.SetAlpha(0);
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_FALSE(group->interactable());
    b.SetAlpha(0.5f);
    EXPECT_TRUE(b.gameObject().activeSelf());
    EXPECT_TRUE(group->interactable());
    EXPECT_FLOAT_EQ(b.Alpha(), 0.5f);
}

TEST_F(CanvasGroups, VisibleTweenAppliesAtOnceUnlessItAsksForAFade) {
    auto& b = MakeGroup(0.5f);
    b._disableSceneObject = true;
    b.SetVisibleTween(TweenBind<bool>(false));
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(b.gameObject().activeSelf());
    // The second true asks for the fade. Halfway through, the bounds are loose because the test
    // leaves the ease at its default, so only a value clearly between the two ends is expected.
    b.SetVisibleTween(TweenBind<bool>::Get(true, true));
    Seconds(0.25f);
    EXPECT_GT(group->alpha(), 0.2f);
    EXPECT_LT(group->alpha(), 0.8f);
}

// ---- Rectangle layouts and position tweens ------------------------------------------------------

TEST_F(AnimatedBindings, IndexAppliesACapturedLayoutAndRefusesOnePastTheEnd) {
    testing_support::LogCapture log;
    auto& b = Make<UIRectPositionBinder>();
    // Gives layoutAnchor somewhere to go: a captured state also carries the layout group's child
    // alignment. It is added before Ready so that it is there at set-up.
    auto& layout = b.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    Ready(b);
    auto* rect = b.GetComponent<engine::RectTransform>();
    // Taken before anything changes, so index 0 can later restore the original rectangle and the
    // UpperLeft alignment.
    const PositionState start = b.CaptureUIState();
    PositionState corner;
    corner.anchoredPosition = Vec2(-20, 30);
    corner.anchorMin = Vec2(1, 0);
    corner.anchorMax = Vec2(1, 1);
    corner.sizeDelta = Vec2(40, 0);
    corner.pivot = Vec2(1, 0.5f);
    corner.layoutAnchor = engine::TextAnchor::LowerRight;
    b.SetPositionStates({start, corner});
    b.SetIndex(1);
    EXPECT_EQ(rect->anchoredPosition(), corner.anchoredPosition);
    EXPECT_EQ(rect->anchorMin(), corner.anchorMin);
    EXPECT_EQ(rect->anchorMax(), corner.anchorMax);
    EXPECT_EQ(rect->sizeDelta(), corner.sizeDelta);
    EXPECT_EQ(rect->pivot(), corner.pivot);
    EXPECT_EQ(layout.childAlignment(), engine::TextAnchor::LowerRight);
    // With two states the valid indices are 0 and 1. Both 2 and -1 are refused with one warning
    // each, and the corner layout stays as it was.
    for (int bad : {2, -1}) {
        b.SetIndex(bad);
        EXPECT_EQ(rect->anchoredPosition(), corner.anchoredPosition);
    }
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Invalid index for position"));
    b.SetIndex(0);
    EXPECT_EQ(rect->anchorMax(), start.anchorMax);
    EXPECT_EQ(layout.childAlignment(), engine::TextAnchor::UpperLeft);
}

TEST_F(AnimatedBindings, PlayTrueTwiceStartsOneAnimationAndFalseResetsAndStops) {
    auto& b = Make<UITweenPosition>();
    auto* rect = b.GetComponent<engine::RectTransform>();
    // The position the animation starts from, and the one a stop has to restore.
    rect->SetAnchoredPosition(Vec2(5, 5));
    b._rectTransform = rect;
    b._endAnchoredPosition = Vec3(105, 5, 0);
    b._loops = -1;
    Ready(b);
    b.SetPlay(true);
    // The animation is already playing, so this second start must not add another tween; two
    // tweens would fight over the same position.
    b.Run();
    EXPECT_EQ(tweens->ActiveCount(), 1);
    Seconds(0.5f);  // past one yoyo loop of 0.35 s: on the way back
    EXPECT_GT(rect->anchoredPosition().x, 5.0f);
    EXPECT_LT(rect->anchoredPosition().x, 105.0f);
    // Stopping does two things: it puts the rectangle back at (5, 5) and ends the endless loop.
    // The frames that follow would show a tween that was still moving it.
    b.SetPlay(false);
    EXPECT_EQ(rect->anchoredPosition(), Vec2(5, 5));
    Frames(5);
    EXPECT_EQ(rect->anchoredPosition(), Vec2(5, 5));
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

// ---- Tween bindings ---------------------------------------------------------------------------

TEST_F(AnimatedBindings, TheValuePlaysTheTrueOrFalseSettings) {
    auto& b = Make<UIScaleTweenBinding>("Shown");
    auto& tween = b.gameObject().AddComponent<com::kestrune::tween::ScaleTween>();
    // Keeps the component from starting by itself when Bind activates the object, so only the
    // written value plays anything.
    tween._playOnEnable = false;
    // With a reset the scale would jump back to the start value on completion, and the end values
    // checked below would be gone.
    tween._resetOnComplete = false;
    auto big = std::make_shared<com::kestrune::tween::ScaleTweenSettings>();
    big->startValue = Vec3(1);
    big->endValue = Vec3(2);
    auto small = std::make_shared<com::kestrune::tween::ScaleTweenSettings>();
    small->startValue = Vec3(2);
    small->endValue = Vec3(0.5f);
    // True plays 1 to 2 and false plays 2 to 0.5. The end values differ from each other and from
    // the untouched scale of 1, so each check shows which settings ran.
    b._tweenTrue = engine::AssetRef<com::kestrune::tween::ScaleTweenSettings>(big);
    b._tweenFalse = engine::AssetRef<com::kestrune::tween::ScaleTweenSettings>(small);
    Bind(b);
    screen._Shown.Value(true);
    Seconds(0.4f);
    EXPECT_EQ(b.transform().LocalScale(), Vec3(2));
    screen._Shown.Value(false);
    Seconds(0.4f);
    EXPECT_EQ(b.transform().LocalScale(), Vec3(0.5f));
}

TEST_F(AnimatedBindings, ATweenBindingWithoutItsTweenSaysSoAtSetUpAndIgnoresWrites) {
    testing_support::LogCapture log;
    // No ColorTween is added beside the binding. The error has to come at set-up, before any
    // write, and name the binding so that the faulty object can be found.
    auto& b = Make<UIColorTweenBinding>("Shown");
    Bind(b);
    ASSERT_EQ(log.CountAt(LogLevel::Error), 1);
    const std::string& message = log.Entries().back().message;
    EXPECT_NE(message.find("UIColorTweenBinding"), std::string::npos) << message;
    EXPECT_NE(message.find("ColorTween"), std::string::npos) << message;
    EXPECT_NE(message.find("requires"), std::string::npos) << message;
    EXPECT_NO_FATAL_FAILURE(screen._Shown.Value(true));
}

// ---- Clips ------------------------------------------------------------------------------------

TEST_F(AnimatedBindings, AnimationIndexPlaysItsClipAndRefusesBadIndicesAndEmptyEntries) {
    testing_support::LogCapture log;
    auto& b = Make<UIAnimationBinding>("Clip");
    // The player and canvas group sit on a child, not on the binding's own object, so set-up has
    // to look below itself for the player.
    GameObject& panel = GameObject::Create("Panel");
    panel.transform().SetParent(&b.transform());
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    auto& player = panel.AddComponent<engine::ClipPlayer>();
    // Builds a clip with a single alpha curve running in a straight line over 0.5 s. The curve has
    // no path, so it acts on the player's own object.
    auto make = [](float from, float to) {
        auto clip = std::make_shared<engine::AnimationClip>();
        engine::ClipCurve c;
        c.property = engine::ClipProperty::Alpha;
        c.curve = engine::AnimationCurve::Linear(0, from, 0.5f, to);
        clip->curves.push_back(c);
        return engine::AssetRef<engine::AnimationClip>(clip, "tuning/clip");
    };
    // The third entry is left empty: its index is within range but has no clip behind it, which is
    // a different error from an index out of bounds.
    b._clips = {make(0, 1), make(1, 0), {}};
    b._clips[1]->name = "Out";
    Bind(b);
    EXPECT_FALSE(player.playAutomatically);

    screen._Clip.Value(0);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
    screen._Clip.Value(1);
    // Halfway through the 0.5 s clip from 1 to 0, hence 0.5. The clip is left unfinished so that
    // the refused writes below have something playing to disturb.
    Seconds(0.25f);
    EXPECT_NEAR(group.alpha(), 0.5f, 1e-3f);

    for (int bad : {3, -1})
        screen._Clip.Value(bad);
    screen._Clip.Value(2);
    // Two indices out of bounds, 3 and -1, and one empty entry at 2 make three errors.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Animation index is out of bounds"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "clip at index 2 is null"));
    EXPECT_TRUE(player.IsPlaying()) << "a refused index leaves the playing clip alone";

    // Found by the clip's name and started from its beginning: alpha goes from 0.5 back to 1, the
    // clip's first key, without waiting for a frame.
    b.SetAnimation("Out");
    EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
}

// ---- Data files -------------------------------------------------------------------------------

TEST_F(AnimatedBindings, EveryAnimatedBindingAndTweenIsCreatableByItsName) {
    const char* bindings[] = {
        "UIPositionBinding",      "UIScaleBinding",         "UISizeBinding",
        "UIPivotSetter",          "UISpriteFillBinding",    "UICanvasGroupBinding",
        "UIRectPositionBinder",   "UITweenPosition",        "UIColorTweenBinding",
        "UIPositionTweenBinding", "UIRotationTweenBinding", "UIScaleTweenBinding",
        "UIAnimationBinding",
    };
    // A data file creates a binding by its type name, so each must be registered under the
    // namespace, derive from UIBaseBinding and have a component kind. A new animated binding
    // belongs in the list above.
    for (const char* name : bindings) {
        const engine::TypeInfo* type = engine::FindType(std::string("com.kestrune.ui.") + name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->IsA(engine::TypeOf<UIBaseBinding>())) << name;
        EXPECT_NE(engine::FindComponentKind(*type), nullptr) << name;
    }
    for (const char* name :
         {"AlphaTween", "ColorTween", "PositionTween", "RotationTween", "ScaleTween"}) {
        const engine::TypeInfo* type = engine::FindType(std::string("com.kestrune.tween.") + name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_NE(engine::FindComponentKind(*type), nullptr) << name;
    }
    // Settings are assets rather than components: they are looked up without a namespace, and must
    // be creatable on their own instead of having a component kind.
    for (const char* name : {"AlphaTweenSettings", "ColorTweenSettings", "PositionTweenSettings",
                             "RotationTweenSettings", "ScaleTweenSettings"}) {
        const engine::TypeInfo* type = engine::FindType(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->CanCreate()) << name;
    }
    const engine::TypeInfo* player = engine::FindType("ClipPlayer");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(engine::FindComponentKind(*player), nullptr);
    EXPECT_NE(engine::FindType("AnimationClip"), nullptr);
}

// The layout of the animations guide, read from files: clips, settings assets and every field.
TEST_F(AnimatedBindings, TheGuidesResultsLayoutReadsFromDataFilesAndPlays) {
    testing_support::LogCapture log;
    // The process id keeps test processes running side by side out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ui_anim_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "tuning" / "ui");
    auto write = [&](const char* name, const char* text) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before the asset database reads it.
        std::ofstream(dir / "tuning" / "ui" / name) << text;
    };
    // One clip moves two objects: the curve without a path fades the player's own object, and the
    // one with path "Upgrade" slides that child up from -200 to 0. Both last 0.1 s.
    write("results_in.json",
          R"({"type": "AnimationClip", "fields": {"name": "ResultsIn", "curves": [
      {"property": "Alpha", "curve": {"keys": [[0, 0, 0, 0], [0.1, 1, 0, 0]]}},
      {"path": "Upgrade", "property": "AnchoredPositionY",
       "curve": {"keys": [[0, -200, 0, 0], [0.1, 0, 0, 0]]}}]}})");
    write("results_out.json", R"({"type": "AnimationClip", "fields": {"name": "ResultsOut",
      "length": 1.5, "curves": [{"property": "Alpha", "curve": {"keys": [[0, 1, 0, 0], [1.5, 0, 0, 0]]}}]}})");
    write("button_grow.json", R"({"type": "ScaleTweenSettings", "fields": {"duration": 0.3,
      "ease": "OutBack", "startValue": [1, 1, 1], "endValue": [1.2, 1.2, 1.2]}})");
    write("button_shrink.json", R"({"type": "ScaleTweenSettings", "fields": {"duration": 0.3,
      "startValue": [1.2, 1.2, 1.2], "endValue": [1, 1, 1], "usePunch": false}})");
    // Asset names are paths below this root without the extension, so "tuning/ui/results_in" is
    // the first file written above.
    engine::AssetDatabase assets(dir.string());
    engine::AssetDatabase::Install(&assets);
    // Install is given the address of a local, so it has to be cleared before assets goes away.
    // Declared after assets, this guard is destroyed first, also when a failed assertion leaves
    // the test early.
    struct Uninstall {
        ~Uninstall() { engine::AssetDatabase::Install(nullptr); }
    } uninstall;
    const char* text = R"({"objects": [{"name": "Results", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
       {"type": "CanvasGroup", "fields": {"alpha": 0}},
       {"type": "ClipPlayer", "fields": {"playAutomatically": false}},
       {"type": "UIAnimationBinding", "fields": {
          "propertyBindingPath": {"bindingPath": "Clip", "ignoreNamespaces": false},
          "_clips": ["tuning/ui/results_in", "tuning/ui/results_out"]}}],
     "children": [
       {"name": "Upgrade", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [400, 140]}},
          {"type": "ScaleTween", "fields": {"_playOnEnable": false, "_resetOnComplete": false}},
          {"type": "UIScaleTweenBinding", "fields": {
             "propertyBindingPath": {"bindingPath": "Shown", "ignoreNamespaces": false},
             "_tweenTrue": "tuning/ui/button_grow", "_tweenFalse": "tuning/ui/button_shrink"}},
          {"type": "UICanvasGroupBinding", "fields": {"_easeTime": 0.25, "_ease": "OutQuad",
             "_hideImmediately": true, "_disableSceneObject": false, "_ignoreTimeScale": false}},
          {"type": "UIRectPositionBinder", "fields": {"_positionStates": [
             {"anchoredPosition": [0, 10], "layoutAnchor": "LowerRight"}]}},
          {"type": "UITweenPosition", "fields": {"_rectTransform": {"ref": "Results/Upgrade"},
             "_endAnchoredPosition": [0, 40, 0], "_loops": -1, "_loopType": "Yoyo"}}]}]}]})";
    engine::ObjectFileBuilder file("ui/Results", nlohmann::json::parse(text)["objects"],
                                   *engine.ActiveScene(), &assets);
    // Objects and components are made first and their fields read second, so that a reference by
    // path, such as the one to Results/Upgrade, has an object to point to.
    file.CreateAll();
    file.ReadFields();
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    GameObject* results = file.FindByPath("Results");
    GameObject* upgrade = file.FindByPath("Results/Upgrade");
    ASSERT_NE(results, nullptr);
    ASSERT_NE(upgrade, nullptr);
    auto* clips = results->GetComponent<UIAnimationBinding>();
    ASSERT_EQ(clips->_clips.size(), 2u);
    EXPECT_EQ(clips->_clips[1]->name, "ResultsOut");
    auto* fade = upgrade->GetComponent<UICanvasGroupBinding>();
    EXPECT_FLOAT_EQ(fade->_easeTime, 0.25f);
    EXPECT_TRUE(fade->_hideImmediately);
    EXPECT_EQ(upgrade->GetComponent<UIRectPositionBinder>()->_positionStates.at(0).layoutAnchor,
              engine::TextAnchor::LowerRight);
    EXPECT_EQ(upgrade->GetComponent<UITweenPosition>()->_loops, -1);
    auto* grow = upgrade->GetComponent<UIScaleTweenBinding>();
    // Stops here if the settings asset wasn't found, as the next line reads through it.
    ASSERT_TRUE(grow->_tweenTrue);
    EXPECT_EQ(grow->_tweenTrue->ease, engine::Ease::OutBack);

    // Only these two have a binding path in the file, so only they are connected to screen.
    Bind(*clips);
    Bind(*grow);
    auto* group = results->GetComponent<engine::CanvasGroup>();
    auto* rect = upgrade->GetComponent<engine::RectTransform>();
    screen._Clip.Value(0);
    // The clip's first key is applied in the write itself, so the child doesn't show for a frame
    // at its resting place.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -200);
    Seconds(0.15f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 0.0f);
    screen._Shown.Value(true);
    // The OutBack ease overshoots on the way, so the scale is read after the 0.3 s are over, when
    // it has settled at 1.2. It stays there because the file turns _resetOnComplete off.
    Seconds(0.35f);
    EXPECT_NEAR(upgrade->transform().LocalScale().x, 1.2f, 1e-4f);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ui_anim_test
