#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vehicle_test
