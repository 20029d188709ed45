/*
 * Starts the game from the command line and sets up one run. main checks the options and hands
 * them to the application, whose callback registers types, chooses the scenes by mode, loads the
 * first one and then adds the tools that stay across scene loads. The order matters: types come
 * before scenes, and scenes before the load. AddReport installs a provider that collects figures
 * from the objects it finds when the report is made.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/analytics/analytics_system.h"
#include "game/game/drift_ui_binding.h"
#include "game/game/game.h"
#include "game/game/game_types.h"
#include "game/game/level_config.h"
#include "game/progression/clock_run.h"
#include "game/progression/score_progression_system.h"
#include "game/prototype/filming_script.h"
#include "game/prototype/prototype_types.h"
#include "game/rendering/quality_run.h"
#include "game/road/road_manager.h"
#include "game/screens/screen_bindings.h"
#include "game/screens/ui_demo_context.h"
#include "game/screens/ui_demo_lists_context.h"
#include "game/screens/ui_demo_scene.h"
#include "game/tools/autopilot.h"
#include "game/tools/autopilot_shopper.h"
#include "game/tools/powerup_report.h"
#include "game/tools/run_statistics.h"
#include "game/tools/screen_tools.h"
#include "game/vehicle/car.h"
#include "game/vehicle/car_controller.h"
#include "platform/analytics/analytics_journal.h"
#include "platform/app/application.h"
#include "platform/physics/physics_types.h"
#include "platform/render/demo_scene.h"
#include "platform/render/render_environment.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets/widget_types.h"

namespace {

// Deaths by cause, crowns, jumps, and what the world held a few seconds into each run: the
// first, lowest, highest and last counts show whether objects or pooled copies pile up.
void AddRunStatistics(engine::RunReport& r, RunStatistics& stats) {
    r.Set("deaths.obstacle", stats.Deaths(RunStatistics::Cause::Obstacle));
    r.Set("deaths.traffic", stats.Deaths(RunStatistics::Cause::Traffic));
    r.Set("deaths.fall", stats.Deaths(RunStatistics::Cause::Fall));
    r.Set("deaths.other", stats.Deaths(RunStatistics::Cause::Other));
    r.Set("crowns.collected", stats.CrownsCollected());
    r.Set("jumps", stats.Jumps());
    r.Set("traffic.woken", stats.TrafficWoken());
    r.Set("traffic.left_without_road", stats.TrafficLeftWithoutRoad());
    const RunStatistics::PoolCounts now = stats.CountPools();
    r.Set("pools.road.in_use", now.roadInUse);
    r.Set("pools.road.available", now.roadAvailable);
    r.Set("pools.objects.in_use", now.objectsInUse);
    r.Set("pools.objects.available", now.objectsAvailable);
    r.Set("track.objects_placed", stats.CountPlacedObjects());
    const auto& samples = stats.Samples();
    r.Set("runs_sampled.count", static_cast<int>(samples.size()));
    // Without samples there is no front or back to read, so the report ends with a count of 0 and
    // has none of the range keys.
    if (samples.empty())
        return;
    // Writes four values for one figure of the samples. If objects_alive was 40, 55, 38 and 50,
    // the keys under runs_sampled.objects_alive read first 40, min 38, max 55 and last 50. Both
    // bounds start from the first sample, so a single sample gives the same number four times.
    auto range = [&](const char* key, auto field) {
        std::int64_t low = field(samples.front());
        std::int64_t high = low;
        for (const auto& s : samples) {
            low = std::min<std::int64_t>(low, field(s));
            high = std::max<std::int64_t>(high, field(s));
        }
        const std::string k = std::string("runs_sampled.") + key;
        r.Set(k + ".first", static_cast<std::int64_t>(field(samples.front())));
        r.Set(k + ".min", low);
        r.Set(k + ".max", high);
        r.Set(k + ".last", static_cast<std::int64_t>(field(samples.back())));
    };
    using Sample = RunStatistics::Sample;
    range("objects_alive", [](const Sample& s) { return s.objectsAlive; });
    range("objects_placed",
          [](const Sample& s) { return static_cast<std::int64_t>(s.objectsPlaced); });
    range("pools.objects.in_use",
          [](const Sample& s) { return static_cast<std::int64_t>(s.pools.objectsInUse); });
    range("pools.objects.available",
          [](const Sample& s) { return static_cast<std::int64_t>(s.pools.objectsAvailable); });
    // The sum is taken within each sample, because the separate maxima may come from different
    // runs. Samples of 30 in use with 10 available, then 10 with 30, have a total of 40 both
    // times, while their maxima would add up to 60.
    range("pools.objects.total", [](const Sample& s) {
        return static_cast<std::int64_t>(s.pools.objectsInUse + s.pools.objectsAvailable);
    });
    range("pools.road.in_use",
          [](const Sample& s) { return static_cast<std::int64_t>(s.pools.roadInUse); });
}

// The economy as saved, and what this session did to it.
void AddScoreReport(engine::RunReport& r, const ScoreProgressionSystem& score) {
    r.Set("score.current", score.CurrentScore());
    r.Set("score.highest", score.HighestScore());
    r.Set("score.level", score.CurrentProgressionLevel());
    r.Set("score.levels_beaten", score.LevelsBeaten());
    r.Set("coins.balance", score.CurrentCoin());
    r.Set("coins.earned_total", score.TotalEarnedCoin());
    r.Set("multipliers.score", score.CurrentScoreMultiplierLevel());
    r.Set("multipliers.coin", score.CurrentCoinMultiplierLevel());
    r.Set("purchases", score.Purchases());
    r.Set("runs.played", score.RacesPlayed());
    r.Set("saves.failed", score.SavesFailed());
}

// The provider captures nothing and looks its objects up on each call, so it can be added before
// they exist and holds no pointer across a scene change.
void AddReport(engine::RunReport& report) {
    report.AddProvider([](engine::RunReport& r) {
        RoadManager* road = engine::FindObjectOfType<RoadManager>();
        // The road keys are written as 0 when there is no road. The game, controls, car and score
        // keys further down are left out when their object is missing.
        r.Set("road.segments_alive", road ? static_cast<int>(road->RoadPieces().size()) : 0);
        r.Set("road.segments_generated", road ? road->SegmentsGenerated() : 0);
        r.Set("road.segments_passed", road ? road->SegmentsPassed() : 0);
        if (Game* game = Game::Instance()) {
            r.Set("game.current_level", game->CurrentLevelID());
            r.Set("game.highest_level_visited", game->HighestLevelVisited());
        }
        if (CarController* controller = engine::FindObjectOfType<CarController>(true))
            r.Set("controls.lane_based", controller->UseLaneBasedControls());
        if (Car* car = Car::Instance()) {
            r.Set("car.started", car->GameStarted());
            r.Set("car.speed", static_cast<double>(car->CurrentSpeed()));
            r.Set("car.percent", car->SplinePercent());
        }
        if (ScoreProgressionSystem* score = ScoreProgressionSystem::Instance()) {
            r.Set("runs.started", score->RunsStarted());
            r.Set("runs.deaths", score->RunsEnded());
            r.Set("runs.distance", score->TotalDistance());
            r.Set("runs.average_speed", score->AverageSpeed());
            r.Set("runs.max_speed", score->MaxSpeed());
            AddScoreReport(r, *score);
        }
        if (RunStatistics* stats = engine::FindObjectOfType<RunStatistics>())
            AddRunStatistics(r, *stats);
        for (const auto& [event, count] : AnalyticsSystem::EventCounts())
            r.Set("analytics.events." + event, count);
        r.Set("analytics.dropped", AnalyticsSystem::Dropped());
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Works on the same vector before ParseRunOptions does, so the general parser sees the
    // arguments as this call leaves them.
    const ForcedPowerUpOption forced = ExtractForcedPowerUp(args);
    if (!forced.error.empty()) {
        std::fprintf(stderr, "%s\n", forced.error.c_str());
        return 2;
    }
    engine::ParseResult parsed = engine::ParseRunOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n%s", parsed.error.c_str(), engine::RunOptionsHelp());
        return 2;
    }
    // This test stands ahead of the one for help, so an unknown page ends with code 2 even if help
    // was asked for too.
    if (parsed.options.ui_demo && !IsUIDemoPage(parsed.options.ui_demo_page)) {
        std::fprintf(stderr, "No UI demo page '%s' (pages: lists)\n%s",
                     parsed.options.ui_demo_page.c_str(), engine::RunOptionsHelp());
        return 2;
    }
    if (parsed.options.show_help) {
        // Requested help is a normal result: it goes to stdout with code 0, while the errors above
        // go to stderr with code 2.
        std::fputs(engine::RunOptionsHelp(), stdout);
        return 0;
    }
    engine::Application app(parsed.options);
    // forced is captured by reference, which holds because it lives in main until Run returns. The
    // callback gives 0 when the set-up is complete and another code when it stops early.
    return app.Run([&forced](engine::AppContext& context) {
        // The types are registered before a scene or the level list is loaded, since that data can
        // only be built from types the engine already knows.
        engine::RegisterRenderTypes();
        engine::RegisterUiTypes();
        engine::RegisterUiWidgetTypes();
        engine::RegisterPhysicsTypes();
        RegisterGameTypes();
        RegisterScreenBindingTypes();
        RegisterPrototypeTypes();
        engine::Engine& world = context.engine;
        // Until the folder is set, the journal sends its records to the log alone.
        engine::AnalyticsJournal::SetFolder(context.data_dir);
        // The modes are tested in order and the first match wins: with both ui_demo and demo set,
        // the UI demo is shown.
        if (context.options.ui_demo) {
            RegisterUIDemoTypes();
            RegisterUIListsDemoTypes();
            // The page name is copied into both lambdas, because the scene may be built again on a
            // reload, after this block has ended.
            const std::string page = context.options.ui_demo_page;
            world.RegisterScene("Main", [page] {
                return engine::SceneBuilder::FromFunction(
                    [page](engine::Scene& scene) { BuildUIDemoScene(scene, page); });
            });
        } else if (context.options.prototype) {
            // The prototype's scene alone: a reload (R, leaving the road) reloads it.
            context.assets.RegisterScene(world, "Prototype");
        } else if (context.options.demo) {
            world.RegisterScene(
                "Main", [] { return engine::SceneBuilder::FromFunction(engine::BuildDemoScene); });
        } else {
            // The main scene's game controller loads the first level itself.
            context.assets.RegisterScene(world, "Main");
            context.assets.RegisterScene(world, "LevelRock");
            context.assets.RegisterScene(world, "LevelDesert");
        }
        // True only for the real game. It guards the level check, the run statistics with the
        // power-up report, and the jump to a requested level.
        const bool game =
            !context.options.demo && !context.options.ui_demo && !context.options.prototype;
        // Level 0 is checked as well; a negative value skips the check and the list is not loaded
        // here.
        if (game && context.options.level >= 0) {
            const engine::AssetRef<LevelConfig> levels =
                context.assets.Load<LevelConfig>("tuning/levels");
            const int count = levels.Get() ? levels->MaxLevels() : 0;
            // An empty list is the level loader's error; here only a level beyond a real list.
            if (count > 0 && context.options.level >= count) {
                // With 5 levels, --level 5 fails with the range 0 to 4, and --level 4 passes.
                // Failing here ends the set-up before a scene is loaded.
                engine::Log::Error("--level {0}: the level list has {1} levels (0 to {2})",
                                   context.options.level, count, count - 1);
                return 2;
            }
        }
        // A non-zero code from the screen tools is passed on as it is, also before the first scene
        // load.
        if (const int code = InstallScreenTools(context); code != 0)
            return code;
        // Each mode registers its opening scene first, and that is the scene loaded here.
        world.LoadScene(0);
        if (context.options.film) {
            // Outlives scene reloads, so one capture runs through restarts.
            engine::GameObject& filming = engine::GameObject::Create("Filming");
            filming.SetActive(false);  // wakes with the switch already on
            filming.AddComponent<FilmingScript>()._film = true;
            world.DontDestroyOnLoad(filming);
            filming.SetActive(true);
        }
        if (game) {
            // Kept across scene loads so that the counts cover the whole session, not just one
            // level. The report provider finds the component by type, so in the other modes the
            // keys of AddRunStatistics do not appear.
            engine::GameObject& statistics = engine::GameObject::Create("RunStatistics");
            world.DontDestroyOnLoad(statistics);
            statistics.AddComponent<RunStatistics>();
            InstallPowerUpReport(world, context.report, forced.type);
        }
        AddReport(context.report);
        SetUpClockAndCarsForRun(context);
        SetUpQualityForRun(context.report, context.options.low_quality);
        // Level 0 needs no hook, as the game opens there by itself. The test is therefore > 0,
        // where the range check above uses >= 0.
        if (context.options.level > 0 && game) {
            // The game opens on level 0; once that has loaded, go on to the level asked for.
            const int level = context.options.level;
            // A shared flag, because the hook's lambda is const and could not change a bool
            // captured by value. Copies of the hook also see the same flag.
            auto requested = std::make_shared<bool>(false);
            world.AddHook(engine::FramePhase::EndOfFrame, [level, requested] {
                Game* game = Game::Instance();
                SceneLoader* loader = game ? game->GetSceneLoader() : nullptr;
                // The hook tries again each frame until the game and its loader exist, no load is
                // running and a first scene has been named. After the request it returns at once.
                if (*requested || !loader || loader->LoadingNewScene() ||
                    loader->CurrentScene().empty()) {
                    return;
                }
                *requested = true;
                // The flag is set before this call, so the level is asked for once. Otherwise the
                // hook would ask again as soon as the load had finished, and the player could
                // never leave that level.
                loader->LoadScene(level);
            });
        }
        if (context.options.autopilot) {
            engine::GameObject& driver = engine::GameObject::Create("Autopilot");
            world.DontDestroyOnLoad(driver);
            auto& autopilot = driver.AddComponent<Autopilot>();
            autopilot.skill = context.options.autopilot_skill;
            autopilot.seed = context.options.seed;
            // Called after skill and seed are assigned, so this Awake works with the values from
            // the command line, not with the defaults.
            autopilot.Awake();
            // The hook can outlive the component, so it keeps a handle and tests it each frame; a
            // raw pointer could dangle.
            engine::Handle<Autopilot> handle(&autopilot);
            auto shopper = std::make_shared<AutopilotShopper>();
            // The shopper is owned by the hook through the shared pointer, so it keeps its state
            // between frames. Shopping comes before driving within a frame, and is skipped while
            // there is no score system.
            world.AddHook(engine::FramePhase::Input, [handle, shopper] {
                if (ScoreProgressionSystem* score = ScoreProgressionSystem::Instance())
                    shopper->Shop(*score);
                if (Autopilot* a = handle.Get())
                    a->Drive();
            });
        }
        return 0;
    });
}
