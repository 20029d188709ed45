#pragma once

#include "game/vehicle/contact_services.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

// The burst of a destroyed obstacle, usually on a display template: copies its particle
// template at the object, plays it (with a chosen first-burst count), and destroys the placed
// object the display belongs to.
class ObstacleParticleSystem : public engine::Component, public ObstacleHitParticles {
public:
    // A count of -1 keeps the template's own first-burst count.
    void PlayParticleSystem(int amountOfParticles);
    void PlayHitParticles(int amountOfParticles) override { PlayParticleSystem(amountOfParticles); }

    // A particle-system template (may be absent).
    engine::Handle<engine::GameObject> _particleSystem;

    static void Reflect(engine::TypeBuilder<ObstacleParticleSystem>& t);
};
