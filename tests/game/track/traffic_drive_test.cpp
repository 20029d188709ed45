// Traffic waking up and driving: the jump ahead, the backward drive across segments, and the
// ways a traffic car leaves the road.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/log_capture.h"
#include "traffic_fixture.h"

namespace traffic_test {
namespace {

using testing_support::LogCapture;

using testing_support::PrintTo;

struct WakeCase {
    std::string name;
    std::vector<float> chain;
    int spawn;
    double at;
    int wakeSegment;
    double wakeDistance;  // world units into wakeSegment
};

void PrintTo(const WakeCase& c, std::ostream* os) {
    *os << c.name;
}

class WakeUp : public TrafficFixture, public testing::WithParamInterface<WakeCase> {};

// Speed 10 against the player's 20 over the trigger distance of 100: 50 units ahead.
TEST_P(WakeUp, JumpsAheadByTheDistanceItCoversBeforeThePlayerArrives) {
    const WakeCase& c = GetParam();
    MakeChain(c.chain);
    TrafficCar t = MakeTrafficCar(10);
    Place(t, c.spawn, c.at, 1.0f / 3.0f);
    SetPlayer(0, 20);

    t.traffic->Triggered();

    EXPECT_TRUE(t.traffic->Woken());
    EXPECT_TRUE(t.traffic->gameObject().activeSelf());
    EXPECT_TRUE(t.body->activeSelf());
    EXPECT_EQ(t.follower->followSpeed, 10.0f);
    EXPECT_EQ(t.follower->direction, engine::SplineDirection::Backward);
    EXPECT_EQ(t.traffic->CurrentSegment(), &Segment(c.wakeSegment));
    EXPECT_EQ(t.follower->Spline(), Segment(c.wakeSegment).Spline());
    EXPECT_NEAR(DistanceAt(Segment(c.wakeSegment), t.follower->GetPercent()), c.wakeDistance, 0.01);
    // Still in its lane, now 50 units further along the road.
    const engine::Vec3 position = t.traffic->transform().Position();
    double start = 0;
    for (int i = 0; i < c.spawn; ++i)
        start += c.chain[static_cast<std::size_t>(i)];
    EXPECT_NEAR(position.z, start + c.at + 50, 0.02);
    EXPECT_NEAR(position.x, 3.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Traffic, WakeUp,
    testing::Values(WakeCase{"OnItsOwnSegment", {100, 300}, 1, 150, 1, 200},
                    WakeCase{"OntoTheNextSegment", {100, 300, 200}, 1, 280, 2, 30},
                    WakeCase{"AcrossAShortSegment", {100, 300, 20, 200}, 1, 280, 3, 10}),
    testing_support::CaseName());

using TrafficDrive = TrafficFixture;

TEST_F(TrafficDrive, WokenWithNoRoadFarEnoughAheadItLeavesTheRoad) {
    MakeChain({100, 300});
    TrafficCar t = MakeTrafficCar(10);
    Place(t, 1, 280);  // 20 units of road ahead, 50 needed
    SetPlayer(0, 20);

    t.traffic->Triggered();

    // Not hidden with a live collider: gone.
    EXPECT_FALSE(t.traffic->gameObject().activeSelf());
    EXPECT_FALSE(t.traffic->Woken());
    EXPECT_FALSE(t.body->activeSelf());
}

TEST_F(TrafficDrive, APlayerStandingStillGivesNoLead) {
    MakeChain({100, 300});
    TrafficCar t = MakeTrafficCar(10);
    Place(t, 1, 150);
    SetPlayer(0, 0);

    t.traffic->Triggered();

    EXPECT_TRUE(t.traffic->Woken());
    EXPECT_TRUE(t.body->activeSelf());
    EXPECT_EQ(t.follower->followSpeed, 10.0f);
    EXPECT_EQ(t.traffic->CurrentSegment(), &Segment(1));
    EXPECT_NEAR(DistanceAt(Segment(1), t.follower->GetPercent()), 150, 0.01);
    const engine::Vec3 position = t.traffic->transform().Position();
    EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.z));
}

TEST_F(TrafficDrive, ATriggerOutlivingItsTrafficWakesNothing) {
    MakeChain({100, 300});
    TrafficCar smashed = MakeTrafficCar(10);
    TrafficCar returned = MakeTrafficCar(10);
    Place(smashed, 1, 150);
    Place(returned, 1, 200);
    ASSERT_EQ(Segment(1).Triggers().size(), 2u);
    const std::vector<RoadTrigger> triggers = Segment(1).Triggers();
    SetPlayer(0, 20);

    engine.Destroy(smashed.placed->gameObject());
    returned.placed->gameObject().SetActive(false);  // its group went back to the pool
    Frames(1);
    for (const RoadTrigger& trigger : triggers)
        trigger.action();

    EXPECT_FALSE(returned.traffic->Woken());
    EXPECT_EQ(returned.follower->followSpeed, 0.0f);
    EXPECT_NEAR(DistanceAt(Segment(1), returned.follower->GetPercent()), 200, 0.01);
}

TEST_F(TrafficDrive, DrivesBackwardAcrossTheSegmentJointAndStopsAtTheChainsStart) {
    MakeChain({100, 300});
    TrafficCar t = MakeTrafficCar(12);
    Place(t, 1, 5);  // trigger on the first segment
    SetPlayer(0, 0);
    t.traffic->Triggered();
    ASSERT_TRUE(t.traffic->Woken());
    LogCapture log;

    Frames(60);  // 12 units backward: 7 units onto the first segment

    EXPECT_EQ(t.traffic->CurrentSegment(), &Segment(0));
    EXPECT_EQ(t.follower->Spline(), Segment(0).Spline());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "new mesh! Segment0"));
    EXPECT_NEAR(DistanceAt(Segment(0), t.follower->GetPercent()), 93, 0.05);
    EXPECT_NEAR(t.traffic->transform().Position().z, 93.0f, 0.05f);
    EXPECT_TRUE(t.traffic->gameObject().activeSelf());

    Frames(600);  // 120 more units: past the start of the chain's first segment

    EXPECT_EQ(t.traffic->CurrentSegment(), &Segment(0));
    EXPECT_EQ(t.follower->GetPercent(), 0.0);
    EXPECT_NEAR(t.traffic->transform().Position().z, 0.0f, 1e-3f);
}

// Placed after the player had left the segment holding its trigger, the traffic would wait
// hidden in the player's path for ever; it wakes as soon as the player is on its segment.
TEST_F(TrafficDrive, ATriggerLeftBehindThePlayerStillWakesTheTraffic) {
    MakeChain({120, 300});
    TrafficCar t = MakeTrafficCar(10);
    Place(t, 1, 30);
    ASSERT_EQ(t.traffic->TriggerMesh(), &Segment(0));
    Frames(3);
    EXPECT_FALSE(t.traffic->Woken()) << "the player has not passed the trigger";

    car->ReachedEnd();  // onto the traffic's segment, the trigger unfired
    Frames(1);

    EXPECT_TRUE(t.traffic->Woken());
    EXPECT_TRUE(t.body->activeSelf());
    EXPECT_EQ(t.follower->followSpeed, 10.0f);
}

struct ReleaseCase {
    std::string name;
    bool moveSegment;  // laid again elsewhere (pooled) rather than put away
};

void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.name;
}

class SegmentRelease : public TrafficFixture, public testing::WithParamInterface<ReleaseCase> {};

// A released segment may be laid again at the far end of the road; a traffic car left on it
// would jump there with it.
TEST_P(SegmentRelease, ADrivingTrafficOnAReleasedSegmentLeavesTheRoad) {
    MakeChain({100, 300});
    TrafficCar t = MakeTrafficCar(10);
    Place(t, 1, 150);
    SetPlayer(0, 0);
    t.traffic->Triggered();
    Frames(5);
    ASSERT_TRUE(t.traffic->gameObject().activeSelf());

    if (GetParam().moveSegment)
        Segment(1).transform().SetPosition(engine::Vec3(0, 0, 900));
    else
        Segment(1).gameObject().SetActive(false);
    Frames(1);

    EXPECT_FALSE(t.traffic->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Traffic, SegmentRelease,
                         testing::Values(ReleaseCase{"PutAway", false},
                                         ReleaseCase{"LaidElsewhere", true}),
                         testing_support::CaseName());

// The player's car drives the road and fires the trigger itself; at steady speeds the traffic
// passes its authored place when the player does.
TEST_F(TrafficDrive, ThePlayerMeetsTheTrafficAtItsAuthoredPlace) {
    MakeChain({300, 300, 300});
    MakeCamera();
    TrafficCar t = MakeTrafficCar(15);
    Place(t, 1, 150, 1.0f / 3.0f);  // z = 450, right lane
    const float place = 450.0f;
    car->StartGame();

    float trafficAtMeeting = -1;
    for (int frame = 0; frame < 60 * 20 && trafficAtMeeting < 0; ++frame) {
        Frames(1);
        if (car->transform().Position().z >= place)
            trafficAtMeeting = t.traffic->transform().Position().z;
    }

    ASSERT_GE(trafficAtMeeting, 0.0f) << "the car never reached the traffic's place";
    EXPECT_TRUE(t.traffic->Woken());
    // One frame of either car is at most 0.5 units.
    EXPECT_NEAR(trafficAtMeeting, place, 1.0f);
}

}  // namespace
}  // namespace traffic_test
