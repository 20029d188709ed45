/*
 * Pins down how AnimationCurve evaluates and how it edits its keys. A Keyframe is written as time,
 * value, in tangent, out tangent, and the keys stay sorted by strictly increasing time, which
 * evaluation and the returned indices both reflect. The evaluation tests compare against a known
 * cubic, a line or a smooth step. The editing tests follow a key's index through adds, moves and
 * removals, and check that refused edits return -1 or false and leave the keys as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/curve.h"
#include "platform/math/scalar.h"
#include "support/log_capture.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, EmptyIsZeroAndOneKeyIsConstant) {
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0.0f);
    // The tangents 5 and -5 must have no effect, since a lone key has no segment to shape.
    const AnimationCurve one({Keyframe{2, 7, 5, -5}});
    for (float t : {-100.0f, 0.0f, 2.0f, 2.5f, 1e6f})
        EXPECT_EQ(one.Evaluate(t), 7.0f) << t;
}

TEST(AnimationCurve, PassesThroughKeysAndHoldsTheEndValuesOutside) {
    const AnimationCurve curve({{0, 1, 0, 2}, {1, 4, -3, 1}, {3, -2, 0.5f, 0}});
    EXPECT_EQ(curve.Evaluate(0), 1.0f);
    EXPECT_EQ(curve.Evaluate(1), 4.0f);
    EXPECT_EQ(curve.Evaluate(3), -2.0f);
    EXPECT_EQ(curve.Evaluate(-5), 1.0f);
    EXPECT_EQ(curve.Evaluate(10), -2.0f);
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 1.0f)
        << "a NaN time must not read past the keys";
}

TEST(AnimationCurve, ReproducesACubicWhoseSlopesAreTheTangents) {
    // Hermite interpolation is exact for cubics, so keys sampled from f(t) = t^3 - 2t with
    // tangents f'(t) = 3t^2 - 2 must give f everywhere between them. Uneven spacing checks
    // that tangents are scaled by each segment's length; the shuffled order checks sorting.
    const auto f = [](float t) { return t * t * t - 2 * t; };
    const auto df = [](float t) { return 3 * t * t - 2; };
    AnimationCurve curve;
    for (float t : {2.5f, -1.0f, 0.5f, 0.0f})
        curve.AddKey(Keyframe{t, f(t), df(t), df(t)});
    // A step of 0.125 is exact in binary, so the loop lands on the keys themselves and reaches 2.5
    // without drift.
    for (float t = -1.0f; t <= 2.5f; t += 0.125f) {
        EXPECT_NEAR(curve.Evaluate(t), f(t), 1e-4f) << t;
    }
}

TEST(AnimationCurve, UsesTheLeftKeysOutTangentAndTheRightKeysInTangent) {
    // Only those two tangents shape the segment, so changing the others must not matter.
    const AnimationCurve a({{0, 0, 99, 1}, {2, 0, 3, -99}});
    const AnimationCurve b({{0, 0, -7, 1}, {2, 0, 3, 42}});
    for (float t : {0.25f, 0.5f, 1.0f, 1.5f, 1.9f})
        EXPECT_EQ(a.Evaluate(t), b.Evaluate(t)) << t;
    // One-sided differences estimate the slope at each end. The second derivative at time 0 is
    // (-4*1 - 2*3) / 2 = -5, so the estimate is off by about 5 * 0.001 / 2 = 0.0025, inside the
    // 0.01 tolerance.
    const float h = 1e-3f;
    EXPECT_NEAR((a.Evaluate(h) - a.Evaluate(0)) / h, 1.0f, 1e-2f);
    EXPECT_NEAR((a.Evaluate(2) - a.Evaluate(2 - h)) / h, 3.0f, 1e-2f);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheLeftValueUntilTheNextKey) {
    // An infinite tangent on either side of the segment, and of either sign, is enough to make it
    // a step. Fed into the Hermite formula instead, it would yield infinities or NaN.
    const AnimationCurve out_step({{0, 1, 0, kInf}, {1, 5, 0, 0}, {2, 9, 0, 0}});
    const AnimationCurve in_step({{0, 1, 0, 0}, {1, 5, -kInf, 0}, {2, 9, 0, 0}});
    for (const AnimationCurve* curve : {&out_step, &in_step}) {
        EXPECT_EQ(curve->Evaluate(0.0f), 1.0f);
        EXPECT_EQ(curve->Evaluate(0.5f), 1.0f);
        EXPECT_EQ(curve->Evaluate(0.999f), 1.0f);
        EXPECT_EQ(curve->Evaluate(1.0f), 5.0f);
        // Between values 5 and 9 with flat tangents, the midpoint is 7.
        EXPECT_GT(curve->Evaluate(1.5f), 5.0f) << "the next segment is smooth again";
    }
}

TEST(AnimationCurve, LinearIsAStraightLine) {
    const AnimationCurve forwards = AnimationCurve::Linear(0, 0, 2, 10);
    // The endpoints come in reverse time order and must still describe the same line, 5 * t.
    const AnimationCurve backwards = AnimationCurve::Linear(2, 10, 0, 0);
    for (float t = 0; t <= 2.0f; t += 0.25f) {
        EXPECT_NEAR(forwards.Evaluate(t), 5 * t, 1e-5f) << t;
        EXPECT_NEAR(backwards.Evaluate(t), 5 * t, 1e-5f) << t;
    }
    // Equal times would make the slope a division by zero, so only the first point is kept and its
    // value 3 holds everywhere.
    const AnimationCurve instant = AnimationCurve::Linear(1, 3, 1, 8);
    EXPECT_EQ(instant.Length(), 1);
    EXPECT_EQ(instant.Evaluate(5), 3.0f);
}

TEST(AnimationCurve, EaseInOutIsASmoothStep) {
    const AnimationCurve curve = AnimationCurve::EaseInOut(1, 2, 3, 6);
    for (float t = 1; t <= 3.0f; t += 0.2f) {
        // The time is mapped from 1..3 to 0..1 before the comparison. At t = 2 that gives 0.5 and
        // a value of 4, halfway from 2 to 6.
        EXPECT_NEAR(curve.Evaluate(t), engine::SmoothStep(2, 6, (t - 1) / 2), 1e-5f) << t;
    }
}

TEST(AnimationCurve, ConstantIsFlat) {
    const AnimationCurve curve = AnimationCurve::Constant(0, 5, 3);
    EXPECT_EQ(curve.Length(), 2);
    for (float t : {-1.0f, 0.0f, 1.7f, 5.0f, 8.0f})
        EXPECT_EQ(curve.Evaluate(t), 3.0f) << t;
}

TEST(AnimationCurve, ConstructionSortsKeysAndDropsRepeatedTimes) {
    // Time 2 appears twice, with values 20 and 99, so this checks which duplicate survives as well
    // as the order.
    const AnimationCurve curve({{2, 20, 0, 0}, {0, 0, 0, 0}, {2, 99, 0, 0}, {1, 10, 0, 0}});
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_EQ(curve.Keys()[0].time, 0.0f);
    EXPECT_EQ(curve.Keys()[1].time, 1.0f);
    EXPECT_EQ(curve.Keys()[2].time, 2.0f);
    EXPECT_EQ(curve.Keys()[2].value, 20.0f) << "the first key given at a time wins";
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndRefusesATakenTime) {
    AnimationCurve curve;
    // The result is the index where the key landed, not the number of keys: 5 lands at 0, 1 goes
    // in front of it at 0, 3 fits between them at 1, and 9 goes last at 3.
    EXPECT_EQ(curve.AddKey(5, 50), 0);
    EXPECT_EQ(curve.AddKey(1, 10), 0);
    EXPECT_EQ(curve.AddKey(3, 30), 1);
    EXPECT_EQ(curve.AddKey(9, 90), 3);
    // A taken time is refused outright, so the value 30 survives below.
    EXPECT_EQ(curve.AddKey(Keyframe{3, -1, 0, 0}), -1);
    ASSERT_EQ(curve.Length(), 4);
    const float times[] = {1, 3, 5, 9};
    const float values[] = {10, 30, 50, 90};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(curve.Keys()[i].time, times[i]);
        EXPECT_EQ(curve.Keys()[i].value, values[i]);
    }
}

TEST(AnimationCurve, MoveKeyResortsAndNeverMergesKeys) {
    AnimationCurve curve({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}});
    // Moving key 0 to time 3 puts it behind the keys at 1 and 2, so its index becomes 2. A caller
    // holding an index must take the returned one.
    EXPECT_EQ(curve.MoveKey(0, Keyframe{3, 7, 0, 0}), 2);
    EXPECT_EQ(curve.Keys()[0].time, 1.0f);
    EXPECT_EQ(curve.Keys()[2], (Keyframe{3, 7, 0, 0}));

    // Onto an occupied time: the key changes but stays where it was.
    EXPECT_EQ(curve.MoveKey(2, Keyframe{1, 8, 0.5f, 0.5f}), 2);
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_EQ(curve.Keys()[1], (Keyframe{2, 2, 0, 0}));
    // Value and tangents were taken from the new key, but the time is still 3 because the key at
    // index 0 already holds time 1.
    EXPECT_EQ(curve.Keys()[2], (Keyframe{3, 8, 0.5f, 0.5f}));

    // To its own time is just an edit.
    EXPECT_EQ(curve.MoveKey(1, Keyframe{2, -4, 0, 0}), 1);
    EXPECT_EQ(curve.Keys()[1].value, -4.0f);
}

TEST(AnimationCurve, BadIndicesAndTimesWarnAndChangeNothing) {
    AnimationCurve curve({{0, 0, 0, 0}, {1, 1, 0, 0}});
    // This copy is what shows that none of the refused calls below altered a key.
    const auto before = curve.Keys();
    testing_support::LogCapture log;
    EXPECT_EQ(curve.MoveKey(2, Keyframe{5, 5, 0, 0}), -1);
    EXPECT_EQ(curve.MoveKey(-1, Keyframe{5, 5, 0, 0}), -1);
    EXPECT_FALSE(curve.RemoveKey(-1));
    EXPECT_FALSE(curve.RemoveKey(2));
    curve.SmoothTangents(7);
    EXPECT_EQ(curve.AddKey(std::numeric_limits<float>::quiet_NaN(), 3), -1);
    // An infinite time is refused even though an infinite tangent is legal, because time decides
    // the sort order.
    EXPECT_EQ(curve.AddKey(kInf, 3), -1);
    EXPECT_EQ(curve.MoveKey(0, Keyframe{-kInf, 3, 0, 0}), -1);
    // One warning for each of the eight calls above; a new bad call added here must raise the
    // count.
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 8);
    EXPECT_EQ(curve.Keys(), before);
}

TEST(AnimationCurve, RemoveKeyReshapesTheCurve) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 2);
    curve.AddKey(Keyframe{1, 10, 0, 0});
    EXPECT_EQ(curve.Evaluate(1), 10.0f);
    EXPECT_TRUE(curve.RemoveKey(1));
    EXPECT_EQ(curve.Length(), 2);
    // With the peak gone, time 1 falls back onto the line from (0,0) to (2,2).
    EXPECT_NEAR(curve.Evaluate(1), 1.0f, 1e-6f);
}

TEST(AnimationCurve, SmoothTangentsBlendsTheNeighbouringSlopes) {
    // Slopes: 1 into the middle key, 3 out of it.
    const AnimationCurve base({{0, 0, 9, 9}, {1, 1, 9, 9}, {2, 4, 9, 9}});
    struct Case {
        int index;
        float weight, expected;
    };
    // The weight runs from -1, only the incoming slope, to 1, only the outgoing one. At 0.5 the
    // blend is 1 * 0.25 + 3 * 0.75 = 2.5. A weight of -5 is clamped to -1, and an end key uses the
    // one slope it has.
    const Case cases[] = {{1, 0, 2},  {1, -1, 1}, {1, 1, 3}, {1, 0.5f, 2.5f},
                          {1, -5, 1}, {0, 0, 1},  {2, 0, 3}};
    for (const auto& c : cases) {
        // Each case starts from a fresh copy whose tangents are 9, so an earlier result cannot
        // pass for this one.
        AnimationCurve curve = base;
        curve.SmoothTangents(c.index, c.weight);
        EXPECT_FLOAT_EQ(curve.Keys()[c.index].inTangent, c.expected)
            << "key " << c.index << " weight " << c.weight;
        EXPECT_FLOAT_EQ(curve.Keys()[c.index].outTangent, c.expected)
            << "key " << c.index << " weight " << c.weight;
    }
    AnimationCurve single({Keyframe{0, 3, 4, 4}});
    // With no neighbour there is no slope to blend, so the tangent becomes 0 instead of keeping
    // its 4.
    single.SmoothTangents(0);
    EXPECT_EQ(single.Keys()[0].inTangent, 0.0f);
}

}  // namespace
