// Traffic placement: the wake-up trigger laid before the traffic's place, on its own segment or
// an earlier one, and the waiting state.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/track/obstacle.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "traffic_fixture.h"

namespace traffic_test {
namespace {

using testing_support::LogCapture;

using testing_support::PrintTo;

struct TriggerCase {
    std::string name;
    std::vector<float> chain;  // segment lengths
    int spawn;                 // segment the traffic is placed on
    double at;                 // world units into that segment
    int triggerSegment;
    double triggerDistance;  // world units from that segment's start
    float distanceToTrigger;
};

void PrintTo(const TriggerCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerPlacement : public TrafficFixture, public testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerPlacement, LaysOneTriggerTheTriggerDistanceBeforeTheTraffic) {
    const TriggerCase& c = GetParam();
    MakeChain(c.chain);
    TrafficCar t = MakeTrafficCar();
    Place(t, c.spawn, c.at);

    for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        EXPECT_EQ(Segment(i).Triggers().size(), i == c.triggerSegment ? 1u : 0u);
    }
    ASSERT_EQ(t.traffic->TriggerMesh(), &Segment(c.triggerSegment));
    const RoadTrigger& trigger = Segment(c.triggerSegment).Triggers().at(0);
    EXPECT_NEAR(DistanceAt(Segment(c.triggerSegment), trigger.percent), c.triggerDistance, 0.01);
    EXPECT_FLOAT_EQ(t.traffic->LastTrigger().percent, trigger.percent);
    EXPECT_NEAR(t.traffic->_distanceToTrigger, c.distanceToTrigger, 0.01);

    // Waiting: at its place, still and hidden, but there.
    EXPECT_TRUE(t.traffic->gameObject().activeSelf());
    EXPECT_FALSE(t.traffic->Woken());
    EXPECT_FALSE(t.body->activeSelf());
    EXPECT_EQ(t.follower->followSpeed, 0.0f);
    EXPECT_NEAR(DistanceAt(Segment(c.spawn), t.follower->GetPercent()), c.at, 0.01);

    // The trigger's action is the wake-up.
    SetPlayer(0, 20);
    trigger.action();
    EXPECT_TRUE(t.traffic->Woken());
}

INSTANTIATE_TEST_SUITE_P(
    Traffic, TriggerPlacement,
    testing::Values(
        TriggerCase{"SameSegment", {100, 300}, 1, 150, 1, 50, 100},
        TriggerCase{"EarlierSegment", {120, 300}, 1, 30, 0, 50, 100},
        TriggerCase{"TwoSegmentsBack", {120, 40, 300}, 2, 10, 0, 70, 100},
        // No road behind the chain's first segment: 1 unit after its start.
        TriggerCase{"FirstSegmentOfTheChain", {300}, 0, 30, 0, 1, 29},
        // Exactly at the trigger distance: at the segment's start, not no trigger at all.
        TriggerCase{"ExactlyAtTheTriggerDistance", {100, 300}, 1, 100, 1, 0, 100},
        TriggerCase{"ExactlyAtTheTriggerDistanceOnTheFirst", {300}, 0, 100, 0, 0, 100},
        // The earlier segment is used up exactly: the trigger lies at its start.
        TriggerCase{"EarlierSegmentUsedUpExactly", {50, 80, 300}, 2, 20, 1, 0, 100}),
    testing_support::CaseName());

using TrafficPlacementTest = TrafficFixture;

TEST_F(TrafficPlacementTest, WithoutRoadEnoughBehindTheTrafficIsNeverShown) {
    MakeChain({40, 300});
    TrafficCar t = MakeTrafficCar();
    Place(t, 1, 30);

    EXPECT_FALSE(t.traffic->gameObject().activeSelf());
    EXPECT_TRUE(Segment(0).Triggers().empty());
    EXPECT_TRUE(Segment(1).Triggers().empty());
    EXPECT_EQ(t.traffic->TriggerMesh(), nullptr);
}

TEST_F(TrafficPlacementTest, CreationHidesTheBodyAndTakesABackwardFollower) {
    MakeChain({300});
    LogCapture log;
    engine::GameObject& display = engine::GameObject::Create("TrafficCar");
    engine::GameObject& body = engine::GameObject::Create("Body");
    body.transform().SetParent(&display.transform(), false);
    display.SetActive(false);
    Traffic& traffic = display.AddComponent<Traffic>();
    traffic._mesh = &body;
    display.SetActive(true);

    EXPECT_FALSE(body.activeSelf());
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 0);
    // No follower was authored: the traffic makes the one it is authored with.
    ASSERT_NE(traffic.Follower(), nullptr);
    EXPECT_EQ(traffic.Follower(), display.GetComponent<engine::SplineFollower>());
    EXPECT_EQ(traffic.Follower()->direction, engine::SplineDirection::Backward);
    EXPECT_EQ(traffic.Follower()->followSpeed, 0.0f);
    EXPECT_EQ(traffic._car.Get(), car);
}

TEST_F(TrafficPlacementTest, AMissingBodyIsReportedAndTheTrafficStillWorks) {
    MakeChain({100, 300});
    LogCapture log;
    TrafficCar t = MakeTrafficCar(10, /*withBody=*/false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no mesh!"));

    Place(t, 1, 150);
    SetPlayer(0, 20);
    t.traffic->Triggered();
    EXPECT_TRUE(t.traffic->Woken());
    EXPECT_NEAR(DistanceAt(Segment(1), t.follower->GetPercent()), 200, 0.01);
}

TEST_F(TrafficPlacementTest, APlacedObjectHandsOverItsPlaceOnItsGroupsSegment) {
    MakeChain({100, 300});
    TrafficCar t = MakeTrafficCar();
    engine::GameObject& group = engine::GameObject::Create("Group");
    Obstacle& obstacle = group.AddComponent<Obstacle>();
    obstacle.SetMesh(&Segment(1));
    obstacle.SetPercent(PercentAt(1, 100));
    t.placed->gameObject().transform().SetParent(&group.transform(), false);
    t.placed->_parent = &obstacle;
    t.placed->_gridPositionX = 10;  // 30 units beyond the group's origin
    t.placed->_gridPositionY = 1;   // right lane

    t.placed->Reset();

    EXPECT_EQ(t.follower->Spline(), Segment(1).Spline());
    EXPECT_EQ(t.traffic->CurrentSegment(), &Segment(1));
    EXPECT_EQ(t.traffic->PlacedObject(), t.placed);
    EXPECT_NEAR(DistanceAt(Segment(1), t.follower->GetPercent()), 130, 0.01);
    EXPECT_NEAR(t.follower->motion.offset.x, 3.0f, 1e-4f);
    // Right lane, 130 units into the second segment, which starts at z = 100.
    EXPECT_NEAR(t.traffic->transform().Position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(t.traffic->transform().Position().z, 230.0f, 0.01f);
    ASSERT_EQ(Segment(1).Triggers().size(), 1u);
    EXPECT_NEAR(DistanceAt(Segment(1), Segment(1).Triggers()[0].percent), 30, 0.01);
}

TEST_F(TrafficPlacementTest, PlacedAgainItWaitsAgain) {
    MakeChain({100, 300});
    TrafficCar t = MakeTrafficCar();
    Place(t, 1, 150);
    SetPlayer(0, 20);
    t.traffic->Triggered();
    ASSERT_TRUE(t.traffic->Woken());

    const RoadTrigger first = Segment(1).Triggers().at(0);
    Place(t, 1, 250);
    EXPECT_FALSE(t.traffic->Woken());
    EXPECT_FALSE(t.body->activeSelf());
    EXPECT_EQ(t.follower->followSpeed, 0.0f);
    EXPECT_NEAR(DistanceAt(Segment(1), t.follower->GetPercent()), 250, 0.01);

    // The first placement's trigger, still on the segment, no longer wakes it.
    first.action();
    EXPECT_FALSE(t.traffic->Woken());
    EXPECT_NEAR(DistanceAt(Segment(1), t.follower->GetPercent()), 250, 0.01);
    Segment(1).Triggers().back().action();
    EXPECT_TRUE(t.traffic->Woken());
}

}  // namespace
}  // namespace traffic_test
