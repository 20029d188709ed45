#pragma once

// The UI as the runner installs it: the event system (input phase) and the batch (render
// phase, after what was hooked before it, i.e. the 3D frame).

#include <memory>

#include "platform/core/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_renderer.h"

namespace engine {

class UiSystem {
public:
    static std::unique_ptr<UiSystem> Install(Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    EventSystem& events() { return *events_; }
    UiRenderer& renderer() { return renderer_; }

private:
    explicit UiSystem(Engine& engine);
    Engine& engine_;
    std::unique_ptr<EventSystem> events_;
    UiRenderer renderer_;
    int hook_ = 0;
};

}  // namespace engine
