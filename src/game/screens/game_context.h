#pragma once

// The in-game HUD's context: the run's score and coins, the level's score and target, the
// two-layer progress bar, the level-finished banner and the first-run tutorial overlay. The
// score system, the menu state machine and the main menu push values into it; it holds no game
// logic of its own. Its timed routines run on the game controller.

#include <cstdint>

#include "game/progression/score_screens.h"
#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "platform/core/routine.h"
#include "platform/reflect/reflect.h"

class DriftUIBinding;
class ScoreProgressionSystem;

class GameContext : public com::kestrune::ui::ContextBase<GameContext>, public IScoreHud {
public:
    explicit GameContext(DriftUIBinding* driftUIBinding);

    template <class T>
    using Setter = com::kestrune::ui::ContextSetter<T>;
    template <class T>
    using SetterGetter = com::kestrune::ui::ContextSetterGetter<T>;

    Setter<bool> _ShowTotalScore;
    SetterGetter<int> _CurrentCoin;
    SetterGetter<int> _CoinMultiplier;
    SetterGetter<int> _TotalCoin;
    SetterGetter<int> _CurrentScore;
    Setter<float> _CurrentScoreMultiplier;
    SetterGetter<int> _TotalScore;
    SetterGetter<int> _TotalScoreNeeded;
    Setter<bool> _VisibleLevelBeat;
    SetterGetter<float> _ProgressFill;
    Setter<bool> _GameVisibleBinding;
    SetterGetter<float> _CurrentProgressFill;
    Setter<bool> _ShowPercentage;
    // Animation triggers: the value is the index of the clip to play.
    Setter<int> _ProgressBarAnimation;
    Setter<int> _CrownCollectedAnimation;
    Setter<int> _GroupFadeAnimation;
    Setter<int> _TutorialFadeAnimation;
    Setter<int> _TutorialTextFadeAnimation;

    void Init(const ScoreProgressionSystem& s);
    void Refresh() override;
    void RefreshCoin(const ScoreProgressionSystem& s) override;
    void RefreshScore(int currentBaseScore, int currentScore, float progressFill,
                      float currentProgressFill) override;
    // Starts the level-finished banner on the game controller.
    void ShowLevelFinished() override;
    // The first-run tutorial; the menu state machine starts it on the game controller. It
    // starts the run itself part-way through.
    engine::Routine ShowTutorialAnimation();

    void SetTotalScoreNeeded(int score) override { _TotalScoreNeeded.Value(score); }
    void SetVisibleLevelBeat(bool visible) override { _VisibleLevelBeat.Value(visible); }
    void CrownCollectedAnimation() override { _CrownCollectedAnimation.Value(0); }

    // How many times the tutorial began and finished, and how many banners were shown.
    std::int64_t TutorialsShown() const { return tutorials_shown_; }
    std::int64_t TutorialsFinished() const { return tutorials_finished_; }
    std::int64_t LevelFinishedShown() const { return level_finished_shown_; }
    bool TutorialRunning() const { return tutorials_shown_ > tutorials_finished_; }

    static void Reflect(engine::TypeBuilder<GameContext>& t);

private:
    engine::Routine LevelFinishedRoutine();

    DriftUIBinding* driftUIBinding_;
    std::int64_t tutorials_shown_ = 0;
    std::int64_t tutorials_finished_ = 0;
    std::int64_t level_finished_shown_ = 0;
};
