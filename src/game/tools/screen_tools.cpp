/*
 * Applies the command line's screen options in a fixed order: the save preset, then the input
 * script, then the report figures. A failing option logs its reason and returns 2 before the later
 * steps are installed. The script is shared by two frame hooks and the report provider, which keep
 * it alive after the installer returns.
 */
#include "game/tools/screen_tools.h"

#include <memory>
#include <string>

#include "game/game/drift_ui_binding.h"
#include "game/screens/game_context.h"
#include "game/tools/input_script.h"
#include "game/tools/save_preset.h"
#include "game/ui/ui_root_binding.h"
#include "platform/app/application.h"
#include "platform/app/window.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"

// Looks only at roots that have already bound, since the components of one still waiting would all
// look unbound. A component counts when it has a path but neither a context nor a method behind
// it. Each call logs its warnings again.
int CountUnboundUiComponents() {
    engine::Engine* world = engine::Engine::CurrentOrNull();
    if (!world)
        return 0;
    std::vector<com::kestrune::ui::UIRootBinding*> roots;
    world->FindObjectsOfType(roots, true);
    int unbound = 0;
    for (const com::kestrune::ui::UIRootBinding* root : roots) {
        if (!root->HasBound())
            continue;
        for (const com::kestrune::ui::UIBaseBinding* c : root->Components()) {
            if (c->bindingPath().empty() || c->BoundContext() || c->HasMethodBinding())
                continue;
            ++unbound;
            engine::Log::Warning("UI: '{0}' on '{1}' is bound to nothing", c->bindingPath(),
                                 c->gameObject().name());
        }
    }
    return unbound;
}

int InstallScreenTools(engine::AppContext& context) {
    const engine::RunOptions& options = context.options;
    if (!options.save_preset.empty()) {
        const std::string error = ApplySavePresetFile(options.save_preset, context.store);
        if (!error.empty()) {
            engine::Log::Error("--save-preset {0}", error);
            return 2;
        }
    }
    // Stays null when no script was asked for; the report provider below relies on that to tell
    // the two cases apart.
    std::shared_ptr<InputScript> script;
    if (!options.input_script.empty()) {
        script = std::make_shared<InputScript>();
        std::string error;
        if (!script->Load(options.input_script, error)) {
            engine::Log::Error("--input-script {0}", error);
            return 2;
        }
        if (script->hasSafeAreaInset && context.window) {
            const float w = static_cast<float>(context.window->PixelWidth());
            const float h = static_cast<float>(context.window->PixelHeight());
            const float* inset = script->safeAreaInset;  // left, top, right, bottom
            // Insets are fractions of the window, and the rectangle starts from the bottom inset
            // because y runs upwards. With 1000 by 2000 pixels and insets 0, 0.1, 0, 0.05 it
            // starts at (0, 100) and measures 1000 by 1700.
            engine::SafeArea::SetOverride(engine::Rect{inset[0] * w, inset[3] * h,
                                                       w * (1 - inset[0] - inset[2]),
                                                       h * (1 - inset[1] - inset[3])});
        }
        script->screenshotFolder = context.data_dir;
        // Copied to a local so that the callback holds the window pointer itself and no reference
        // to the context. The window must outlive the script; without a window every screenshot
        // reports failure.
        engine::Window* window = context.window;
        script->saveScreenshot = [window](const std::string& file) {
            return window && window->SaveScreenshot(file);
        };
        context.engine.AddHook(engine::FramePhase::Input, [script] { script->Frame(); });
        context.engine.AddHook(engine::FramePhase::EndOfFrame, [script] { script->EndOfFrame(); });
    }
    // The figures are read when the provider is called, not now, so the menu may still be absent
    // at this point. Without a menu or its context the tutorial counts are 0. Without a script the
    // failed step is an empty text and the other script keys are left out.
    context.report.AddProvider([script](engine::RunReport& r) {
        const DriftUIBinding* menu = DriftUIBinding::Instance();
        const GameContext* hud = menu ? menu->GetGameContext() : nullptr;
        r.Set("tutorial.shown", hud ? hud->TutorialsShown() : 0);
        r.Set("tutorial.finished", hud ? hud->TutorialsFinished() : 0);
        r.Set("ui.unbound", CountUnboundUiComponents());
        r.Set("script.failed_step", script ? script->FailedStep() : std::string());
        if (script) {
            r.Set("script.failure", script->Failure());
            r.Set("script.steps_done", static_cast<std::int64_t>(script->CurrentStep()));
            r.Set("script.taps", script->Taps());
            r.Set("script.screenshots", script->Screenshots());
        }
    });
    return 0;
}
