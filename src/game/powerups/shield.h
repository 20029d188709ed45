#pragma once

#include "game/powerups/power_up.h"

// A bubble around the car while it runs; nothing in the game asks for it (only invincibility
// protects the car).
class Shield : public PowerUp {
public:
    PowerUpType PowerType() const override { return PowerUpType::Shield; }
    void OnStart() override;
    void OnEnd() override;

    engine::Handle<engine::GameObject> _shieldObject;

    static void Reflect(engine::TypeBuilder<Shield>& t);
};

// Obstacles and falls do not end the run, the car runs half as fast again with a higher engine
// note and a wider view while it is not fading, and it glows.
class InvinsibilityPowerUp : public PowerUp {
public:
    PowerUpType PowerType() const override { return PowerUpType::Invinsibility; }
    void OnStart() override;
    void OnEnd() override;

    engine::Handle<engine::GameObject> _shieldObject;

    static void Reflect(engine::TypeBuilder<InvinsibilityPowerUp>& t);
};
