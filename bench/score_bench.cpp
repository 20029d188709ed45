// The economy's hot paths: the per-frame score update, a crown collected, and the end of a run's
// PLAYED_RACE event through the three analytics back ends (AppsFlyer and Flurry stand-ins
// writing their journal, and the logging back end).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/analytics/analytics_system.h"
#include "game/analytics/apps_flyer_analytics_implementation.h"
#include "game/analytics/editor_analytics_implementation.h"
#include "game/analytics/flurry_analytics_implementation.h"
#include "game/progression/score_progression_system.h"
#include "game/vehicle/car.h"
#include "platform/analytics/analytics_journal.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "support/allocation_counter.h"

namespace {

// Times three parts of the score economy on fixed data. Economyworld hands the config built here
// to a score system tied to a car, and two benchmarks drive that pair: one sets the car's distance
// and calls the score update, the other raises the car's coin event. Both count heap allocations
// from a snapshot taken after setup, so building the world is left out. The third benchmark needs
// no world and sends one analytics event through three back ends.
std::shared_ptr<ScoreProgressionSystemConfig> Economy() {
    auto c = std::make_shared<ScoreProgressionSystemConfig>();
    const float score[] = {1, 1.5f, 2, 2.5f, 3, 4, 5, 6};
    const int coin[] = {1, 2, 3, 4, 5, 6, 8, 10};
    for (int i = 0; i < 8; ++i) {
        ScoreMultiplierLevel s;
        // Prices of both multipliers climb in steps of 100 from zero: level 0 costs nothing, level
        // 7 costs 700.
        s.price = 100 * i;
        s.scoreMultiplier = score[i];
        c->scoreMultiplierLevels._levels.push_back(s);
        CoinMultiplierLevel k;
        k.price = 100 * i;
        k.coinMultiplier = coin[i];
        c->coinMultiplierLevels._levels.push_back(k);
    }
    c->_levelProgress = {2500, 4000, 6000, 9000, 13000, 18000, 24000, 32000};
    return c;
}

// Shared setup of the two score benchmarks. The engine member is built before the constructor body
// runs, which creates game objects; car and score point at components on those objects and own
// nothing.
struct Economyworld {
    engine::Engine world;
    Car* car = nullptr;
    ScoreProgressionSystem* score = nullptr;

    Economyworld() {
        car = &engine::GameObject::Create("car").AddComponent<Car>();
        engine::GameObject& o = engine::GameObject::Create("score");
        // The object stays inactive until the config and the car are assigned, so the component is
        // not activated with either of them missing.
        o.SetActive(false);
        score = &o.AddComponent<ScoreProgressionSystem>();
        score->_scoreProgessionSystemConfig =
            engine::AssetRef<ScoreProgressionSystemConfig>(Economy(), "bench");
        score->_car = car;
        o.SetActive(true);
        world.Step(1.0f / 60.0f);
        score->UpgradeScoreMultiplier(true);
        score->OnGameStart();
    }
};

void BM_UpdateScore(benchmark::State& state) {
    Economyworld e;
    float distance = 0;
    const std::size_t before = testing_support::AllocationCount();
    std::int64_t updates = 0;
    for (auto _ : state) {
        // Stays below the first target: a level beat saves, which is not the per-frame path.
        distance = distance > 1000 ? 0 : distance + 0.37f;
        // The distance climbs by 0.37 per update to just past 1000, which takes about 2,700
        // updates, then starts again from 0; the first target in the config is 2500.
        e.car->SetDistanceMoved(distance);
        e.score->UpdateScore();
        benchmark::DoNotOptimize(e.score->CurrentScore());
        ++updates;
    }
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    state.counters["allocs_per_update"] = updates ? allocations / static_cast<double>(updates) : 0;
}
BENCHMARK(BM_UpdateScore);

void BM_OnCollectCoin(benchmark::State& state) {
    Economyworld e;
    const std::size_t before = testing_support::AllocationCount();
    std::int64_t crowns = 0;
    for (auto _ : state) {
        // Goes through the car's event rather than a direct call on the score system, so the cost
        // of the dispatch is part of the result.
        e.car->OnCollectCoin().Invoke();
        ++crowns;
    }
    benchmark::DoNotOptimize(e.score->CurrentCoin());
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    state.counters["allocs_per_crown"] = crowns ? allocations / static_cast<double>(crowns) : 0;
}
BENCHMARK(BM_OnCollectCoin);

// Only the event: the parameters are filled the way the run end fills them, then sent.
void BM_PlayedRaceThroughThreeBackEnds(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "drift_score_bench";
    std::filesystem::create_directories(folder);
    engine::AnalyticsJournal::SetFolder(folder.string());
    // Console printing would otherwise add terminal time to the measured event; it is switched on
    // again after the loop.
    engine::Log::SetConsoleEnabled(false);
    // Keys and values belong together by index, so both lists must have the same length.
    auto map = [](std::vector<std::string> keys, std::vector<std::string> values) {
        auto m = std::make_shared<AnalyticsMap>();
        m->_keys = std::move(keys);
        m->_values = std::move(values);
        return engine::AssetRef<AnalyticsMap>(m, "bench_map");
    };
    AppsFlyerAnalyticsImplementation apps;
    apps._devKey = "dev";
    apps._map = map({"PLAYED_RACE"}, {"played_race"});
    FlurryAnalyticsImplementation flurry;
    flurry._apiKeyAndroid = "api";
    flurry._map = map({"PLAYED_RACE"}, {"Played Race"});
    EditorAnalyticsImplementation editor;
    IAnalyticsImplementation* all[] = {&apps, &flurry, &editor};
    AnalyticsSystem::Init(all);
    engine::AnalyticsParameters p;
    const char* names[] = {"RaceNumber",        "CarUsed",
                           "DistanceGained",    "GrownsGrained",
                           "TotalCarsUnlocked", "TotalLevelsUnlocked",
                           "CrownMultiplier",   "DistanceMultiplier",
                           "RaceTime"};
    const char* values[] = {"42", "", "1834", "57", "1", "2", "3", "1.5", "61"};
    for (auto _ : state) {
        // The refill is inside the timed loop, so the result covers filling nine parameters as
        // well as sending them. Names and values pair up by index, and the loop bound of 9 has to
        // change together with both arrays.
        p.Clear();
        for (int i = 0; i < 9; ++i)
            p.Set(names[i], values[i]);
        AnalyticsSystem::LogEvent("PLAYED_RACE", p);
    }
    // Init received pointers to the three back ends on this stack frame, so the system is reset
    // while they still exist. The folder is deleted last, once the journal has been given another
    // setting.
    AnalyticsSystem::Reset();
    engine::AnalyticsJournal::SetFolder("");
    engine::Log::SetConsoleEnabled(true);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PlayedRaceThroughThreeBackEnds)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
