/*
 * Drives the game's screens as a small state machine. Awake builds one context object per screen,
 * hands them to the score system and loads the layouts, whose root bindings point back here.
 * SetCurrentMenuState then runs Exit for the old state and Enter for the new one, which mostly
 * switch visibility values on the contexts and start runs. The button handlers change visibility
 * without changing the state, so BackButtonPressed can restore the screen it came from. Awake must
 * run first, as the transitions and handlers use the contexts unchecked.
 */
#include "game/game/drift_ui_binding.h"

#include <charconv>

#include "game/analytics/analytics_system.h"
#include "game/audio/audio_manager.h"
#include "game/game/game.h"
#include "game/progression/score_progression_system.h"
#include "game/screens/death_screen_context.h"
#include "game/screens/game_context.h"
#include "game/screens/loading_screen_context.h"
#include "game/screens/main_menu.h"
#include "game/ui/ui_root_binding.h"
#include "game/vehicle/car.h"
#include "game/vehicle/car_controller.h"
#include "platform/core/log.h"
#include "platform/store/save_store.h"
#include "platform/ui/ui_types.h"

// Registers the state names by hand; StateName keeps its own copy for the log, so a new state has
// to be added in both.
void Reflect(engine::TypeBuilder<DriftUIBinding::MenuState>& t) {
    using S = DriftUIBinding::MenuState;
    t.Name("MenuState").Value("None", S::None).Value("MainMenu", S::MainMenu);
    t.Value("InGame", S::InGame).Value("DeathScreen", S::DeathScreen);
}

void DriftUIBinding::Reflect(engine::TypeBuilder<DriftUIBinding>& t) {
    t.Name("DriftUIBinding").Base<com::kestrune::ui::UIBinding>();
    t.Field("_game", &DriftUIBinding::_game);
    t.Field("_gift", &DriftUIBinding::_gift);
    t.Field("_layouts", &DriftUIBinding::_layouts);
    // The binding map walks these in this order; a layout's namespace names one of them.
    t.ReadOnlyProperty("MainMenu", &DriftUIBinding::GetMainMenu);
    t.ReadOnlyProperty("GameContext", &DriftUIBinding::GetGameContext);
    t.ReadOnlyProperty("DeathScreenContext", &DriftUIBinding::GetDeathScreenContext);
    t.ReadOnlyProperty("LoadingScreenContext", &DriftUIBinding::GetLoadingScreenContext);
}

DriftUIBinding::DriftUIBinding() = default;

// Copies the base and the authored references only. The contexts, the car references and the menu
// state belong to one instance and are set up by its own Awake.
DriftUIBinding::DriftUIBinding(const DriftUIBinding& other)
    : UIBinding(other), _game(other._game), _gift(other._gift), _layouts(other._layouts) {}

// Defined here, where the context headers are included, because destroying the owned contexts
// needs their complete types.
DriftUIBinding::~DriftUIBinding() = default;

Game* DriftUIBinding::GetGame() const {
    return _game.Get();
}

Car* DriftUIBinding::GetCar() const {
    return _car.Get();
}

CarController* DriftUIBinding::GetCarController() const {
    return _carController.Get();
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
    // Reached only by a value outside the enumerators, which is then logged like None.
    return "None";
}

void DriftUIBinding::Awake() {
    instance_.Set(this);
    // SetCurrentMenuState cannot be used here: its Enter step works on contexts that are created
    // further down.
    _currentMenuState = MenuState::MainMenu;  // without running any action
    _car = engine::FindObjectOfType<Car>(true);
    _carController = engine::FindObjectOfType<CarController>(true);

    // Level selection, the garage, settings, the debug panel and popups join here with their
    // screens.
    _gameContext = std::make_unique<GameContext>(this);
    _mainMenu = std::make_unique<MainMenu>(this);
    _deathScreenContext = std::make_unique<DeathScreenContext>(this);
    _loadingScreenContext = std::make_unique<LoadingScreenContext>();
    engine::Log::Warning("reseting!!");

    // The main menu is made visible under the loading screen. Its level name and number are filled
    // in later, when ToggleLoadingScreen(false) enters the MainMenu state.
    _gameContext->_GameVisibleBinding.Value(false);
    _deathScreenContext->_DeathScreenVisibleBinding.Value(false);
    _loadingScreenContext->_LoadingScreenVisible.Value(true);
    _mainMenu->_MainMenuVisibleBinding.Value(true);

    // Non-zero selects lane control.
    const bool lanes = engine::SaveStore().GetInt("CurrentControl", 0) != 0;
    if (CarController* controller = _carController.Get())
        controller->SetUseLaneBasedControls(lanes);

    // The score system receives plain pointers to contexts that this object owns, so OnDestroy has
    // to take them back. Without a game or a score system the step is skipped.
    if (Game* game = _game.Get()) {
        if (ScoreProgressionSystem* score = game->GetScoreProgressionSystem())
            score->SetScreens(_gameContext.get(), _deathScreenContext.get(), _mainMenu.get());
    }
    LoadLayouts();
}

// Clears the pointers given out in Awake, before the contexts are destroyed with this object and
// leave the score system with dangling ones.
void DriftUIBinding::OnDestroy() {
    if (Game* game = _game.Get()) {
        if (ScoreProgressionSystem* score = game->GetScoreProgressionSystem())
            score->SetScreens(nullptr, nullptr, nullptr);
    }
}

// Creates each listed layout under this object's transform. One that fails to load is logged and
// skipped, so a bad entry does not keep the rest from loading.
void DriftUIBinding::LoadLayouts() {
    screenRoots_.clear();
    for (const std::string& name : _layouts) {
        engine::GameObject* root = engine::LoadUiLayout(name, &gameObject().transform());
        if (!root) {
            engine::Log::Error("DriftUIBinding: the screen layout '{0}' could not be loaded", name);
            continue;
        }
        // Known by the layout's own root name (not the copy's), which input scripts use.
        const std::string& copied = root->name();
        constexpr std::string_view kClone = "(Clone)";
        // The suffix has 7 characters, so "Hud(Clone)" becomes "Hud". The strict size test leaves
        // a root named just "(Clone)" alone instead of giving it an empty name.
        if (copied.size() > kClone.size() &&
            copied.compare(copied.size() - kClone.size(), kClone.size(), kClone) == 0) {
            // substr builds a separate string before SetName runs, so it does not matter if
            // `copied` refers to the very name being replaced.
            root->SetName(copied.substr(0, copied.size() - kClone.size()));
        }
        auto* binding = root->GetComponent<com::kestrune::ui::UIRootBinding>();
        // A layout without the binding is still kept in `screenRoots_`; it just gets no
        // controller.
        if (!binding) {
            engine::Log::Error("DriftUIBinding: the screen layout '{0}' has no UIRootBinding",
                               name);
        } else {
            // Bound in the root's Start, which comes after this.
            binding->_controller = this;
        }
        screenRoots_.emplace_back(root);
    }
}

// Answers false before Awake has made the context, so it can be asked early.
bool DriftUIBinding::LoadingScreenVisible() const {
    return _loadingScreenContext && _loadingScreenContext->_LoadingScreenVisible.GetValue();
}

// Exit needs both states to choose between an animation and a plain hide. The field is updated
// before Enter, so code that Enter calls already sees the new state. Moving to the same state is
// not filtered out and runs both steps.
void DriftUIBinding::SetCurrentMenuState(MenuState next) {
    engine::Log::Info("moving from {0} to {1}", StateName(_currentMenuState), StateName(next));
    Exit(_currentMenuState, next);
    _currentMenuState = next;
    Enter(next);
}

// Any difference between the two levels counts, not only a higher progression level. Without a
// game or a score system the answer is false.
bool DriftUIBinding::NewLevelAvailable() const {
    const Game* game = _game.Get();
    const ScoreProgressionSystem* score = game ? game->GetScoreProgressionSystem() : nullptr;
    return game && score && game->HighestLevelVisited() != score->CurrentProgressionLevel();
}

bool DriftUIBinding::NewCarAvailable() const {
    // Cars are won with the car progression, which is still to come: none is ever waiting.
    return false;
}

// Undoes what the old state showed. Leaving the main menu for anything but a run does nothing
// here, which lets the first MainMenu to MainMenu move after loading pass quietly.
void DriftUIBinding::Exit(MenuState old_state, MenuState next) {
    switch (old_state) {
        case MenuState::MainMenu:
            if (next == MenuState::InGame)
                _mainMenu->OnExitAnimation();
            break;
        case MenuState::InGame:
            // Enter hides the total score for a run, and this brings it back when the run is left.
            _gameContext->_ShowTotalScore.Value(true);
            _gameContext->_VisibleLevelBeat.Value(false);
            break;
        case MenuState::DeathScreen:
            // Going straight into a new run plays the exit animation; any other move hides the
            // death screen at once.
            if (next == MenuState::InGame) {
                _deathScreenContext->OnAnimationExit();
            } else {
                _deathScreenContext->_DeathScreenVisibleBinding.Value(false);
                if (next == MenuState::DeathScreen)
                    engine::Log::Error("moving from death screen to death screen! ");
            }
            // Hidden only for a moment when another screen follows: Enter turns it on again for
            // MainMenu, InGame and DeathScreen.
            _gameContext->_GameVisibleBinding.Value(false);
            if (AudioManager* audio = AudioManager::Instance())
                audio->UIClick();
            break;
        case MenuState::None:
            break;
    }
}

// The game and the score system may both be missing; the screens are still shown then, with level
// index 0 and a coin multiplier of 1, but no run starts.
void DriftUIBinding::Enter(MenuState state) {
    Game* game = _game.Get();
    ScoreProgressionSystem* score = game ? game->GetScoreProgressionSystem() : nullptr;
    switch (state) {
        case MenuState::MainMenu: {
            _mainMenu->_MainMenuVisibleBinding.Value(true);
            const int level = game ? game->CurrentLevelID() : 0;
            const SceneLoader* loader = game ? game->GetSceneLoader() : nullptr;
            const LevelConfig* levels = loader ? loader->GetLevelConfig() : nullptr;
            // The level index comes from the save store; a list that does not have it shows no
            // name rather than reading past its end.
            if (levels && level >= 0 && level < levels->MaxLevels())
                _mainMenu->_CurrentLevelName.Value(levels->LevelDefinitions()[level].levelName);
            else
                _mainMenu->_CurrentLevelName.Value(std::string());
            char buffer[16];
            // Players see levels counted from 1, so index 6 shows "7". Adding 1LL does the sum in
            // a wider type, so the largest int cannot overflow. to_chars writes no terminator,
            // hence the string is built from the buffer up to `r.ptr`.
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, level + 1LL);
            _mainMenu->_CurrentLevelNumber.Value(std::string(buffer, r.ptr));
            _mainMenu->_NewLevelAvailableBinding.Value(NewLevelAvailable());
            _mainMenu->_NewCarAvailableBinding.Value(NewCarAvailable());
            _mainMenu->Reset();
            _gameContext->_GameVisibleBinding.Value(true);
            _gameContext->_ShowPercentage.Value(true);
            break;
        }
        case MenuState::InGame:
            _gameContext->_ShowTotalScore.Value(false);
            _gameContext->_GameVisibleBinding.Value(true);
            _gameContext->_ShowPercentage.Value(false);
            // A tutorial still running (a run that ended within it) has started its run already;
            // a second one would start the next run twice.
            if (engine::SaveStore().GetInt(Game::First_Time_Playing, 1) == 1 && game &&
                !_gameContext->TutorialRunning()) {
                game->StartRoutine(_gameContext->ShowTutorialAnimation());
                break;
            }
            if (game)
                game->PlayGame();
            StartRoutine(TurnOffGift());
            break;
        case MenuState::DeathScreen:
            _deathScreenContext->_DeathScreenVisibleBinding.Value(true);
            // Taken once on entry, so the screen keeps the multiplier that applied when it opened.
            _deathScreenContext->coinMultiplierOnEnterScreen =
                score ? score->CurrentCoinMultiplier() : 1;
            _deathScreenContext->_NewLevelAvailableBinding.Value(NewLevelAvailable());
            _deathScreenContext->_NewCarAvailableBinding.Value(NewCarAvailable());
            _deathScreenContext->Refresh();
            _deathScreenContext->OnAnimationStart();
            _gameContext->_GameVisibleBinding.Value(true);
            break;
        case MenuState::None:
            break;
    }
}

// Hides the gift five seconds after a run starts. The reference is resolved after the waiting, as
// the object may be gone by then; its scale is also set to zero, so whoever shows it again must
// restore both.
engine::Routine DriftUIBinding::TurnOffGift() {
    for (int i = 0; i < 5; ++i)
        co_await engine::waits::kOneSecond;
    if (engine::GameObject* gift = _gift.Get()) {
        gift->SetActive(false);
        gift->transform().SetLocalScale(engine::Vec3(0.0f));
    }
}

// When loading ends, the main menu is entered and the OnLoadComplete listeners run while the
// loading screen still covers them; it is hidden last. Passing true only shows it and leaves the
// state alone.
void DriftUIBinding::ToggleLoadingScreen(bool toggle) {
    if (!toggle) {
        SetCurrentMenuState(MenuState::MainMenu);
        OnLoadComplete.Invoke();
    }
    _loadingScreenContext->_LoadingScreenVisible.Value(toggle);
}

// The state does not change, so BackButtonPressed can show the game view again from the main menu
// or the death screen.
void DriftUIBinding::SettingsPressed() {
    // The settings screen shows itself here when it arrives.
    _gameContext->_GameVisibleBinding.Value(false);
    if (AudioManager* audio = AudioManager::Instance())
        audio->UIClick();
}

// Hides parts of the screen it was opened from but keeps the menu state, which BackButtonPressed
// reads to decide what to show again. In other states only the event and the click remain.
void DriftUIBinding::LevelSelectPressed() {
    // Level selection resets its list and animates in here when it arrives.
    if (_currentMenuState == MenuState::DeathScreen) {
        _deathScreenContext->_DeathScreenVisibleBinding.Value(false);
    } else if (_currentMenuState == MenuState::MainMenu) {
        _mainMenu->_ButtonsVisibleBinding.Value(false);
        _mainMenu->_SettingsButtonVisibleBinding.Value(false);
    }
    AnalyticsSystem::LogEvent("LEVEL_SELECT_SCREEN");
    if (AudioManager* audio = AudioManager::Instance())
        audio->UIClick();
}

// Sets the flag in whatever state it is pressed, while only the main menu has anything to hide.
void DriftUIBinding::GaragePressed() {
    _garageOpen = true;
    // The car turns to the garage view and the garage animates in here when they arrive.
    if (_currentMenuState == MenuState::MainMenu) {
        _mainMenu->_SettingsButtonVisibleBinding.Value(false);
        _loadingScreenContext->_LoadingScreenVisible.Value(false);
    }
    AnalyticsSystem::LogEvent("GARAGE_SELECT_SCREEN");
    if (AudioManager* audio = AudioManager::Instance())
        audio->UIClick();
}

// Restores by the menu state, which the settings, level and garage buttons leave unchanged. The
// new-car mark is worked out again because it may have changed meanwhile. In InGame or None just
// the garage flag is cleared and the click played.
void DriftUIBinding::BackButtonPressed() {
    if (_garageOpen) {
        // The car turns back from the garage view here when the garage arrives.
        _garageOpen = false;
    }
    if (_currentMenuState == MenuState::DeathScreen) {
        _deathScreenContext->_DeathScreenVisibleBinding.Value(true);
        _deathScreenContext->_SettingsButtonVisible.Value(true);
        _gameContext->_GameVisibleBinding.Value(true);
        _deathScreenContext->_NewCarAvailableBinding.Value(NewCarAvailable());
    } else if (_currentMenuState == MenuState::MainMenu) {
        _mainMenu->Reset();
        _mainMenu->_NewCarAvailableBinding.Value(NewCarAvailable());
        _gameContext->_GameVisibleBinding.Value(true);
        _mainMenu->_MainMenuVisibleBinding.Value(true);
    }
    if (AudioManager* audio = AudioManager::Instance())
        audio->UIClick();
}
