/*
 * Registers the clock configuration as a plain type and the two classes that use the registry's
 * component form as components.
 */
#include "game/progression/progression_clock_types.h"

#include "game/progression/car_progression_system.h"
#include "game/progression/trusted_clock.h"
#include "platform/serialize/component_registry.h"

void RegisterClockAndCarTypes() {
    engine::RegisterType<TrustedClockConfig>();
    engine::RegisterComponent<TrustedClock>();
    engine::RegisterComponent<CarProgressionSystem>();
}
