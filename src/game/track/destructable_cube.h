#pragma once

#include "game/vehicle/contact_services.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/particle_system.h"

// A breakable box: driven into, it bursts and loses its visual but stays in place.
class DestructableCube : public engine::Component, public DestructableTarget {
public:
    void Explode() override;

    // The burst on this object.
    engine::Handle<engine::ParticleSystem> _particleSystem;

    static void Reflect(engine::TypeBuilder<DestructableCube>& t);
};
