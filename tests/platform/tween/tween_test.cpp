// Value tweens on the engine's frame: timing, values, loops, control, callbacks, targets, ids
// and handles.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "support/log_capture.h"
#include "tween_test_support.h"

namespace {

using engine::Color;
using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Quat;
using engine::Tween;
using engine::TweenId;
using engine::TweenManager;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using tween_test::Trace;

// Drives tweens by stepping time and compares values, handle state and callback traces with
// results worked out by hand. Tests on this fixture advance whole engine frames with Frames and
// Seconds, 60 to the second unless a frame time is given, and so also cover the clock, object
// destruction and the transform helpers. The loop and callback tests step a TweenManager of their
// own through Play or a direct Update, which allows exact float comparisons. Callback order is
// recorded as one letter per call in a Trace. The last tests cover an engine with no manager, and
// a manager and engine destroyed in either order.
class TweenTest : public tween_test::TweenFixture {};

// A stand-alone manager stepped at 1/64 s, so times add up exactly.
constexpr float kStep = 1.0f / 64.0f;
// Turns the time into a whole number of steps, rounding to the nearest: 0.25 s becomes 16. A time
// that is not a multiple of 1/64 s would be rounded, so the callers keep to such multiples. Both
// time arguments get the same step, so scaled and unscaled time run alike here.
void Play(TweenManager& m, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i)
        m.Update(kStep, kStep);
}
// The getter and setter hold a reference to value, so the float has to stay alive and in place for
// as long as the tween is updated. Linear easing makes the value follow elapsed time directly,
// which the expected numbers rely on.
Tween Animate(TweenManager& m, float& value, float end, float duration) {
    return m.To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
}

// ---- Timing ---------------------------------------------------------------------------------

TEST_F(TweenTest, AFloatMovesAtItsPaceAndIsKilledAtItsEnd) {
    float v = 2;
    Tween t = Animate(v, 4, 1.0f);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(tweens.ActiveCount(), 1);
    Seconds(0.5f);
    EXPECT_NEAR(v, 3.0f, 1e-4f);
    // 30 frames have run, so these 29 make 59 of the 60 that fill one second. The next frame must
    // land exactly on 4 and free the tween within that same update.
    Frames(29);
    EXPECT_LT(v, 4.0f);
    EXPECT_TRUE(t.IsActive());
    Frames(1);
    EXPECT_EQ(v, 4.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

// Float frame times do not add up exactly (1/50 s and 1/165 s round down); a tween still ends on
// the frame its duration is reached.
TEST_F(TweenTest, ATweenEndsOnTheFrameItsDurationIsReachedAtAnyFrameRate) {
    for (int rate : {30, 50, 60, 100, 144, 165}) {
        SCOPED_TRACE(rate);
        float v = 0;
        Tween t = Animate(v, 1, 1);
        const float dt = 1.0f / static_cast<float>(rate);
        // Both sides of the boundary are checked: a manager too strict about rounding would end a
        // frame late, and one too lenient would end here, a frame early.
        Frames(rate - 1, dt);
        EXPECT_TRUE(t.IsActive());
        Frames(1, dt);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(v, 1.0f);
    }
}

// Made by a component's Update, a tween ends on the frame a timed wait of the same length,
// started at the same moment, resumes.
struct Starter : engine::Component {
    TweenManager* tweens = nullptr;
    float value = 0;
    std::uint64_t made = 0, tween_done = 0, wait_done = 0;
    void Update() override {
        // The frame number doubles as the flag that the work has been started, so it must not be
        // zero on the first Update; the test asserts that.
        if (made)
            return;
        made = engine::Time::FrameCount();
        tweens->To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 0.25f)
            .OnComplete([this] { tween_done = engine::Time::FrameCount(); });
        // Started in the same Update as the tween, so both count their 0.25 s from one moment.
        StartRoutine(Wait());
    }
    engine::Routine Wait() {
        co_await engine::WaitForSeconds{0.25f};
        wait_done = engine::Time::FrameCount();
    }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameKeepsTimeWithTimedWaits) {
    auto& starter = GameObject::Create().AddComponent<Starter>();
    starter.tweens = &tweens;
    Frames(30);
    ASSERT_GT(starter.made, 0u);
    // 0.25 s at 60 frames a second is 15 frames. The 30 frames run above leave room for both to
    // finish.
    EXPECT_EQ(starter.tween_done, starter.made + 15);
    EXPECT_EQ(starter.wait_done, starter.tween_done);
}

TEST_F(TweenTest, DelayHoldsTheStartValueAndDelaysOnStart) {
    float v = 0;
    Trace trace;
    Tween t = Animate(v, 1, 1).SetDelay(0.5f).OnStart(trace.Mark('S'));
    Frames(29);
    EXPECT_EQ(trace.text, "");
    EXPECT_TRUE(t.IsPlaying());
    // Frame 30 uses up the 0.5 s delay exactly. The tween starts on that frame with its playhead
    // still at zero, so OnStart fires while the value has not moved.
    Frames(1);
    EXPECT_EQ(trace.text, "S");
    EXPECT_NEAR(v, 0.0f, 1e-4f);
    Seconds(0.5f);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    Seconds(0.5f);
    EXPECT_EQ(v, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, TweensIgnoringTheTimeScaleRunOnUnscaledTime) {
    engine.clock().time_scale = 0.5f;
    float scaled = 0, unscaled = 0;
    Animate(scaled, 1, 1);
    Tween free_running = Animate(unscaled, 1, 1).SetIgnoreTimeScale();
    Seconds(0.5f);
    EXPECT_NEAR(scaled, 0.25f, 1e-4f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    // At half speed the first 0.5 s gave the scaled tween 0.25 s. With the scale at zero it must
    // stand still, while the other one uses up its remaining half second.
    engine.clock().time_scale = 0;
    Seconds(0.5f);
    EXPECT_NEAR(scaled, 0.25f, 1e-4f);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_FALSE(free_running.IsActive());
}

TEST_F(TweenTest, SpeedBasedTweensTakeDistanceOverSpeed) {
    float f = 0;
    Tween by_float = Animate(f, 10, 5).SetSpeedBased();  // 10 units at 5 per second
    Vec3 p(0);
    Tween by_vector = tweens.To([&] { return p; }, [&](Vec3 v) { p = v; }, Vec3(3, 4, 0), 2.5f)
                          .SetEase(Ease::Linear)
                          .SetSpeedBased();  // length 5 at 2.5 per second
    Quat q = engine::QuatIdentity();
    Tween by_angle = tweens
                         .To([&] { return q; }, [&](Quat v) { q = v; }, engine::Euler(0, 90, 0),
                             45.0f)  // 90 degrees at 45 per second
                         .SetEase(Ease::Linear)
                         .SetSpeedBased();
    // Each tween takes 2 s, so one second is the halfway point: 5 of 10 units, (1.5, 2, 0) on the
    // way to (3, 4, 0), and 45 of 90 degrees.
    Seconds(1);
    EXPECT_NEAR(f, 5.0f, 1e-3f);
    EXPECT_NEAR(p.x, 1.5f, 1e-3f);
    EXPECT_NEAR(p.y, 2.0f, 1e-3f);
    EXPECT_NEAR(engine::Angle(q, engine::QuatIdentity()), 45.0f, 0.05f);
    // Duration reports the seconds worked out from the distance, 10 / 5, 5 / 2.5 and 90 / 45, and
    // not the speed that was passed in its place.
    for (const Tween& t : {by_float, by_vector, by_angle})
        EXPECT_NEAR(t.Duration(), 2.0f, 1e-4f);
    Seconds(1);
    EXPECT_EQ(f, 10.0f);
    EXPECT_FALSE(by_angle.IsActive());
}

TEST_F(TweenTest, RelativeEndsAreOffsetsFromTheStart) {
    float f = 3;
    // The end becomes 3 + 2 = 5. For the rotation the offset is composed with the start, 30 and 60
    // degrees of yaw giving 90. Just the ends are checked, so the rotation's ease does not matter.
    Animate(f, 2, 1).SetRelative();
    Quat q = engine::Euler(0, 30, 0);
    tweens.To([&] { return q; }, [&](Quat v) { q = v; }, engine::Euler(0, 60, 0), 1).SetRelative();
    Seconds(1);
    EXPECT_EQ(f, 5.0f);
    EXPECT_NEAR(engine::Angle(q, engine::Euler(0, 90, 0)), 0.0f, 0.05f);
}

TEST_F(TweenTest, FromJumpsToTheGivenValueAtOnce) {
    float back = 10;  // from the end value back to where it is
    Animate(back, 0, 1).From();
    float given = 10;  // from a given start to the end value
    Animate(given, 20, 1).From(4.0f);
    float offset = 10;  // from an offset back to where it is
    // SetRelative comes before From because From already writes the start value during its own
    // call: 10 + 5 = 15, after which the tween runs back to 10.
    Animate(offset, 5, 1).SetRelative().From();
    // No frame has run yet, so these values can only have been written by the From calls
    // themselves.
    EXPECT_EQ(back, 0.0f);
    EXPECT_EQ(given, 4.0f);
    EXPECT_EQ(offset, 15.0f);
    Seconds(0.5f);
    // Midpoints of the three runs: 0 to 10 gives 5, 4 to 20 gives 12, and 15 to 10 gives 12.5.
    EXPECT_NEAR(back, 5.0f, 1e-4f);
    EXPECT_NEAR(given, 12.0f, 1e-4f);
    EXPECT_NEAR(offset, 12.5f, 1e-4f);
    Seconds(0.5f);
    EXPECT_EQ(back, 10.0f);
    EXPECT_EQ(given, 20.0f);
    EXPECT_EQ(offset, 10.0f);
}

// ---- Values ---------------------------------------------------------------------------------

TEST_F(TweenTest, EveryValueTypeInterpolatesHalfway) {
    Vec2 v2(0, 2);
    Vec3 v3(1, 1, 1);
    Vec4 v4(0);
    Color c = Color::Black;
    Quat q = engine::QuatIdentity();
    tweens.To([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2(4, -2), 1).SetEase(Ease::Linear);
    tweens.To([&] { return v3; }, [&](const Vec3& v) { v3 = v; }, Vec3(3, 5, -1), 1)
        .SetEase(Ease::Linear);
    tweens.To([&] { return v4; }, [&](Vec4 v) { v4 = v; }, Vec4(2, 4, 6, 8), 1)
        .SetEase(Ease::Linear);
    tweens.To([&] { return c; }, [&](Color v) { c = v; }, Color::White, 1).SetEase(Ease::Linear);
    tweens.To([&] { return q; }, [&](Quat v) { q = v; }, engine::Euler(0, 90, 0), 1)
        .SetEase(Ease::Linear);
    // Start and end differ per component, so a mixed-up or skipped one shows: v3 runs from (1, 1,
    // 1) to (3, 5, -1) and must be at (2, 3, 0).
    Seconds(0.5f);
    EXPECT_NEAR(v2.x, 2, 1e-4f);
    EXPECT_NEAR(v2.y, 0, 1e-4f);
    EXPECT_NEAR(v3.x, 2, 1e-4f);
    EXPECT_NEAR(v3.y, 3, 1e-4f);
    EXPECT_NEAR(v3.z, 0, 1e-4f);
    EXPECT_NEAR(v4.w, 4, 1e-4f);
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 1.0f, 1e-4f);  // black and white are both opaque
    EXPECT_NEAR(engine::Angle(q, engine::Euler(0, 45, 0)), 0.0f, 0.05f);
}

TEST_F(TweenTest, RotationsTakeTheShortWayRound) {
    Quat q = engine::Euler(0, -10, 0);
    tweens.To([&] { return q; }, [&](Quat v) { q = v; }, engine::Euler(0, 10, 0), 1)
        .SetEase(Ease::Linear);
    // Twenty degrees through north pass yaw 0 at the midpoint; the 340-degree way round would be
    // at 180 there.
    Seconds(0.5f);
    EXPECT_NEAR(engine::Angle(q, engine::QuatIdentity()), 0.0f, 0.05f);
}

TEST_F(TweenTest, TheEaseShapesTheWayAndTheDefaultIsOutQuad) {
    float eased = 0, plain = 0;
    Animate(eased, 1, 1).SetEase(Ease::InCubic);
    // Calls To directly because the Animate helpers ask for linear easing, which would hide the
    // default.
    tweens.To([&] { return plain; }, [&](float v) { plain = v; }, 1.0f, 1);
    Seconds(0.5f);
    EXPECT_NEAR(eased, engine::EvaluateEase(Ease::InCubic, 0.5f), 1e-3f);
    EXPECT_EQ(tweens.DefaultEase(), Ease::OutQuad);
    EXPECT_NEAR(plain, engine::EvaluateEase(Ease::OutQuad, 0.5f), 1e-3f);
}

TEST_F(TweenTest, AKeyedCurveEasesOverItsKeysAndAFunctionEasesToo) {
    // Rises to 1 halfway, back to 0 at the end, over keys at 2..4.
    const engine::AnimationCurve bump{{2, 0, 0, 0}, {3, 1, 0, 0}, {4, 0, 0, 0}};
    float by_curve = 0, by_function = 0;
    // Progress from 0 to 1 is spread over the curve's own key range, here 2 to 4. Halfway
    // therefore reads the key at 3, whose value 1 gives the full 10; reading the curve at 0.5
    // itself would fall before its first key.
    Animate(by_curve, 10, 1).SetEase(bump);
    Animate(by_function, 10, 1).SetEase([](float t) { return t * t; });
    Seconds(0.5f);
    EXPECT_NEAR(by_curve, 10.0f, 1e-3f);
    EXPECT_NEAR(by_function, 2.5f, 1e-3f);
    Seconds(0.5f);
    // The curve's last key is 0, so the tween finishes at its start value: the ease decides where
    // it lands, and the end value is not forced on it.
    EXPECT_NEAR(by_curve, 0.0f, 1e-4f);
}

// ---- Loops ----------------------------------------------------------------------------------

TEST(TweenLoops, LoopTypesPlayAsDescribed) {
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        float at;       // seconds; each loop lasts 1 s, from 0 to 1
        float value;    // value then
        int completed;  // loops completed then
        float end;      // value at the end (finite loops)
    };
    // For "yoyo x3 back", 1.25 s is one finished loop and a quarter of the way back, so the value
    // is 1 - 0.25 = 0.75. For "incremental x3", 2.5 s is two finished loops, each adding 1, plus
    // half of the third, so 2.5, and the run ends at 3. An even number of yoyo loops ends at the
    // start value. A loop count of -1 means no end, and the end column is not read for those rows.
    const Case cases[] = {
        {"restart x3 early", LoopType::Restart, 3, 0.25f, 0.25f, 0, 1},
        {"restart x3", LoopType::Restart, 3, 1.25f, 0.25f, 1, 1},
        {"restart x3 late", LoopType::Restart, 3, 2.5f, 0.5f, 2, 1},
        {"yoyo x3 back", LoopType::Yoyo, 3, 1.25f, 0.75f, 1, 1},
        {"yoyo x3 forth", LoopType::Yoyo, 3, 2.25f, 0.25f, 2, 1},
        {"yoyo x2 ends at start", LoopType::Yoyo, 2, 1.5f, 0.5f, 1, 0},
        {"incremental x3", LoopType::Incremental, 3, 2.5f, 2.5f, 2, 3},
        {"restart forever", LoopType::Restart, -1, 10.5f, 0.5f, 10, 0},
        {"yoyo forever", LoopType::Yoyo, -1, 11.25f, 0.75f, 11, 0},
        {"incremental forever", LoopType::Incremental, -1, 4.5f, 4.5f, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenManager m;
        float v = 0;
        int steps = 0, completes = 0;
        Tween t = Animate(m, v, 1, 1)
                      .SetLoops(c.loops, c.type)
                      .OnStepComplete([&] { ++steps; })
                      .OnComplete([&] { ++completes; });
        Play(m, c.at);
        EXPECT_NEAR(v, c.value, 1e-5f);
        EXPECT_EQ(t.CompletedLoops(), c.completed);
        EXPECT_EQ(steps, c.completed);
        if (c.loops < 0) {
            EXPECT_TRUE(t.IsPlaying());
            EXPECT_EQ(t.Duration(), engine::kInfinity);
            // Complete on an endless tween must leave it playing. The rest of the loop body needs
            // a finite end, so these cases stop here.
            t.Complete();  // no end to jump to
            EXPECT_TRUE(t.IsPlaying());
            continue;
        }
        // Plays what is left of the run, for example 3 - 1.25 = 1.75 s. The last step must land on
        // the end value exactly and fire OnComplete once, however many loops there were.
        Play(m, static_cast<float>(c.loops) - c.at);
        EXPECT_EQ(v, c.end);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST(TweenLoops, YoyoPlaysTheEaseBackwards) {
    TweenManager m;
    float v = 0;
    Animate(m, v, 1, 1).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    Play(m, 1.25f);  // a quarter into the way back: the curve at 3/4, mirrored in time
    // OutQuad at 0.75 is 1 - 0.25 * 0.25 = 0.9375. Easing the way back as a fresh run from 1 to 0
    // would give 0.5625 instead, so the two readings cannot be confused.
    EXPECT_NEAR(v, engine::EvaluateEase(Ease::OutQuad, 0.75f), 1e-5f);
}

TEST(TweenLoops, AFrameSpanningSeveralLoopsCountsEachOne) {
    TweenManager m;
    float v = 0;
    int steps = 0;
    Tween t = Animate(m, v, 1, 0.1f).SetLoops(-1).OnStepComplete([&] { ++steps; });
    // One update covers 0.35 s against loops of 0.1 s: three ends are passed, each with its own
    // OnStepComplete, and the remaining 0.05 s puts the value halfway through the fourth.
    m.Update(0.35f, 0.35f);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(t.CompletedLoops(), 3);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
}

// ---- Control --------------------------------------------------------------------------------

TEST_F(TweenTest, PauseHoldsAndPlayGoesOn) {
    float v = 0;
    Tween t = Animate(v, 1, 1);
    Seconds(0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    Seconds(0.5f);
    EXPECT_NEAR(v, 0.25f, 1e-4f);
    // A paused tween still counts as active but not as playing, so the two counts differ here.
    EXPECT_EQ(tweens.PlayingCount(), 0);
    t.TogglePause();
    EXPECT_TRUE(t.IsPlaying());
    // The half second spent paused is not made up: 0.25 s before and 0.25 s after give 0.5.
    Seconds(0.25f);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
}

TEST_F(TweenTest, AKeptTweenCanBeRestartedAndRewound) {
    float v = 0;
    Trace trace;
    Tween t = Animate(v, 1, 1)
                  .SetDelay(0.25f)
                  .SetAutoKill(false)
                  .OnStart(trace.Mark('S'))
                  .OnComplete(trace.Mark('C'))
                  .OnKill(trace.Mark('K'));
    // A delay of 0.25 s and a run of 1 s finish together here. Without auto-kill the tween stays
    // in the manager, complete but not playing, so its handle can still control it.
    Seconds(1.25f);
    EXPECT_EQ(v, 1.0f);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    Frames(10);  // stays, complete
    EXPECT_TRUE(t.IsActive());

    t.Restart();  // back at the start at once, then the delay again
    EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(t.IsPlaying());
    // Half of this time goes to the delay, which Restart brings back by default, leaving 0.25 s of
    // movement.
    Seconds(0.5f);
    EXPECT_NEAR(v, 0.25f, 1e-4f);

    // Rewind also goes back to the start value but leaves the tween paused, so the next half
    // second changes nothing.
    t.Rewind();
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(t.IsPlaying());
    Seconds(0.5f);
    EXPECT_EQ(v, 0.0f);

    t.Restart(false);  // without the delay
    // One second is enough to finish only because the delay was skipped; with it the value would
    // be at 0.75.
    Seconds(1);
    EXPECT_EQ(v, 1.0f);
    // There were three starts and two completions, yet OnStart stays a one-time event, and neither
    // Rewind nor Restart adds a letter to the trace.
    EXPECT_EQ(trace.text, "SCC");  // OnStart once
    t.Kill();
    EXPECT_EQ(trace.text, "SCCK");
}

TEST_F(TweenTest, GotoMovesSilentlyAndMayEndTheTween) {
    float v = 0;
    Trace trace;
    Tween t = Animate(v, 1, 1)
                  .SetLoops(2, LoopType::Yoyo)
                  .OnUpdate(trace.Mark('U'))
                  .OnComplete(trace.Mark('C'))
                  .OnKill(trace.Mark('K'));
    // Goto counts time across loops: 1.25 s is one finished loop and a quarter of the way back,
    // hence 0.75. Without the second argument the tween is left paused at that place.
    t.Goto(1.25f);  // a quarter into the way back
    EXPECT_EQ(v, 0.75f);
    EXPECT_EQ(t.CompletedLoops(), 1);
    EXPECT_FALSE(t.IsPlaying());
    Seconds(0.5f);
    EXPECT_EQ(v, 0.75f);

    // Moves backwards into the first loop and, with true, goes on playing from there, so 0.25 s
    // later the value is 0.75 on the way out.
    t.Goto(0.5f, true);
    EXPECT_EQ(v, 0.5f);
    Seconds(0.25f);
    EXPECT_NEAR(v, 0.75f, 1e-4f);
    EXPECT_EQ(trace.text.find_first_not_of('U'), std::string::npos);

    // The time is past the 2 s run, so the tween stops at its end, which is 0 for two yoyo loops.
    // It counts as complete, but OnComplete does not fire.
    t.Goto(5);
    EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(trace.text.find('C'), std::string::npos);
    Frames(1);  // a complete tween is killed by the next update
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(trace.text.back(), 'K');
}

// ---- Callbacks ------------------------------------------------------------------------------

TEST(TweenCallbacks, RunInOrderThroughLoops) {
    TweenManager m;
    float v = 0;
    Trace trace;
    Animate(m, v, 1, 2 * kStep)
        .SetLoops(2)
        .OnStart(trace.Mark('S'))
        .OnUpdate(trace.Mark('U'))
        .OnStepComplete(trace.Mark('P'))
        .OnComplete(trace.Mark('C'))
        .OnKill(trace.Mark('K'));
    for (int frame = 0; frame < 6; ++frame) {
        m.Update(kStep, kStep);
        // The bar marks the end of each update, so the trace shows which callbacks shared a frame.
        trace.text += '|';
    }
    // Each loop takes two updates. The first fires OnStart before OnUpdate, the second ends loop
    // one, and the fourth ends the whole run in the order update, step, complete, kill. The last
    // two updates find nothing left to do.
    EXPECT_EQ(trace.text, "SU|UP|U|UPCK|||");
}

TEST(TweenCallbacks, OnUpdateSeesTheNewValue) {
    TweenManager m;
    float v = 0;
    std::vector<float> seen;
    // The callback reads v itself, so it sees the new value only if the setter ran first. Quarters
    // are exact in floats, which allows the vectors to be compared with plain equality.
    Animate(m, v, 1, 4 * kStep).OnUpdate([&] { seen.push_back(v); });
    Play(m, 4 * kStep);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST(TweenCallbacks, KillingOrCompletingFiresTheRightCallbacks) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*act)(Tween&);
        const char* trace;
        float value;
    };
    const Case cases[] = {
        {"kill", [](Tween& t) { t.Kill(); }, "K", 0.25f},
        {"kill completing", [](Tween& t) { t.Kill(true); }, "UPCK", 1.0f},
        {"complete", [](Tween& t) { t.Complete(); }, "UPCK", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenManager m;
        float v = 0;
        Trace trace;
        Tween t = Animate(m, v, 1, 1);
        Play(m, 0.25f);
        // The callbacks are attached after the first quarter second, so the trace holds just what
        // the action fires. A plain Kill leaves the value at 0.25 and fires OnKill alone; the
        // other two jump to the end and run the whole finishing sequence.
        t.OnUpdate(trace.Mark('U'))
            .OnStepComplete(trace.Mark('P'))
            .OnComplete(trace.Mark('C'))
            .OnKill(trace.Mark('K'));
        c.act(t);
        EXPECT_EQ(trace.text, c.trace);
        EXPECT_EQ(v, c.value);
        EXPECT_FALSE(t.IsActive());
        Play(m, 1);
        EXPECT_EQ(trace.text, c.trace);
    }
}

TEST(TweenCallbacks, ATweenKilledByItsOwnCallbackStopsThere) {
    TweenManager m;
    float v = 0;
    Trace trace;
    // The handle is declared before the tween is made so that the callback can capture it by
    // reference. The callback runs during Play, by which time the handle has been assigned.
    Tween t;
    t = Animate(m, v, 1, 2 * kStep)
            .OnUpdate([&] {
                trace.text += 'U';
                if (v == 1.0f)
                    t.Kill();
            })
            .OnStepComplete(trace.Mark('P'))
            .OnComplete(trace.Mark('C'))
            .OnKill(trace.Mark('K'));
    Play(m, 4 * kStep);
    // The second update reaches 1 and would go on to the step and complete callbacks. Killing from
    // OnUpdate cuts both off, while OnKill still fires.
    EXPECT_EQ(trace.text, "UUK");
}

TEST(TweenCallbacks, OnCompleteMayRestartItsTween) {
    TweenManager m;
    float v = 0;
    int completes = 0;
    Tween t;
    // Restarting from OnComplete has to win over the automatic kill that would follow. The first
    // two completions restart the tween and the third lets it end, at 3 * 0.5 = 1.5 s; the last
    // quarter second shows that no fourth run begins.
    t = Animate(m, v, 1, 0.5f).OnComplete([&] {
        if (++completes < 3)
            t.Restart();
    });
    Play(m, 1.75f);
    EXPECT_EQ(completes, 3);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(v, 1.0f);
}

TEST(TweenCallbacks, CallbacksMayMakeAndKillOtherTweens) {
    TweenManager m;
    float a = 0, b = 0;
    Tween second;
    // The new tween is added while the manager is in the middle of its update, so the manager must
    // cope with its set of tweens changing under it.
    Animate(m, a, 1, 0.25f).OnComplete([&] { second = Animate(m, b, 1, 0.25f); });
    Play(m, 0.25f);
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_EQ(b, 0.0f);  // made during the update: moves from the next one
    Play(m, 0.125f);
    EXPECT_EQ(b, 0.5f);
    Tween third = Animate(m, a, 5, 1).OnUpdate([&] { second.Kill(); });
    // The second tween is now 9/64 s into its 0.25 s, so it cannot have ended by itself: the kill
    // came from the other tween's callback during the same update.
    Play(m, kStep);
    EXPECT_FALSE(second.IsActive());
    EXPECT_TRUE(third.IsActive());
}

// ---- Targets and ids ------------------------------------------------------------------------

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsSilently) {
    GameObject& owner = GameObject::Create("owner");
    float v = 0;
    Trace trace;
    Tween t = Animate(v, 1, 1)
                  .SetTarget(owner)
                  .OnUpdate(trace.Mark('U'))
                  .OnComplete(trace.Mark('C'))
                  .OnKill(trace.Mark('K'));
    Seconds(0.25f);
    const float before = v;
    trace.text.clear();
    // Losing the target is not an ordinary kill: the next update must drop the tween without
    // writing the value and without firing even OnKill.
    engine.Destroy(owner);
    Frames(1);
    EXPECT_EQ(v, before);
    EXPECT_EQ(trace.text, "");
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, PausedAndKeptTweensAlsoGoWithTheirTarget) {
    GameObject& owner = GameObject::Create("owner");
    float a = 0, b = 0;
    Tween paused = Animate(a, 1, 1).SetTarget(owner);
    Tween kept = Animate(b, 1, 0.1f).SetTarget(owner).SetAutoKill(false);
    Seconds(0.25f);
    paused.Pause();
    // Neither tween is advancing now, one being paused and the other complete, so the check for a
    // lost target has to reach tweens that an update would otherwise pass over.
    ASSERT_TRUE(kept.IsComplete());
    engine.Destroy(owner);
    Frames(1);
    EXPECT_FALSE(paused.IsActive());
    EXPECT_FALSE(kept.IsActive());
}

TEST_F(TweenTest, TransformTweensSurviveTheirObjectGoingAtOnce) {
    GameObject& mover = GameObject::Create("mover");
    Tween t = engine::MoveTo(mover.transform(), Vec3(10, 0, 0), 1);
    Seconds(0.25f);
    engine.DestroyImmediate(mover);  // the tween's raw transform pointer now dangles
    // The tween still had 0.75 s to run. The manager must notice the lost target before it calls
    // the getter or setter, because either would go through the dangling pointer.
    Seconds(1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillAndCompleteByTarget) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    float fa = 0, fb = 0;
    int b_completed = 0;
    Tween a_move = engine::MoveTo(a.transform(), Vec3(1, 0, 0), 1);
    Tween a_float = Animate(fa, 1, 1).SetTarget(a);
    Tween b_float = Animate(fb, 1, 1).SetTarget(b.transform()).OnComplete([&] { ++b_completed; });
    Seconds(0.25f);
    EXPECT_TRUE(tweens.IsTweening(a));
    // Two are found because the move helper sets the object as its target by itself, while the
    // float tween was given it by SetTarget.
    EXPECT_EQ(tweens.Kill(a), 2);
    EXPECT_FALSE(a_move.IsActive());
    EXPECT_FALSE(a_float.IsActive());
    EXPECT_FALSE(tweens.IsTweening(a));
    EXPECT_NEAR(fa, 0.25f, 1e-4f);
    EXPECT_TRUE(b_float.IsPlaying());

    // With true the tween is finished before it goes, so the value jumps to 1 and OnComplete
    // fires. It no longer exists afterwards, so the last Kill finds nothing.
    EXPECT_EQ(tweens.Kill(b.transform(), true), 1);
    EXPECT_EQ(fb, 1.0f);
    EXPECT_EQ(b_completed, 1);
    EXPECT_EQ(tweens.Kill(b), 0);
}

TEST_F(TweenTest, IdsOfEachKindAreKeptApart) {
    GameObject& panel = GameObject::Create("panel");
    struct Entry {
        TweenId id;
        float value = 0;
        Tween tween{};
    };
    // The first three ids all come from the same panel: its instance number, that number as text,
    // and the object itself. Matching on content without regard to kind would mix them up. The
    // last two are equal on purpose, to show that one call acts on each tween with that id.
    Entry entries[] = {{TweenId(panel.GetInstanceID())},
                       {TweenId(std::to_string(panel.GetInstanceID()))},
                       {TweenId::Of(panel)},
                       {TweenId("fade")},
                       {TweenId("fade")}};
    // The loop variable must be a reference: the tween goes on writing to e.value after the loop,
    // and the handle has to be stored in the array.
    for (Entry& e : entries)
        e.tween = Animate(e.value, 1, 1).SetId(e.id);
    Seconds(0.25f);

    EXPECT_EQ(tweens.Kill(TweenId::Of(panel)), 1);
    EXPECT_FALSE(entries[2].tween.IsActive());
    EXPECT_TRUE(entries[0].tween.IsActive());
    EXPECT_TRUE(entries[1].tween.IsActive());

    EXPECT_EQ(tweens.Complete("fade"), 2);
    EXPECT_EQ(entries[3].value, 1.0f);
    EXPECT_EQ(entries[4].value, 1.0f);
    EXPECT_FALSE(entries[4].tween.IsActive());

    EXPECT_TRUE(tweens.IsTweening(panel.GetInstanceID()));
    // Only the tween with the numeric id is finished; the one whose id holds the same digits as
    // text stays at 0.25.
    EXPECT_EQ(tweens.Kill(panel.GetInstanceID(), true), 1);
    EXPECT_EQ(entries[0].value, 1.0f);
    EXPECT_NEAR(entries[1].value, 0.25f, 1e-4f);
    EXPECT_EQ(tweens.Kill(TweenId()), 0);  // no id matches nothing
    // One tween is left at this point, the one with the text id, which the empty id just before
    // must not have matched.
    EXPECT_EQ(tweens.KillAll(), 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

// ---- Handles --------------------------------------------------------------------------------

TEST_F(TweenTest, StaleHandlesAreHarmless) {
    float old_value = 0, new_value = 0;
    Tween old = Animate(old_value, 1, 0.1f);
    Seconds(0.25f);
    ASSERT_FALSE(old.IsActive());
    Tween now = Animate(new_value, 1, 1);  // takes the freed record
    int fired = 0;
    // Each of these calls would disturb the new tween if it got through: endless loops or a 3 s
    // delay would keep it from finishing in the second played below. A handle must therefore
    // recognise that its record now belongs to another tween.
    old.SetDelay(3).SetLoops(-1).SetEase(Ease::InBack).OnComplete([&] { ++fired; });
    old.Pause();
    old.Goto(0.9f);
    old.Complete();
    old.Kill();
    EXPECT_FALSE(old.IsPlaying());
    // Queries on a dead handle give zero or false.
    EXPECT_EQ(old.Duration(), 0.0f);
    EXPECT_TRUE(now.IsPlaying());
    Seconds(1);
    EXPECT_EQ(new_value, 1.0f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(old_value, 1.0f);

    // A default handle has never referred to a tween. Its setters must still return something that
    // can be chained on, and its controls do nothing.
    Tween empty;
    empty.SetDelay(1).Kill(true);
    empty.Restart();
    EXPECT_FALSE(empty.IsActive());
    EXPECT_EQ(empty.Elapsed(), 0.0f);
}

TEST_F(TweenTest, ElapsedAndDurationReadThePlayhead) {
    float v = 0;
    Tween t = Animate(v, 1, 0.5f).SetLoops(3).SetDelay(0.25f);
    // The total is 3 * 0.5 s and leaves out the delay; passing false asks for a single loop.
    EXPECT_FLOAT_EQ(t.Duration(), 1.5f);
    EXPECT_FLOAT_EQ(t.Duration(false), 0.5f);
    Seconds(1);  // 0.75 s after the delay
    // 0.75 s of play is one finished loop of 0.5 s and 0.25 s into the second. Elapsed gives the
    // first figure, and with false the time within the current loop.
    EXPECT_NEAR(t.Elapsed(), 0.75f, 1e-4f);
    EXPECT_NEAR(t.Elapsed(false), 0.25f, 1e-4f);
    EXPECT_EQ(t.CompletedLoops(), 1);
}

// ---- Transforms -----------------------------------------------------------------------------

TEST_F(TweenTest, TransformHelpersMoveTheRightSpace) {
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetPosition(Vec3(10, 0, 0));
    parent.transform().SetRotation(engine::Euler(0, 90, 0));
    GameObject& world = GameObject::Create("world");
    // Passing false keeps the local pose, so the child moves to the parent's place at x = 10. That
    // is why its way to 20 is at 15 after half the time.
    world.transform().SetParent(&parent.transform(), false);
    GameObject& local = GameObject::Create("local");
    local.transform().SetParent(&parent.transform(), false);
    GameObject& axis = GameObject::Create("axis");
    axis.transform().SetPosition(Vec3(1, 2, 3));
    GameObject& spinner = GameObject::Create("spinner");
    spinner.transform().SetParent(&parent.transform(), false);
    GameObject& grower = GameObject::Create("grower");
    GameObject& bobber = GameObject::Create("bobber");
    bobber.transform().SetParent(&parent.transform(), false);
    bobber.transform().SetLocalPosition(Vec3(1, 1, 1));

    engine::MoveTo(world.transform(), Vec3(20, 0, 0), 1).SetEase(Ease::Linear);
    engine::LocalMoveTo(local.transform(), Vec3(0, 4, 0), 1).SetEase(Ease::Linear);
    engine::MoveXTo(axis.transform(), 5, 1).SetEase(Ease::Linear);
    engine::RotateTo(spinner.transform(), engine::QuatIdentity(), 1).SetEase(Ease::Linear);
    engine::ScaleTo(grower.transform(), 3.0f, 1).SetEase(Ease::Linear);
    // These two tweens run on the same object in the same frames, so each must write its own axis
    // and keep what the other has written. Setting a whole remembered position would undo the
    // other tween's progress.
    engine::MoveYTo(bobber.transform(), 5, 1).SetEase(Ease::Linear);
    engine::LocalMoveZTo(bobber.transform(), 3, 1).SetEase(Ease::Linear);
    // Read before any frame has run, so this is still the untouched starting place.
    const Vec3 bob_start = bobber.transform().Position();
    Seconds(0.5f);
    const float eps = 1e-3f;
    EXPECT_NEAR(world.transform().Position().x, 15, eps);
    EXPECT_NEAR(local.transform().LocalPosition().y, 2, eps);
    EXPECT_NEAR(local.transform().Position().y, 2, eps);
    EXPECT_NEAR(axis.transform().Position().x, 3, eps);
    EXPECT_NEAR(axis.transform().Position().y, 2, eps);
    EXPECT_NEAR(axis.transform().Position().z, 3, eps);
    // World rotation halfway from the parent's 90 degrees to none.
    EXPECT_NEAR(engine::Angle(spinner.transform().Rotation(), engine::Euler(0, 45, 0)), 0, 0.05f);
    EXPECT_NEAR(grower.transform().LocalScale().y, 2, eps);
    // One world axis and one local axis of the same object, each leaving the others alone.
    EXPECT_NEAR(bobber.transform().Position().y, (bob_start.y + 5) / 2, eps);
    EXPECT_NEAR(bobber.transform().LocalPosition().z, 2, eps);
    EXPECT_NEAR(bobber.transform().LocalPosition().x, 1, eps);
    Seconds(0.5f);
    EXPECT_NEAR(engine::Angle(spinner.transform().Rotation(), engine::QuatIdentity()), 0, 0.05f);
    // To face along the world axes under a parent turned by 90 degrees, the local yaw has to be
    // -90.
    EXPECT_NEAR(engine::Angle(spinner.transform().LocalRotation(), engine::Euler(0, -90, 0)), 0,
                0.05f);
}

TEST_F(TweenTest, EulerRotationsTurnShortOrByTheWholeDifference) {
    struct Case {
        const char* name;
        float from, to;
        engine::RotateMode mode;
        float halfway;  // yaw halfway, degrees
    };
    // Shortest takes the smaller arc: 350 to 10 is 20 degrees through north, so halfway is 0.
    // Beyond360 takes the plain difference: 10 to 350 is 340 degrees, and half of that from 10 is
    // 180. The midpoint tells the modes apart, since both reach the same final rotation.
    const Case cases[] = {
        {"short way across north", 350, 10, engine::RotateMode::Shortest, 0},
        {"short way back across north", 10, 350, engine::RotateMode::Shortest, 0},
        {"a full turn", 0, 360, engine::RotateMode::Beyond360, 180},
        {"the long way", 10, 350, engine::RotateMode::Beyond360, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = GameObject::Create(c.name);
        o.transform().SetLocalRotation(engine::Euler(0, c.from, 0));
        Tween t = engine::LocalRotateEulerTo(o.transform(), Vec3(0, c.to, 0), 1, c.mode)
                      .SetEase(Ease::Linear);
        Seconds(0.5f);
        EXPECT_NEAR(engine::Angle(o.transform().LocalRotation(), engine::Euler(0, c.halfway, 0)), 0,
                    0.1f);
        t.Complete();
        EXPECT_NEAR(engine::Angle(o.transform().LocalRotation(), engine::Euler(0, c.to, 0)), 0,
                    0.1f);
    }
}

TEST_F(TweenTest, PunchesSwingAroundTheRestValueAndSettleThere) {
    struct Case {
        const char* name;
        float elasticity;
        bool goes_below;
    };
    for (const Case& c : {Case{"springy", 1.0f, true}, Case{"one-sided", 0.0f, false}}) {
        SCOPED_TRACE(c.name);
        GameObject& o = GameObject::Create(c.name);
        o.transform().SetLocalPosition(Vec3(0, 5, 0));
        engine::PunchPosition(o.transform(), Vec3(0, 2, 0), 1, 4, c.elasticity);
        float lowest = 5, highest = 5;
        // The extremes fall inside the run, so each of the 60 frames is sampled.
        for (int f = 0; f < 60; ++f) {
            Frames(1);
            const Vec3 p = o.transform().LocalPosition();
            EXPECT_EQ(p.x, 0.0f);
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
        }
        // The punch is 2 units from a rest value of 5, so the peak must come near 7 without
        // passing it. With elasticity 1 the swing also goes more than one unit below rest; with 0
        // it stays on the punched side.
        EXPECT_GT(highest, 6.5f);
        EXPECT_LT(highest, 7.0f + 1e-4f);
        if (c.goes_below)
            EXPECT_LT(lowest, 4.0f);
        else
            EXPECT_GE(lowest, 5.0f - 1e-5f);
        // Exact equality is intended: leftover error would add up when an object is punched again
        // and again.
        EXPECT_EQ(o.transform().LocalPosition().y, 5.0f);
    }
    GameObject& turner = GameObject::Create("turner");
    engine::PunchRotation(turner.transform(), Vec3(0, 30, 0), 0.5f);
    GameObject& pumper = GameObject::Create("pumper");
    engine::PunchScale(pumper.transform(), Vec3(0.5f), 0.5f);
    Frames(1);  // a third of the first of ten swings: well out along the punch
    EXPECT_GT(engine::Angle(turner.transform().LocalRotation(), engine::QuatIdentity()), 20.0f);
    EXPECT_GT(pumper.transform().LocalScale().x, 1.35f);
    // Together with the frame above this is more than the 0.5 s duration, so both punches are over
    // and the scale must be back at exactly 1.
    Seconds(0.5f);
    EXPECT_NEAR(engine::Angle(turner.transform().LocalRotation(), engine::QuatIdentity()), 0,
                1e-3f);
    EXPECT_EQ(pumper.transform().LocalScale(), Vec3(1));
}

// Provides an engine but installs no tween manager, so TweenManager::Current() is null.
class NoManager : public testing_support::EngineFixture {};

TEST_F(NoManager, HelpersWithoutAManagerWarnAndDoNothing) {
    testing_support::LogCapture log;
    GameObject& o = GameObject::Create();
    Tween t = engine::MoveTo(o.transform(), Vec3(1), 1);
    EXPECT_FALSE(t.IsActive());
    // Calling code can chain on the empty handle as usual. The count below stays at one warning,
    // so neither these calls nor the 60 frames add another.
    t.SetEase(Ease::OutBack).OnComplete([] {});
    Frames(60);
    EXPECT_EQ(o.transform().Position(), Vec3(0));
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 1);
    EXPECT_EQ(TweenManager::Current(), nullptr);
}

TEST(TweenManagerLife, TheManagerOutlivesOrPrecedesItsEngine) {
    auto engine = std::make_unique<engine::Engine>();
    auto tweens = TweenManager::Install(*engine);
    EXPECT_EQ(TweenManager::Current(), tweens.get());
    float v = 0;
    Animate(*tweens, v, 1, 1);
    engine->Step(0.25f);
    engine->Step(0.25f);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    // The manager object lives on, but it must let go of the destroyed engine and stop being the
    // current one.
    engine.reset();  // the engine goes first
    EXPECT_EQ(TweenManager::Current(), nullptr);
    // The tween was halfway, and this half second finishes it, which shows that the engine's end
    // did not clear the manager's tweens.
    tweens->Update(0.5f, 0.5f);  // still usable by hand
    EXPECT_EQ(v, 1.0f);
    tweens.reset();

    engine::Engine second;
    {
        auto short_lived = TweenManager::Install(second);
        Animate(*short_lived, v, 0, 1);
    }  // the manager goes first: its hook goes with it
    // A hook left behind would call into a destroyed manager. If the tween had still run, a
    // quarter of the way from 1 to 0 would leave v at 0.75.
    second.Step(0.25f);
    EXPECT_EQ(v, 1.0f);
}

}  // namespace
