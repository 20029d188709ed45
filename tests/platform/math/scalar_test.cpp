/*
 * Checks clamping, interpolation, stepping and angle wrapping on plain numbers against values
 * worked out by hand. Exact comparison is used where a function should hand back a limit or the
 * target itself, and a tolerance where arithmetic may round. Much of the weight is on edges: empty
 * ranges, negative inputs, half turns, and steps larger than the distance left. DeltaAngle also
 * serves as a measuring tool, since angles a full turn apart mean the same direction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/scalar.h"

namespace {

using namespace engine;

TEST(Clamp, TakesTheValuesTypeSoMixedLiteralsWork) {
    // The limits are ints and the value is a float. A template that deduced one type from all
    // three arguments would not compile here, so the value alone has to decide the type.
    EXPECT_EQ(Clamp(0.5f, 0, 1), 0.5f);
    EXPECT_EQ(Clamp(-2.0f, 0, 1), 0.0f);
    EXPECT_EQ(Clamp(7, 0, 5), 5);
    EXPECT_EQ(Clamp(-7, -3, 5), -3);
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Clamp01(0.3f), 0.3f);
}

TEST(Lerp, ClampsTButLerpUnclampedExtrapolates) {
    struct Case {
        float a, b, t, clamped, unclamped;
    };
    // With a = 10 and b = 20, t = -1 gives 10 - 10 = 0 unclamped but stays at 10 clamped; t = 2
    // gives 30 against 20.
    const Case cases[] = {
        {10, 20, 0.25f, 12.5f, 12.5f}, {10, 20, -1, 10, 0},  {10, 20, 2, 20, 30},
        {20, 10, 0.5f, 15, 15},        {-4, 4, 0.75f, 2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Lerp(c.a, c.b, c.t), c.clamped) << c.a << " " << c.b << " " << c.t;
        EXPECT_FLOAT_EQ(LerpUnclamped(c.a, c.b, c.t), c.unclamped)
            << c.a << " " << c.b << " " << c.t;
    }
}

TEST(InverseLerp, UndoesLerpInsideTheRangeAndClampsOutside) {
    for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_NEAR(InverseLerp(-3, 7, Lerp(-3, 7, t)), t, 1e-6f);
        // A range that runs downwards must work too: at t = 0.1 Lerp gives 6, and (6 - 7) / (-3 -
        // 7) is 0.1 again.
        EXPECT_NEAR(InverseLerp(7, -3, Lerp(7, -3, t)), t, 1e-6f);
    }
    EXPECT_EQ(InverseLerp(0, 10, -5), 0.0f);
    EXPECT_EQ(InverseLerp(0, 10, 15), 1.0f);
    EXPECT_EQ(InverseLerp(4, 4, 4), 0.0f) << "an empty range must not divide by zero";
    // A value beyond the empty range gives 0 as well, not 1.
    EXPECT_EQ(InverseLerp(4, 4, 9), 0.0f);
}

TEST(SmoothStep, EasesBetweenTheEndsWithFlatStartAndFinish) {
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, 0), 2);
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, 1), 6);
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, 0.5f), 4) << "symmetric about the middle";
    // The curve is 3t^2 - 2t^3. At t = 0.25 that is 0.15625, so the value is 2 + 4 * 0.15625 =
    // 2.625, and 5.375 for the reversed range below.
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, 0.25f), 2 + 4 * (3 * 0.0625f - 2 * 0.015625f));
    EXPECT_FLOAT_EQ(SmoothStep(6, 2, 0.25f), 6 - 4 * (3 * 0.0625f - 2 * 0.015625f));
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, -1), 2);
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, 5), 6);
    // Flat ends: a small step in t barely moves the value, unlike a straight Lerp.
    const float h = 1e-2f;
    // Near the start the curve is about 3h^2, here 0.000298 against a bound of 0.00031. A straight
    // Lerp would already have reached 0.01.
    EXPECT_LT(SmoothStep(0, 1, h), 3.1f * h * h);
    EXPECT_GT(SmoothStep(0, 1, 1 - h), 1 - 3.1f * h * h);
}

TEST(Sign, TreatsZeroAsPositive) {
    EXPECT_EQ(Sign(3.5f), 1.0f);
    EXPECT_EQ(Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as positive although its sign bit is set.
    EXPECT_EQ(Sign(-0.0f), 1.0f);
    EXPECT_EQ(Sign(-1e-20f), -1.0f);
    EXPECT_EQ(Sign(-7.0f), -1.0f);
}

TEST(Approximately, ToleratesRoundingRelativeToTheMagnitude) {
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    // A purely relative tolerance would shrink to nothing next to zero, so a small absolute one
    // must take over. This line and the 1e-5 case below bracket it.
    EXPECT_TRUE(Approximately(0.0f, 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Approximately(1e6f, 1e6f + 10.0f));
    EXPECT_FALSE(Approximately(0.0f, 1e-5f));
}

TEST(MoveTowards, StepsByMaxDeltaAndLandsExactlyOnTheTarget) {
    EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(MoveTowards(10, 0, 3), 7);
    EXPECT_EQ(MoveTowards(9, 10, 3), 10.0f);
    EXPECT_EQ(MoveTowards(-2.5f, -2.5f, 1), -2.5f);
    EXPECT_FLOAT_EQ(MoveTowards(5, 10, -2), 3) << "a negative step backs away";
    // Three steps reach about 0.9 and the fourth has only 0.1 left to cover. It must return the
    // target itself, since the check after the loop is exact.
    float x = 0;
    for (int i = 0; i < 20; ++i)
        x = MoveTowards(x, 1, 0.3f);
    EXPECT_EQ(x, 1.0f) << "repeated steps must settle on the target, not oscillate round it";
}

TEST(Repeat, WrapsIntoHalfOpenRange) {
    struct Case {
        float t, length, expected;
    };
    // Negative input wraps upwards, so -1 in a length of 3 gives 2 where std::fmod would give -1.
    // A t equal to the length gives 0, because the upper end is excluded.
    const Case cases[] = {{7, 3, 1}, {3, 3, 0},       {-1, 3, 2},    {-3, 3, 0},
                          {0, 5, 0}, {2.5f, 5, 2.5f}, {725, 360, 5}, {-10, 360, 350}};
    for (const auto& c : cases) {
        EXPECT_NEAR(Repeat(c.t, c.length), c.expected, 1e-4f) << c.t << " mod " << c.length;
    }
    EXPECT_EQ(Repeat(4, 0), 0.0f) << "a zero length must not produce NaN";
}

TEST(PingPong, BouncesBetweenZeroAndLength) {
    struct Case {
        float t, expected;
    };
    // With a length of 3 the pattern repeats every 6: 4 is on the way back at 2, 7 is on the way
    // out again at 1, and -1 mirrors to 1.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 2}, {6, 0}, {7, 1}, {10, 2}, {-1, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(PingPong(c.t, 3), c.expected, 1e-5f) << c.t;
}

TEST(DeltaAngle, GivesTheShortestSignedTurn) {
    struct Case {
        float from, to, expected;
    };
    // A half turn could carry either sign; it is reported as +180 even when the target is written
    // as -180 or 540. Whole turns drop out, so 725 counts as 5.
    const Case cases[] = {{10, 350, -20}, {350, 10, 20}, {0, 90, 90}, {90, 0, -90},   {0, 180, 180},
                          {0, -180, 180}, {0, 540, 180}, {0, 725, 5}, {-720, 30, 30}, {45, 45, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(DeltaAngle(c.from, c.to), c.expected, 1e-4f) << c.from << " -> " << c.to;
    }
}

TEST(LerpAngle, GoesTheShortWayRound) {
    // The midpoint may come out near 0 or near 360, so it is compared round the circle.
    const float mid = LerpAngle(350, 10, 0.5f);
    EXPECT_NEAR(DeltaAngle(mid, 0), 0, 1e-4f) << mid;
    EXPECT_NEAR(LerpAngle(10, 350, 0.25f), 5, 1e-4f);
    EXPECT_NEAR(LerpAngle(0, 90, 0.5f), 45, 1e-4f);
    EXPECT_NEAR(LerpAngle(0, 90, 2.0f), 90, 1e-4f) << "t is clamped";
}

TEST(MoveTowardsAngle, TurnsTheShortWayAndStopsOnTheTarget) {
    EXPECT_NEAR(MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    EXPECT_NEAR(MoveTowardsAngle(10, 350, 5), 5, 1e-4f);
    // The step of 30 exceeds the 20 degrees left, so the target comes back exactly as passed: 10,
    // not 370.
    EXPECT_EQ(MoveTowardsAngle(350, 10, 30), 10.0f);
    EXPECT_EQ(MoveTowardsAngle(0, 90, 90), 90.0f);
}

}  // namespace
