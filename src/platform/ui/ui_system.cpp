/*
 * Ties the batch to the engine's render phase, drawing at the screen size read each frame, and
 * owns the event system alongside it.
 */
#include "platform/ui/ui_system.h"

#include "platform/ui/canvas.h"

namespace engine {

std::unique_ptr<UiSystem> UiSystem::Install(Engine& engine) {
    return std::unique_ptr<UiSystem>(new UiSystem(engine));
}

UiSystem::UiSystem(Engine& engine) : engine_(engine), events_(EventSystem::Install(engine)) {
    hook_ = engine_.AddHook(FramePhase::Render, [this] {
        const Vec2 screen = Canvas::ScreenSize();
        renderer_.Render(engine_, static_cast<int>(screen.x), static_cast<int>(screen.y));
    });
}

UiSystem::~UiSystem() {
    // The hook is removed only while its engine is still the current one.
    if (Engine::CurrentOrNull() == &engine_)
        engine_.RemoveHook(hook_);
}

}  // namespace engine
