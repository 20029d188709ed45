#pragma once

// The main scene's game object as the screens see it: the economy (shipped prices), the sound
// facade, the menu state machine with its contexts, and the game controller, with no level
// loaded. Time advances in 60 Hz frames.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "game/audio/audio_manager.h"
#include "game/game/drift_ui_binding.h"
#include "game/game/game.h"
#include "game/progression/progression_fixture.h"
#include "game/screens/death_screen_context.h"
#include "game/screens/game_context.h"
#include "game/screens/loading_screen_context.h"
#include "game/screens/main_menu.h"
#include "platform/core/game_object.h"
#include "platform/store/save_store.h"

#include <memory>

#include "platform/core/engine.h"

namespace screens_testing {

using State = DriftUIBinding::MenuState;

class ScreensFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        engine::SaveStore().DeleteAll();
        Build({});
    }
    void TearDown() override {
        world_.reset();
        engine::SaveStore().DeleteAll();
    }
    // A fresh engine and game object, for the next case of a table.
    void Rebuild(const std::vector<std::string>& layouts = {}) {
        world_.reset();
        engine::SaveStore().DeleteAll();
        world_ = std::make_unique<engine::Engine>();
        Build(layouts);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            world_->Step(kFrame);
    }

    void Build(const std::vector<std::string>& layouts) {
        engine::GameObject& o = engine::GameObject::Create("Game");
        o.SetActive(false);
        score = &o.AddComponent<ScoreProgressionSystem>();
        score->_scoreProgessionSystemConfig =
            engine::AssetRef<ScoreProgressionSystemConfig>(progression_testing::ShippedEconomy());
        audio = &o.AddComponent<AudioManager>();
        menu = &o.AddComponent<DriftUIBinding>();
        menu->_layouts = layouts;
        game = &o.AddComponent<Game>();
        game->_scoreProgressionSystem = score;
        game->_driftUIBinding = menu;
        menu->_game = game;
        o.SetActive(true);
        Frames(1);
        hud = menu->GetGameContext();
        main = menu->GetMainMenu();
        results = menu->GetDeathScreenContext();
        loading = menu->GetLoadingScreenContext();
    }

    // What the road generator does once the first level's road is ready.
    void LoadDone() { menu->ToggleLoadingScreen(false); }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60.0))); }
    void TutorialDone() { engine::SaveStore().SetInt(Game::First_Time_Playing, 0); }
    // Main menu shown and its entrance over; then the start button.
    void ToRun() {
        LoadDone();
        Seconds(0.6);
        main->StartButtonPressed();
    }

    std::unique_ptr<engine::Engine> world_ = std::make_unique<engine::Engine>();
    engine::Engine& engine() { return *world_; }
    ScoreProgressionSystem* score = nullptr;
    AudioManager* audio = nullptr;
    DriftUIBinding* menu = nullptr;
    Game* game = nullptr;
    GameContext* hud = nullptr;
    MainMenu* main = nullptr;
    DeathScreenContext* results = nullptr;
    LoadingScreenContext* loading = nullptr;
};

}  // namespace screens_testing
