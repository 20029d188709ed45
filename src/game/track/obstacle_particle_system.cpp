/*
 * Breaks an obstacle from its display object: sound and burst come first, while this transform is
 * still in place, then the parent it hangs under is removed. Without a burst template there is no
 * sound either, but the removal still happens.
 */
#include "game/track/obstacle_particle_system.h"

#include "game/audio/audio_manager.h"
#include "game/track/burst_copy.h"
#include "game/track/gobject.h"
#include "platform/core/engine.h"

void ObstacleParticleSystem::Reflect(engine::TypeBuilder<ObstacleParticleSystem>& t) {
    t.Name("ObstacleParticleSystem").Base<engine::Component>();
    t.Field("_particleSystem", &ObstacleParticleSystem::_particleSystem);
}

void ObstacleParticleSystem::PlayParticleSystem(int amountOfParticles) {
    engine::Engine& world = engine::Engine::Current();
    if (const engine::GameObject* original = _particleSystem.Get()) {
        // The rock break sound.
        if (AudioManager* audio = AudioManager::Instance())
            audio->DestroyEnvironment(AudioManager::AudioMaterial::rock, transform().Position());
        // The burst outlives the placed object destroyed below.
        PlayBurstCopy(*original, transform(), amountOfParticles);
    }
    if (engine::Transform* parent = transform().Parent()) {
        // A placed object is only taken out of play, so its group's next placement can bring it
        // back.
        if (GObject* placed = parent->gameObject().GetComponent<GObject>())
            placed->TakeOutOfPlay();
        else
            world.Destroy(parent->gameObject());
    }
}
