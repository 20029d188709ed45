// Traffic in steady play touches no heap: waiting, waking, driving and crossing segments.
#include <gtest/gtest.h>

#include <vector>

#include "support/allocation_counter.h"
#include "traffic_fixture.h"

namespace traffic_test {
namespace {

using SteadyTraffic = TrafficFixture;

TEST_F(SteadyTraffic, PlacingWakingAndDrivingAllocateNothing) {
    MakeChain({100, 300, 300});
    std::vector<TrafficCar> cars;
    for (int i = 0; i < 5; ++i)
        cars.push_back(MakeTrafficCar(20));
    // Warm up once: each segment's trigger list reaches its size and the cars drive a joint.
    for (std::size_t i = 0; i < cars.size(); ++i)
        Place(cars[i], 1 + static_cast<int>(i % 2), 20.0 + 50.0 * static_cast<double>(i));
    SetPlayer(0, 40);
    for (TrafficCar& t : cars)
        t.traffic->Triggered();
    SetPlayer(0, 0);  // the lead is taken; the player's own drive is not measured here
    Frames(240);
    for (auto* segment : segments)
        segment->Triggers().clear();

    testing_support::AllocationWindow window;
    for (std::size_t i = 0; i < cars.size(); ++i)
        Place(cars[i], 1 + static_cast<int>(i % 2), 20.0 + 50.0 * static_cast<double>(i));
    const std::size_t placing = window.Allocations();
    Frames(5);  // waiting
    SetPlayer(0, 40);
    const std::size_t waiting = window.Allocations();
    for (auto* segment : segments) {
        // The player's car passing each trigger.
        for (RoadTrigger& trigger : segment->Triggers())
            trigger.action();
    }
    SetPlayer(0, 0);
    const std::size_t waking = window.Allocations();
    Frames(240);  // driving, several of them back across a segment joint
    const std::size_t allocations = window.Allocations();

    int driving = 0;
    for (const TrafficCar& t : cars)
        driving += t.traffic->Woken() && t.traffic->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(driving, 5);
    EXPECT_EQ(cars[0].traffic->CurrentSegment(), &Segment(0)) << "the first one crossed a joint";
    EXPECT_EQ(allocations, 0u) << "placing " << placing << ", waiting " << waiting << ", waking "
                               << waking;
}

}  // namespace
}  // namespace traffic_test
