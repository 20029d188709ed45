/*
 * Registers the PlayAnimation component with the engine's registry when called.
 */
#include "game/utils/utils_types.h"

#include "game/utils/play_animation.h"
#include "platform/serialize/component_registry.h"

void RegisterUtilsTypes() {
    engine::RegisterComponent<com::kestrune::utils::PlayAnimation>();
}
