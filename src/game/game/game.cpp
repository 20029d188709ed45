/*
 * Ties a run's beginning and end to the score, the car and the menu. Awake connects the scene
 * loader and requests level 0; a finished load comes back through OnSceneLoaded to the car. Start
 * subscribes GameEnded to the car's death, which closes the score and moves the menu to the death
 * screen. The other systems are reached through authored handles, checked for null at each use.
 */
#include "game/game/game.h"

#include "game/audio/audio_manager.h"
#include "game/game/drift_ui_binding.h"
#include "game/progression/score_progression_system.h"
#include "game/screens/game_context.h"
#include "game/screens/main_menu.h"
#include "game/vehicle/car.h"
#include "platform/store/save_store.h"

void Game::Reflect(engine::TypeBuilder<Game>& t) {
    t.Name("Game").Base<engine::Component>();
    t.Field("_scoreProgressionSystem", &Game::_scoreProgressionSystem);
    t.Field("_driftUIBinding", &Game::_driftUIBinding);
    t.Field("_car", &Game::_car);
    t.Field("_sceneLoader", &Game::_sceneLoader);
    t.Field("_carProgressionSystem", &Game::_carProgressionSystem);
}

void Game::Awake() {
    instance_.Set(this);
    SceneLoader* loader = _sceneLoader.Get();
    if (loader) {
        // Callback and host must be in place before LoadScene(0) below: the loader reports the
        // level index to the host within that call, and runs the callback near the end of its load
        // routine.
        loader->onSceneLoaded = [this] { OnSceneLoaded(); };
        loader->SetHost(this);
    }
    // Read before the load of level 0 replaces it; nothing else reads it.
    _currentLevelID = engine::SaveStore().GetInt(Current_Level, 0);
    _highestLevelVisited = engine::SaveStore().GetInt(Highest_Level_Visited, 0);
    if (loader)
        loader->LoadScene(0);
}

void Game::Start() {
    DriftUIBinding* menu = _driftUIBinding.Get();
    ScoreProgressionSystem* score = _scoreProgressionSystem.Get();
    if (menu && score) {
        if (GameContext* hud = menu->GetGameContext()) {
            hud->Init(*score);
            hud->RefreshCoin(*score);
        }
        if (MainMenu* mainMenu = menu->GetMainMenu())
            mainMenu->Refresh();
    }
    if (Car* car = _car.Get())
        car->onVehicleDie.Add([this] { GameEnded(); });
}

// Stores what it is given without comparing; the scene loader calls it only for an index above the
// current highest, so with 3 stored, loading level 2 leaves 3.
void Game::SetHighestLevelVisited(int level) {
    _highestLevelVisited = level;
    engine::SaveStore().SetInt(Highest_Level_Visited, level);
}

void Game::ShowLoadingScreen() {
    if (DriftUIBinding* menu = _driftUIBinding.Get())
        menu->ToggleLoadingScreen(true);
}

void Game::PlayGame() {
    if (ScoreProgressionSystem* score = _scoreProgressionSystem.Get())
        score->OnGameStart();
    if (Car* car = _car.Get())
        car->StartGame();
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlaySound("UILevelUpBigger", 0);
        audio->PlaySound("UIIntroMusic", 0);
    }
}

// The score ends the run before the menu changes state, so the death screen is entered with the
// run already closed.
void Game::GameEnded() {
    if (ScoreProgressionSystem* score = _scoreProgressionSystem.Get())
        score->OnGameEnd();
    if (DriftUIBinding* menu = _driftUIBinding.Get()) {
        menu->SetCurrentMenuState(DriftUIBinding::MenuState::DeathScreen);
    }
}

void Game::OnSceneLoaded() {
    if (Car* car = _car.Get())
        car->NewSceneLoaded();
}
