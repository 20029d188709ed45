// One frame of a running game without rendering: the car and its controller and camera on the
// level's road chain, the physics step, tweens and the autopilot's input, loaded from the game's
// own data files.
#include <benchmark/benchmark.h>

#include <memory>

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

// The game as the runner starts it, without a window: the main scene and the Rock level, driven
// by the autopilot, stepped at the fixed rate.
class RunningGame {
public:
    RunningGame()
        : physics_(engine::PhysicsWorld::Install(world_)),
          tweens_(engine::TweenManager::Install(world_)),
          input_(540, 960),
          assets_(DRIFT_SOURCE_ASSETS) {
        engine::AssetDatabase::Install(&assets_);
        engine::RegisterRenderTypes();
        engine::RegisterPhysicsTypes();
        RegisterGameTypes();
        assets_.RegisterScene(world_, "Main");
        assets_.RegisterScene(world_, "LevelRock");
        world_.LoadScene(0);
        engine::GameObject& driver = engine::GameObject::Create("Autopilot");
        world_.DontDestroyOnLoad(driver);
        engine::Handle<Autopilot> autopilot(&driver.AddComponent<Autopilot>());
        world_.AddHook(engine::FramePhase::Input, [autopilot] {
            if (Autopilot* a = autopilot.Get())
                a->Drive();
        });
    }
    ~RunningGame() { engine::AssetDatabase::Install(nullptr); }

    void Frame() {
        input_.BeginFrame();
        world_.Step(1.0f / 60.0f);
    }
    // Loads, starts a run and drives until every pooled segment has been used once.
    void WarmUp() {
        for (int i = 0; i < 60 * 20; ++i)
            Frame();
    }
    const engine::Engine& World() const { return world_; }

private:
    engine::Engine world_;
    std::unique_ptr<engine::PhysicsWorld> physics_;
    std::unique_ptr<engine::TweenManager> tweens_;
    engine::Input input_;
    engine::AssetDatabase assets_;
};

void BM_GameFrame(benchmark::State& state) {
    RunningGame game;
    game.WarmUp();
    const std::size_t before = testing_support::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        game.Frame();
        ++frames;
    }
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    state.counters["allocs_per_frame"] = frames > 0 ? allocations / static_cast<double>(frames) : 0;
    Car* car = Car::Instance();
    state.counters["car_speed"] = car ? car->CurrentSpeed() : -1;
    state.counters["objects"] = static_cast<double>(game.World().ObjectCount());
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// The autopilot's look along the three lanes ahead of the car (ray casts into the placed
// objects' triggers and onto the road), on the running level.
void BM_LaneScan(benchmark::State& state) {
    RunningGame game;
    game.WarmUp();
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
}
BENCHMARK(BM_LaneScan)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
