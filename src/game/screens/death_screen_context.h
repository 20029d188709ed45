#pragma once

// The results screen's context: counts up the coins and the score of the run, shows the current
// and next multipliers with the price of the next level of each, sells those levels for coins,
// and offers the next run, level selection, the garage and the settings. Its timed routines run
// on the game controller.

#include <cstdint>
#include <string>

#include "game/progression/score_screens.h"
#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "platform/core/routine.h"
#include "platform/reflect/reflect.h"

class DriftUIBinding;

// The methods the results screen's buttons call.
class IDeathScreenContext {
public:
    virtual ~IDeathScreenContext() = default;
    virtual void UpgradeCoin() = 0;
    virtual void UpgradeScore() = 0;
    virtual void LevelSelectPressed() = 0;
    virtual void StartButtonPressed() = 0;
    virtual void GarageButtonPressed() = 0;
    virtual void SettingsButtonPressed() = 0;
};

class DeathScreenContext : public com::kestrune::ui::ContextBase<DeathScreenContext>,
                           public IDeathScreenContext,
                           public IScoreResults {
public:
    explicit DeathScreenContext(DriftUIBinding* driftUIBinding);

    template <class T>
    using Setter = com::kestrune::ui::ContextSetter<T>;
    template <class T>
    using SetterGetter = com::kestrune::ui::ContextSetterGetter<T>;

    Setter<bool> _DeathScreenVisibleBinding;
    SetterGetter<std::string> _ScoreEarned;
    SetterGetter<int> _CurrentCoin;
    SetterGetter<int> _CoinMultiplier;
    SetterGetter<int> _CoinMultiplierNext;
    Setter<float> _NextScoreMultiplier;
    Setter<bool> _NewLevelAvailableBinding;
    Setter<bool> _NewCarAvailableBinding;
    Setter<int> _ScoreGroupFadeAnimation;
    Setter<int> _UpgradeFadeGroupAnimation;
    Setter<int> _ButtonsFadeGroupAnimation;
    Setter<bool> _SettingsButtonVisible;
    Setter<float> _CurrentScoreMultiplier;
    SetterGetter<std::string> _ScoreUpgradePrice;
    SetterGetter<std::string> _CoinUpgradePrice;
    Setter<int> _BackgroundFadeAnimation;
    SetterGetter<float> _CrownButtonAvailable;
    SetterGetter<float> _ScoreButtonAvailable;
    Setter<int> _CrownMultiplierUpgradeAnimation;
    Setter<int> _ScoreMultiplierUpgradeAnimation;

    // The coin multiplier in force when the screen was entered (set by the menu state machine),
    // and the whole run's score (set by the score system at the run's end).
    int coinMultiplierOnEnterScreen = 1;
    float scoreEarnedThisRound = 0;

    // Buttons.
    void UpgradeCoin() override;
    void UpgradeScore() override;
    void LevelSelectPressed() override;
    void StartButtonPressed() override;
    void GarageButtonPressed() override;
    void SettingsButtonPressed() override;

    void Refresh() override;
    void UpdatePurchaseButtons();
    void OnAnimationStart();
    void OnAnimationExit();

    void CrownMultiplierUpgradeAnimation() override { _CrownMultiplierUpgradeAnimation.Value(0); }
    void ScoreMultiplierUpgradeAnimation() override { _ScoreMultiplierUpgradeAnimation.Value(0); }
    void SetScoreEarnedThisRun(float score) override { scoreEarnedThisRound = score; }

    // The routines, public so they can be run on their own.
    engine::Routine EnterRoutine();
    engine::Routine ExitRoutine();
    engine::Routine CoinCountRoutine();
    engine::Routine ScoreCountRoutine();

    // Where the counts are, for the run report and tests.
    std::int64_t CountedCoins() const { return counted_coins_; }
    std::int64_t CountedScore() const { return counted_score_; }
    bool Counting() const { return counting_; }

    static void Reflect(engine::TypeBuilder<DeathScreenContext>& t);

private:
    bool Transitioning() const;
    bool GarageOpen() const;

    DriftUIBinding* driftUIBinding_;
    std::int64_t counted_coins_ = 0;
    std::int64_t counted_score_ = 0;
    bool counting_ = false;
    std::string digits_;
};
