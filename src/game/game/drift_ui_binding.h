#pragma once

#include "game/road/road_manager.h"
#include "game/vehicle/car_services.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"

class Game;

// The menu state machine. First form: it holds the menu state with its transitions, hides the
// loading screen when the road is ready, starts a run on a tap (or the space key) from the main
// menu or the results, and shows the results after a death. The screens and their contexts
// arrive with the UI issues and hang off these same states.
class DriftUIBinding : public engine::Component,
                       public LoadingScreenControl,
                       public CameraMenuState {
public:
    enum class MenuState { None = 0, MainMenu = 1, InGame = 2, DeathScreen = 3 };

    static DriftUIBinding* Instance() { return instance_.Get(); }

    MenuState CurrentMenuState() const { return _currentMenuState; }
    // Runs the transition, also when the state does not change.
    void SetCurrentMenuState(MenuState next);

    bool LoadingScreenVisible() const override { return loading_screen_visible_; }
    void ToggleLoadingScreen(bool toggle) override;
    bool GarageOpen() const override { return _garageOpen; }
    bool IsOpeningGift() const override { return _isOpeningGift; }
    void OnGameEnded() { SetCurrentMenuState(MenuState::DeathScreen); }

    // Raised when a level has finished loading.
    engine::Event OnLoadComplete;

    engine::Handle<Game> _game;

    void Awake() override;
    void Update() override;

    static const char* StateName(MenuState state);
    static void Reflect(engine::TypeBuilder<DriftUIBinding>& t);

private:
    void Exit(MenuState old_state, MenuState next);
    void Enter(MenuState state);

    static inline engine::InstanceSlot<DriftUIBinding> instance_;
    MenuState _currentMenuState = MenuState::MainMenu;
    bool loading_screen_visible_ = true;
    bool _garageOpen = false;
    bool _isOpeningGift = false;
};

void Reflect(engine::TypeBuilder<DriftUIBinding::MenuState>& t);
