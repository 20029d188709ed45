/*
 * Forwards static physics calls to the world of the engine that is current at the moment of the
 * call. The world is looked up afresh each time through one helper, which logs the name of the
 * call when there is none; the caller then returns false or 0, or does nothing.
 */
#include "platform/physics/physics.h"

#include "platform/core/log.h"

namespace engine {

namespace {

PhysicsWorld* WorldFor(const char* call) {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world)
        Log::Warning("Physics::{0} with no physics world installed on the current engine", call);
    return world;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, float max_distance, RaycastHit& hit, LayerMask mask,
                      TriggerInteraction triggers) {
    PhysicsWorld* world = WorldFor("Raycast");
    // Without a world hit is left untouched, so look at the result before reading it.
    return world && world->Raycast(ray, max_distance, hit, mask, triggers);
}

int Physics::RaycastAll(const Ray& ray, float max_distance, RaycastHit* buffer, int capacity,
                        LayerMask mask, TriggerInteraction triggers) {
    PhysicsWorld* world = WorldFor("RaycastAll");
    return world ? world->RaycastAll(ray, max_distance, buffer, capacity, mask, triggers) : 0;
}

void Physics::IgnoreLayerCollision(int layer_a, int layer_b, bool ignore) {
    if (PhysicsWorld* world = WorldFor("IgnoreLayerCollision"))
        world->IgnoreLayerCollision(layer_a, layer_b, ignore);
}

// Also false without a world, which reads as "these layers collide".
bool Physics::GetIgnoreLayerCollision(int layer_a, int layer_b) {
    PhysicsWorld* world = WorldFor("GetIgnoreLayerCollision");
    return world && world->GetIgnoreLayerCollision(layer_a, layer_b);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* world = WorldFor("SyncTransforms"))
        world->SyncTransforms();
}

}  // namespace engine
