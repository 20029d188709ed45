#pragma once

// The physics queries module: colliders, rigidbodies, the per-engine world and the static
// shorthands game code uses.

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace engine {

// Shorthands on PhysicsWorld::Current(). With no world installed, queries find nothing and
// log a warning, and settings log a warning and do nothing.
class Physics {
public:
    static constexpr LayerMask kDefaultRaycastLayers = PhysicsWorld::kDefaultRaycastLayers;

    static bool Raycast(const Ray& ray, float max_distance, RaycastHit& hit,
                        LayerMask mask = kDefaultRaycastLayers,
                        TriggerInteraction triggers = TriggerInteraction::Ignore);
    static int RaycastAll(const Ray& ray, float max_distance, RaycastHit* buffer, int capacity,
                          LayerMask mask = kDefaultRaycastLayers,
                          TriggerInteraction triggers = TriggerInteraction::Ignore);
    static void IgnoreLayerCollision(int layer_a, int layer_b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer_a, int layer_b);
    static void SyncTransforms();
};

}  // namespace engine
