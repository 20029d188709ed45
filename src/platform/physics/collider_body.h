#pragma once

// The Bullet side of a collider. Internal to the physics module: only its .cpp files include
// this header, so game code never sees Bullet types.

#include <cstdint>
#include <memory>
#include <variant>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>

#include "platform/core/handle.h"
#include "platform/math/types.h"
#include "platform/physics/rigidbody.h"

namespace engine {

class Collider;

namespace physics_detail {

inline btVector3 ToBullet(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBullet(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}

// Lives with its collider (created the first time it joins a world, kept while it is disabled
// so that re-enabling a pooled object rebuilds nothing). Convex shapes are stored in place, so
// changing a size or a scale touches no heap; a mesh owns its tree.
struct ColliderBody {
    explicit ColliderBody(Collider& owner) : collider(&owner) { object.setUserPointer(this); }
    ColliderBody(const ColliderBody&) = delete;
    ColliderBody& operator=(const ColliderBody&) = delete;

    // Drops the mesh tree (it points into the collider's vertex arrays).
    void ReleaseMesh() {
        if (shape == scaled_mesh.get())
            shape = nullptr;
        scaled_mesh.reset();
        mesh_shape.reset();
        mesh_data.reset();
        mesh_version = UINT64_MAX;
    }

    Collider* collider;
    btCollisionObject object;
    std::variant<std::monostate, btBoxShape, btSphereShape, btCapsuleShape, btCapsuleShapeX,
                 btCapsuleShapeZ>
        convex;
    // Declared in dependency order: each points into the one before it.
    std::unique_ptr<btTriangleIndexVertexArray> mesh_data;
    std::unique_ptr<btBvhTriangleMeshShape> mesh_shape;
    std::unique_ptr<btScaledBvhTriangleMeshShape> scaled_mesh;
    std::uint64_t mesh_version = UINT64_MAX;

    btCollisionShape* shape = nullptr;  // the shape in use; null when there is nothing to hit
    Handle<Rigidbody> rigidbody;        // attached rigidbody, looked up on enable changes
    Mat4 pose{0.0f};                    // the transform matrix last synced
    Vec3 scale{0.0f};                   // the lossy scale the shape was built for
    std::size_t index = 0;              // position in the world's collider list
    bool shape_dirty = true;
    bool in_world = false;  // the Bullet object is in the collision world
    bool bad_pose_reported = false;
};

// The enabled Rigidbody on the collider's object or its nearest ancestor with one.
Rigidbody* FindEnabledRigidbody(const Collider& collider);

inline ColliderBody* BodyOf(const btCollisionObject* object) {
    return static_cast<ColliderBody*>(object->getUserPointer());
}

}  // namespace physics_detail
}  // namespace engine
