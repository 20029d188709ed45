/*
 * Breaks a traffic object apart: plays up to two particle bursts and a sound, then removes the
 * object from the road. The bursts are copies placed from this transform, so they are started
 * before the removal.
 */
#include "game/track/traffic_particle_system.h"

#include "game/audio/audio_manager.h"
#include "game/track/burst_copy.h"
#include "game/track/gobject.h"
#include "platform/core/engine.h"

void TrafficParticleSystem::Reflect(engine::TypeBuilder<TrafficParticleSystem>& t) {
    t.Name("TrafficParticleSystem").Base<engine::Component>();
    t.Field("_particleSystem", &TrafficParticleSystem::_particleSystem);
    t.Field("_particleSystem2", &TrafficParticleSystem::_particleSystem2);
    t.Method("PlayParticleSystem", &TrafficParticleSystem::PlayParticleSystem);
}

void TrafficParticleSystem::PlayCopy(const engine::GameObject& original) {
    // The burst outlives the traffic object destroyed below.
    PlayBurstCopy(original, transform());
}

void TrafficParticleSystem::PlayParticleSystem() {
    if (const engine::GameObject* original = _particleSystem.Get()) {
        // The same break sound as a rock.
        if (AudioManager* audio = AudioManager::Instance())
            audio->DestroyEnvironment(AudioManager::AudioMaterial::rock, transform().Position());
        PlayCopy(*original);
    }
    // The second burst is optional and silent; the sound belongs to the first, so without that one
    // nothing is heard.
    if (const engine::GameObject* original = _particleSystem2.Get())
        PlayCopy(*original);
    engine::Engine& world = engine::Engine::Current();
    // This component sits on a display object below the placed one. A parent with a GObject is
    // taken out of play through it rather than destroyed here; any other parent is destroyed, and
    // without a parent this object itself.
    if (engine::Transform* parent = transform().Parent()) {
        if (GObject* placed = parent->gameObject().GetComponent<GObject>())
            placed->TakeOutOfPlay();
        else
            world.Destroy(parent->gameObject());
    } else
        world.Destroy(gameObject());
}
