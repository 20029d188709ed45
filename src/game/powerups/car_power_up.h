#pragma once

#include "game/powerups/power_up.h"
#include "game/vehicle/car_services.h"
#include "game/vehicle/contact_services.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

class Car;
class PowerUpBox;

// The car's power-up holder, next to the car: turns a box the car drove into into a running
// power-up attached to the car (a second box of a running type restarts that type), answers
// which power-ups run, and ends them all after a death.
class CarPowerUp : public engine::Component, public CarPowerUpState, public PowerUpCollector {
public:
    // The car's contact with a box (its collider already switched off).
    void HitPowerUp(PowerUpPickup& box) override;
    void HitPowerUp(PowerUpBox& box);
    // The first running power-up of the type, or null.
    PowerUp* CheckIfHasPowerUp(PowerUp::PowerUpType type) const;
    // Stops every running power-up (the car's death routine calls it).
    void ResetPowerUps() override;
    // An invincibility power-up runs and is not fading.
    bool HasSteadyInvincibility() const override;

    void Awake() override;

    static void Reflect(engine::TypeBuilder<CarPowerUp>& t);

private:
    Car* FindCar();

    engine::Handle<Car> _car;
};
