#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/application.h"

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
        // The game's scenes arrive with the game flow; until then the main scene is empty.
        context.engine.RegisterScene(
            "Main", [] { return engine::SceneBuilder::FromFunction([](engine::Scene&) {}); });
        context.engine.LoadScene(0);
    });
}
