#include "game/game/drift_ui_binding.h"

#include "game/audio/audio_manager.h"
#include "game/game/game.h"
#include "game/vehicle/car_controller.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/store/save_store.h"

void Reflect(engine::TypeBuilder<DriftUIBinding::MenuState>& t) {
    using S = DriftUIBinding::MenuState;
    t.Name("MenuState").Value("None", S::None).Value("MainMenu", S::MainMenu);
    t.Value("InGame", S::InGame).Value("DeathScreen", S::DeathScreen);
}

void DriftUIBinding::Reflect(engine::TypeBuilder<DriftUIBinding>& t) {
    t.Name("DriftUIBinding").Base<engine::Component>().Field("_game", &DriftUIBinding::_game);
}

const char* DriftUIBinding::StateName(MenuState state) {
    switch (state) {
        case MenuState::None:
            return "None";
        case MenuState::MainMenu:
            return "MainMenu";
        case MenuState::InGame:
            return "InGame";
        case MenuState::DeathScreen:
            return "DeathScreen";
    }
    return "None";
}

void DriftUIBinding::Awake() {
    instance_.Set(this);
    _currentMenuState = MenuState::MainMenu;  // without running any action
    engine::Log::Warning("reseting!!");
    loading_screen_visible_ = true;
    // Non-zero selects lane control.
    const bool lanes = engine::SaveStore().GetInt("CurrentControl", 0) != 0;
    if (CarController* controller = engine::FindObjectOfType<CarController>(true)) {
        controller->SetUseLaneBasedControls(lanes);
    }
}

void DriftUIBinding::SetCurrentMenuState(MenuState next) {
    engine::Log::Info("moving from {0} to {1}", StateName(_currentMenuState), StateName(next));
    Exit(_currentMenuState, next);
    _currentMenuState = next;
    Enter(next);
}

void DriftUIBinding::Exit(MenuState old_state, MenuState next) {
    if (old_state == MenuState::DeathScreen) {
        if (next == MenuState::DeathScreen) {
            engine::Log::Error("moving from death screen to death screen! ");
        }
        if (AudioManager* audio = AudioManager::Instance())
            audio->UIClick();
    }
}

void DriftUIBinding::Enter(MenuState state) {
    if (state == MenuState::InGame) {
        // The first-run tutorial comes with the HUD; until then every run starts at once.
        if (Game* game = _game.Get())
            game->PlayGame();
    }
}

void DriftUIBinding::ToggleLoadingScreen(bool toggle) {
    if (!toggle) {
        SetCurrentMenuState(MenuState::MainMenu);
        OnLoadComplete.Invoke();
    }
    loading_screen_visible_ = toggle;
}

void DriftUIBinding::Update() {
    // A tap anywhere, or the space key, plays from the main menu or the results.
    if (loading_screen_visible_)
        return;
    if (_currentMenuState != MenuState::MainMenu && _currentMenuState != MenuState::DeathScreen) {
        return;
    }
    if (engine::Input::GetMouseButtonUp(0) || engine::Input::GetKeyDown(engine::Key::Space)) {
        SetCurrentMenuState(MenuState::InGame);
    }
}
