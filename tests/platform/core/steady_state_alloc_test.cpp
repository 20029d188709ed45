// A running world must not touch the heap frame after frame.
#include <gtest/gtest.h>

#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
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

// Re-parenting a small tree between an object of the loaded scene and one kept across loads
// moves it between the scenes without a scratch list, once the scenes' lists have room.
TEST_F(SteadyState, ReparentingAcrossScenesAllocatesNothing) {
    engine::GameObject& kept = engine::GameObject::Create("Kept");
    engine.DontDestroyOnLoad(kept);
    engine::GameObject& local = engine::GameObject::Create("Local");
    engine::GameObject& tree = engine::GameObject::Create("Tree");
    for (const char* name : {"A", "B", "C"})
        engine::GameObject::Create(name).transform().SetParent(&tree.transform(), false);
    auto round_trip = [&] {
        tree.transform().SetParent(&kept.transform(), true);
        tree.transform().SetParent(&local.transform(), true);
    };
    round_trip();
    testing_support::AllocationWindow window;
    for (int i = 0; i < 5; ++i)
        round_trip();
    EXPECT_EQ(window.Allocations(), 0u);
    tree.transform().SetParent(&kept.transform(), true);
    EXPECT_EQ(tree.scene(), kept.scene());
    EXPECT_EQ(tree.transform().Children()[2]->gameObject().scene(), kept.scene());
    EXPECT_NE(kept.scene(), local.scene());
}

// Taking a tree down frees it without building a list of it each time.
TEST_F(SteadyState, DestroyingATreeAllocatesNothing) {
    auto make_tree = [] {
        engine::GameObject& root = engine::GameObject::Create("Root");
        for (const char* name : {"A", "B", "C", "D"})
            engine::GameObject::Create(name).transform().SetParent(&root.transform(), false);
        return &root;
    };
    engine::GameObject* warm = make_tree();
    engine::GameObject* tree = make_tree();
    engine.DestroyImmediate(*warm);
    const std::size_t objects = engine.ObjectCount();
    testing_support::AllocationWindow window;
    engine.DestroyImmediate(*tree);
    EXPECT_EQ(window.Allocations(), 0u);
    EXPECT_EQ(engine.ObjectCount(), objects - 5);
}

// Raising an event calls its listeners where they are kept: a listener holding more than a
// callback's small buffer (handles, several pointers) costs no copy per raise, also when
// listeners remove themselves or add others while it runs.
TEST_F(SteadyState, RaisingAnEventAllocatesNothing) {
    engine::Event event;
    struct Wide {
        long a, b, c, d;
    };
    const Wide wide{1, 2, 3, 4};
    long sum = 0;
    event.Add([&sum, wide] { sum += wide.a + wide.b + wide.c + wide.d; });
    engine::Event::ListenerId once = 0;
    once = event.Add([&event, &once, wide] {
        (void)wide;
        event.Remove(once);
    });
    event.Invoke();
    testing_support::AllocationWindow window;
    for (int i = 0; i < 100; ++i)
        event.Invoke();
    EXPECT_EQ(window.Allocations(), 0u);
    EXPECT_EQ(sum, 101 * 10);
    EXPECT_EQ(event.Count(), 1u);
}

// A line logged in play with long texts in it is formatted into kept storage: once a line of
// its length has been written, logging again costs no heap.
TEST_F(SteadyState, LoggingAFormattedLineAgainAllocatesNothing) {
    const std::string name = "a segment template with a long name(Clone)";
    engine::Log::SetConsoleEnabled(false);
    engine::Log::Info("new mesh! {0} at {1:F2} after {2} segments", name, 1234.5, 17);
    testing_support::AllocationWindow window;
    for (int i = 0; i < 20; ++i)
        engine::Log::Info("new mesh! {0} at {1:F2} after {2} segments", name, 1234.5, i);
    const std::size_t allocations = window.Allocations();
    engine::Log::SetConsoleEnabled(true);
    EXPECT_EQ(allocations, 0u);
}

TEST_F(SteadyState, TheCounterSeesAllocations) {
    testing_support::AllocationWindow window;
    // Through a volatile pointer so the compiler cannot drop the pair.
    int* volatile p = new int(3);
    delete p;
    EXPECT_EQ(window.Allocations(), 1u);
}

}  // namespace
