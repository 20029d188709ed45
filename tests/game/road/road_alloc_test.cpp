#include <gtest/gtest.h>

#include "platform/math/random.h"
#include "road_fixture.h"
#include "support/allocation_counter.h"

namespace road_test {
namespace {

class RoadAllocations : public RoadFixture {};

// Deaths reset the road many times a session: once every pooled segment and the first piece have
// been laid, starting the road afresh and streaming it on touch no heap.
TEST_F(RoadAllocations, ResetsAndStreamingAllocateNothingOnceWarm) {
    engine::SeedGlobalRandom(3);
    engine::GameObject& holder = engine::GameObject::Create("Road");
    holder.SetActive(false);
    auto& m = holder.AddComponent<RoadManager>();
    for (int i = 0; i < 2; ++i) {
        m._splineTemplates.emplace_back(&MakeSegment("Segment" + std::to_string(i),
                                                     i == 0 ? Straight(30) : QuarterRight(20),
                                                     std::vector<float>(12, 2.7f)));
    }
    m._firstPiece = &MakeSegment("First", Straight(30), {6, 6, 6});
    m._usePooling = true;
    m._roadPooling = &holder.AddComponent<PoolingSystem>();
    holder.SetActive(true);
    const auto play = [&](int resets) {
        for (int i = 0; i < resets; ++i) {
            Frames(150);
            m.UserReachedEndOfRoad();
            Frames(70);
            m.ResetLevel();
        }
    };
    play(12);  // every copy used, every name numbered, every list at its size
    testing_support::AllocationWindow window;
    play(12);
    EXPECT_EQ(window.Allocations(), 0u);
    EXPECT_EQ(m.RoadPieces().size(), 2u);
}

}  // namespace
}  // namespace road_test
