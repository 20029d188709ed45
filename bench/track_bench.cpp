// Track objects: a frame of a segment holding placed objects (rocks, trees with themed looks,
// spinning crowns) and oncoming traffic cars driving, with physics and tweens, and the
// placement of one obstacle group.
#include <benchmark/benchmark.h>

#include "game/track/track_world.h"
#include "platform/physics/physics_world.h"
#include "platform/tween/tween.h"
#include "support/allocation_counter.h"

namespace {

void BM_FrameWithPlacedObjects(benchmark::State& state) {
    engine::Engine world;
    auto physics = engine::PhysicsWorld::Install(world);
    auto tweens = engine::TweenManager::Install(world);
    const int groups = static_cast<int>(state.range(0)) / track_test::TrackWorld::kObjectsPerGroup;
    track_test::TrackWorld track(world, groups);
    // Crawling cars, so they are still on the segment after the longest run.
    track.AddTraffic(static_cast<int>(state.range(1)), 0.01f);
    for (int i = 0; i < 120; ++i)
        world.Step(1.0f / 60.0f);
    const std::size_t before = testing_support::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
        ++frames;
    }
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    state.counters["allocs_per_frame"] = frames > 0 ? allocations / static_cast<double>(frames) : 0;
    state.counters["placed"] = track.PlacedObjects();
    state.counters["traffic"] = track.WokenTraffic();
}
BENCHMARK(BM_FrameWithPlacedObjects)
    ->Args({40, 0})
    ->Args({40, 5})
    ->Args({200, 5})
    ->Unit(benchmark::kMicrosecond);

// One spawner hands its group back and places it again: fetch from the pool, ten new looks,
// then the frames that place one object each.
void BM_PlaceOneGroup(benchmark::State& state) {
    engine::Engine world;
    auto physics = engine::PhysicsWorld::Install(world);
    auto tweens = engine::TweenManager::Install(world);
    track_test::TrackWorld track(world, 1);
    for (int i = 0; i < 60; ++i)
        world.Step(1.0f / 60.0f);
    ObstacleSpawner& spawner = *track.spawners[0];
    const std::size_t before = testing_support::AllocationCount();
    std::int64_t uses = 0;
    for (auto _ : state) {
        spawner.DoDisable();
        spawner.DoEnable();
        for (int i = 0; i < track_test::TrackWorld::kObjectsPerGroup + 1; ++i)
            world.Step(1.0f / 60.0f);
        ++uses;
    }
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    state.counters["allocs_per_group"] = uses > 0 ? allocations / static_cast<double>(uses) : 0;
}
BENCHMARK(BM_PlaceOneGroup)->Unit(benchmark::kMicrosecond);

// The placement step alone: fetch, set up and the first routine step, without the frames.
void BM_SetUpOneGroup(benchmark::State& state) {
    engine::Engine world;
    auto physics = engine::PhysicsWorld::Install(world);
    auto tweens = engine::TweenManager::Install(world);
    track_test::TrackWorld track(world, 1);
    for (int i = 0; i < 60; ++i)
        world.Step(1.0f / 60.0f);
    ObstacleSpawner& spawner = *track.spawners[0];
    for (auto _ : state) {
        state.PauseTiming();
        spawner.DoDisable();
        world.Step(1.0f / 60.0f);  // the old looks are destroyed at the end of a frame
        state.ResumeTiming();
        spawner.DoEnable();
    }
}
BENCHMARK(BM_SetUpOneGroup)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
