#include "game/track/obstacle_particle_system.h"

#include "game/audio/audio_manager.h"
#include "platform/core/engine.h"
#include "platform/render/particle_system.h"

void ObstacleParticleSystem::Reflect(engine::TypeBuilder<ObstacleParticleSystem>& t) {
    t.Name("ObstacleParticleSystem").Base<engine::Component>();
    t.Field("_particleSystem", &ObstacleParticleSystem::_particleSystem);
}

void ObstacleParticleSystem::PlayParticleSystem(int amountOfParticles) {
    engine::Engine& world = engine::Engine::Current();
    if (const engine::GameObject* original = _particleSystem.Get()) {
        const engine::Transform& self = transform();
        // The rock break sound.
        if (AudioManager* audio = AudioManager::Instance())
            audio->DestroyEnvironment(AudioManager::AudioMaterial::rock, self.Position());
        // The burst goes to the scene root: it outlives the placed object destroyed below.
        engine::GameObject& copy =
            world.Instantiate(*original, self.Position(), self.Rotation(), nullptr);
        if (auto* particles = copy.GetComponent<engine::ParticleSystem>()) {
            if (amountOfParticles != -1 && !particles->settings().bursts.empty())
                particles->settings().bursts[0].count = amountOfParticles;
            particles->Play();
            world.Destroy(copy, particles->settings().duration);
        } else {
            world.Destroy(copy);
        }
    }
    if (engine::Transform* parent = transform().Parent())
        world.Destroy(parent->gameObject());
}
