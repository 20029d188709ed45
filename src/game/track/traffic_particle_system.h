#pragma once

#include "game/vehicle/contact_services.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

// The burst of a destroyed traffic car, on the traffic car's collider object: copies its two
// particle templates (either may be absent) at the car, plays them, and destroys the placed
// traffic object the car belongs to. The player's car plays it when it hits the traffic, and a
// turret bullet when it breaks it.
class TrafficParticleSystem : public engine::Component, public ObstacleHitParticles {
public:
    void PlayParticleSystem();
    // The amount is the obstacle burst's; a traffic car always plays its own templates.
    void PlayHitParticles(int /*amountOfParticles*/) override { PlayParticleSystem(); }

    // Particle-system templates (may be absent).
    engine::Handle<engine::GameObject> _particleSystem;
    engine::Handle<engine::GameObject> _particleSystem2;

    static void Reflect(engine::TypeBuilder<TrafficParticleSystem>& t);

private:
    void PlayCopy(const engine::GameObject& original);
};
