#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/render/demo_scene.h"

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
        context.assets.RegisterScene(context.engine, "Main");
        // Until the game's own levels arrive, a demo scene shows what the renderer draws.
        context.engine.RegisterScene(
            "Demo", [] { return engine::SceneBuilder::FromFunction(engine::BuildDemoScene); });
        context.engine.LoadScene(0);
        context.engine.LoadSceneAsync("Demo");
    });
}
