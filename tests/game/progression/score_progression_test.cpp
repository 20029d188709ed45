/*
 * Checks the score economy from its price tables up to the save file. The first tests work on a
 * bare config; the rest build a system with Make, then start a run, drive, collect and end it, and
 * compare the system's counters with what the recorders, the store and the analytics back ends
 * received. Saved values are put in the store before Make, since that is when the system loads
 * them. SavePoints swaps in a store backed by a file to see which actions reach the disk.
 */
#include "game/progression/score_progression_system.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "game/audio/audio_manager.h"
#include "game/progression/saturating.h"
#include "platform/store/key_value_store.h"
#include "progression_fixture.h"
#include "support/log_capture.h"

namespace {

using progression_testing::ProgressionFixture;
using progression_testing::ShippedEconomy;
using Progression = ProgressionFixture;
using engine::LogLevel;

// The order matters: the lists of stored and expected values further down are matched to these
// keys by index.
const char* const kKeys[] = {"CK", "SMK", "CMK", "LPK", "HSK", "CSK", "RPK", "TECK", "TASK"};

TEST(MultiplierLevels, PricesAndMultipliersNeverReadOutsideTheirLists) {
    const auto economy = ShippedEconomy();
    const auto& coin = economy->coinMultiplierLevels;
    const auto& score = economy->scoreMultiplierLevels;
    struct Case {
        int level;
        int coinPrice;  // of the next coin level
        int coinMultiplier;
        float scoreMultiplier;
    };
    // Buying level k costs the price stored on entry k; level 0's price is never charged.
    const Case cases[] = {
        {-7, 0, 1, 1},  // a level below 0 reads entry 0 and its successor's price clamps too
        {-1, 0, 1, 1},    {0, 100, 1, 1},      {3, 1500, 4, 2.5f},
        {6, 10000, 8, 5}, {7, INT_MAX, 10, 6}, {40, INT_MAX, 10, 6},
    };
    // Level 3 shows the two different lookups: its multipliers come from entry 3 (4 and 2.5), its
    // price from entry 4 (1,500). From level 7 on there is no next entry, and the price INT_MAX
    // says so.
    for (const Case& c : cases) {
        EXPECT_EQ(coin.GetNextLevelPrice(c.level), c.coinPrice) << c.level;
        EXPECT_EQ(coin.GetCoinMultiplier(c.level), c.coinMultiplier) << c.level;
        EXPECT_FLOAT_EQ(score.GetScoreMultiplier(c.level), c.scoreMultiplier) << c.level;
        EXPECT_EQ(coin.IsMaxLevel(c.level), c.level >= 7) << c.level;
    }
    // An empty list yields a price that counts as unreachable and a multiplier of 1, so coins are
    // still credited at face value.
    CoinMultiplierLevels empty;
    EXPECT_EQ(empty.GetNextLevelPrice(0), INT_MAX);
    EXPECT_EQ(empty.GetCoinMultiplier(3), 1);
    // Levels past the end of the targets all need the last one.
    EXPECT_EQ(economy->GetScoreNeeded(-2), 2500);
    EXPECT_EQ(economy->GetScoreNeeded(7), 32000);
    EXPECT_EQ(economy->GetScoreNeeded(100), 32000);
}

TEST(EconomyCheck, RefusesWhatWouldDivideByZeroOrChargeBackwardsNamingTheEntry) {
    struct Case {
        const char* fault;
        void (*spoil)(ScoreProgressionSystemConfig&);
        const char* message;
    };
    // Each case breaks one thing in an otherwise valid economy, and the message has to name the
    // exact entry by its index.
    const Case cases[] = {
        {"zero target", [](ScoreProgressionSystemConfig& c) { c._levelProgress[3] = 0; },
         "tuning/econ: _levelProgress.3 is 0; a level target must be above 0"},
        {"negative target", [](ScoreProgressionSystemConfig& c) { c._levelProgress[0] = -5; },
         "tuning/econ: _levelProgress.0 is -5; a level target must be above 0"},
        {"no targets", [](ScoreProgressionSystemConfig& c) { c._levelProgress.clear(); },
         "tuning/econ: _levelProgress has no level; it needs at least one"},
        {"no coin levels",
         [](ScoreProgressionSystemConfig& c) { c.coinMultiplierLevels._levels.clear(); },
         "tuning/econ: coinMultiplierLevels has no level; it needs at least one"},
        {"negative price",
         [](ScoreProgressionSystemConfig& c) { c.scoreMultiplierLevels._levels[2].price = -1; },
         "tuning/econ: scoreMultiplierLevels.2.price is -1; a price cannot be negative"},
        {"zero score multiplier",
         [](ScoreProgressionSystemConfig& c) {
             c.scoreMultiplierLevels._levels[5].scoreMultiplier = 0;
         },
         "tuning/econ: scoreMultiplierLevels.5 has multiplier 0; a multiplier must be above 0"},
        {"negative coin multiplier",
         [](ScoreProgressionSystemConfig& c) {
             c.coinMultiplierLevels._levels[1].coinMultiplier = -2;
         },
         "tuning/econ: coinMultiplierLevels.1 has multiplier -2; a multiplier must be above 0"},
    };
    // The untouched economy has to pass, or the refusals below would prove nothing about the
    // spoiled entry.
    EXPECT_TRUE(ShippedEconomy()->Validate("tuning/econ"));
    for (const Case& c : cases) {
        auto config = ShippedEconomy();
        c.spoil(*config);
        // A new capture for each case, so a message logged for an earlier one cannot satisfy the
        // check.
        testing_support::LogCapture log;
        EXPECT_FALSE(config->Validate("tuning/econ")) << c.fault;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.fault;
    }
}

TEST_F(Progression, ARefusedEconomyPlaysOnTheFallbackWithoutReadingIt) {
    auto config = ShippedEconomy();
    config->_levelProgress[0] = 0;
    testing_support::LogCapture log;
    Make(config);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "ScoreProgressionSystem: config tuning/test_economy refused; "
                             "playing with one multiplier level and no level target"));
    // The fallback has a multiplier of 1, so 100 units give 100 points.
    Drive(100);
    EXPECT_EQ(score->CurrentScore(), 100);
    EXPECT_EQ(score->CurrentProgressionLevel(), 0);  // a target of 0 would have beaten it at once
    EXPECT_EQ(score->ScoreUpgradePrice(), INT_MAX);
    EXPECT_FALSE(score->CanUpgradeCoinMultiplier());
    // The fill is a share of the level target. With no target, dividing by it would hand the
    // screens an infinity or a NaN.
    for (const auto& s : hud.scores)
        EXPECT_TRUE(std::isfinite(s.fill) && std::isfinite(s.currentFill));
}

TEST_F(Progression, ALevelBeatenMidRunIsSavedAtOnceAndTheRestCountsForTheNext) {
    Make();
    score->OnGameStart();
    Drive(2000);
    EXPECT_EQ(score->CurrentScore(), 2000);
    EXPECT_EQ(hud.levelFinished, 0);
    // The beat takes the score to 0, so the 100 points above the target are not carried into the
    // next level. Only what is driven from here on counts towards the 4,000.
    Drive(600);  // 2600 reaches the 2500 target
    EXPECT_EQ(hud.levelFinished, 1);
    EXPECT_EQ(score->CurrentProgressionLevel(), 1);
    EXPECT_EQ(score->CurrentScore(), 0);
    EXPECT_EQ(hud.totalScoreNeeded, 4000);
    EXPECT_EQ(engine::SaveStore().GetInt("LPK"), 1);  // saved on the beat, before the run ends
    // The distance restarts with the score; otherwise the next update would count the first 2,600
    // units again.
    EXPECT_FLOAT_EQ(car->DistanceMoved(), 0);
    Drive(300);
    EXPECT_EQ(score->CurrentScore(), 300);
    score->OnGameEnd();
    // The results show the whole run; the event and the lifetime score only the part after
    // the beat.
    EXPECT_FLOAT_EQ(results.scoreEarned, 2900);
    // The run is reported in two ways: 2,000 + 600 + 300 = 2,900 on the results screen, but only
    // the last 300 in the lifetime total and the event.
    EXPECT_EQ(score->TotalAccumScore(), 300);
    EXPECT_EQ(*score->PlayedRaceParameters().Find("DistanceGained"), "300");
    EXPECT_EQ(*score->PlayedRaceParameters().Find("TotalLevelsUnlocked"), "1");
    EXPECT_TRUE(score->IsLevelUnlocked(1));
    EXPECT_FALSE(score->IsLevelUnlocked(2));
}

TEST_F(Progression, ScoreUsesTheBoughtMultiplierTimesTheBaseAndCarriesOverRuns) {
    Make();
    score->_baseScoreMultiplier = 2;
    // Passing true grants the level without charging coins. With the base of 2, each unit is now
    // worth 3 points.
    score->UpgradeScoreMultiplier(true);  // x1.5
    score->OnGameStart();
    Drive(100.2f);
    EXPECT_EQ(score->CurrentScore(), 301);  // ceil(3 * 100.2)
    // The points still missing, turned back into distance: 2,199 / 3 = 733 units.
    EXPECT_FLOAT_EQ(score->DistanceToTarget(), (2500.0f - 301) / 3);
    score->OnGameEnd();
    // The fill after a run takes about a second, so 90 frames let it finish before the next run
    // begins.
    Frames(90);  // the fill
    // Starting a run does not clear the car's distance, so the test does. The old 100.2 units
    // would otherwise be scored again.
    car->SetDistanceMoved(0);
    score->OnGameStart();
    Drive(10);
    // The 301 points of the first run plus 3 * 10 from this one.
    EXPECT_EQ(score->CurrentScore(), 331);
    EXPECT_EQ(score->HighestScore(), 331);
}

TEST_F(Progression, CoinsAreCreditedAtTheMultiplierInForceThroughOneListener) {
    Make();
    // Several empty runs come first because a listener added on each start would pile up, and the
    // single crown below would then be credited more than once.
    for (int run = 0; run < 3; ++run) {
        score->OnGameStart();
        score->OnGameEnd();
    }
    score->OnGameStart();
    car->OnCollectCoin().Invoke();
    EXPECT_EQ(score->CurrentCoin(), 1);
    // 1 + 99 makes exactly the price of 100, so this also covers a purchase that leaves nothing
    // over.
    score->SetCurrentTotalCoin(score->CurrentCoin() + 99);
    score->UpgradeCoinMultiplier(false);  // level 1 costs 100: two per crown from now on
    EXPECT_EQ(score->CurrentCoin(), 0);
    car->OnCollectCoin().Invoke();
    EXPECT_EQ(score->CurrentCoin(), 2);
    // Crowns and coins are counted apart: two crowns were picked up, the first worth 1 coin and
    // the second worth 2.
    EXPECT_EQ(score->CurrentRoundCoin(), 2);       // crowns
    EXPECT_EQ(score->CurrentRoundTotalCoin(), 3);  // coins: 1 + 2
    EXPECT_EQ(hud.crownAnimations, 2);
    score->OnGameEnd();
    EXPECT_EQ(score->TotalEarnedCoin(), 3);
    EXPECT_EQ(*score->PlayedRaceParameters().Find("GrownsGrained"), "3");
}

TEST_F(Progression, BuyingChargesTheNextEntrysPriceAndStopsAtTheLastLevel) {
    auto& audio = engine::GameObject::Create("audio").AddComponent<AudioManager>();
    Make();
    score->SetCurrentTotalCoin(99);
    const auto soundsBefore = audio.SoundsRequested();
    // 99 coins against a price of 100: nothing is charged, no sound plays and no upgrade animation
    // runs.
    score->UpgradeCoinMultiplier(false);  // short by one
    EXPECT_EQ(audio.SoundsRequested(), soundsBefore);
    EXPECT_EQ(score->CurrentCoinMultiplierLevel(), 0);
    EXPECT_EQ(score->CurrentCoin(), 99);
    EXPECT_EQ(results.crownUpgrades, 0);
    EXPECT_EQ(results.refreshes, 1);  // the buttons still get refreshed
    // Enough for all seven levels, which cost 25,250 together.
    score->SetCurrentTotalCoin(INT_MAX);
    int paid = 0;
    const int prices[] = {150, 400, 900, 1800, 3500, 6500, 12000};
    for (int price : prices) {
        EXPECT_EQ(score->ScoreUpgradePrice(), price);
        score->UpgradeScoreMultiplier(false);
        paid += price;
    }
    EXPECT_EQ(score->CurrentScoreMultiplierLevel(), 7);
    EXPECT_EQ(score->CurrentCoin(), INT_MAX - paid);
    EXPECT_EQ(audio.LastSound(), "UIPurchase");
    // One sound for each purchase, and none for the attempt that failed before them.
    EXPECT_EQ(audio.SoundsRequested(), soundsBefore + 7);
    EXPECT_EQ(score->ScoreUpgradePrice(), INT_MAX);
    EXPECT_FALSE(score->CanUpgradeScoreMultiplier());
    // Trying to buy at the last level must change neither the level nor the coins, however many
    // coins are left.
    score->UpgradeScoreMultiplier(false);
    EXPECT_EQ(score->CurrentScoreMultiplierLevel(), 7);
    EXPECT_EQ(score->CurrentCoin(), INT_MAX - paid);
    EXPECT_EQ(results.scoreUpgrades, 7);
    EXPECT_EQ(score->Purchases(), 7);
    // A free grant goes past the end; every read clamps to the last level.
    score->UpgradeScoreMultiplier(true);
    // The level now stands beyond the end of the list, but the multiplier read is still the last
    // entry's 6.
    EXPECT_FLOAT_EQ(score->CurrentScoreMultiplier(), 6);
    EXPECT_EQ(score->ScoreUpgradePrice(), INT_MAX);
}

TEST_F(Progression, CountersSaturateInsteadOfWrapping) {
    // The three totals start 5 below the limit. A crown is worth 10 here, so plain int addition
    // would overflow on the first one.
    engine::SaveStore().SetInt("CK", INT_MAX - 5);
    engine::SaveStore().SetInt("TECK", INT_MAX - 5);
    engine::SaveStore().SetInt("TASK", INT_MAX - 5);
    engine::SaveStore().SetInt("CMK", 7);  // ten per crown
    Make();
    score->OnGameStart();
    car->OnCollectCoin().Invoke();
    EXPECT_EQ(score->CurrentCoin(), INT_MAX);
    ScoreProgressionSystem::AddOneThousandCoins();
    EXPECT_EQ(score->CurrentCoin(), INT_MAX);
    Drive(1000);
    score->OnGameEnd();
    EXPECT_EQ(score->TotalEarnedCoin(), INT_MAX);
    EXPECT_EQ(score->TotalAccumScore(), INT_MAX);
    // A value far beyond int has to be capped before it is converted, since casting an
    // out-of-range double to int is undefined.
    EXPECT_EQ(SaturatingCeil(1e12), INT_MAX);
    EXPECT_EQ(SaturatingAdd(INT_MAX, INT_MAX), INT_MAX);
}

TEST_F(Progression, LoadsTheNineKeysAndReadsNegativeLevelsAsZero) {
    // Same order as kKeys. The three negative values fall on SMK, CMK and LPK, the levels, which
    // would otherwise be used to index the lists.
    const int stored[] = {500, -2, -1, -9, 70, 60, 12, 900, 4000};
    for (int i = 0; i < 9; ++i)
        engine::SaveStore().SetInt(kKeys[i], stored[i]);
    testing_support::LogCapture log;
    Make();
    EXPECT_EQ(score->CurrentCoin(), 500);
    EXPECT_EQ(score->CurrentScoreMultiplierLevel(), 0);
    EXPECT_EQ(score->CurrentCoinMultiplierLevel(), 0);
    EXPECT_EQ(score->CurrentProgressionLevel(), 0);
    EXPECT_EQ(score->HighestScore(), 70);
    // The saved score of the current level is shown straight away, both as the score and as the
    // figure on display, before any run has started.
    EXPECT_EQ(score->CurrentScore(), 60);
    EXPECT_EQ(score->CurrentRoundScore(), 60);
    EXPECT_EQ(score->RacesPlayed(), 12);
    EXPECT_EQ(score->TotalEarnedCoin(), 900);
    EXPECT_EQ(score->TotalAccumScore(), 4000);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Saved SMK is -2, below 0; reading it as 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Saved CMK is -1, below 0; reading it as 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Saved LPK is -9, below 0; reading it as 0"));
    // With the stored -1 read as level 0, the next coin level costs 100.
    EXPECT_EQ(score->CoinUpgradePrice(), 100);
}

// The save points, seen through a second store opened on the same file after each: what is
// there was flushed.
class SavePoints : public ProgressionFixture {
protected:
    // The base SetUp runs first and clears the store in use until then; the file store is
    // installed after it and starts empty. The process id in the name keeps test processes running
    // side by side off each other's file.
    void SetUp() override {
        ProgressionFixture::SetUp();
        path_ = (std::filesystem::temp_directory_path() /
                 ("score_save_" + std::to_string(::getpid()) + ".db"))
                    .string();
        std::filesystem::remove(path_);
        ASSERT_TRUE(file_.Open(path_));
        engine::InstallSaveStore(&file_);
    }
    // The order matters: the fixture is torn down while the file store is still installed, and the
    // store is uninstalled before it is closed, so nothing is left pointing at a closed store.
    void TearDown() override {
        ProgressionFixture::TearDown();
        engine::InstallSaveStore(nullptr);
        file_.Close();
        std::filesystem::remove(path_);
    }
    // Reads through a separate store, so values that are only held in memory do not show. -1 means
    // that the key never reached the file.
    int OnDisk(const char* key) {
        engine::KeyValueStore other;
        EXPECT_TRUE(other.Open(path_));
        return other.GetInt(key, -1);
    }
    std::string path_;
    engine::KeyValueStore file_;
};

TEST_F(SavePoints, RunEndPauseAndResetReachTheFileAndPurchasesWaitForTheNext) {
    Make();
    score->SetCurrentTotalCoin(300);
    // Costs 100 of the 300 coins, which is where the 200 on disk after the pause comes from.
    score->UpgradeCoinMultiplier(false);
    EXPECT_EQ(OnDisk("CMK"), -1);  // a purchase is not a save point
    score->OnApplicationPause(false);
    EXPECT_EQ(OnDisk("CMK"), -1);  // nor is a resume
    score->OnApplicationPause(true);
    EXPECT_EQ(OnDisk("CMK"), 1);
    EXPECT_EQ(OnDisk("CK"), 200);
    score->OnGameStart();
    Drive(40);
    score->OnGameEnd();
    EXPECT_EQ(OnDisk("RPK"), 1);
    EXPECT_EQ(OnDisk("CSK"), 40);
    EXPECT_EQ(OnDisk("TASK"), 40);
    for (const char* key : kKeys)
        EXPECT_NE(OnDisk(key), -1) << key;
    score->ResetPlayerSavedData();
    // Runs played and lifetime totals survive a reset.
    const int afterReset[] = {0, 0, 0, 0, 0, 0, 1, 0, 40};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(OnDisk(kKeys[i]), afterReset[i]) << kKeys[i];
    // The jump needs no run end or pause to be saved: the new level is on disk as soon as the call
    // returns.
    ScoreProgressionSystem::JumpProgressionLevel();
    EXPECT_EQ(OnDisk("LPK"), 1);
    EXPECT_EQ(score->SavesFailed(), 0);
}

TEST_F(Progression, ThePlayedRaceEventCarriesNineParametersInOrder) {
    progression_testing::RecordingBackEnd first, second;
    IAnalyticsImplementation* backEnds[] = {&first, &second};
    AnalyticsSystem::Init(backEnds);
    // These values are loaded by Make and show up in the event: run 41 becomes 42, score level 1
    // multiplies by 1.5 so 200 units give 300, and coin level 6 pays 8 for the one crown.
    engine::SaveStore().SetInt("RPK", 41);
    engine::SaveStore().SetInt("SMK", 1);
    engine::SaveStore().SetInt("CMK", 6);
    Make();
    score->OnGameStart();
    car->OnCollectCoin().Invoke();
    Drive(200);
    Frames(30, 0.1f);  // 3 s of play
    engine.SetPaused(true);
    // 3 + 2.05 = 5.05 s, and RaceTime below is 6: the pause counts, and the started second is
    // rounded up.
    Frames(1, 2.05f);  // and a long pause: real time goes on
    engine.SetPaused(false);
    score->OnGameEnd();
    ASSERT_EQ(first.sent.size(), 1u);
    const auto& sent = first.sent[0];
    EXPECT_EQ(sent.name, "PLAYED_RACE");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"RaceNumber", "42"},       {"CarUsed", ""},
        {"DistanceGained", "300"},  {"GrownsGrained", "8"},
        {"TotalCarsUnlocked", "1"}, {"TotalLevelsUnlocked", "0"},
        {"CrownMultiplier", "8"},   {"DistanceMultiplier", "1.5"},
        {"RaceTime", "6"},
    };
    EXPECT_EQ(sent.parameters, expected);
    // One map instance, the same for every back end.
    ASSERT_EQ(second.sent.size(), 1u);
    // Compares addresses, not contents: both back ends must have been handed the very same map.
    EXPECT_EQ(second.sent[0].instance, sent.instance);
    // A whole multiplier is written without a fraction.
    score->UpgradeScoreMultiplier(true);
    score->OnGameStart();
    score->OnGameEnd();
    // Index 7 is DistanceMultiplier and index 0 is RaceNumber, so this check also depends on the
    // order of the parameters.
    EXPECT_EQ(first.sent[1].parameters[7].second, "2");
    EXPECT_EQ(first.sent[1].parameters[0].second, "43");
}

TEST_F(Progression, TheFillTakesAboutASecondAndANewRunFinishesItFirst) {
    auto& audio = engine::GameObject::Create("audio").AddComponent<AudioManager>();
    Make();
    score->OnGameStart();
    // Stays below the first target of 2,500, so no level is beaten and all 600 points are left for
    // the fill.
    Drive(600);
    score->OnGameEnd();
    EXPECT_TRUE(score->Filling());
    // The first step runs at once: a frame's worth of points (ten at 60 Hz for 600 points).
    EXPECT_GT(score->CurrentRoundScore(), 0);
    EXPECT_LE(score->CurrentRoundScore(), 10);
    // About half a second in, roughly half of the 600 points should be showing. The bounds are
    // wide so that the exact step size does not matter.
    Frames(30);
    EXPECT_TRUE(score->Filling());
    EXPECT_GT(score->CurrentRoundScore(), 200);
    EXPECT_LT(score->CurrentRoundScore(), 450);
    Frames(40);
    EXPECT_FALSE(score->Filling());
    EXPECT_EQ(score->CurrentRoundScore(), 600);
    EXPECT_EQ(score->ScoreThisRound(), 0);
    EXPECT_EQ(hud.scores.back().base, 0);
    EXPECT_EQ(audio.LastSound(), "CoinCollect");  // one per step
    // About 60 steps of ten points make up the 600, each with its own sound; 55 leaves some room.
    EXPECT_GE(audio.SoundsRequested(), 55);
    EXPECT_FLOAT_EQ(hud.scores.back().fill, 600.0f / 2500);

    // Next run starts while the fill of the one before is halfway.
    car->SetDistanceMoved(0);
    // The car is back at 0 and the score so far is 600, so this run's 500 points should bring it
    // to 1,100.
    score->OnGameStart();
    Drive(500);
    score->OnGameEnd();
    Frames(20);
    ASSERT_TRUE(score->Filling());
    car->SetDistanceMoved(0);
    // Starting the run has to complete the pending fill first, so the shown score jumps to the
    // full 1,100 before new points are added.
    score->OnGameStart();
    EXPECT_FALSE(score->Filling());
    EXPECT_EQ(score->CurrentRoundScore(), 1100);
    Drive(100);
    Frames(60);  // a fill left running would now catch up with 1200 and count the 100 again
    // Scores again without moving, so any point counted twice during those 60 frames would show up
    // in the check below.
    Drive(0);
    EXPECT_EQ(score->CurrentScore(), 1200);
}

// With 0 points there is nothing to spread over a second, so the fill must be over by the time
// OnGameEnd returns, and the screen must still get its last refresh.
TEST_F(Progression, ARunWithoutScoreFinishesTheFillAtOnce) {
    Make();
    score->OnGameStart();
    score->OnGameEnd();
    EXPECT_FALSE(score->Filling());
    EXPECT_EQ(hud.scores.back().base, 0);
}

}  // namespace
