/*
 * Drives the car through whole runs on a built road and checks the start delay, road triggers, the
 * hand-over between segments, the end of the road, death and reset, the invincible speed and the
 * engine pitch. Time passes in fixed frames, 60 to the second, so delays are pinned to a frame by
 * checking just before and just after it. The gear tests need no road and call the pitch update
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "support/case_name.h"
#include "support/log_capture.h"
#include "vehicle_fixture.h"

namespace vehicle_test {
namespace {

using engine::LogLevel;
using testing_support::LogCapture;

// Returns null for a null segment as well as for one without a RoadMesh, so callers can assert on
// the result.
RoadMesh* MeshOf(engine::GameObject* segment) {
    return segment ? segment->GetComponent<RoadMesh>() : nullptr;
}

class CarRun : public VehicleFixture {};

TEST_F(CarRun, StartGameHoldsTheCarStillForHalfASecond) {
    MakeLevel();
    car->StartGame();
    // Half a second is 30 frames: after 29 the car must still be parked, and the next frame starts
    // the run.
    Frames(29);
    EXPECT_FALSE(car->GameStarted());
    EXPECT_EQ(car->Follower()->GetPercent(), 0.0);
    EXPECT_EQ(car->Follower()->followSpeed, 0.0f);
    Frames(1);
    EXPECT_TRUE(car->GameStarted());
    Frames(15);
    EXPECT_GT(car->Follower()->GetPercent(), 0.0);
    EXPECT_GT(car->DistanceMoved(), 0.0f);
    EXPECT_FLOAT_EQ(car->Follower()->followSpeed, kSpeed);
}

TEST_F(CarRun, ARoadTriggerFiresOnceWhenThePercentPassesIt) {
    MakeLevel();
    RoadMesh* first = car->CurrentMesh();
    ASSERT_NE(first, nullptr);
    int halfway = 0;
    double percent_at_fire = -1;
    int late = 0;
    engine::SplineFollower* follower = car->Follower();
    // The callbacks hold references to this test's locals, so they must not fire after the test
    // body ends.
    first->AddTrigger(RoadTrigger(0.5f, [&] {
        ++halfway;
        percent_at_fire = follower->ClampedPercent();
    }));
    first->AddTrigger(RoadTrigger(0.9f, [&] { ++late; }));
    StartRun();

    double before = 0;
    // The 0.8 limit ends the loop if the trigger fails to fire, and it also keeps the car short of
    // the 0.9 trigger, which must still be waiting below.
    while (halfway == 0 && follower->ClampedPercent() < 0.8) {
        before = follower->ClampedPercent();
        Frames(1);
    }
    EXPECT_EQ(halfway, 1);
    EXPECT_GT(percent_at_fire, 0.5);
    // The percent before the firing frame may exceed 0.5 by at most one frame of travel, so the
    // trigger cannot have been missed for several frames.
    EXPECT_LE(before, 0.5 + kSpeed * kFrame / kSegmentLength);
    EXPECT_EQ(late, 0);
    ASSERT_EQ(first->Triggers().size(), 1u);  // only the later one is left
    EXPECT_FLOAT_EQ(first->Triggers()[0].percent, 0.9f);

    // Putting the car back before 0.5 makes it cross that point again; the count staying at 1
    // shows that a fired trigger is removed and not just skipped once.
    follower->SetPercent(0.3);
    Frames(40);  // back past 0.5 and on past 0.9, still short of the end
    ASSERT_EQ(car->CurrentMesh(), first);
    EXPECT_EQ(halfway, 1);
    EXPECT_EQ(late, 1);
    EXPECT_TRUE(first->Triggers().empty());
}

TEST_F(CarRun, HandsItselfToTheNextSegmentAndNotifiesTheRoadFromTheSecondOn) {
    LogCapture log;
    MakeLevel();
    ASSERT_GE(road->RoadPieces().size(), 3u);
    engine::GameObject* first = road->FirstRoad();
    // The next two segments are looked up before the run, because the road's list changes while
    // the car drives.
    RoadMesh* second = MeshOf(first)->NextMesh();
    ASSERT_NE(second, nullptr);
    RoadMesh* third = second->NextMesh();
    ASSERT_NE(third, nullptr);
    StartRun();

    Frames(70);  // past the end of the first segment
    EXPECT_EQ(car->CurrentMesh(), second);
    EXPECT_EQ(car->Follower()->Spline(), second->Spline());
    EXPECT_EQ(road->FirstRoad(), first) << "leaving entry 0 must not drop a segment";
    int dropped = 0;
    // Each "destroying!!" message in the log counts as one dropped segment. Leaving the first
    // segment must add none and leaving the second exactly one, so a segment stays behind the car.
    for (const auto& e : log.Entries())
        dropped += e.message == "destroying!!" ? 1 : 0;
    EXPECT_EQ(dropped, 0);

    Frames(60);  // past the end of the second
    EXPECT_EQ(car->CurrentMesh(), third);
    EXPECT_EQ(road->FirstRoad(), &second->gameObject());
    dropped = 0;
    for (const auto& e : log.Entries())
        dropped += e.message == "destroying!!" ? 1 : 0;
    EXPECT_EQ(dropped, 1);

    // No distance is lost at the joints: 130 frames of driving at kSpeed, less the first
    // frame, in which the car measures from where it stood.
    const float driven = kSpeed * kFrame * 130.0f;
    // The allowance of one and a half frames of travel covers the uncounted first frame, while a
    // loss at each of the two joints on top of it would not fit.
    EXPECT_NEAR(car->DistanceMoved(), driven, kSpeed * kFrame * 1.5f);
}

TEST_F(CarRun, AtTheEndOfTheLastSegmentTheCarStopsWithAnError) {
    LogCapture log;
    // The level is put together by hand so that the road has just two segments and the car can run
    // out of road. NewSceneLoaded comes after one frame, once the road, car and camera all exist.
    road = &MakeFixedRoad(2);
    car = &MakeCar();
    camera = &MakeCamera();
    Frames(1);
    car->NewSceneLoaded();
    StartRun();
    Frames(150);
    EXPECT_EQ(car->CurrentMesh(), nullptr);
    int errors = 0;
    for (const auto& e : log.Entries())
        errors += e.level == LogLevel::Error && e.message == "reached end!" ? 1 : 0;
    // Exactly one error is expected although frames go on after the end, so the message must not
    // repeat every frame.
    EXPECT_EQ(errors, 1);
    const engine::Vec3 stopped = car->transform().Position();
    Frames(10);
    EXPECT_NEAR(glm::distance(car->transform().Position(), stopped), 0.0f, 1e-4f);
}

using testing_support::PrintTo;

// One call of Die: the car's invincibility, the argument passed, the moment of the call and
// whether a death must follow.
struct DieCase {
    const char* name;
    bool invincible;
    bool ignoreInvincibility;
    int framesAfterStart;  // when Die is called, counted from StartGame
    bool dies;
};

class DieCases : public VehicleFixture, public testing::WithParamInterface<DieCase> {};

TEST_P(DieCases, DieRespectsInvincibilityAndTheRunState) {
    const DieCase c = GetParam();
    MakeLevel();
    car->SetInvinsibilityEnabled(c.invincible);
    int deaths = 0;
    car->onVehicleDie.Add([&] { ++deaths; });
    car->StartGame();
    Frames(c.framesAfterStart);
    car->Die(c.ignoreInvincibility);
    // The death event comes 90 frames after Die and the reset 120 frames after it, so 95 frames
    // catch the event before the reset.
    Frames(95);
    EXPECT_EQ(deaths, c.dies ? 1 : 0);
    if (!c.dies) {
        // The early cases also reach this check: 10 + 95 frames is well past the 30-frame start
        // delay, so a Die call during the delay must not cancel the start.
        EXPECT_TRUE(car->GameStarted());
        EXPECT_GT(car->DistanceMoved(), 0.0f);
    }
}

// The run begins 30 frames after StartGame, so 40 falls within the run and 10 falls in the delay,
// where even ignoring invincibility must not kill.
INSTANTIATE_TEST_SUITE_P(Car, DieCases,
                         testing::Values(DieCase{"Running", false, false, 40, true},
                                         DieCase{"InvincibleIsSpared", true, false, 40, false},
                                         DieCase{"InvincibleIgnored", true, true, 40, true},
                                         DieCase{"BeforeTheStartRoutine", false, false, 10, false},
                                         DieCase{"BeforeTheStartIgnoringInvincibility", false, true,
                                                 10, false}),
                         testing_support::CaseName());

TEST_F(CarRun, DeathRaisesItsEventAfterOneAndAHalfSecondsAndResetsHalfASecondLater) {
    MakeLevel();
    PowerUpsStandIn& powerUps = *powerups;
    int deaths = 0;
    car->onVehicleDie.Add([&] { ++deaths; });
    StartRun();
    Frames(45);
    // Both the wanted and the current offset are moved off centre so that the zeros checked after
    // the reset prove something.
    car->SetWantedOffset({2, 0});
    car->SetOffset({2, 0});
    engine::GameObject* old_first = road->FirstRoad();

    car->Die(false);
    car->Die(false);  // a second death in the same frame does nothing
    EXPECT_FALSE(car->GameStarted());
    EXPECT_EQ(car->Follower()->followSpeed, 0.0f);
    const double stopped_at = car->Follower()->GetPercent();
    // 89 frames and then one more place the event at frame 90, or 1.5 s. The 29 and one that
    // follow place the reset at frame 120.
    Frames(89);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(car->Follower()->GetPercent(), stopped_at);
    Frames(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(car->Follower()->GetPercent(), stopped_at) << "still where it died";
    Frames(29);
    EXPECT_NE(car->Follower()->GetPercent(), 0.0);
    EXPECT_EQ(powerUps.resets, 0);
    Frames(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(powerUps.resets, 1);
    EXPECT_EQ(car->Follower()->GetPercent(), 0.0);
    EXPECT_EQ(car->DistanceMoved(), 0.0f);
    EXPECT_EQ(car->Offset(), engine::Vec2(0));
    EXPECT_EQ(car->WantedOffset(), engine::Vec2(0));
    // The road was started afresh: its first segment (built once, laid again) and one more.
    EXPECT_EQ(road->RoadPieces().size(), 2u);
    // The same object is back in first place, so the restart reuses the segment; it must also be
    // active again.
    EXPECT_EQ(road->FirstRoad(), old_first);
    EXPECT_TRUE(road->FirstRoad()->activeSelf());
    EXPECT_EQ(car->CurrentMesh(), MeshOf(road->FirstRoad()));
    EXPECT_EQ(car->Follower()->Spline(), MeshOf(road->FirstRoad())->Spline());
    EXPECT_EQ(camera->WantedOffset(), 0.0f);
    Frames(120);
    EXPECT_FALSE(car->GameStarted());
    EXPECT_EQ(car->Follower()->GetPercent(), 0.0) << "parked until the next StartGame";
}

// The results screen can start the next run as soon as the death event is raised, before the
// death routine has put the car back at the start: the new run measures from the start.
TEST_F(CarRun, ARunStartedBeforeTheResetCountsNoDistanceForTheJumpBack) {
    MakeLevel();
    StartRun();
    Frames(120);
    car->Die(false);
    Frames(90);  // the death event has been raised; the reset is half a second away
    // StartGame's 30-frame delay ends on the same frame as the reset, 120 frames after Die. The
    // run therefore begins just as the car jumps back to the start.
    car->StartGame();
    Frames(30);
    ASSERT_TRUE(car->GameStarted());
    ASSERT_EQ(car->Follower()->GetPercent(), 0.0) << "reset to the start of the new road";
    // The first measured frame is where the jump would show up: a distance taken from the place of
    // death would be far above 1.
    Frames(1);
    EXPECT_LT(car->DeltaDistance(), 1.0f);
    EXPECT_LT(car->DistanceMoved(), 1.0f);
}

TEST_F(CarRun, InvincibilitySpeedsTheCarUpOnlyWhileItsPowerUpIsSteady) {
    MakeLevel();
    PowerUpsStandIn& powerUps = *powerups;
    powerUps.steady = true;
    car->SetInvinsibilityEnabled(true);
    StartRun();
    Frames(2);
    EXPECT_FLOAT_EQ(car->Follower()->followSpeed, 1.5f * kSpeed);
    // The invincible flag stays on, so the drop from 1.5 times the speed to the plain speed
    // depends on the steady state alone.
    powerUps.steady = false;  // fading
    Frames(1);
    EXPECT_FLOAT_EQ(car->Follower()->followSpeed, kSpeed);
}

// The engine pitch climbs through the gears: gear n (from 0) takes n * gearRatio + 1 seconds.
struct GearCase {
    // With 3 gears and a ratio of 3 the gears take 1, 4 and 7 seconds, so the next gear is reached
    // at 1, 5 and 12 seconds.
    int gears;
    float gearRatio;
};

std::string Describe(const GearCase& c) {
    // The ratio is written in whole tenths, so 0.5 becomes 5 and the text holds no decimal point
    // when it is turned into a test name.
    return std::to_string(c.gears) + " gears ratio " +
           std::to_string(static_cast<int>(std::lround(c.gearRatio * 10))) + " tenths";
}
// GoogleTest finds this overload by the argument's type and uses it to print the parameter in its
// messages.
void PrintTo(const GearCase& c, std::ostream* os) {
    *os << Describe(c);
}

class GearTimings : public testing_support::EngineFixture,
                    public testing::WithParamInterface<GearCase> {};

TEST_P(GearTimings, EachGearTakesLongerByTheRatio) {
    const GearCase c = GetParam();
    engine::GameObject& object = engine::GameObject::Create("Car");
    Car& car = object.AddComponent<Car>();
    car.gears = c.gears;
    car.gearRatio = c.gearRatio;
    const float dt = 1.0f / 60.0f;
    float boundary = 0;  // seconds at which the next gear is reached
    float elapsed = 0;
    // The elapsed time carries over from gear to gear. Each boundary is checked about 0.1 s before
    // and after, which leaves room for frame steps and float rounding.
    for (int gear = 0; gear < c.gears; ++gear) {
        boundary += static_cast<float>(gear) * c.gearRatio + 1.0f;
        while (elapsed < boundary - 6 * dt) {
            car.UpdateEnginePitch(dt);
            elapsed += dt;
        }
        // The whole part of the pitch time is the current gear and the fraction is the progress
        // through it.
        EXPECT_EQ(std::floor(car.UpPitchTime()), static_cast<float>(gear))
            << "just before " << boundary << " s";
        while (elapsed < boundary + 6 * dt) {
            car.UpdateEnginePitch(dt);
            elapsed += dt;
        }
        EXPECT_GE(car.UpPitchTime(), static_cast<float>(gear + 1) - 1e-4f)
            << "just after " << boundary << " s";
        if (gear + 1 < c.gears) {
            // Shortly after a change the value must still be near the start of the new gear, so no
            // progress is skipped.
            EXPECT_LT(car.UpPitchTime(), static_cast<float>(gear + 1) + 0.1f);
        }
    }
    // Ten more seconds past the last boundary show that the value stops at the number of gears and
    // neither grows nor wraps round.
    for (int i = 0; i < 600; ++i)
        car.UpdateEnginePitch(dt);
    EXPECT_FLOAT_EQ(car.UpPitchTime(), static_cast<float>(c.gears)) << "stays in the top gear";
}

INSTANTIATE_TEST_SUITE_P(Car, GearTimings,
                         testing::Values(GearCase{3, 3.0f}, GearCase{3, 1.0f}, GearCase{4, 0.5f}),
                         [](const testing::TestParamInfo<GearCase>& info) {
                             return testing_support::TestName(Describe(info.param));
                         });

}  // namespace
}  // namespace vehicle_test
