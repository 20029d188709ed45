/*
 * Sets up a score system whose prices, screens and analytics are under the test's control.
 * ProgressionFixture empties the save store first, and Make then builds a car and a score system
 * wired to the two recorders, so saved values a test wants loaded must be stored before Make is
 * called. Drive moves the car and has the system score the distance, and the recorders keep what
 * the screens were told for the test to read afterwards. RecordingBackEnd stands apart: a test
 * hands it to AnalyticsSystem itself.
 */
#pragma once

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/analytics/analytics_system.h"
#include "game/progression/score_progression_system.h"
#include "game/vehicle/car.h"
#include "platform/core/game_object.h"
#include "platform/store/save_store.h"
#include "support/engine_fixture.h"

namespace progression_testing {

// The authored economy of the shipped game.
inline std::shared_ptr<ScoreProgressionSystemConfig> ShippedEconomy() {
    // A new object on each call, so a test may spoil its copy without affecting another.
    auto c = std::make_shared<ScoreProgressionSystemConfig>();
    // The four lists run in parallel: index i describes level i. A price is what it costs to reach
    // that level, so the 0 at the front is never charged.
    const int scorePrices[] = {0, 150, 400, 900, 1800, 3500, 6500, 12000};
    const float scoreMultipliers[] = {1, 1.5f, 2, 2.5f, 3, 4, 5, 6};
    const int coinPrices[] = {0, 100, 300, 700, 1500, 3000, 6000, 10000};
    const int coinMultipliers[] = {1, 2, 3, 4, 5, 6, 8, 10};
    for (int i = 0; i < 8; ++i) {
        ScoreMultiplierLevel s;
        s.price = scorePrices[i];
        s.scoreMultiplier = scoreMultipliers[i];
        c->scoreMultiplierLevels._levels.push_back(s);
        CoinMultiplierLevel k;
        k.price = coinPrices[i];
        k.coinMultiplier = coinMultipliers[i];
        c->coinMultiplierLevels._levels.push_back(k);
    }
    // Entry i is the score that beats progression level i; the first level needs 2,500.
    c->_levelProgress = {2500, 4000, 6000, 9000, 13000, 18000, 24000, 32000};
    return c;
}

// What the screens were told.
struct HudRecorder : IScoreHud {
    // One entry for each RefreshScore call, in order, so tests can look at the last one or check
    // them all.
    struct Score {
        int base, score;
        float fill, currentFill;
    };
    std::vector<Score> scores;
    int coinRefreshes = 0, refreshes = 0, levelFinished = 0, crownAnimations = 0;
    // -1 means that no target has been announced yet.
    int totalScoreNeeded = -1;
    bool levelBeatVisible = true;
    void RefreshScore(int b, int s, float f, float cf) override { scores.push_back({b, s, f, cf}); }
    void RefreshCoin(const ScoreProgressionSystem&) override { ++coinRefreshes; }
    void Refresh() override { ++refreshes; }
    void ShowLevelFinished() override { ++levelFinished; }
    void SetTotalScoreNeeded(int n) override { totalScoreNeeded = n; }
    void SetVisibleLevelBeat(bool v) override { levelBeatVisible = v; }
    void CrownCollectedAnimation() override { ++crownAnimations; }
};

// scoreEarned stays at -1 until a run's score is reported, which keeps a reported 0
// distinguishable.
struct ResultsRecorder : IScoreResults {
    int refreshes = 0, crownUpgrades = 0, scoreUpgrades = 0;
    float scoreEarned = -1;
    void Refresh() override { ++refreshes; }
    void CrownMultiplierUpgradeAnimation() override { ++crownUpgrades; }
    void ScoreMultiplierUpgradeAnimation() override { ++scoreUpgrades; }
    void SetScoreEarnedThisRun(float s) override { scoreEarned = s; }
};

// An analytics back end that keeps what it was sent.
struct RecordingBackEnd : IAnalyticsImplementation {
    struct Sent {
        std::string name;
        std::vector<std::pair<std::string, std::string>> parameters;
        // The address of the map that was passed in, kept only to compare whether two back ends
        // got the same instance. It is not owned and should not be read through later; the copied
        // parameters are there for that. Null for an event without parameters.
        const engine::AnalyticsParameters* instance = nullptr;
    };
    std::string name = "recorder";
    // Set to false to have Init report failure.
    bool initOk = true;
    int inits = 0;
    std::vector<Sent> sent;
    bool Init() override {
        ++inits;
        return initOk;
    }
    void LogEvent(std::string_view e) override { sent.push_back({std::string(e), {}, nullptr}); }
    void LogEvent(std::string_view e, const engine::AnalyticsParameters& p) override {
        sent.push_back({std::string(e), {p.begin(), p.end()}, &p});
    }
    std::string_view DisplayName() const override { return name; }
};

// A score system on a bare car, with recording screens, in a fresh store.
class ProgressionFixture : public testing_support::EngineFixture {
protected:
    // The store and the analytics outlive a single test, so both are cleared here; analytics is
    // reset again in TearDown.
    void SetUp() override {
        engine::SaveStore().DeleteAll();
        AnalyticsSystem::Reset();
    }
    void TearDown() override {
        AnalyticsSystem::Reset();
        EngineFixture::TearDown();
    }

    // Pass a config to test a changed economy, or null to leave the system without one. The
    // references in car and score are replaced on each call.
    ScoreProgressionSystem& Make(
        std::shared_ptr<ScoreProgressionSystemConfig> config = ShippedEconomy()) {
        car = &engine::GameObject::Create("car").AddComponent<Car>();
        engine::GameObject& o = engine::GameObject::Create("score");
        // The object stays inactive while it is wired, so the config, the car and the screens are
        // in place by the time it is activated. The frame afterwards lets it settle before the
        // test goes on.
        o.SetActive(false);
        score = &o.AddComponent<ScoreProgressionSystem>();
        if (config)
            score->_scoreProgessionSystemConfig =
                engine::AssetRef<ScoreProgressionSystemConfig>(config, "tuning/test_economy");
        score->_car = car;
        score->SetScreens(&hud, &results, nullptr);
        o.SetActive(true);
        Frames(1);
        return *score;
    }

    // Drives `distance` world units of the current run at once and scores it.
    void Drive(float distance) {
        // Adds to the distance instead of setting it, because beating a level puts the car's
        // distance back to 0 in mid-run. Drive(0) simply scores again.
        car->SetDistanceMoved(car->DistanceMoved() + distance);
        score->UpdateScore();
    }

    Car* car = nullptr;
    ScoreProgressionSystem* score = nullptr;
    HudRecorder hud;
    ResultsRecorder results;
};

}  // namespace progression_testing
