// A frame of the in-game HUD during a run: the score system's per-frame push into the HUD's
// holders (run score, level score, both progress fills; a crown every half second), the engine's
// frame with the screens' routines and bindings, and the UI batch built on the CPU over all four
// screen layouts as the game loads them. Also the holder writes alone. Counts heap allocations
// per steady frame.

#include <benchmark/benchmark.h>

#include <memory>

#include "game/audio/audio_manager.h"
#include "game/game/drift_ui_binding.h"
#include "game/game/game.h"
#include "game/game/game_types.h"
#include "game/progression/progression_fixture.h"
#include "game/screens/death_screen_context.h"
#include "game/screens/game_context.h"
#include "game/screens/main_menu.h"
#include "game/screens/screen_bindings.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/serialize/asset_database.h"
#include "platform/store/save_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets/widget_types.h"
#include "support/allocation_counter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct RunningHud {
    engine::AssetDatabase assets{DRIFT_SOURCE_ASSETS};
    engine::Engine world;
    engine::Input input{540, 960};
    std::unique_ptr<engine::EventSystem> events;
    ScoreProgressionSystem* score = nullptr;
    DriftUIBinding* menu = nullptr;
    GameContext* hud = nullptr;
    engine::UiRenderer ui;
    int frame = 0;

    RunningHud() {
        engine::Screen::SetSize(540, 960);
        engine::RegisterUiTypes();
        engine::RegisterUiWidgetTypes();
        RegisterGameTypes();
        RegisterScreenBindingTypes();
        engine::AssetDatabase::Install(&assets);
        engine::SaveStore().DeleteAll();
        engine::SaveStore().SetInt(Game::First_Time_Playing, 0);
        events = engine::EventSystem::Install(world);
        engine::GameObject& o = engine::GameObject::Create("Game");
        o.SetActive(false);
        score = &o.AddComponent<ScoreProgressionSystem>();
        score->_scoreProgessionSystemConfig =
            engine::AssetRef<ScoreProgressionSystemConfig>(progression_testing::ShippedEconomy());
        o.AddComponent<AudioManager>();
        menu = &o.AddComponent<DriftUIBinding>();
        menu->_layouts = {"ui/Hud", "ui/MainMenu", "ui/Results", "ui/Loading"};
        Game* game = &o.AddComponent<Game>();
        game->_scoreProgressionSystem = score;
        game->_driftUIBinding = menu;
        menu->_game = game;
        o.SetActive(true);
        Steps(2);
        menu->ToggleLoadingScreen(false);
        Steps(60);
        menu->GetMainMenu()->StartButtonPressed();
        hud = menu->GetGameContext();
        // The menu's exit is over; then enough frames for every text and the atlas to settle.
        Steps(120);
        for (int i = 0; i < 600; ++i)
            Frame();
    }
    ~RunningHud() {
        events.reset();
        engine::AssetDatabase::Install(nullptr);
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(kFrame);
    }
    // What the score system tells the HUD in one frame of a run.
    void Push() {
        ++frame;
        const int run = frame / 3;
        hud->RefreshScore(run, 1200 + run, 0.48f, (1200.0f + run) / 2500.0f);
        if (frame % 30 == 0) {
            hud->RefreshCoin(*score);
            hud->CrownCollectedAnimation();
        }
    }
    void Frame() {
        Push();
        world.Step(kFrame);
        ui.BuildBatch(world);
    }
};

void BM_HudFrameInARun(benchmark::State& state) {
    RunningHud screen;
    testing_support::AllocationWindow allocations;
    std::int64_t frames = 0;
    for (auto _ : state) {
        screen.Frame();
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations.Allocations()) / static_cast<double>(frames);
    state.counters["graphics"] = screen.ui.Stats().graphics;
}
BENCHMARK(BM_HudFrameInARun)->Unit(benchmark::kMicrosecond);

void BM_HudHolderWrites(benchmark::State& state) {
    RunningHud screen;
    testing_support::AllocationWindow allocations;
    std::int64_t frames = 0;
    for (auto _ : state) {
        screen.Push();
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations.Allocations()) / static_cast<double>(frames);
}
BENCHMARK(BM_HudHolderWrites)->Unit(benchmark::kMicrosecond);

// A run's end and the next start as the screens see them: the results come in and count, then
// start leaves them for the next run (the score system's own run end included).
void BM_ResultsAndNextRun(benchmark::State& state) {
    RunningHud screen;
    Game* game = Game::Instance();
    auto cycle = [&] {
        game->GameEnded();
        for (int i = 0; i < 200; ++i)
            screen.Frame();
        screen.menu->GetDeathScreenContext()->StartButtonPressed();
        for (int i = 0; i < 120; ++i)
            screen.Frame();
    };
    cycle();
    cycle();
    testing_support::AllocationWindow allocations;
    std::int64_t cycles = 0;
    for (auto _ : state) {
        cycle();
        ++cycles;
    }
    state.counters["allocations_per_cycle"] =
        static_cast<double>(allocations.Allocations()) / static_cast<double>(cycles);
}
BENCHMARK(BM_ResultsAndNextRun)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
