#pragma once

// The Bullet objects behind one PhysicsWorld. Internal to the physics module.

#include <btBulletCollisionCommon.h>

#include "platform/physics/collider.h"
#include "platform/physics/collider_body.h"

namespace engine::physics_detail {

// Lets into the pair cache only pairs that can be a trigger overlap: a trigger on one side, a
// rigidbody on at least one side and not the same one on both. The world puts a collider back
// into the broadphase when its trigger flag or its rigidbody changes, so that its pairs are
// chosen again; the layer matrix is checked each step.
struct TriggerPairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const ColliderBody* first = BodyOf(static_cast<btCollisionObject*>(a->m_clientObject));
        const ColliderBody* second = BodyOf(static_cast<btCollisionObject*>(b->m_clientObject));
        if (!first->collider->isTrigger() && !second->collider->isTrigger())
            return false;
        const Rigidbody* first_body = first->rigidbody.Get();
        const Rigidbody* second_body = second->rigidbody.Get();
        return (first_body || second_body) && first_body != second_body;
    }
};

struct BulletState {
    BulletState() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
    }
    BulletState(const BulletState&) = delete;
    BulletState& operator=(const BulletState&) = delete;

    // In construction order; the world goes first on destruction.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    TriggerPairFilter filter;
    btCollisionWorld world;
};

}  // namespace engine::physics_detail
