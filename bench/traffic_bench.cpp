// Traffic: a frame of a segment holding forty placed objects and five oncoming traffic cars
// driving through them, with physics and tweens; and the placement and wake-up of one car.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/track/track_world.h"
#include "game/track/traffic.h"
#include "game/track/traffic_particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/spline/spline_follower.h"
#include "platform/tween/tween.h"
#include "support/allocation_counter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A traffic car as its template is authored, held by a placed object of type Traffic.
Traffic& MakeTrafficCar(float speed) {
    engine::GameObject& slot = engine::GameObject::Create("TrafficSlot");
    GObject& placed = slot.AddComponent<GObject>();
    placed._type = GObjectType::Traffic;
    engine::GameObject& display = engine::GameObject::Create("TrafficCar");
    display.SetTag("Obstacle");
    display.transform().SetParent(&slot.transform(), false);
    display.AddComponent<engine::BoxCollider>(engine::Vec3(0, 0.8f, 0), engine::Vec3(2, 1.6f, 4))
        .SetIsTrigger(true);
    display.AddComponent<engine::Rigidbody>();
    display.AddComponent<TrafficParticleSystem>();
    engine::GameObject& body = engine::GameObject::Create("Body");
    body.transform().SetParent(&display.transform(), false);
    display.SetActive(false);
    Traffic& traffic = display.AddComponent<Traffic>();
    traffic._speed = speed;
    traffic._mesh = &body;
    display.SetActive(true);
    placed._displayObject = &display;
    return traffic;
}

// Puts each car at its place on the segment and wakes it there (no player car: no lead).
void PlaceAndWake(RoadMesh& segment, const std::vector<Traffic*>& cars) {
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const double distance = 120.0 + 6.0 * static_cast<double>(i);
        GObject* placed = cars[i]->transform().Parent()->gameObject().GetComponent<GObject>();
        cars[i]->PlaceOnRoad(segment.Spline(), placed, &segment,
                             segment.Spline()->Travel(0.0, distance),
                             engine::Vec2(i % 2 == 0 ? -3.0f : 3.0f, 0));
        cars[i]->Triggered();
    }
    segment.Triggers().clear();
}

void BM_FrameWithPlacedObjectsAndTraffic(benchmark::State& state) {
    engine::Engine world;
    auto physics = engine::PhysicsWorld::Install(world);
    auto tweens = engine::TweenManager::Install(world);
    track_test::TrackWorld track(world, 4);
    std::vector<Traffic*> cars;
    for (int i = 0; i < state.range(0); ++i)
        cars.push_back(&MakeTrafficCar(8.0f));
    for (int i = 0; i < 120; ++i)
        world.Step(kFrame);
    PlaceAndWake(*track.segment, cars);
    for (int i = 0; i < 10; ++i)
        world.Step(kFrame);
    const std::size_t before = testing_support::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.Step(kFrame);
        // Every 12 s of driving the cars start over, before they reach the segment's start.
        if (++frames % 720 == 0) {
            state.PauseTiming();
            PlaceAndWake(*track.segment, cars);
            state.ResumeTiming();
        }
    }
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    state.counters["allocs_per_frame"] = frames > 0 ? allocations / static_cast<double>(frames) : 0;
    state.counters["placed"] = track.PlacedObjects();
    int driving = 0;
    for (Traffic* car : cars)
        driving += car->Woken() && car->gameObject().activeSelf() ? 1 : 0;
    state.counters["traffic_driving"] = driving;
}
BENCHMARK(BM_FrameWithPlacedObjectsAndTraffic)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);

// One car handed its place (trigger laid) and woken (moved ahead, shown, driving).
void BM_PlaceAndWakeOneCar(benchmark::State& state) {
    engine::Engine world;
    auto physics = engine::PhysicsWorld::Install(world);
    auto tweens = engine::TweenManager::Install(world);
    track_test::TrackWorld track(world, 1);
    std::vector<Traffic*> cars{&MakeTrafficCar(8.0f)};
    world.Step(kFrame);
    const std::size_t before = testing_support::AllocationCount();
    std::int64_t uses = 0;
    for (auto _ : state) {
        PlaceAndWake(*track.segment, cars);
        ++uses;
    }
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    state.counters["allocs_per_car"] = uses > 0 ? allocations / static_cast<double>(uses) : 0;
}
BENCHMARK(BM_PlaceAndWakeOneCar)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
