// One frame of a running game without rendering: the car and its controller and camera on the
// level's road chain, the physics step, tweens and the autopilot's input, loaded from the game's
// own data files.
#include <benchmark/benchmark.h>

#include "game/game/drift_ui_binding.h"
#include "game/game/game_types.h"
#include "game/tools/autopilot.h"
#include "game/vehicle/car.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_environment.h"
#include "platform/serialize/asset_database.h"
#include "platform/tween/tween.h"
#include "support/allocation_counter.h"

namespace {

void BM_GameFrame(benchmark::State& state) {
    engine::Engine world;
    auto physics = engine::PhysicsWorld::Install(world);
    auto tweens = engine::TweenManager::Install(world);
    engine::Input input(540, 960);
    engine::AssetDatabase assets(DRIFT_SOURCE_ASSETS);
    engine::AssetDatabase::Install(&assets);
    engine::RegisterRenderTypes();
    engine::RegisterPhysicsTypes();
    RegisterGameTypes();
    assets.RegisterScene(world, "Main");
    assets.RegisterScene(world, "LevelRock");
    world.LoadScene(0);
    engine::GameObject& driver = engine::GameObject::Create("Autopilot");
    world.DontDestroyOnLoad(driver);
    engine::Handle<Autopilot> autopilot(&driver.AddComponent<Autopilot>());
    world.AddHook(engine::FramePhase::Input, [autopilot] {
        if (Autopilot* a = autopilot.Get())
            a->Drive();
    });
    auto frame = [&] {
        input.BeginFrame();
        world.Step(1.0f / 60.0f);
    };
    // Load, start a run and drive until every pooled segment has been used once.
    for (int i = 0; i < 60 * 20; ++i)
        frame();
    const std::size_t before = testing_support::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    state.counters["allocs_per_frame"] = frames > 0 ? allocations / static_cast<double>(frames) : 0;
    Car* car = Car::Instance();
    state.counters["car_speed"] = car ? car->CurrentSpeed() : -1;
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
    engine::AssetDatabase::Install(nullptr);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// The autopilot's look along the three lanes ahead of the car (ray casts into the placed
// objects' triggers and onto the road), on the running level.
void BM_LaneScan(benchmark::State& state) {
    engine::Engine world;
    auto physics = engine::PhysicsWorld::Install(world);
    auto tweens = engine::TweenManager::Install(world);
    engine::Input input(540, 960);
    engine::AssetDatabase assets(DRIFT_SOURCE_ASSETS);
    engine::AssetDatabase::Install(&assets);
    engine::RegisterRenderTypes();
    engine::RegisterPhysicsTypes();
    RegisterGameTypes();
    assets.RegisterScene(world, "Main");
    assets.RegisterScene(world, "LevelRock");
    world.LoadScene(0);
    engine::GameObject& driver = engine::GameObject::Create("Autopilot");
    world.DontDestroyOnLoad(driver);
    engine::Handle<Autopilot> autopilot(&driver.AddComponent<Autopilot>());
    world.AddHook(engine::FramePhase::Input, [autopilot] {
        if (Autopilot* a = autopilot.Get())
            a->Drive();
    });
    for (int i = 0; i < 60 * 20; ++i) {
        input.BeginFrame();
        world.Step(1.0f / 60.0f);
    }
    Car* car = Car::Instance();
    LaneScanner scanner;
    const std::size_t before = testing_support::AllocationCount();
    std::int64_t scans = 0;
    for (auto _ : state) {
        if (car)
            benchmark::DoNotOptimize(scanner.Scan(*car));
        ++scans;
    }
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    state.counters["allocs_per_scan"] = scans > 0 ? allocations / static_cast<double>(scans) : 0;
    state.counters["crowns_seen"] = static_cast<double>(
        scanner.Lanes()[0].crowns + scanner.Lanes()[1].crowns + scanner.Lanes()[2].crowns);
    engine::AssetDatabase::Install(nullptr);
}
BENCHMARK(BM_LaneScan)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
