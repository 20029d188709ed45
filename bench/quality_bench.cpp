// The running game drawn at high and low quality, alternating every few frames, at the two
// portrait sizes the game targets, on whatever GL the machine has (Mesa's software rasteriser
// in CI). Each frame is the game's update, the renderer's submission and the wait for the frame
// to finish; the counters give each quality's median of the three and of the whole frame, the
// ratio of the low frame to the high one, and the heap allocations of the drawing once warm.
// Needs a GL context: runs headless on SDL's offscreen driver.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "game/game/game_types.h"
#include "game/rendering/performance_manager.h"
#include "game/tools/autopilot.h"
#include "platform/app/window.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_environment.h"
#include "platform/render/renderer.h"
#include "platform/serialize/asset_database.h"
#include "platform/store/save_store.h"
#include "platform/tween/tween.h"
#include "support/allocation_counter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

engine::Window* BenchWindow() {
    static std::unique_ptr<engine::Window> window = engine::Window::Open({.title = "quality bench",
                                                                          .width = 1080,
                                                                          .height = 1920,
                                                                          .headless = true,
                                                                          .vsync = false});
    return window.get();
}

// The game as the runner starts it: the main scene and the Rock level, driven by the autopilot.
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
        Autopilot& pilot = driver.AddComponent<Autopilot>();
        engine::Handle<Autopilot> autopilot(&pilot);
        world_.AddHook(engine::FramePhase::Input, [autopilot] {
            if (Autopilot* a = autopilot.Get())
                a->Drive();
        });
    }
    ~RunningGame() { engine::AssetDatabase::Install(nullptr); }

    void Update() {
        input_.BeginFrame();
        world_.Step(1.0f / 60.0f);
    }
    engine::Engine& World() { return world_; }

private:
    engine::Engine world_;
    std::unique_ptr<engine::PhysicsWorld> physics_;
    std::unique_ptr<engine::TweenManager> tweens_;
    engine::Input input_;
    engine::AssetDatabase assets_;
};

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Samples {
    std::vector<double> update, submit, wait, frame;
};

void BM_QualityAlternating(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    engine::Window* window = BenchWindow();
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::SaveStore().DeleteAll();
    engine::Renderer renderer;
    if (!renderer.Init(window->IsGles())) {
        state.SkipWithError("renderer did not start");
        return;
    }
    {
        RunningGame game;
        // Load, start a run and use the pooled segments, then draw both qualities a while so
        // that every shader variant and pooled texture exists.
        for (int i = 0; i < 60 * 15; ++i)
            game.Update();
        PerformanceManager* quality = PerformanceManager::Instance();
        if (!quality) {
            state.SkipWithError("no PerformanceManager in the main scene");
            return;
        }
        for (const bool low : {false, true, false}) {
            quality->SetIsLowQuality(low);
            for (int i = 0; i < 20; ++i) {
                game.Update();
                renderer.RenderFrame(game.World(), width, height);
                glFinish();
            }
        }

        constexpr int kRunLength = 10;  // frames at one quality before switching
        Samples high, low;
        std::size_t render_allocations = 0;
        int rendered = 0;
        int frame = 0;
        for (auto _ : state) {
            const bool is_low = (frame / kRunLength) % 2 == 1;
            const bool switching = frame % kRunLength == 0;
            if (switching)
                quality->SetIsLowQuality(is_low);
            const auto t0 = Clock::now();
            game.Update();
            const auto t1 = Clock::now();
            const std::size_t before = testing_support::AllocationCount();
            renderer.RenderFrame(game.World(), width, height);
            const std::size_t after = testing_support::AllocationCount();
            const auto t2 = Clock::now();
            glFinish();
            const auto t3 = Clock::now();
            if (!switching) {
                render_allocations += after - before;
                ++rendered;
            }
            Samples& s = is_low ? low : high;
            s.update.push_back(Ms(t1 - t0));
            s.submit.push_back(Ms(t2 - t1));
            s.wait.push_back(Ms(t3 - t2));
            s.frame.push_back(Ms(t3 - t0));
            ++frame;
        }
        const double high_frame = Median(high.frame);
        const double low_frame = Median(low.frame);
        state.counters["high_ms"] = high_frame;
        state.counters["low_ms"] = low_frame;
        state.counters["low_over_high"] = high_frame > 0 ? low_frame / high_frame : 0;
        state.counters["high_update_ms"] = Median(high.update);
        state.counters["high_submit_ms"] = Median(high.submit);
        state.counters["high_wait_ms"] = Median(high.wait);
        state.counters["low_update_ms"] = Median(low.update);
        state.counters["low_submit_ms"] = Median(low.submit);
        state.counters["low_wait_ms"] = Median(low.wait);
        state.counters["render_allocs_per_frame"] =
            rendered > 0 ? static_cast<double>(render_allocations) / rendered : 0;
    }
    renderer.Shutdown();
    engine::SaveStore().DeleteAll();
}
BENCHMARK(BM_QualityAlternating)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
