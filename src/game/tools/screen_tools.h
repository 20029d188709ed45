#pragma once

// What the command line adds around the screens: the save preset written before the game
// starts, the input script that plays by taps, and the screens' figures in the run report
// (`tutorial.shown`, `ui.unbound`, `script.failed_step`).

namespace engine {
struct AppContext;
}

// Before the first scene loads. Returns 0, or the exit code to stop with (after logging why).
int InstallScreenTools(engine::AppContext& context);

// UI binding components whose paths bound nothing, over every UI root in the scene.
int CountUnboundUiComponents();
