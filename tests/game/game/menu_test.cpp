/*
 * Takes the menu from the main menu into a run, to the death screen and into the next run, by the
 * calls the two start buttons make. The runs counted by the score system show which inputs really
 * start one. The other tests cover a forbidden change of state and the stored control mode, which
 * the menu passes on to the car.
 */
#include "game/game/drift_ui_binding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/game/game.h"
#include "game/progression/score_progression_system.h"
#include "game/screens/death_screen_context.h"
#include "game/screens/main_menu.h"
#include "game/vehicle/car_controller.h"
#include "platform/input/input.h"
#include "platform/store/save_store.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using State = DriftUIBinding::MenuState;

class Menu : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        // The save store outlasts a single test, so it is emptied before any component can read
        // it.
        engine::SaveStore().DeleteAll();
        GameObject& o = GameObject::Create("game");
        o.SetActive(false);
        score = &o.AddComponent<ScoreProgressionSystem>();
        menu = &o.AddComponent<DriftUIBinding>();
        game = &o.AddComponent<Game>();
        // Game and menu point at each other, and both links must be in place before the object is
        // activated.
        game->_scoreProgressionSystem = score;
        game->_driftUIBinding = menu;
        menu->_game = game;
        o.SetActive(true);
    }
    // Press and release each get a frame of their own, so the game sees a touch go down and then
    // up. One tap therefore takes two frames.
    void Tap() {
        input.BeginFrame();
        input.HandleEvent(engine::InputEvent::TouchDown(0, {100, 100}));
        Frames(1);
        input.BeginFrame();
        input.HandleEvent(engine::InputEvent::TouchUp(0, {100, 100}));
        Frames(1);
    }

    engine::Input input{540, 960};
    ScoreProgressionSystem* score = nullptr;
    DriftUIBinding* menu = nullptr;
    Game* game = nullptr;
};

TEST_F(Menu, OnlyTheStartButtonsStartARunNotATapOrTheSpaceKeyAnywhere) {
    int loaded = 0;
    menu->OnLoadComplete.Add([&] { ++loaded; });
    testing_support::LogCapture log;
    // Hiding the loading screen is what fires the load event, and it also sets the main menu state
    // again, hence the logged move from MainMenu to MainMenu.
    menu->ToggleLoadingScreen(false);
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(menu->LoadingScreenVisible());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "moving from MainMenu to MainMenu"));
    Frames(60);
    // A tap on the road or the space key is steering or nothing, never a start.
    Tap();
    input.BeginFrame();
    input.HandleEvent(engine::InputEvent::KeyDown(engine::Key::Space));
    Frames(1);
    EXPECT_EQ(menu->CurrentMenuState(), State::MainMenu);
    EXPECT_EQ(score->RunsStarted(), 0);
    engine::SaveStore().SetInt(Game::First_Time_Playing, 0);
    menu->GetMainMenu()->StartButtonPressed();
    EXPECT_EQ(menu->CurrentMenuState(), State::InGame);
    EXPECT_EQ(score->RunsStarted(), 1);
    game->GameEnded();
    EXPECT_EQ(menu->CurrentMenuState(), State::DeathScreen);
    // A second passes first, so the tap meets a death screen that has been up for a while.
    Frames(60);
    Tap();
    EXPECT_EQ(menu->CurrentMenuState(), State::DeathScreen);
    menu->GetDeathScreenContext()->StartButtonPressed();
    EXPECT_EQ(menu->CurrentMenuState(), State::InGame);
    EXPECT_EQ(score->RunsStarted(), 2);
}

TEST_F(Menu, DeathScreenToDeathScreenIsAnError) {
    testing_support::LogCapture log;
    // The first call is a legal move from the main menu; only the repeat is an error.
    menu->SetCurrentMenuState(State::DeathScreen);
    menu->SetCurrentMenuState(State::DeathScreen);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "moving from death screen to death screen! "));
}

TEST_F(Menu, TheStoredControlModeReachesTheCarController) {
    for (int stored : {0, 1}) {
        engine::Engine world;
        // The mode is stored and the car made before the menu exists, because the menu passes the
        // mode on without being asked.
        engine::SaveStore().SetInt("CurrentControl", stored);
        GameObject& car = GameObject::Create("car");
        auto& controller = car.AddComponent<CarController>();
        GameObject::Create("menu").AddComponent<DriftUIBinding>();
        EXPECT_EQ(controller.UseLaneBasedControls(), stored != 0);
    }
    // Otherwise the last stored mode, 1, would stay behind in the store.
    engine::SaveStore().DeleteAll();
}

}  // namespace
