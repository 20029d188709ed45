#pragma once

class ScoreProgressionSystem;

// What the score system tells the screens. The screens install themselves on the system; a
// screen that is not there is simply not told.

// The in-game HUD.
class IScoreHud {
public:
    virtual ~IScoreHud() = default;
    virtual void RefreshScore(int currentBaseScore, int currentScore, float progressFill,
                              float currentProgressFill) = 0;
    virtual void RefreshCoin(const ScoreProgressionSystem& score) = 0;
    virtual void Refresh() = 0;
    virtual void ShowLevelFinished() = 0;
    virtual void SetTotalScoreNeeded(int score) = 0;
    virtual void SetVisibleLevelBeat(bool visible) = 0;
    virtual void CrownCollectedAnimation() = 0;
};

// The results screen shown after a run.
class IScoreResults {
public:
    virtual ~IScoreResults() = default;
    virtual void Refresh() = 0;
    virtual void CrownMultiplierUpgradeAnimation() = 0;
    virtual void ScoreMultiplierUpgradeAnimation() = 0;
    virtual void SetScoreEarnedThisRun(float score) = 0;
};

// The main menu.
class IScoreMainMenu {
public:
    virtual ~IScoreMainMenu() = default;
    virtual void Refresh() = 0;
};
