// Component tweens: play on enable from the start value, reach the end value over the duration,
// go back to the start unless told not to, restart with other settings, punch, wait out their
// delay, tween in their own local space, and refuse to play without a target.
#include <gtest/gtest.h>

#include <memory>

#include "game/tween/component_tweens.h"
#include "game/tween/tween_types.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace tween_component_test {
namespace {

using namespace com::kestrune::tween;
using engine::AssetRef;
using engine::GameObject;
using engine::Vec3;

template <class S>
AssetRef<S> Settings(decltype(S::startValue) start, decltype(S::endValue) end,
                     float duration = 0.3f) {
    auto s = std::make_shared<S>();
    s->startValue = start;
    s->endValue = end;
    s->duration = duration;
    return AssetRef<S>(s, "tuning/test");
}

class ComponentTweens : public testing_support::EngineFixture {
protected:
    void SetUp() override { RegisterTweenTypes(); }

    // The tween is added to an inactive object and set up before the object is enabled, as a
    // data file does.
    template <class T>
    T& Make(const AssetRef<typename T::Settings>& settings, GameObject** out = nullptr) {
        GameObject& o = GameObject::Create("Tweened");
        o.SetActive(false);
        T& tween = o.template AddComponent<T>();
        tween._tweenSettings = settings;
        if (out)
            *out = &o;
        return tween;
    }

    std::unique_ptr<engine::TweenManager> tweens = engine::TweenManager::Install(engine);
};

TEST_F(ComponentTweens, AScaleTweenGrowsOverItsDurationThenSnapsBack) {
    GameObject* o = nullptr;
    ScaleTween& t = Make<ScaleTween>(Settings<ScaleTweenSettings>(Vec3(1), Vec3(1.2f)), &o);
    o->transform().SetLocalScale(Vec3(3));
    o->SetActive(true);
    EXPECT_FLOAT_EQ(o->transform().LocalScale().x, 1.0f);
    Frames(9);  // made between frames, it moves from the next one: 0.15 s, linear
    EXPECT_NEAR(o->transform().LocalScale().x, 1.1f, 1e-3f);
    EXPECT_TRUE(t.IsPlaying());
    Frames(11);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FLOAT_EQ(o->transform().LocalScale().x, 1.0f);
}

TEST_F(ComponentTweens, WithoutResetOnCompleteTheEndValueStays) {
    GameObject* o = nullptr;
    ScaleTween& t = Make<ScaleTween>(Settings<ScaleTweenSettings>(Vec3(1), Vec3(2)), &o);
    t._resetOnComplete = false;
    o->SetActive(true);
    Frames(30);
    EXPECT_FLOAT_EQ(o->transform().LocalScale().x, 2.0f);
}

TEST_F(ComponentTweens, PlayWithOtherSettingsStopsTheRunningTweenAndStartsFromTheNewStart) {
    GameObject* o = nullptr;
    ScaleTween& t = Make<ScaleTween>(Settings<ScaleTweenSettings>(Vec3(1), Vec3(2)), &o);
    o->SetActive(true);
    Frames(10);
    t.Play(Settings<ScaleTweenSettings>(Vec3(5), Vec3(6), 0.5f));
    EXPECT_FLOAT_EQ(o->transform().LocalScale().x, 5.0f);
    Frames(15);  // halfway
    EXPECT_NEAR(o->transform().LocalScale().x, 5.5f, 1e-3f);
    Frames(20);
    EXPECT_FLOAT_EQ(o->transform().LocalScale().x, 5.0f) << "back to the new start";
}

TEST_F(ComponentTweens, TheDelayHoldsTheStartValue) {
    GameObject* o = nullptr;
    ScaleTween& t = Make<ScaleTween>(Settings<ScaleTweenSettings>(Vec3(1), Vec3(2)), &o);
    t._delay = 0.5f;
    o->SetActive(true);
    Frames(29);
    EXPECT_FLOAT_EQ(o->transform().LocalScale().x, 1.0f);
    Frames(10);
    EXPECT_GT(o->transform().LocalScale().x, 1.05f);
}

TEST_F(ComponentTweens, DisablingEndsTheTweenAtItsEndValue) {
    GameObject* o = nullptr;
    ScaleTween& t = Make<ScaleTween>(Settings<ScaleTweenSettings>(Vec3(1), Vec3(2)), &o);
    o->SetActive(true);
    Frames(5);
    o->SetActive(false);
    EXPECT_FLOAT_EQ(o->transform().LocalScale().x, 2.0f);
    EXPECT_FALSE(t.IsPlaying());
}

TEST_F(ComponentTweens, APositionPunchShakesAroundTheStartAndSettlesThere) {
    auto settings = Settings<PositionTweenSettings>(Vec3(0, 5, 0), Vec3(0, 10, 0), 0.5f);
    settings->usePunch = true;
    GameObject* o = nullptr;
    Make<PositionTween>(settings, &o);
    o->SetActive(true);
    float highest = 5, lowest = 5;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        highest = std::max(highest, o->transform().LocalPosition().y);
        lowest = std::min(lowest, o->transform().LocalPosition().y);
    }
    EXPECT_GT(highest, 8.0f);
    EXPECT_LT(lowest, 4.0f);
    EXPECT_NEAR(o->transform().LocalPosition().y, 5.0f, 1e-4f);
}

// Under a moved and turned parent, reset and tween both work in the object's own space: the
// tween starts at its start value and arrives exactly at its end value.
TEST_F(ComponentTweens, PositionAndRotationResetAndTweenInTheSameLocalSpace) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetLocalPosition(Vec3(100, 50, 0));
    parent.transform().SetLocalRotation(engine::Euler(0, 90, 0));

    GameObject* moved = nullptr;
    PositionTween& p = Make<PositionTween>(
        Settings<PositionTweenSettings>(Vec3(0, 0, 0), Vec3(10, 0, 0), 0.25f), &moved);
    p._resetOnComplete = false;
    moved->transform().SetParent(&parent.transform(), false);
    GameObject* turned = nullptr;
    RotationTween& r = Make<RotationTween>(
        Settings<RotationTweenSettings>(Vec3(0, 0, 0), Vec3(0, 0, 45), 0.25f), &turned);
    r._resetOnComplete = false;
    turned->transform().SetParent(&parent.transform(), false);

    moved->SetActive(true);
    turned->SetActive(true);
    Frames(20);
    const Vec3 local = moved->transform().LocalPosition();
    EXPECT_NEAR(local.x, 10, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    EXPECT_NEAR(local.z, 0, 1e-3f);
    const Vec3 e = engine::EulerAngles(turned->transform().LocalRotation());
    EXPECT_NEAR(e.z, 45, 1e-2f);
    EXPECT_NEAR(e.y, 0, 1e-2f);
}

TEST_F(ComponentTweens, OnARectangleThePositionIsItsAnchoredPosition) {
    GameObject* o = nullptr;
    PositionTween& p =
        Make<PositionTween>(Settings<PositionTweenSettings>(Vec3(0, -200, 0), Vec3(0, 0, 0)), &o);
    p._resetOnComplete = false;
    auto& rect = o->AddComponent<engine::RectTransform>();
    o->SetActive(true);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().y, -200);
    Frames(30);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().y, 0);
}

TEST_F(ComponentTweens, AlphaAndColourTweenTheirTargets) {
    GameObject* faded = nullptr;
    AlphaTween& a = Make<AlphaTween>(Settings<AlphaTweenSettings>(0.0f, 1.0f), &faded);
    a._resetOnComplete = false;
    auto& group = faded->AddComponent<engine::CanvasGroup>();
    a._canvasGroup = &group;  // added after creation here; a data file has it beside the tween
    GameObject* tinted = nullptr;
    ColorTween& c = Make<ColorTween>(
        Settings<ColorTweenSettings>(engine::Color{1, 0, 0, 1}, engine::Color{0, 0, 1, 1}),
        &tinted);
    c._resetOnComplete = false;
    auto& image = tinted->AddComponent<engine::Image>();
    c._graphic = &image;
    faded->SetActive(true);
    tinted->SetActive(true);
    EXPECT_FLOAT_EQ(group.alpha(), 0.0f);
    EXPECT_FLOAT_EQ(image.color().r, 1.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
    EXPECT_FLOAT_EQ(image.color().b, 1.0f);
}

TEST_F(ComponentTweens, AlphaOrColourWithoutATargetLogsOneErrorAndNeverPlays) {
    testing_support::LogCapture log;
    GameObject* faded = nullptr;
    AlphaTween& a = Make<AlphaTween>(Settings<AlphaTweenSettings>(0.0f, 1.0f), &faded);
    GameObject* tinted = nullptr;
    ColorTween& c = Make<ColorTween>(
        Settings<ColorTweenSettings>(engine::Color{1, 0, 0, 1}, engine::Color{0, 0, 1, 1}),
        &tinted);
    faded->SetActive(true);
    tinted->SetActive(true);
    a.Play();
    c.Play();
    Frames(5);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(c.IsPlaying());
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 2);
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(ComponentTweens, WithoutSettingsNothingPlays) {
    GameObject* o = nullptr;
    ScaleTween& t = Make<ScaleTween>({}, &o);
    o->transform().SetLocalScale(Vec3(3));
    o->SetActive(true);
    t.Play();
    Frames(2);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FLOAT_EQ(o->transform().LocalScale().x, 3.0f);
}

TEST_F(ComponentTweens, DestroyingAPlayingTweenStopsItsCalls) {
    GameObject* o = nullptr;
    ScaleTween& t = Make<ScaleTween>(Settings<ScaleTweenSettings>(Vec3(1), Vec3(2)), &o);
    o->SetActive(true);
    Frames(2);
    engine.DestroyImmediate(t);
    Frames(30);  // the completion call would reach a destroyed component
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

// The game's runner lets its tween service go before the engine's objects come down: a tween
// playing then must not reach the service as it is disabled and destroyed.
TEST(ComponentTweenShutdown, ATweenPlayingWhenTheServiceGoesFirstComesDownQuietly) {
    RegisterTweenTypes();
    auto world = std::make_unique<engine::Engine>();
    auto service = engine::TweenManager::Install(*world);
    GameObject& o = GameObject::Create("Tweened");
    o.SetActive(false);
    auto& tween = o.AddComponent<ScaleTween>();
    tween._tweenSettings = Settings<ScaleTweenSettings>(Vec3(1), Vec3(2), 10.0f);
    o.SetActive(true);
    world->Step(1.0f / 60.0f);
    ASSERT_TRUE(tween.IsPlaying());
    service.reset();
    EXPECT_FALSE(tween.IsPlaying());
    world.reset();  // disables and destroys the tween: under the sanitizers, no use after free
}

}  // namespace
}  // namespace tween_component_test
