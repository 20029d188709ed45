#pragma once

// The main menu's context: the heading, the current level's name, number and progress, the
// coin balance and score multiplier, and the start, level-select, garage and settings buttons.
// Its timed routines run on the game controller.

#include <cstdint>
#include <string>

#include "game/progression/score_screens.h"
#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "platform/reflect/reflect.h"

class DriftUIBinding;

// The methods the main menu's buttons call.
class IMainMenu {
public:
    virtual ~IMainMenu() = default;
    virtual void SettingsPressed() = 0;
    virtual void LevelSelectPressed() = 0;
    virtual void StartButtonPressed() = 0;
    virtual void GarageButtonPressed() = 0;
};

class MainMenu : public com::kestrune::ui::ContextBase<MainMenu>,
                 public IMainMenu,
                 public IScoreMainMenu {
public:
    static constexpr const char* HeadingAnimation = "HeadingAnimation";
    static constexpr const char* HeadingLeavingAnimation = "HeadingLeavingAnim";

    explicit MainMenu(DriftUIBinding* driftUIBinding);
    ~MainMenu() override;
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    template <class T>
    using Setter = com::kestrune::ui::ContextSetter<T>;
    template <class T>
    using SetterGetter = com::kestrune::ui::ContextSetterGetter<T>;

    Setter<bool> _MainMenuVisibleBinding;
    Setter<bool> _MenuHeadingVisibleBinding;
    Setter<bool> _SettingsButtonVisibleBinding;
    Setter<bool> _ButtonsVisibleBinding;
    SetterGetter<std::string> _LevelPercentage;
    Setter<bool> _ProgressBarVisibleBinding;
    SetterGetter<std::string> _CurrentLevelName;
    SetterGetter<std::string> _CurrentLevelNumber;
    SetterGetter<int> _CurrentScoreMultiplier;
    SetterGetter<float> _LevelProgressFill;
    SetterGetter<int> _CurrentCoin;
    Setter<bool> _NewLevelAvailableBinding;
    Setter<bool> _NewCarAvailableBinding;
    Setter<int> _HeadingAnimationIndex;
    Setter<int> _GarageButtonAnimation;
    Setter<int> _StartButtonAnimation;
    Setter<int> _LevelButtonAnimation;
    Setter<int> _LevelInfoFade;

    // Buttons.
    void SettingsPressed() override;
    void LevelSelectPressed() override;
    void StartButtonPressed() override;
    void GarageButtonPressed() override;

    void Reset();
    void Refresh() override;
    // Starts the menu's entrance and the intro music once a level has loaded.
    void OnLoadComplete();
    // Starts the exit towards a run.
    void OnExitAnimation();
    // The buttons coming in or leaving one after another (only start until the first tutorial
    // is done).
    engine::Routine AnimateButtons(bool enter);

    engine::Routine StartRoutine();
    engine::Routine ExitRoutine();

    static void Reflect(engine::TypeBuilder<MainMenu>& t);

private:
    bool Transitioning() const;

    DriftUIBinding* driftUIBinding_;
    engine::Event::ListenerId loadListener_ = 0;
    std::string digits_;
};
