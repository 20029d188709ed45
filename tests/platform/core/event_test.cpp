/*
 * Checks that listeners may add and remove entries while an event is being raised, and that layer
 * names, numbers and bit masks agree with each other.
 */
#include "platform/core/event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/layers.h"

namespace {

using testing::ElementsAre;

TEST(Event, ListenersRunInOrderAndCanRemoveThemselvesWhileRaised) {
    engine::Event event;
    std::vector<int> calls;
    // Declared ahead of the listener that captures it by reference: the id is known only when Add
    // returns, and is read later, during Invoke.
    engine::Event::ListenerId second = 0;
    event.Add([&] { calls.push_back(1); });
    second = event.Add([&] {
        calls.push_back(2);
        event.Remove(second);
        event.Add([&] { calls.push_back(3); });
    });
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre(1, 2));  // the listener added while raising waits
    calls.clear();
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre(1, 3));
    EXPECT_EQ(event.Count(), 2u);
    event.Clear();
    EXPECT_TRUE(event.Empty());
}

TEST(Layers, NamesAndMasks) {
    ASSERT_TRUE(engine::Layers::Define(8, "road"));
    EXPECT_EQ(engine::Layers::NameToLayer("road"), 8);
    EXPECT_EQ(engine::Layers::NameToLayer("nowhere"), -1);
    // Bit 8 for road and bit 0 for Default; the unknown name adds no bit.
    EXPECT_EQ(engine::Layers::GetMask({"road", "Default", "nowhere"}), (1u << 8) | 1u);
    EXPECT_FALSE(engine::Layers::Define(32, "too far"));
    EXPECT_TRUE(engine::Layers::Contains(1u << 8, 8));
    EXPECT_FALSE(engine::Layers::Contains(1u << 8, 40));
}

}  // namespace
