/*
 * Breaks a box by playing its burst and switching off its visual components, while the object and
 * its other components stay as they are.
 */
#include "game/track/destructable_cube.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/drawable.h"
#include "platform/render/shape_renderer.h"

void DestructableCube::Reflect(engine::TypeBuilder<DestructableCube>& t) {
    t.Name("DestructableCube").Base<engine::Component>();
    t.Field("_particleSystem", &DestructableCube::_particleSystem);
}

void DestructableCube::Explode() {
    engine::Log::Info("explode!!");
    if (engine::ParticleSystem* particles = _particleSystem.Get())
        particles->Play();
    // The visual goes (a mesh or an authored shape); the burst on the same object plays on.
    for (const auto& component : gameObject().Components()) {
        engine::Component* c = component.get();
        const bool visual =
            dynamic_cast<engine::Drawable*>(c) || dynamic_cast<engine::ShapeRenderer*>(c);
        // The particle system is spared even if it is itself a drawable, because disabling it
        // would take away the burst just started.
        if (visual && !dynamic_cast<engine::ParticleSystem*>(c))
            c->SetEnabled(false);
    }
}
