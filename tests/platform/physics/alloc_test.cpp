// A running physics world must not touch the heap step after step: neither through operator
// new nor through Bullet's own allocator, which this program routes through a counter too.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include <LinearMath/btAlignedAllocator.h>

#include "physics_test_support.h"
#include "platform/core/time.h"
#include "support/allocation_counter.h"

namespace {

using engine::BoxCollider;
using engine::MeshCollider;
using engine::Ray;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vec3;
using physics_test::GameObject;

std::atomic<std::size_t> g_bullet_allocations{0};

void* CountedAlloc(std::size_t size) {
    g_bullet_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void CountedFree(void* p) {
    std::free(p);
}

// Before any Bullet object exists; Bullet's defaults are malloc and free as well, so memory
// from either side can be freed by the other.
const bool g_counting = [] {
    btAlignedAllocSetCustom(CountedAlloc, CountedFree);
    return true;
}();

// Drives back and forth along z, through the gates, and probes the ground each step.
struct Shuttle : engine::Component {
    float speed = 30;
    float phase = 0;
    int hits = 0;
    RaycastHit all[8];
    void FixedUpdate() override {
        phase += engine::Time::FixedDeltaTime();
        Vec3 p = transform().Position();
        p.z = 60.0f + 55.0f * std::sin(phase * speed / 55.0f);
        GetComponent<Rigidbody>()->MovePosition(p);
        RaycastHit hit;
        if (engine::Physics::Raycast(Ray(p + Vec3(0, 5, 0), {0, -1, 0}), 20, hit,
                                     engine::Layers::GetMask({"road"})))
            ++hits;
        engine::Physics::RaycastAll(Ray(p, {0, 0, 1}), 30, all, 8);
    }
};

struct Counter : engine::Component {
    int events = 0;
    void OnTriggerEnter(engine::Component&) override { ++events; }
    void OnTriggerExit(engine::Component&) override { ++events; }
};

class PhysicsSteadyState : public physics_test::PhysicsFixture {};

TEST_F(PhysicsSteadyState, StepsAndQueriesAllocateNothingOnceWarm) {
    ASSERT_TRUE(g_counting);
    const int road = physics_test::RoadLayer();
    const auto segment =
        physics_test::MakeGrid(12, 150, 6, 75, [](float, float z) { return 0.01f * z; });
    Place("road", {0, 0, -15}, road)
        .AddComponent<MeshCollider>()
        .SetMesh(segment.positions, segment.indices);
    Counter* gate_counter = nullptr;
    for (int i = 0; i < 20; ++i) {
        GameObject& gate = Place("gate", {(i % 2) ? 1.0f : -1.0f, 1, 10.0f + 5.0f * i});
        gate.AddComponent<BoxCollider>(Vec3(0), Vec3(2)).SetIsTrigger(true);
        gate_counter = &gate.AddComponent<Counter>();
    }
    for (int i = 0; i < 60; ++i)
        Place("cone", {-4.0f + (i % 9), 0.5f, 2.0f * i}).AddComponent<SphereCollider>();
    std::vector<Shuttle*> shuttles;
    for (int i = 0; i < 4; ++i) {
        GameObject& car = Place("car", {-1.5f + i, 1, 10});
        car.AddComponent<BoxCollider>();
        car.AddComponent<Rigidbody>();
        auto& shuttle = car.AddComponent<Shuttle>();
        shuttle.phase = 0.7f * i;
        shuttles.push_back(&shuttle);
    }

    Frames(400);  // pair caches, pools and lists reach their working size
    const int events_before = gate_counter->events;
    testing_support::AllocationWindow window;
    const std::size_t bullet_before = g_bullet_allocations.load();
    Frames(1200);
    EXPECT_EQ(window.Allocations(), 0u);
    EXPECT_EQ(g_bullet_allocations.load() - bullet_before, 0u);
    // The window saw real work: triggers entered and left, probes found the road.
    EXPECT_GT(gate_counter->events, events_before);
    EXPECT_GT(shuttles[0]->hits, 500);
}

TEST(PhysicsAllocationCounter, SeesBulletAllocations) {
    const std::size_t before = g_bullet_allocations.load();
    void* p = btAlignedAlloc(64, 16);
    btAlignedFree(p);
    EXPECT_EQ(g_bullet_allocations.load() - before, 1u);
}

}  // namespace
