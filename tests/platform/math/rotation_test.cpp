/*
 * Checks rotations by what they do to known directions and by agreement with one another, with
 * angles in degrees. Hand-worked tables first fix which way pitch, yaw and roll turn the axes;
 * later tests then lean on Euler and AngleAxis to state the rotation they expect. Because q and -q
 * are one rotation, results are compared through SameRotation or by rotating a vector, not
 * component by component. Random rotations back up the tables where a property must hold in
 * general, such as a round trip or an orthonormal frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math_test_helpers.h"
#include "platform/math/random.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"

namespace {

using namespace engine;
using math_test::SameRotation;
using math_test::VecNear;

// The three are tied together by kRight = cross(kUp, kForward). Basis checks that the same order
// still holds once the frame has been rotated.
const Vec3 kRight(1, 0, 0), kUp(0, 1, 0), kForward(0, 0, 1);

TEST(Euler, MatchesTheEngineAxisConventions) {
    struct Case {
        Vec3 euler, forward, up, right;
    };
    // Angles are stored as pitch in x, yaw in y and roll in z, followed by where the three axes
    // end up. A yaw of 90 carries forward from +z to +x and right from +x to -z, while up stays
    // put.
    const Case cases[] = {
        {{0, 0, 0}, kForward, kUp, kRight},
        {{0, 90, 0}, {1, 0, 0}, kUp, {0, 0, -1}},     // yaw right
        {{0, -90, 0}, {-1, 0, 0}, kUp, {0, 0, 1}},    // yaw left
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}, kRight},  // pitch nose down
        {{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}, kRight},
        {{0, 0, 90}, kForward, {-1, 0, 0}, {0, 1, 0}},  // roll
        {{0, 180, 0}, {0, 0, -1}, kUp, {-1, 0, 0}},
    };
    // One direction can't pin down a rotation. A roll of 90 leaves forward unchanged, so a wrong
    // roll shows up only in the up and right checks.
    for (const auto& c : cases) {
        const Quat q = Euler(c.euler);
        const std::string label = math_test::ToText(c.euler);
        EXPECT_TRUE(VecNear(Forward(q), c.forward)) << label;
        EXPECT_TRUE(VecNear(Up(q), c.up)) << label;
        EXPECT_TRUE(VecNear(Right(q), c.right)) << label;
    }
}

TEST(Euler, AppliesRollThenPitchThenYaw) {
    // Pitching down then yawing still points at the ground; the other order would not.
    EXPECT_TRUE(VecNear(Forward(Euler(90, 90, 0)), Vec3(0, -1, 0)));
    // Pitch 90 first lays up along +z, then yaw 90 swings +z round to +x.
    EXPECT_TRUE(VecNear(Up(Euler(90, 90, 0)), Vec3(1, 0, 0)));
    // Three different angles with mixed signs make a swapped axis or order change the result. In a
    // quaternion product the rightmost factor acts first, so the expression below rolls about
    // forward, then pitches about right, then yaws about up.
    const Vec3 angles(25, -70, 130);
    EXPECT_TRUE(SameRotation(
        Euler(angles), AngleAxis(-70, kUp) * AngleAxis(25, kRight) * AngleAxis(130, kForward)));
    EXPECT_TRUE(SameRotation(Euler(angles.x, angles.y, angles.z), Euler(angles)));
}

TEST(EulerAngles, RecoversTheAnglesInZeroTo360) {
    struct Case {
        Vec3 input, expected;
    };
    // Pitches stay within 90 either way, so the angles that come back are the ones put in, up to
    // whole turns: -30 returns as 330 and 370 as 10. Pitch beyond 90 has its own test because it
    // comes back as a different triple.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{10, 370, -20}, {10, 10, 340}},
        {{0, 180, 0}, {0, 180, 0}},
        {{80, 200, 300}, {80, 200, 300}},
        {{0, 0, 359.5f}, {0, 0, 359.5f}},
        // A hair below zero must wrap to just under 360, never to 360 itself.
        {{-1e-6f, -1e-6f, -1e-6f}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Vec3 angles = EulerAngles(Euler(c.input));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(angles[axis], 0.0f) << math_test::ToText(c.input);
            EXPECT_LT(angles[axis], 360.0f) << math_test::ToText(c.input);
            // DeltaAngle compares round the circle, so 359.9999 counts as close to 0. It would
            // accept 360 as well, which is why the half-open range is asserted separately above.
            EXPECT_NEAR(DeltaAngle(angles[axis], c.expected[axis]), 0, 1e-3f)
                << math_test::ToText(c.input) << " gave " << math_test::ToText(angles);
        }
    }
}

TEST(EulerAngles, ReportsPitchBeyond90AsTheEquivalentTurn) {
    // Pitching 100 degrees is pitching 80 while facing backwards and upside down.
    const Vec3 angles = EulerAngles(Euler(100, 0, 0));
    // Both triples send forward to about (0, -0.98, -0.17): a pitch of 80 gives (0, -0.98, 0.17),
    // and the yaw of 180 then flips z.
    EXPECT_TRUE(VecNear(angles, Vec3(80, 180, 180), 1e-3f)) << math_test::ToText(angles);
}

TEST(EulerAngles, RoundTripsRandomRotations) {
    Random random(17);
    for (int i = 0; i < 2000; ++i) {
        const Quat q = random.Rotation();
        const Vec3 angles = EulerAngles(q);
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_GE(angles[axis], 0.0f);
            ASSERT_LT(angles[axis], 360.0f);
        }
        // Several angle triples can describe one rotation, so the test rebuilds the quaternion and
        // compares that rather than expecting particular angles. ASSERT stops at the first bad
        // sample instead of reporting thousands.
        ASSERT_TRUE(SameRotation(Euler(angles), q)) << "sample " << i;
    }
}

TEST(EulerAngles, HandlesGimbalLockAndItsNeighbourhood) {
    // At a pitch of 90 or -90 yaw and roll turn about the same vertical line, so the two can't be
    // told apart. The list straddles that point closely, including 90.001, which lies just past
    // it.
    const float pitches[] = {90, -90, 89.999f, -89.999f, 89.99f, 90.001f, 89.9f};
    const Vec3 yaw_rolls[] = {{0, 0, 0}, {0, 30, 20}, {0, -150, 75}, {0, 10, -170}};
    for (float pitch : pitches) {
        for (Vec3 yr : yaw_rolls) {
            const Quat q = Euler(pitch, yr.y, yr.z);
            const Vec3 angles = EulerAngles(q);
            EXPECT_FALSE(std::isnan(angles.x) || std::isnan(angles.y) || std::isnan(angles.z));
            // Individual angles are not compared, since near the lock many yaw and roll pairs give
            // almost the same rotation. What must survive is the rotation itself, within a
            // tolerance set explicitly for these ill-conditioned pitches.
            EXPECT_TRUE(SameRotation(Euler(angles), q, 2e-4f))
                << "pitch " << pitch << " yaw " << yr.y << " roll " << yr.z << " gave "
                << math_test::ToText(angles);
        }
    }
    // Exactly locked, the turn about the vertical goes into yaw.
    const Vec3 locked = EulerAngles(Euler(90, 30, 20));
    // With forward pointing straight down, a roll of 20 is the same turn as a yaw of -20, so the
    // rotation is equivalent to pitch 90, yaw 10, roll 0.
    EXPECT_NEAR(locked.x, 90, 1e-3f);
    EXPECT_EQ(locked.z, 0.0f);
}

TEST(AngleAxis, NormalisesTheAxisAndIgnoresAZeroOne) {
    EXPECT_TRUE(SameRotation(AngleAxis(90, Vec3(0, 5, 0)), Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(AngleAxis(-45, Vec3(3, 0, 0)), Euler(-45, 0, 0)));
    EXPECT_TRUE(VecNear(AngleAxis(120, Vec3(1, 1, 1)) * kRight, kUp))
        << "a third of a turn about the diagonal cycles the axes";
    // A zero axis has no direction to normalise, so the result must be no rotation at all rather
    // than NaN.
    EXPECT_TRUE(SameRotation(AngleAxis(90, Vec3(0)), QuatIdentity()));
}

TEST(LookRotation, PointsForwardAndKeepsUpAsUprightAsPossible) {
    const Vec3 forwards[] = {{1, 0, 0}, {0, 0, -1}, {3, 4, 0}, {-1, -2, 5}, {0.2f, -0.9f, 0.1f}};
    const Vec3 ups[] = {kUp, {0, 0, 1}, {1, 1, 0}};
    for (Vec3 f : forwards) {
        for (Vec3 up : ups) {
            // A hint parallel to forward leaves the roll undecided and makes the plane check below
            // meaningless. Of these pairs that skips just (0, 0, -1) with (0, 0, 1);
            // SurvivesDegenerateInput covers the parallel case.
            if (glm::length(glm::cross(f, up)) < 1e-3f)
                continue;
            const Quat q = LookRotation(f, up);
            const std::string label = math_test::ToText(f) + " up " + math_test::ToText(up);
            EXPECT_NEAR(glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1.0f, 1e-5f) << label;
            EXPECT_TRUE(VecNear(Forward(q), glm::normalize(f))) << label;
            // Up lies in the plane of forward and the hint, on the hint's side.
            EXPECT_NEAR(glm::dot(Up(q), glm::cross(f, up)), 0.0f, 1e-5f) << label;
            EXPECT_GT(glm::dot(Up(q), up), 0.0f) << label;
        }
    }
    // Without a second argument the hint behaves as world up, so these two come out as pure yaws.
    EXPECT_TRUE(SameRotation(LookRotation(Vec3(1, 0, 0)), Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(LookRotation(Vec3(0, 0, -1)), Euler(0, 180, 0)));
    // Forward is already right here, so the hint can only cause a roll. A roll of 90 takes up to
    // -x, hence -90 to bring it to +x.
    EXPECT_TRUE(SameRotation(LookRotation(Vec3(0, 0, 1), Vec3(1, 0, 0)), Euler(0, 0, -90)));
}

TEST(LookRotation, SurvivesDegenerateInput) {
    EXPECT_TRUE(SameRotation(LookRotation(Vec3(0)), QuatIdentity()));
    // Looking straight along the hint leaves the roll free, so no particular up is demanded: the
    // result must be finite, face the right way and keep up perpendicular to forward.
    for (Vec3 f : {Vec3(0, 1, 0), Vec3(0, -3, 0)}) {
        const Quat q = LookRotation(f, kUp);
        ASSERT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
        EXPECT_TRUE(VecNear(Forward(q), glm::normalize(f))) << math_test::ToText(f);
        EXPECT_NEAR(glm::dot(Up(q), Forward(q)), 0.0f, 1e-5f);
    }
}

TEST(Slerp, InterpolatesTheShortWayAndClampsT) {
    // Both ends turn about one axis, 80 degrees apart, so the expected yaws can be worked by hand:
    // a quarter of the way is 20 + 0.25 * 80 = 40.
    const Quat a = Euler(0, 20, 0), b = Euler(0, 100, 0);
    EXPECT_TRUE(SameRotation(Slerp(a, b, 0), a));
    EXPECT_TRUE(SameRotation(Slerp(a, b, 1), b));
    EXPECT_TRUE(SameRotation(Slerp(a, b, 0.25f), Euler(0, 40, 0)));
    EXPECT_TRUE(SameRotation(Slerp(a, b, -1), a));
    EXPECT_TRUE(SameRotation(Slerp(a, b, 2), b));
    EXPECT_TRUE(SameRotation(Slerp(a, -b, 0.5f), Euler(0, 60, 0)))
        << "-b is the same rotation as b, so it must not take the long way";
    // The short way from 170 to -170 is 20 degrees across the back, so the midpoint is 180.
    // Averaging the angles would give 0, facing the opposite way.
    EXPECT_TRUE(SameRotation(Slerp(Euler(0, 170, 0), Euler(0, -170, 0), 0.5f), Euler(0, 180, 0)));
}

TEST(SlerpUnclamped, ExtrapolatesAlongTheSameArc) {
    const Quat a = Euler(0, 0, 0), b = Euler(0, 40, 0);
    // Past the end the turn goes on at the same rate: 1.5 * 40 = 60, and -0.5 * 40 = -20.
    EXPECT_TRUE(SameRotation(SlerpUnclamped(a, b, 1.5f), Euler(0, 60, 0)));
    EXPECT_TRUE(SameRotation(SlerpUnclamped(a, b, -0.5f), Euler(0, -20, 0)));
}

TEST(RotateTowards, TurnsByAtMostTheStepAndLandsOnTheTarget) {
    const Quat from = Euler(0, 0, 0), to = Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(RotateTowards(from, to, 30), Euler(0, 30, 0)));
    EXPECT_TRUE(SameRotation(RotateTowards(from, to, 200), to));
    // With no angle left there is no arc to follow, and the rotation must still come back intact.
    EXPECT_TRUE(SameRotation(RotateTowards(to, to, 5), to));
    // No two rotations are more than 180 degrees apart, so 26 steps of 7 are enough to arrive from
    // anywhere. The remaining steps check that the goal, once reached, is held.
    Quat q = Euler(10, 20, 30);
    const Quat goal = Euler(-40, 170, 5);
    for (int i = 0; i < 100; ++i)
        q = RotateTowards(q, goal, 7);
    EXPECT_TRUE(SameRotation(q, goal));
}

TEST(QuatAngle, MeasuresTheSmallestTurnBetweenRotations) {
    EXPECT_NEAR(Angle(Euler(0, 30, 0), Euler(0, 100, 0)), 70, 1e-3f);
    EXPECT_NEAR(Angle(QuatIdentity(), Euler(0, 350, 0)), 10, 1e-3f);
    EXPECT_NEAR(Angle(Euler(0, 0, 0), Euler(0, 180, 0)), 180, 1e-3f);
    const Quat q = Euler(12, 34, 56);
    EXPECT_NEAR(Angle(q, -q), 0, 1e-3f) << "q and -q are one rotation";
    // Half of 0.01 degrees has a cosine of about 1 - 4e-9, which rounds to 1 in a float. An angle
    // taken from acos alone would be 0 and miss the tolerance.
    EXPECT_NEAR(Angle(q, q * AngleAxis(0.01f, Vec3(1, 2, 3))), 0.01f, 1e-4f)
        << "small angles must stay accurate";
}

TEST(FromToRotation, TurnsOneDirectionOntoTheOtherByTheShortestArc) {
    struct Case {
        Vec3 from, to;
    };
    // The list mixes ordinary pairs with the two awkward kinds: vectors in the same or nearly the
    // same direction, and exact opposites, where the cross product vanishes and the axis has to be
    // chosen some other way. Lengths vary because only direction should count.
    const Case cases[] = {
        {kForward, kRight},     {kForward, {0, 0, -1}},     {kRight, {-2, 0, 0}},
        {kUp, {0, -1, 0}},      {{1, 2, 3}, {-3, 0.5f, 2}}, {{1, 1, 0}, {1, 1, 0.001f}},
        {{0, 0, 4}, {0, 0, 9}}, {{1, 2, 3}, {-1, -2, -3}},
    };
    for (const auto& c : cases) {
        const Quat q = FromToRotation(c.from, c.to);
        const std::string label = math_test::ToText(c.from) + " -> " + math_test::ToText(c.to);
        EXPECT_TRUE(VecNear(q * glm::normalize(c.from), glm::normalize(c.to))) << label;
        // The shortest arc turns by exactly the angle between them, about an axis
        // perpendicular to both.
        const Vec3 axis(q.x, q.y, q.z);
        // The vector part has length sin(half angle) and w is its cosine, so atan2 recovers the
        // half angle. Taking fabs of w gives q and -q the same turn of at most 180 degrees.
        const float turned = 2.0f * std::atan2(glm::length(axis), std::fabs(q.w));
        // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
        // returns NaN, hence the clamp.
        const float between = std::acos(
            glm::clamp(glm::dot(glm::normalize(c.from), glm::normalize(c.to)), -1.0f, 1.0f));
        EXPECT_NEAR(turned, between, 1e-3f) << label;
        EXPECT_NEAR(glm::dot(axis, glm::normalize(c.from)), 0.0f, 1e-5f) << label;
    }
    EXPECT_TRUE(VecNear(Up(FromToRotation(kForward, Vec3(0, 0, -1))), kUp))
        << "turning round should be a yaw, not a roll";
    EXPECT_TRUE(SameRotation(FromToRotation(Vec3(0), kUp), QuatIdentity()));
    EXPECT_TRUE(SameRotation(FromToRotation(kUp, Vec3(0)), QuatIdentity()));
}

TEST(Inverse, UndoesTheRotation) {
    Random random(3);
    for (int i = 0; i < 50; ++i) {
        const Quat q = random.Rotation();
        EXPECT_TRUE(SameRotation(q * Inverse(q), QuatIdentity()));
        const Vec3 v(1, -2, 0.5f);
        // The same property is checked on a vector, which goes through quaternion-times-vector
        // rather than the quaternion product above.
        EXPECT_TRUE(VecNear(Inverse(q) * (q * v), v));
    }
}

TEST(Basis, ForwardUpAndRightStayAnOrthonormalFrame) {
    Random random(5);
    for (int i = 0; i < 200; ++i) {
        const Quat q = random.Rotation();
        const Vec3 f = Forward(q), u = Up(q), r = Right(q);
        EXPECT_NEAR(glm::length(f), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(f, u), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(f, r), 0.0f, 1e-5f);
        // The order of the cross product fixes the handedness: swapping u and f would give -r, so
        // a mirrored frame fails here even though its axes are still perpendicular.
        EXPECT_TRUE(VecNear(glm::cross(u, f), r)) << "right = up x forward in this frame";
    }
}

}  // namespace
