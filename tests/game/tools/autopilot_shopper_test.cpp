#include "game/tools/autopilot_shopper.h"

#include <gtest/gtest.h>

#include "game/progression/progression_fixture.h"

namespace {

using Shopping = progression_testing::ProgressionFixture;

TEST_F(Shopping, BuysTheCheaperAffordableLevel) {
    struct Case {
        int coins, scoreLevel, coinLevel;
        int expectScoreLevel, expectCoinLevel, expectCoins;
    };
    const Case cases[] = {
        {99, 0, 0, 0, 0, 99},        // neither: coin 100, score 150
        {120, 0, 0, 0, 1, 20},       // coin is cheaper and affordable
        {1000, 0, 1, 1, 1, 850},     // score 150 now beats coin 300
        {200, 7, 0, 7, 1, 100},      // score at its last level: only coin
        {500, 1, 7, 2, 7, 100},      // coin at its last level: score for 400
        {50000, 7, 7, 7, 7, 50000},  // both at the top
    };
    for (const Case& c : cases) {
        engine::SaveStore().DeleteAll();
        engine::SaveStore().SetInt("CK", c.coins);
        engine::SaveStore().SetInt("SMK", c.scoreLevel);
        engine::SaveStore().SetInt("CMK", c.coinLevel);
        ScoreProgressionSystem& score = Make();
        BuyCheaperUpgrade(score);
        EXPECT_EQ(score.CurrentScoreMultiplierLevel(), c.expectScoreLevel) << c.coins;
        EXPECT_EQ(score.CurrentCoinMultiplierLevel(), c.expectCoinLevel) << c.coins;
        EXPECT_EQ(score.CurrentCoin(), c.expectCoins) << c.coins;
        engine.DestroyImmediate(score.gameObject());
        engine.DestroyImmediate(car->gameObject());
    }
}

TEST_F(Shopping, ShopsOncePerFinishedRunAndNeverDuringOne) {
    engine::SaveStore().SetInt("CK", 100000);
    Make();
    AutopilotShopper shopper;
    shopper.Shop(*score);  // no run has ended yet
    EXPECT_EQ(shopper.Bought(), 0);
    score->OnGameStart();
    score->OnGameEnd();
    shopper.Shop(*score);
    shopper.Shop(*score);
    EXPECT_EQ(shopper.Bought(), 1);
    score->OnGameStart();
    score->OnGameEnd();
    score->OnGameStart();
    shopper.Shop(*score);  // the next run already started
    EXPECT_EQ(shopper.Bought(), 1);
    score->OnGameEnd();
    shopper.Shop(*score);
    EXPECT_EQ(shopper.Bought(), 2);
    EXPECT_EQ(score->Purchases(), 2);
}

}  // namespace
