/*
 * Runs the smoothing frame by frame and compares it with the exact spring, with itself at other
 * frame rates, and with the limits it must respect. The caller owns the velocity: it is passed by
 * reference and has to be kept between frames, because the next step starts from it. The scalar
 * tests cover accuracy, overshoot, the speed limit and zero times. The vector and angle forms are
 * then checked against the scalar behaviour and the short way round the circle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math_test_helpers.h"
#include "platform/math/scalar.h"

namespace {

using namespace engine;

// The exact critically damped spring the smoothing approximates: stiffness from smooth_time,
// x(t) = (x0 + (v0 + w x0) t) e^(-w t) with w = 2 / smooth_time, x measured from the target.
float SpringOffset(float x0, float v0, float smooth_time, float t) {
    // For x0 = 10 at rest, smooth_time 0.5 and t = 0.25, w is 4 and the result is (10 + 40 * 0.25)
    // * e^-1, about 7.36.
    const float w = 2.0f / smooth_time;
    return (x0 + (v0 + w * x0) * t) * std::exp(-w * t);
}

// Simulates a move that starts at rest and returns the final position. The velocity lives outside
// the loop so that it carries over from frame to frame.
float RunFloat(float from, float to, float smooth_time, float dt, float seconds,
               float max_speed = kInfinity) {
    float x = from, v = 0;
    // Rounding matters because the quotient may land just below a whole number, and truncation
    // would then lose a frame.
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i)
        x = SmoothDamp(x, to, v, smooth_time, dt, max_speed);
    return x;
}

TEST(SmoothDamp, FollowsTheCriticallyDampedSpring) {
    struct Case {
        float from, to, smooth_time, seconds;
    };
    const Case cases[] = {
        {10, 0, 0.5f, 0.25f}, {10, 0, 0.5f, 0.5f}, {0, 4, 1.0f, 1.5f}, {-3, 5, 0.2f, 0.3f}};
    for (const auto& c : cases) {
        // The spring works in offsets from the target, so the target is subtracted going in and
        // added back afterwards. A move from 0 to 4 starts at an offset of -4.
        const float expected = c.to + SpringOffset(c.from - c.to, 0, c.smooth_time, c.seconds);
        const float actual = RunFloat(c.from, c.to, c.smooth_time, 1.0f / 60, c.seconds);
        // The per-frame exp approximation drifts by well under 1% of the distance.
        EXPECT_NEAR(actual, expected, 0.01f * std::fabs(c.to - c.from))
            << c.from << " -> " << c.to << " after " << c.seconds << "s";
    }
}

TEST(SmoothDamp, BarelyDependsOnTheFrameRate) {
    // Both runs cover the same 0.6 seconds, one in 12 frames and the other in 144.
    const float slow = RunFloat(0, 10, 0.4f, 1.0f / 20, 0.6f);
    const float fast = RunFloat(0, 10, 0.4f, 1.0f / 240, 0.6f);
    EXPECT_NEAR(slow, fast, 0.05f);
    EXPECT_GT(fast, 5.0f) << "sanity: it should be well on its way by then";
}

TEST(SmoothDamp, ApproachesFromRestWithoutOvershootAndSettles) {
    float x = 0, v = 0;
    float previous = x;
    // Ten seconds is over 30 smoothing times, ample to settle. Comparing with the previous frame
    // also rules out any step backwards on the way.
    for (int i = 0; i < 600; ++i) {
        x = SmoothDamp(x, 1, v, 0.3f, 1.0f / 60);
        ASSERT_GE(x, previous) << "frame " << i;
        ASSERT_LE(x, 1.0f) << "frame " << i;
        previous = x;
    }
    EXPECT_NEAR(x, 1.0f, 1e-5f);
    EXPECT_NEAR(v, 0.0f, 1e-4f);
}

TEST(SmoothDamp, StopsAtTheTargetInsteadOfSwingingPast) {
    // Rushing at the target, a real spring would sail past it.
    float x = 0, v = 100;
    // The velocity check below runs only if the target is hit exactly. Without this flag the test
    // would pass even if that never happened.
    bool reached = false;
    for (int i = 0; i < 120; ++i) {
        x = SmoothDamp(x, 1, v, 0.3f, 1.0f / 60);
        ASSERT_LE(x, 1.0f) << "frame " << i;
        if (x == 1.0f) {
            reached = true;
            EXPECT_EQ(v, 0.0f) << "stopping at the target must also stop the motion";
        }
    }
    EXPECT_TRUE(reached);
}

TEST(SmoothDamp, NeverMovesFasterThanMaxSpeed) {
    const float dt = 1.0f / 60, max_speed = 2.0f;
    float x = 0, v = 0;
    for (int i = 0; i < 600; ++i) {
        const float before = x;
        x = SmoothDamp(x, 100, v, 0.5f, dt, max_speed);
        // The small margin absorbs rounding from subtracting two positions and dividing by dt.
        ASSERT_LE((x - before) / dt, max_speed * 1.001f) << "frame " << i;
    }
    // Ten seconds at a speed of 2 cover at most 20 of the 100 units, so the limit stays in force
    // for the whole run.
    EXPECT_GT(x, 10.0f) << "it should still be travelling, not stuck";
}

TEST(SmoothDamp, ZeroFrameTimeChangesNothing) {
    float v = 3;
    // Position and velocity must both survive a paused frame. A velocity worked out as movement
    // divided by dt would be 0 / 0 here.
    EXPECT_EQ(SmoothDamp(2.0f, 8.0f, v, 0.5f, 0.0f), 2.0f);
    EXPECT_EQ(v, 3.0f);
}

TEST(SmoothDamp, ZeroSmoothTimeSnapsWithoutBlowingUp) {
    float v = 0;
    const float x = SmoothDamp(0.0f, 5.0f, v, 0.0f, 1.0f / 60);
    // The spring rate 2 / smooth_time has no finite value at zero, so both the position and the
    // stored velocity are checked for infinity and NaN.
    ASSERT_TRUE(std::isfinite(x) && std::isfinite(v));
    EXPECT_NEAR(x, 5.0f, 1e-3f);
}

TEST(SmoothDamp, VectorsMoveInAStraightLineLikeTheirDistance) {
    // The spring is linear and the same on every axis, so a vector behaves exactly like its
    // distance to the target, including under the speed limit.
    for (float max_speed : {kInfinity, 3.0f}) {
        Vec3 p3(1, 2, 3), v3(0);
        Vec2 p2(1, 2), v2(0);
        const Vec3 target3 = p3 + Vec3(3, 0, 4);  // 5 away
        const Vec2 target2 = p2 + Vec2(-6, 8);    // 10 away
        // These scalar runs track the distance left, starting at 5 and 10 and heading for 0, in
        // step with the vectors.
        float d5 = 5, s5 = 0, d10 = 10, s10 = 0;
        for (int i = 0; i < 40; ++i) {
            p3 = SmoothDamp(p3, target3, v3, 0.4f, 1.0f / 60, max_speed);
            p2 = SmoothDamp(p2, target2, v2, 0.4f, 1.0f / 60, max_speed);
            d5 = SmoothDamp(d5, 0.0f, s5, 0.4f, 1.0f / 60, max_speed);
            d10 = SmoothDamp(d10, 0.0f, s10, 0.4f, 1.0f / 60, max_speed);
            // (3, 0, 4) / 5 is the unit direction (0.6, 0, 0.8), so the point must lie d5 short of
            // the target along it. A speed limit applied to the axes separately would bend the
            // path and fail here.
            ASSERT_TRUE(math_test::VecNear(p3, target3 - Vec3(0.6f, 0, 0.8f) * d5, 1e-4f))
                << "frame " << i << " max speed " << max_speed;
            ASSERT_TRUE(math_test::VecNear(p2, target2 - Vec2(-0.6f, 0.8f) * d10, 1e-4f))
                << "frame " << i << " max speed " << max_speed;
        }
    }
}

TEST(SmoothDamp, VectorsDoNotOvershootEither) {
    // At 80 units per second an undamped frame would cover 1.33, more than the whole distance of
    // 1.
    Vec3 p(0), v(0, 0, 80);
    const Vec3 target(0, 0, 1);
    for (int i = 0; i < 120; ++i) {
        p = SmoothDamp(p, target, v, 0.3f, 1.0f / 60);
        ASSERT_LE(p.z, 1.0f) << "frame " << i;
    }
    EXPECT_TRUE(math_test::VecNear(p, target));
}

TEST(SmoothDampAngle, TurnsTheShortWayRound) {
    float angle = 350, v = 0;
    for (int i = 0; i < 300; ++i) {
        const float before = angle;
        angle = SmoothDampAngle(angle, 10, v, 0.2f, 1.0f / 60);
        // The angle is not wrapped at 360 while it moves: it climbs from 350 towards 370, and a
        // wrap to 0 would fail here. The final check therefore compares round the circle.
        ASSERT_GE(angle, before) << "going down from 350 would be the long way; frame " << i;
    }
    EXPECT_NEAR(DeltaAngle(angle, 10), 0, 1e-3f);
}

}  // namespace
