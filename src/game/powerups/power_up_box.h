#pragma once

#include "game/powerups/power_up.h"
#include "game/vehicle/contact_services.h"
#include "platform/core/component.h"

// A box on the road; its collider carries the tag "PowerUp". The car that drives into it gets
// a power-up of the box's type.
class PowerUpBox : public engine::Component, public PowerUpPickup {
public:
    PowerUp::PowerUpType PowerUpType() const { return _powerUpType; }

    // Hands the box back to the manager, which destroys it; nothing without a manager.
    void Destroy();

    // Authored fields (data files use these names).
    PowerUp::PowerUpType _powerUpType = PowerUp::PowerUpType::None;

    static void Reflect(engine::TypeBuilder<PowerUpBox>& t);
};
