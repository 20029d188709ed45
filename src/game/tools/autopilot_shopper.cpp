/*
 * Notes each newly ended run once the car is out of play and makes a single purchase attempt for
 * it.
 */
#include "game/tools/autopilot_shopper.h"

#include "game/progression/score_progression_system.h"

bool BuyCheaperUpgrade(ScoreProgressionSystem& score) {
    const bool coin = score.CanUpgradeCoinMultiplier();
    const bool points = score.CanUpgradeScoreMultiplier();
    // With both affordable at equal prices, the score multiplier is bought.
    if (coin && (!points || score.CoinUpgradePrice() < score.ScoreUpgradePrice())) {
        score.UpgradeCoinMultiplier(false);
        return true;
    }
    if (points) {
        score.UpgradeScoreMultiplier(false);
        return true;
    }
    return false;
}

void AutopilotShopper::Shop(ScoreProgressionSystem& score) {
    if (score.RunActive() || score.RunsEnded() == runsSeen_)
        return;
    // Stored before buying, so a failed attempt isn't repeated next frame.
    runsSeen_ = score.RunsEnded();
    if (BuyCheaperUpgrade(score))
        ++bought_;
}
