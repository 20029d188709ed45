#include <cstdio>
#include <string>
#include <vector>

#include "game/road/road_manager.h"
#include "game/road/road_types.h"
#include "platform/app/application.h"
#include "platform/render/demo_scene.h"
#include "platform/render/render_environment.h"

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
        RegisterRoadTypes();
        context.assets.RegisterScene(context.engine, "Main");
        context.assets.RegisterScene(context.engine, "LevelRock");
        context.engine.RegisterScene(
            "Demo", [] { return engine::SceneBuilder::FromFunction(engine::BuildDemoScene); });
        context.engine.LoadScene(0);
        // Until the game flow arrives, the level's road is watched by a camera riding along it.
        context.engine.LoadSceneAsync(context.options.demo ? "Demo" : "LevelRock");
        context.report.AddProvider([](engine::RunReport& report) {
            RoadManager* road = engine::FindObjectOfType<RoadManager>();
            report.Set("road.segments_alive",
                       road ? static_cast<int>(road->RoadPieces().size()) : 0);
            report.Set("road.segments_generated", road ? road->SegmentsGenerated() : 0);
        });
    });
}
