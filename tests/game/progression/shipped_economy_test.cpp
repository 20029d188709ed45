// The tuning files the game ships with, read the way the game reads them.
#include <gtest/gtest.h>

#include "game/analytics/analytics_init.h"
#include "game/analytics/apps_flyer_analytics_implementation.h"
#include "game/analytics/flurry_analytics_implementation.h"
#include "game/progression/score_progression_config.h"
#include "platform/serialize/asset_database.h"
#include "platform/serialize/component_registry.h"
#include "support/log_capture.h"

namespace {

// Loads the shipped tuning assets through the game's own asset database and pins the values the
// design relies on. Each test registers its types before the first load, and starts the log
// capture before it too, so that an error logged while reading fails the closing count of zero. A
// tuning number pinned here has to be changed in both places.
TEST(ShippedEconomy, TheAuthoredLevelsPassTheCheckAndReadAsDesigned) {
    engine::RegisterType<ScoreProgressionSystemConfig>();
    engine::AssetDatabase assets(DRIFT_ASSETS);
    testing_support::LogCapture log;
    auto config = assets.Load<ScoreProgressionSystemConfig>("tuning/progression/score_progression");
    // config is dereferenced from here on, so a failed load has to end the test, not just mark it
    // failed.
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->Validate("shipped"));
    EXPECT_EQ(config->_levelProgress,
              (std::vector<int>{2500, 4000, 6000, 9000, 13000, 18000, 24000, 32000}));
    const auto& score = config->scoreMultiplierLevels;
    const auto& coin = config->coinMultiplierLevels;
    ASSERT_EQ(score.Count(), 8);
    ASSERT_EQ(coin.Count(), 8);
    EXPECT_FLOAT_EQ(score.GetScoreMultiplier(3), 2.5f);
    // Levels count from zero: with eight entries the last is 7, so 6 asks for the price of the
    // final step.
    EXPECT_EQ(score.GetNextLevelPrice(6), 12000);
    EXPECT_EQ(coin.GetCoinMultiplier(6), 8);
    EXPECT_EQ(coin.GetNextLevelPrice(0), 100);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
}

TEST(ShippedAnalytics, TheMapsNameTheGamesEvents) {
    RegisterAnalyticsTypes();
    engine::AssetDatabase assets(DRIFT_ASSETS);
    testing_support::LogCapture log;
    auto apps = assets.Load<AppsFlyerAnalyticsImplementation>("tuning/analytics/apps_flyer");
    auto flurry = assets.Load<FlurryAnalyticsImplementation>("tuning/analytics/flurry");
    ASSERT_TRUE(apps && flurry && apps->_map && flurry->_map);
    // The maps must be loaded before the key checks, or a missing key could not be told from an
    // unread map.
    ASSERT_TRUE(apps->_map->EnsureLoaded("apps_flyer_map"));
    ASSERT_TRUE(flurry->_map->EnsureLoaded("flurry_map"));
    for (const char* key : {"PLAYED_RACE", "GARAGE_SELECT_SCREEN"})
        EXPECT_TRUE(apps->_map->ContainsKey(key)) << key;
    EXPECT_FALSE(apps->_map->ContainsKey("LEVEL_SELECT_SCREEN"));
    for (const char* key : {"PLAYED_RACE", "GARAGE_SELECT_SCREEN", "LEVEL_SELECT_SCREEN"})
        EXPECT_TRUE(flurry->_map->ContainsKey(key)) << key;
    EXPECT_FALSE(apps->_devKey.empty());
    EXPECT_FALSE(flurry->_apiKeyAndroid.empty());
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
}

}  // namespace
