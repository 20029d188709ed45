/*
 * Registers the two traffic components with the component registry in a single call.
 */
#include "game/track/track_types.h"
#include "game/track/traffic.h"
#include "game/track/traffic_particle_system.h"
#include "platform/serialize/component_registry.h"

void RegisterTrafficTypes() {
    engine::RegisterComponent<Traffic>();
    engine::RegisterComponent<TrafficParticleSystem>();
}
