// The follower, stepped by the engine at 60 frames and 50 physics steps a second.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/math/rotation.h"
#include "platform/spline/spline_follower.h"
#include "spline_test_helpers.h"
#include "support/allocation_counter.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::SplineComputer;
using engine::SplineDirection;
using engine::SplineFollower;
using engine::SplinePoint;
using engine::Vec2;
using engine::Vec3;
using spline_test::LinePoints;
using spline_test::VecNear;

class FollowerTest : public testing_support::EngineFixture {
protected:
    // The control points sit at 0, 30% and 100% of the length, unevenly on purpose for the checks:
    // percent has to measure distance, not point index. On a 100-unit line, 10 units must read
    // 0.1, although it is a third of the way through the first of two spans.
    SplineComputer& MakeLine(Vec3 from, float length, float size = 1.0f) {
        std::vector<SplinePoint> points =
            LinePoints(from, Vec3(0, 0, 1), {0, length * 0.3f, length});
        // LinePoints gives every point size 1, so another size has to be written in before
        // SetPoints receives the points.
        for (auto& p : points)
            p.size = size;
        auto& spline = GameObject::Create("road").AddComponent<SplineComputer>();
        spline.SetPoints(points);
        return spline;
    }
    // The spline is set before the percent, and SetPercent places the object at once. The follower
    // therefore already stands on the line when it is returned, and a test that wants another pose
    // must set it afterwards.
    SplineFollower& MakeFollower(SplineComputer& spline, float speed, double percent = 0) {
        auto& follower = GameObject::Create("car").AddComponent<SplineFollower>();
        follower.followSpeed = speed;
        follower.SetSpline(&spline);
        follower.SetPercent(percent);
        return follower;
    }
};

TEST_F(FollowerTest, CoversSpeedTimesTimeAlongTheSpline) {
    SplineComputer& line = MakeLine(Vec3(0), 100);
    SplineFollower& follower = MakeFollower(line, 10);
    // 60 frames make one second, so speed 10 covers 10 of the 100 units, which is percent 0.1.
    Frames(60);
    EXPECT_NEAR(follower.ClampedPercent(), 0.1, 1e-5);
    EXPECT_NEAR(follower.Result().percent, 0.1, 1e-5);
    EXPECT_TRUE(VecNear(follower.transform().Position(), Vec3(0, 0, 10), 1e-3f));
    EXPECT_TRUE(VecNear(follower.transform().Forward(), Vec3(0, 0, 1), 1e-5f));
}

TEST_F(FollowerTest, RunningBackwardHeadsForTheStartAndFacesThatWay) {
    SplineComputer& line = MakeLine(Vec3(0), 100);
    SplineFollower& follower = MakeFollower(line, 10, 1.0);
    // The speed stays positive; direction alone reverses the travel. From 1.0, one second takes
    // off 10/100 and leaves 0.9.
    follower.direction = SplineDirection::Backward;
    Frames(60);
    EXPECT_NEAR(follower.ClampedPercent(), 0.9, 1e-5);
    EXPECT_TRUE(VecNear(follower.transform().Position(), Vec3(0, 0, 90), 1e-3f));
    EXPECT_TRUE(VecNear(follower.transform().Forward(), Vec3(0, 0, -1), 1e-5f));
    // Up must still be +y, so the object is turned about its up axis rather than tipped over.
    EXPECT_TRUE(VecNear(follower.transform().Up(), Vec3(0, 1, 0), 1e-5f));
    // The sample itself keeps the spline's own frame.
    EXPECT_TRUE(VecNear(follower.Result().direction, Vec3(0, 0, 1), 1e-5f));
}

TEST_F(FollowerTest, MotionOffsetShiftsAcrossAndAboveTheCentreLine) {
    struct Case {
        Vec2 offset;
        float size;
        Vec3 expected;  // at percent 0.5 of a line along +z from the origin, 40 long
    };
    // The sideways part of the offset is multiplied by the spline's size, while the height is not:
    // (1.5, 0.3) at size 2 lands at x = 3, y = 0.3, and (-1, 4) at size 3 lands at x = -3, y = 4.
    for (const Case& c :
         {Case{Vec2(3, 0), 1, Vec3(3, 0, 20)}, Case{Vec2(-3, 0), 1, Vec3(-3, 0, 20)},
          Case{Vec2(0, 2), 1, Vec3(0, 2, 20)}, Case{Vec2(1.5f, 0.3f), 2, Vec3(3, 0.3f, 20)},
          Case{Vec2(-1, 4), 3, Vec3(-3, 4, 20)}}) {
        SCOPED_TRACE(testing::Message()
                     << "offset " << c.offset.x << ", " << c.offset.y << " at size " << c.size);
        SplineComputer& line = MakeLine(Vec3(0), 40, c.size);
        SplineFollower& follower = MakeFollower(line, 0);
        follower.motion.offset = c.offset;
        // MakeFollower placed the object before the offset was set, so this second placement is
        // what brings the offset into the position. With speed 0 and no frames run, nothing else
        // would move it.
        follower.SetPercent(0.5);
        EXPECT_TRUE(VecNear(follower.transform().Position(), c.expected, 1e-4f));
        // The sample stays on the centre line.
        EXPECT_TRUE(VecNear(follower.Result().position, Vec3(0, 0, 20), 1e-4f));
    }
}

TEST_F(FollowerTest, OffsetFollowsTheSplineFrameOnACurve) {
    // A quarter circle of radius 20 about (20, 0, 0). Its 17 points are 5.625 degrees apart, and
    // percent 0.5 corresponds to 45 degrees.
    const spline_test::Arc arc{20.0f, 90.0};
    auto& spline = GameObject::Create("road").AddComponent<SplineComputer>();
    spline.SetPoints(arc.Points(17));
    SplineFollower& follower = MakeFollower(spline, 0, 0.5);
    follower.motion.offset = Vec2(2, 1);
    // The offset is a plain field and was assigned after the follower was placed, so it is applied
    // here without running a frame.
    follower.RefreshPosition();
    // Right points at the centre on this right-hand turn.
    const Vec3 p = follower.transform().Position();
    // An offset of 2 to the right moves towards the centre, so the radius drops from 20 to 18. The
    // angle stays at 45 degrees because the shift is square to the heading.
    EXPECT_NEAR(arc.HorizontalRadiusOf(p), 18.0f, 5e-3f);
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    EXPECT_NEAR(arc.AngleOf(p), 45.0, 0.02);
    EXPECT_TRUE(VecNear(follower.transform().Forward(), arc.HeadingAt(45), 2e-3f));
}

TEST_F(FollowerTest, RotationAndPositionCanBeLeftAlone) {
    SplineComputer& line = MakeLine(Vec3(0), 100);
    // A 45 degree yaw differs from the line's +z heading, so a rotation overwritten by the
    // follower would show up in the checks.
    const engine::Quat authored = engine::Euler(0, 45, 0);

    SplineFollower& no_rotation = MakeFollower(line, 10);
    // MakeFollower has already posed the object, so the authored rotation must be set after it and
    // before the first frame. The same holds for the two followers below.
    no_rotation.transform().SetRotation(authored);
    no_rotation.motion.applyRotation = false;

    SplineFollower& no_position = MakeFollower(line, 10);
    no_position.transform().SetPosition(Vec3(7, 7, 7));
    no_position.motion.applyPosition = false;

    SplineFollower& untouched = MakeFollower(line, 10);
    // This mode leaves both position and rotation alone, yet the follower's own sample keeps
    // advancing: 30 frames at speed 10 take it 5 units.
    untouched.physicsMode = SplineFollower::PhysicsMode::None;
    untouched.transform().SetPositionAndRotation(Vec3(-1, -1, -1), authored);

    Frames(30);
    EXPECT_TRUE(VecNear(no_rotation.transform().Position(), Vec3(0, 0, 5), 1e-3f));
    EXPECT_TRUE(VecNear(no_rotation.transform().Forward(), engine::Forward(authored), 1e-5f));
    EXPECT_TRUE(VecNear(no_position.transform().Position(), Vec3(7, 7, 7), 0));
    EXPECT_TRUE(VecNear(untouched.transform().Position(), Vec3(-1, -1, -1), 0));
    EXPECT_TRUE(VecNear(untouched.transform().Forward(), engine::Forward(authored), 1e-5f));
    // It still moves along the spline.
    EXPECT_TRUE(VecNear(untouched.Result().position, Vec3(0, 0, 5), 1e-3f));
}

TEST_F(FollowerTest, EndReachedIsRaisedOncePerArrival) {
    SplineComputer& line = MakeLine(Vec3(0), 100);
    // 0.95 leaves 5 units to go, which is 30 frames at 1/6 unit each, so the 29 frames below stop
    // one frame short.
    SplineFollower& follower = MakeFollower(line, 10, 0.95);
    int ends = 0, beginnings = 0;
    follower.onEndReached.Add([&] { ++ends; });
    follower.onBeginningReached.Add([&] { ++beginnings; });
    Frames(29);  // 4.83 units: not there yet
    EXPECT_EQ(ends, 0);
    Frames(31);  // 10 units in all: arrived, then kept pushing against the end
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(follower.ClampedPercent(), 1.0);
    EXPECT_TRUE(VecNear(follower.transform().Position(), Vec3(0, 0, 100), 1e-4f));

    // Sent back a little, it arrives again.
    follower.SetPercent(0.99);
    // One unit remains, or 6 frames; the other 6 push against the end again and must not add a
    // second event for this arrival.
    Frames(12);
    EXPECT_EQ(ends, 2);

    // Turned round, it reaches the start once.
    follower.direction = SplineDirection::Backward;
    // 2 units from the start take 12 frames. The remaining 48 keep pushing against the start, and
    // the count must still be 1.
    follower.SetPercent(0.02);
    Frames(60);
    EXPECT_EQ(beginnings, 1);
    EXPECT_EQ(follower.ClampedPercent(), 0.0);
    EXPECT_EQ(ends, 2);
}

TEST_F(FollowerTest, SettingThePercentRaisesNoEvent) {
    SplineComputer& line = MakeLine(Vec3(0), 100);
    SplineFollower& follower = MakeFollower(line, 0);
    int events = 0;
    follower.onEndReached.Add([&] { ++events; });
    follower.onBeginningReached.Add([&] { ++events; });
    follower.SetPercent(1.0);
    follower.SetPercent(0.0);
    // Standing at the start with speed 0 must not count as an arrival either, so frames are run
    // after the jumps.
    Frames(5);
    EXPECT_EQ(events, 0);
}

TEST_F(FollowerTest, HandingOverAtTheEndKeepsTheDistance) {
    // Two 50-unit segments end to end; the listener moves the follower onto the second.
    SplineComputer& first = MakeLine(Vec3(0), 50);
    SplineComputer& second = MakeLine(Vec3(0, 0, 50), 50);
    SplineFollower& follower = MakeFollower(first, 30);
    int handovers = 0;
    // The listener changes the spline while the follower is in the middle of its move. The new
    // spline goes in first because the percent refers to the current one, and the check on the
    // current spline limits the switch to the first segment's end.
    follower.onEndReached.Add([&] {
        ++handovers;
        if (follower.Spline() == &first) {
            follower.SetSpline(&second);
            follower.SetPercent(0.0);
        }
    });
    Frames(120);  // 60 units
    EXPECT_EQ(handovers, 1);
    EXPECT_EQ(follower.Spline(), &second);
    // 60 units less the first 50 leaves 10 of 50, or 0.2. Losing the rest of one 0.5-unit frame at
    // the joint would be an error of 0.01, far outside the tolerance.
    EXPECT_NEAR(follower.ClampedPercent(), 0.2, 1e-4);
    EXPECT_TRUE(VecNear(follower.transform().Position(), Vec3(0, 0, 60), 2e-3f));
}

TEST_F(FollowerTest, BackwardHandOverToThePreviousSegment) {
    SplineComputer& first = MakeLine(Vec3(0), 50);
    SplineComputer& second = MakeLine(Vec3(0, 0, 50), 50);
    SplineFollower& follower = MakeFollower(second, 30, 0.5);
    follower.direction = SplineDirection::Backward;
    follower.onBeginningReached.Add([&] {
        if (follower.Spline() == &second) {
            follower.SetSpline(&first);
            // Travelling backward, the follower enters the previous segment at its end. Of the 30
            // units, 25 use up the second segment and 5 carry over, giving z = 45.
            follower.SetPercent(1.0);
        }
    });
    Frames(60);  // 30 units back from z = 75
    EXPECT_EQ(follower.Spline(), &first);
    EXPECT_TRUE(VecNear(follower.transform().Position(), Vec3(0, 0, 45), 2e-3f));
}

TEST_F(FollowerTest, PhysicsStepModeMovesOnlyInPhysicsSteps) {
    SplineComputer& line = MakeLine(Vec3(0), 100);
    SplineFollower& per_frame = MakeFollower(line, 10);
    SplineFollower& per_step = MakeFollower(line, 10);
    per_step.updateMethod = SplineFollower::UpdateMethod::FixedUpdate;
    SplineFollower& after_updates = MakeFollower(line, 10);
    after_updates.updateMethod = SplineFollower::UpdateMethod::LateUpdate;

    // 10 ms frames: a physics step (20 ms) only every other frame.
    Frames(1, 0.01f);
    EXPECT_NEAR(per_frame.transform().Position().z, 0.1f, 1e-5f);
    EXPECT_NEAR(after_updates.transform().Position().z, 0.1f, 1e-5f);
    EXPECT_EQ(per_step.transform().Position().z, 0.0f);
    Frames(1, 0.01f);
    // The first physics step covers its whole 0.02 s at once, 0.2 units, and so catches up with
    // two 10 ms frames.
    EXPECT_NEAR(per_step.transform().Position().z, 0.2f, 1e-5f);

    // One second in all: 50 steps of 0.02 s.
    Frames(98, 0.01f);
    // The two single frames above count as well: 100 frames of 0.01 s make one second.
    EXPECT_EQ(engine.clock().fixed_step_count, 50u);
    EXPECT_NEAR(per_step.transform().Position().z, 10.0f, 1e-3f);
    EXPECT_NEAR(per_frame.transform().Position().z, 10.0f, 1e-3f);
    EXPECT_NEAR(after_updates.transform().Position().z, 10.0f, 1e-3f);
}

TEST_F(FollowerTest, MoveAndSetPercentActAtOnce) {
    SplineComputer& line = MakeLine(Vec3(0, 1, 0), 100);
    SplineFollower& follower = MakeFollower(line, 0, 0.25);
    EXPECT_TRUE(VecNear(follower.transform().Position(), Vec3(0, 1, 25), 1e-4f));
    // Move takes a distance in units and works even at speed 0: 12.5 of 100 raises 0.25 to 0.375.
    follower.Move(12.5);
    EXPECT_NEAR(follower.ClampedPercent(), 0.375, 1e-9);
    EXPECT_TRUE(VecNear(follower.transform().Position(), Vec3(0, 1, 37.5f), 1e-3f));
    // 40 back from 37.5 would pass the start, so the follower stops at exactly 0.
    follower.Move(-40);
    EXPECT_EQ(follower.ClampedPercent(), 0.0);

    int ends = 0;
    follower.onEndReached.Add([&] { ++ends; });
    // Unlike SetPercent, Move raises the end event, and only once however far it overshoots.
    follower.Move(1000);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(follower.ClampedPercent(), 1.0);

    // Out-of-range percents are kept, but it stands at the clamped one.
    follower.SetPercent(1.5);
    EXPECT_EQ(follower.GetPercent(), 1.5);
    EXPECT_EQ(follower.ClampedPercent(), 1.0);
}

TEST_F(FollowerTest, FollowsAMovedSplineEvenWhenStanding) {
    SplineComputer& line = MakeLine(Vec3(0), 100);
    SplineFollower& follower = MakeFollower(line, 0, 0.5);
    // Moving the spline does not go through the follower, so its new position is checked after a
    // frame.
    line.transform().SetPosition(Vec3(10, 0, 0));
    Frames(1);
    EXPECT_TRUE(VecNear(follower.transform().Position(), Vec3(10, 0, 50), 1e-4f));
}

TEST_F(FollowerTest, WithoutASplineItHasNoResult) {
    auto& follower = GameObject::Create("car").AddComponent<SplineFollower>();
    follower.transform().SetPosition(Vec3(4, 5, 6));
    Frames(3);
    EXPECT_FALSE(follower.HasResult());
    EXPECT_TRUE(VecNear(follower.transform().Position(), Vec3(4, 5, 6), 0));

    SplineComputer& line = MakeLine(Vec3(0), 100);
    follower.SetSpline(&line);
    // SetSpline takes a sample straight away; no frame has run since the spline was given.
    EXPECT_TRUE(follower.HasResult());
    engine.DestroyImmediate(line.gameObject());
    Frames(1);
    // Once its spline is destroyed the follower reports null and no result, instead of holding on
    // to the old pointer or sample.
    EXPECT_EQ(follower.Spline(), nullptr);
    EXPECT_FALSE(follower.HasResult());
}

TEST_F(FollowerTest, CopiesKeepSettingsButNotListeners) {
    SplineComputer& line = MakeLine(Vec3(0), 100);
    SplineFollower& original = MakeFollower(line, 10, 0.9);
    original.motion.offset = Vec2(1, 2);
    int ends = 0;
    // Added before the copy is made, so the zero count on the copy shows that listeners are left
    // out of copying.
    original.onEndReached.Add([&] { ++ends; });
    GameObject& copy_object = engine.Instantiate(original.gameObject());
    auto* copy = copy_object.GetComponent<SplineFollower>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Spline(), &line);
    EXPECT_EQ(copy->followSpeed, 10.0f);
    EXPECT_EQ(copy->motion.offset, Vec2(1, 2));
    EXPECT_EQ(copy->onEndReached.Count(), 0u);
    // Both have 10 units left, 60 frames at speed 10, so both arrive within the 90. A shared
    // listener would make the count 2.
    Frames(90);
    EXPECT_EQ(copy->ClampedPercent(), 1.0);
    EXPECT_EQ(ends, 1);  // the original's own arrival only
}

TEST_F(FollowerTest, SteadyFollowingDoesNotAllocate) {
    // The line is long enough that none arrives: the fastest, at speed 24, covers about 52 units
    // in the 130 frames.
    SplineComputer& line = MakeLine(Vec3(0), 1000);
    std::vector<SplineFollower*> followers;
    for (int i = 0; i < 20; ++i) {
        SplineFollower& f = MakeFollower(line, 5.0f + i);
        f.motion.offset = Vec2(0.1f * i, 0);
        if (i % 2)
            f.updateMethod = SplineFollower::UpdateMethod::FixedUpdate;
        followers.push_back(&f);
    }
    // Frames run before the window opens, so that one-time allocations on first use are not
    // counted as steady following.
    Frames(10);
    testing_support::AllocationWindow window;
    Frames(120);
    EXPECT_EQ(window.Allocations(), 0u);
    // Shows that the followers really moved, since idle ones would also allocate nothing.
    EXPECT_GT(followers.back()->ClampedPercent(), 0.0);
}

}  // namespace
