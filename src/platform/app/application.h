#pragma once

#include <functional>
#include <memory>

#include "platform/app/options.h"
#include "platform/app/run_report.h"
#include "platform/core/engine.h"
#include "platform/serialize/asset_database.h"
#include "platform/store/key_value_store.h"

namespace engine {

class Renderer;
class Window;

// What the runner hands the game when it sets up.
struct AppContext {
    Engine& engine;
    KeyValueStore& store;
    RunReport& report;
    const RunOptions& options;
    Window* window;  // null only if the game runs without rendering (never in normal runs)
    Renderer* renderer;
    AssetDatabase& assets;
    std::string data_dir;
};

// Runs the game: data folder and log file, the store, the window (or the offscreen driver when
// headless), the frame loop with pause on focus loss, and the report at exit.
class Application {
public:
    explicit Application(RunOptions options) : options_(std::move(options)) {}

    // Process exit code: 0 on a normal end, 1 when the run could not start, 2 when the options
    // ask for what cannot be done. `setup_game` returns 0 to run, or the exit code to stop with
    // before the first frame (after logging why).
    int Run(const std::function<int(AppContext&)>& setup_game);

    static constexpr float kHeadlessStep = 1.0f / 60.0f;

    // The data folder: assets/ beside the executable, else the source tree's.
    static std::string FindAssetsRoot();

private:
    bool ShouldStop(const Engine& engine) const;

    RunOptions options_;
};

}  // namespace engine
