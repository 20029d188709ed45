// Tweens of UI properties: each reaches its end value through the middle, belongs to its
// component's object, and colour cross-fades replace one another.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using namespace engine;

// Runs with a tween manager installed, so the helpers return live tweens that advance as frames
// are stepped.
class UiTweens : public testing_support::EngineFixture {
protected:
    // A new object for each use, so the properties start from their defaults, which the case table
    // relies on.
    GameObject& Make() {
        GameObject& o = GameObject::Create("Widget");
        o.AddComponent<RectTransform>();
        o.AddComponent<CanvasGroup>();
        o.AddComponent<Image>();
        return o;
    }
    // Declared in the derived class, so it is made after the engine it is installed on and
    // destroyed before it.
    std::unique_ptr<TweenManager> owner_ = TweenManager::Install(engine);
};

TEST_F(UiTweens, EachHelperMovesItsPropertyToTheEndThroughTheMiddle) {
    // A case starts a tween of one second and reduces the property to a single number, so that
    // vectors, colours and plain floats share the checks below. The from value is not applied: it
    // must equal what the property holds when the tween starts.
    struct Case {
        const char* name;
        std::function<Tween(GameObject&)> start;
        std::function<float(GameObject&)> read;  // one number of the property
        float from, to;
    };
    auto rt = [](GameObject& o) -> RectTransform& { return *o.GetComponent<RectTransform>(); };
    auto img = [](GameObject& o) -> Image& { return *o.GetComponent<Image>(); };
    const Case cases[] = {
        {"anchored position",
         [&](GameObject& o) {
             return AnchorPosTo(rt(o), {100, 40}, 1);
         },
         [&](GameObject& o) { return rt(o).anchoredPosition().x; }, 0, 100},
        {"anchored x", [&](GameObject& o) { return AnchorPosXTo(rt(o), -50, 1); },
         [&](GameObject& o) { return rt(o).anchoredPosition().x; }, 0, -50},
        {"anchored y", [&](GameObject& o) { return AnchorPosYTo(rt(o), 30, 1); },
         [&](GameObject& o) { return rt(o).anchoredPosition().y; }, 0, 30},
        {"size delta",
         [&](GameObject& o) {
             return SizeDeltaTo(rt(o), {300, 100}, 1);
         },
         [&](GameObject& o) { return rt(o).sizeDelta().x; }, 100, 300},
        {"scale", [&](GameObject& o) { return ScaleTo(rt(o), Vec2(2, 3), 1); },
         [&](GameObject& o) { return rt(o).localScale().y; }, 1, 3},
        {"group alpha", [&](GameObject& o) { return FadeTo(*o.GetComponent<CanvasGroup>(), 0, 1); },
         [&](GameObject& o) { return o.GetComponent<CanvasGroup>()->alpha(); }, 1, 0},
        {"graphic colour", [&](GameObject& o) { return ColorTo(img(o), Color::Black, 1); },
         [&](GameObject& o) { return img(o).color().g; }, 1, 0},
        {"graphic alpha", [&](GameObject& o) { return FadeTo(img(o), 0.2f, 1); },
         [&](GameObject& o) { return img(o).color().a; }, 1, 0.2f},
        {"fill amount",
         [&](GameObject& o) {
             // The case expects to start from 0, so the amount is set before the tween begins.
             img(o).SetFillAmount(0);
             return FillAmountTo(img(o), 1, 1);
         },
         [&](GameObject& o) { return img(o).fillAmount(); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = Make();
        Tween t = c.start(o);
        // With linear easing, half of the time means half of the distance, which the middle check
        // depends on.
        t.SetEase(Ease::Linear);
        EXPECT_TRUE(t.IsActive());
        Frames(30);
        const float mid = c.read(o);
        // The tolerance is a thirtieth of the span, about two frames of movement. For 0 to 100 the
        // value must lie within 3.4 of 50.
        EXPECT_NEAR(mid, (c.from + c.to) * 0.5f, std::abs(c.to - c.from) / 30.0f);
        // 61 frames in all, one more than the second needs, so rounding in the summed time cannot
        // leave the tween just short of its end.
        Frames(31);
        EXPECT_FLOAT_EQ(c.read(o), c.to);
        EXPECT_FALSE(t.IsActive());
    }
}

// The tween handle is a value of its own and can still be asked for its state once the object is
// gone.
TEST_F(UiTweens, DestroyingTheObjectStopsItsTweens) {
    GameObject& o = Make();
    Tween t = FadeTo(*o.GetComponent<CanvasGroup>(), 0, 1);
    Frames(5);
    EXPECT_TRUE(t.IsActive());
    // Only a few frames of the one-second fade have passed, so the tween can become inactive only
    // through the destruction, not by finishing.
    Engine::Current().Destroy(o);
    Frames(2);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(UiTweens, CrossFadesMoveTheTintAndTheLatestWins) {
    Image& image = *Make().GetComponent<Image>();
    image.SetColor(Color::Red);
    image.CrossFadeColor(Color::Gray, 0.5f, false, true);
    // Ten frames are about a third of the first fade, so the second one starts while it is still
    // running.
    Frames(10);
    image.CrossFadeColor(Color{0.2f, 0.2f, 0.2f, 0.5f}, 0.1f, true, false);
    // Long enough for both fades: the second needs about 6 frames, and the first would have ended
    // after 20 more. Had it survived, the tint would be grey here.
    Frames(30);
    // The first fade was replaced (it would have ended on grey), and with use_alpha false the
    // tint kept its alpha.
    EXPECT_NEAR(image.tint().r, 0.2f, 1e-5f);
    EXPECT_NEAR(image.tint().b, 0.2f, 1e-5f);
    EXPECT_EQ(image.tint().a, 1);
    EXPECT_EQ(image.color(), Color::Red);  // the authored colour is untouched
    // A duration of zero sets the tint within the call, with no frame in between.
    image.CrossFadeColor(Color::White, 0, false, true);
    EXPECT_EQ(image.tint(), Color::White);
}

// Uses a bare engine without the fixture, so no tween manager exists. A helper then gives an
// inactive tween and one warning, while a cross-fade goes straight to its target whatever its
// duration.
TEST(UiTweensWithoutManager, HelpersWarnAndCrossFadesApplyAtOnce) {
    Engine engine;
    GameObject& o = GameObject::Create("Widget");
    Image& image = o.AddComponent<Image>();
    testing_support::LogCapture log;
    Tween t = FillAmountTo(image, 0.5f, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
    image.CrossFadeColor(Color::Blue, 1, false, true);
    EXPECT_EQ(image.tint(), Color::Blue);
}

}  // namespace
