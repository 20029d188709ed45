/*
 * Passes a component's enable and routine requests to the current engine and its scheduler.
 * Enabling and stopping tolerate having no engine, while starting a routine on an active object
 * requires one.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // Stored before the refresh, because RefreshComponent reads the flag to decide whether the
    // component goes live.
    enabled_ = enabled;
    if (Engine* engine = Engine::CurrentOrNull())
        engine->RefreshComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The owner is tested first since a detached component has none. A disabled component on an
    // active object still passes.
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_ || IsDestroyRequested()) {
        Log::Error("Cannot start a routine on {0}: the object is inactive",
                   owner_ ? owner_->name() : std::string("a detached component"));
        return {};
    }
    return Engine::Current().scheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Engine* engine = Engine::CurrentOrNull())
        engine->scheduler().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Engine* engine = Engine::CurrentOrNull())
        engine->scheduler().StopAllOwnedBy(*this);
}

}  // namespace engine
