// A running world must not touch the heap frame after frame.
#include <gtest/gtest.h>

#include "support/allocation_counter.h"
#include "support/busy_world.h"
#include "support/engine_fixture.h"

namespace {

class SteadyState : public testing_support::EngineFixture {};

TEST_F(SteadyState, FramesAllocateNothingOnceWarm) {
    testing_support::BuildBusyWorld(1000);
    Frames(120);  // pools, routine frames and lists reach their working size
    testing_support::AllocationWindow window;
    Frames(600);
    EXPECT_EQ(window.Allocations(), 0u);
    EXPECT_GT(engine.scheduler().RunningCount(), 999u);
}

TEST_F(SteadyState, TheCounterSeesAllocations) {
    testing_support::AllocationWindow window;
    // Through a volatile pointer so the compiler cannot drop the pair.
    int* volatile p = new int(3);
    delete p;
    EXPECT_EQ(window.Allocations(), 1u);
}

}  // namespace
