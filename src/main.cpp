#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/game/drift_ui_binding.h"
#include "game/game/game.h"
#include "game/game/game_types.h"
#include "game/progression/score_progression_system.h"
#include "game/road/road_manager.h"
#include "game/screens/ui_demo_context.h"
#include "game/screens/ui_demo_scene.h"
#include "game/tools/autopilot.h"
#include "game/tools/run_statistics.h"
#include "game/vehicle/car.h"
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
    if (samples.empty())
        return;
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
    range("pools.objects.total", [](const Sample& s) {
        return static_cast<std::int64_t>(s.pools.objectsInUse + s.pools.objectsAvailable);
    });
    range("pools.road.in_use",
          [](const Sample& s) { return static_cast<std::int64_t>(s.pools.roadInUse); });
}

void AddReport(engine::RunReport& report) {
    report.AddProvider([](engine::RunReport& r) {
        RoadManager* road = engine::FindObjectOfType<RoadManager>();
        r.Set("road.segments_alive", road ? static_cast<int>(road->RoadPieces().size()) : 0);
        r.Set("road.segments_generated", road ? road->SegmentsGenerated() : 0);
        r.Set("road.segments_passed", road ? road->SegmentsPassed() : 0);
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
        }
        if (RunStatistics* stats = engine::FindObjectOfType<RunStatistics>())
            AddRunStatistics(r, *stats);
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::ParseResult parsed = engine::ParseRunOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n%s", parsed.error.c_str(), engine::RunOptionsHelp());
        return 2;
    }
    if (parsed.options.show_help) {
        std::fputs(engine::RunOptionsHelp(), stdout);
        return 0;
    }
    engine::Application app(parsed.options);
    return app.Run([](engine::AppContext& context) {
        engine::RegisterRenderTypes();
        engine::RegisterUiTypes();
        engine::RegisterUiWidgetTypes();
        engine::RegisterPhysicsTypes();
        RegisterGameTypes();
        engine::Engine& world = context.engine;
        if (context.options.ui_demo) {
            RegisterUIDemoTypes();
            world.RegisterScene("Main", [] {
                return engine::SceneBuilder::FromFunction(
                    [](engine::Scene& scene) { BuildUIDemoScene(scene); });
            });
        } else if (context.options.demo) {
            world.RegisterScene(
                "Main", [] { return engine::SceneBuilder::FromFunction(engine::BuildDemoScene); });
        } else {
            // The main scene's game controller loads the first level itself.
            context.assets.RegisterScene(world, "Main");
            context.assets.RegisterScene(world, "LevelRock");
            context.assets.RegisterScene(world, "LevelDesert");
        }
        world.LoadScene(0);
        if (!context.options.demo && !context.options.ui_demo) {
            engine::GameObject& statistics = engine::GameObject::Create("RunStatistics");
            world.DontDestroyOnLoad(statistics);
            statistics.AddComponent<RunStatistics>();
        }
        AddReport(context.report);
        if (context.options.level > 0 && !context.options.demo && !context.options.ui_demo) {
            // The game opens on level 0; once that has loaded, go on to the level asked for.
            const int level = context.options.level;
            auto requested = std::make_shared<bool>(false);
            world.AddHook(engine::FramePhase::EndOfFrame, [level, requested] {
                Game* game = Game::Instance();
                SceneLoader* loader = game ? game->GetSceneLoader() : nullptr;
                if (*requested || !loader || loader->LoadingNewScene() ||
                    loader->CurrentScene().empty()) {
                    return;
                }
                *requested = true;
                loader->LoadScene(level);
            });
        }
        if (context.options.autopilot) {
            engine::GameObject& driver = engine::GameObject::Create("Autopilot");
            world.DontDestroyOnLoad(driver);
            auto& autopilot = driver.AddComponent<Autopilot>();
            autopilot.skill = context.options.autopilot_skill;
            autopilot.seed = context.options.seed;
            autopilot.Awake();
            engine::Handle<Autopilot> handle(&autopilot);
            world.AddHook(engine::FramePhase::Input, [handle] {
                if (Autopilot* a = handle.Get())
                    a->Drive();
            });
        }
    });
}
