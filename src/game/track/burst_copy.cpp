/*
 * Shows a particle burst on a separate copy, taken from the obstacle manager when there is one and
 * instantiated otherwise. The template supplies both the lifetime and the default particle count.
 */
#include "game/track/burst_copy.h"

#include "game/track/obstacle_manager.h"
#include "platform/core/engine.h"
#include "platform/render/particle_system.h"

void PlayBurstCopy(const engine::GameObject& original, const engine::Transform& at, int count) {
    engine::Engine& world = engine::Engine::Current();
    const auto* authored = original.GetComponent<engine::ParticleSystem>();
    const float seconds = authored ? authored->settings().duration : 0.0f;
    ObstacleManager* manager = ObstacleManager::Instance();
    // A manager already on its way out counts as absent, so the copy does not depend on it.
    const bool pooled = manager && !manager->gameObject().IsDestroyRequested();
    engine::GameObject& copy =
        pooled ? manager->TakeBurst(original, at.Position(), at.Rotation(), seconds)
               : world.Instantiate(original, at.Position(), at.Rotation(), nullptr);
    auto* particles = copy.GetComponent<engine::ParticleSystem>();
    if (particles && authored) {
        auto& bursts = particles->settings().bursts;
        // A kept copy may carry the count another smash asked for.
        if (!bursts.empty() && !authored->settings().bursts.empty())
            bursts[0].count = count != -1 ? count : authored->settings().bursts[0].count;
        particles->Play();
    }
    // Only a fresh copy is destroyed here; one from the manager remains the manager's to take
    // back.
    if (!pooled)
        world.Destroy(copy, particles ? seconds : 0.0f);
}
