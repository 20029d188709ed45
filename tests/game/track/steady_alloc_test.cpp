#include <gtest/gtest.h>

#include "game/vehicle/car.h"
#include "platform/physics/physics_world.h"
#include "platform/tween/tween.h"
#include "support/allocation_counter.h"
#include "support/engine_fixture.h"
#include "track_world.h"

namespace {

class SteadyTrack : public testing_support::EngineFixture {
protected:
    std::unique_ptr<engine::PhysicsWorld> physics = engine::PhysicsWorld::Install(engine);
    std::unique_ptr<engine::TweenManager> tweens = engine::TweenManager::Install(engine);
};

// Forty placed objects with spinning, bobbing crowns and five oncoming cars: once placed,
// their frames touch no heap.
TEST_F(SteadyTrack, FramesWithFortyPlacedObjectsAndTrafficAllocateNothing) {
    track_test::TrackWorld world(engine, 4);
    world.AddTraffic(5, 2.0f);
    Frames(120);  // placed one per frame, tweens and routines warmed up
    ASSERT_EQ(world.PlacedObjects(), 40);
    ASSERT_EQ(world.WokenTraffic(), 5);
    testing_support::AllocationWindow window;
    Frames(240);
    EXPECT_EQ(window.Allocations(), 0u);
}

// Crowns flying to a target move every frame without allocating.
TEST_F(SteadyTrack, FlyingCrownsAllocateNothing) {
    track_test::TrackWorld world(engine, 1);
    Frames(60);
    std::vector<Gem*> gems;
    engine.FindObjectsOfType(gems);
    ASSERT_FALSE(gems.empty());
    // A parked car far down the road to fly to.
    engine::GameObject& car = engine::GameObject::Create("Car");
    car.transform().SetPosition(engine::Vec3(0, 0, 5000));
    car.AddComponent<engine::SplineFollower>();
    car.AddComponent<DriftCar>();
    for (Gem* gem : gems)
        gem->SetCollected(true);
    Frames(2);
    const engine::Vec3 before = gems[0]->transform().Position();
    testing_support::AllocationWindow window;
    Frames(120);
    EXPECT_EQ(window.Allocations(), 0u);
    EXPECT_GT(gems[0]->transform().Position().z, before.z + 1) << "the crowns did fly";
}

}  // namespace
