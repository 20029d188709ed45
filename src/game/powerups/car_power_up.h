#pragma once

#include "game/vehicle/car_services.h"
#include "platform/core/component.h"

// The power-ups the car is running. First form: the car runs none, so it is never invincible
// from a power-up and there is nothing to reset; the power-up issue fills it in.
class CarPowerUp : public engine::Component, public CarPowerUpState {
public:
    bool HasSteadyInvincibility() const override { return false; }
    void ResetPowerUps() override {}

    static void Reflect(engine::TypeBuilder<CarPowerUp>& t) {
        t.Name("CarPowerUp").Base<engine::Component>();
    }
};
