#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/road/road_manager.h"
#include "game/ui/ui_binding.h"
#include "game/vehicle/car_services.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"
#include "platform/core/routine.h"

class Game;
class Car;
class CarController;
class GameContext;
class MainMenu;
class DeathScreenContext;
class LoadingScreenContext;

// The top of the user interface: creates the screens' contexts, holds the menu state (main menu,
// in game, results) with each state's enter and exit actions, and offers what the screens'
// buttons ask for (settings, level selection, the garage, back, the loading screen). It is the
// controller of the UI roots: the screens' layouts (`_layouts`, loaded under this object when it
// is created) bind by name to the contexts it exposes.
//
// Level selection, the garage, settings, popups, the debug panel and the garage's gift are
// screens of their own still to come; the actions that reach them do their part here and leave
// the rest to those screens (their buttons are disabled in the layouts until then).
class DriftUIBinding : public com::kestrune::ui::UIBinding,
                       public LoadingScreenControl,
                       public CameraMenuState {
public:
    enum class MenuState { None = 0, MainMenu = 1, InGame = 2, DeathScreen = 3 };

    DriftUIBinding();
    DriftUIBinding(const DriftUIBinding& other);
    ~DriftUIBinding() override;

    static DriftUIBinding* Instance() { return instance_.Get(); }

    MenuState CurrentMenuState() const { return _currentMenuState; }
    // Runs the transition, also when the state does not change.
    void SetCurrentMenuState(MenuState next);

    bool LoadingScreenVisible() const override;
    void ToggleLoadingScreen(bool toggle) override;
    bool GarageOpen() const override { return _garageOpen; }
    bool IsOpeningGift() const override { return _isOpeningGift; }
    void SetIsOpeningGift(bool opening) { _isOpeningGift = opening; }
    bool AnimationIsTransitioning() const { return _animationIsTransitioning; }
    void SetAnimationIsTransitioning(bool on) { _animationIsTransitioning = on; }

    void SettingsPressed();
    void LevelSelectPressed();
    void GaragePressed();
    void BackButtonPressed();
    void OnGameEnded() { SetCurrentMenuState(MenuState::DeathScreen); }
    // The gift's wait: five seconds after a run starts the garage's gift object goes away.
    engine::Routine TurnOffGift();

    // Raised when a level has finished loading.
    engine::Event OnLoadComplete;

    // The screens' contexts (sub-contexts of the binding map, by these names).
    MainMenu* GetMainMenu() const { return _mainMenu.get(); }
    GameContext* GetGameContext() const { return _gameContext.get(); }
    DeathScreenContext* GetDeathScreenContext() const { return _deathScreenContext.get(); }
    LoadingScreenContext* GetLoadingScreenContext() const { return _loadingScreenContext.get(); }
    Game* GetGame() const;
    Car* GetCar() const;
    CarController* GetCarController() const;
    // The layouts' roots loaded under this object.
    const std::vector<engine::Handle<engine::GameObject>>& ScreenRoots() const {
        return screenRoots_;
    }

    // Authored.
    engine::Handle<Game> _game;
    // The garage's gift object (the garage screen authors it).
    engine::Handle<engine::GameObject> _gift;
    // UI layouts under assets/ (each a canvas with a UIRootBinding), loaded when this is created.
    std::vector<std::string> _layouts;

    void Awake() override;
    void OnDestroy() override;

    static const char* StateName(MenuState state);
    static void Reflect(engine::TypeBuilder<DriftUIBinding>& t);

private:
    void Exit(MenuState old_state, MenuState next);
    void Enter(MenuState state);
    void LoadLayouts();
    bool NewLevelAvailable() const;
    bool NewCarAvailable() const;

    static inline engine::InstanceSlot<DriftUIBinding> instance_;
    MenuState _currentMenuState = MenuState::MainMenu;
    bool _garageOpen = false;
    bool _animationIsTransitioning = false;
    bool _isOpeningGift = false;
    engine::Handle<CarController> _carController;
    engine::Handle<Car> _car;
    std::unique_ptr<GameContext> _gameContext;
    std::unique_ptr<MainMenu> _mainMenu;
    std::unique_ptr<DeathScreenContext> _deathScreenContext;
    std::unique_ptr<LoadingScreenContext> _loadingScreenContext;
    std::vector<engine::Handle<engine::GameObject>> screenRoots_;
};

void Reflect(engine::TypeBuilder<DriftUIBinding::MenuState>& t);
