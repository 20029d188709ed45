#include <gtest/gtest.h>

#include <array>

#include "game/vehicle/collision_event_forwarding.h"
#include "platform/physics/collider.h"
#include "support/allocation_counter.h"
#include "vehicle_fixture.h"

namespace vehicle_test {
namespace {

class SteadyDriving : public VehicleFixture {};

// Driving and steering within one segment, with the camera following, touches no heap.
TEST_F(SteadyDriving, AFrameOfDrivingAndSteeringAllocatesNothing) {
    MakeLevel();
    StartRun();
    Frame({engine::InputEvent::MouseDown(0, {500, 500})});
    Frames(2);
    testing_support::AllocationWindow window;
    for (int i = 1; i <= 20; ++i)
        Frame({engine::InputEvent::MouseMove({500.0f + 3.0f * static_cast<float>(i), 500})});
    EXPECT_EQ(window.Allocations(), 0u);
    EXPECT_GT(car->Offset().x, 0.0f) << "the frames did steer";
}

// Every trigger contact of the car goes through its forwarding to listeners whose callables are
// too big to sit inside a std::function; passing a contact on must not copy them.
TEST_F(SteadyDriving, PassingOnATriggerContactAllocatesNothing) {
    engine::GameObject& object = engine::GameObject::Create("Volume");
    auto& volume = object.AddComponent<engine::BoxCollider>(engine::Vec3(0), engine::Vec3(1));
    auto& forwarding = object.AddComponent<CollisionEventForwarding>();
    int heard = 0;
    std::array<int, 16> payload{};
    payload[15] = 1;
    forwarding.Event_HitTrigger.Add([&heard, payload](engine::Collider&) { heard += payload[15]; });
    forwarding.Event_HitTrigger.Add([&heard](engine::Collider&) { ++heard; });
    testing_support::AllocationWindow window;
    for (int i = 0; i < 10; ++i)
        forwarding.OnTriggerEnter(volume);
    EXPECT_EQ(window.Allocations(), 0u);
    EXPECT_EQ(heard, 20);
}

}  // namespace
}  // namespace vehicle_test
