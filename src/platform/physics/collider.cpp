/*
 * Links colliders to the physics world: enabling registers with the current world, disabling or
 * destruction unregisters, and setters store a value and then tell the world if there is one.
 * world_ is set only while registered, but body_ stays for the collider's life, so a change made
 * while disabled just marks the shape dirty for the next registration to rebuild.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider_body.h"
#include "platform/physics/physics_world.h"

namespace engine {

namespace physics_detail {

// Climbs from the collider's own transform to the root and takes the first match, so a body on the
// object itself wins over one on a parent. A disabled or doomed body is passed over and the climb
// goes on.
Rigidbody* FindEnabledRigidbody(const Collider& collider) {
    for (const Transform* t = &collider.transform(); t; t = t->Parent()) {
        for (const auto& component : t->gameObject().Components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body && body->IsActiveAndEnabled() && !body->IsDestroyRequested())
                return body;
        }
    }
    return nullptr;
}

}  // namespace physics_detail

Collider::Collider(ColliderShape shape) : shape_(shape) {}

// world_ and body_ stay null in the copy: the Bullet object points back at its one owner and
// cannot be shared.
Collider::Collider(const Collider& other)
    : Component(other), shape_(other.shape_), is_trigger_(other.is_trigger_) {}

// Passing false queues no exits: the derived part is already gone here, so handlers must not be
// given this collider.
Collider::~Collider() {
    // A live collider is always disabled before it is destroyed; this covers a collider freed
    // without that (its world must not keep a pointer to it).
    if (world_)
        world_->Unregister(*this, false);
}

void Collider::OnEnable() {
    // With no current world nothing happens; a world built later picks up colliders that are
    // already enabled.
    if (PhysicsWorld* world = PhysicsWorld::Current())
        world->Register(*this);
}

// Passing true delivers the trigger exits before this returns.
void Collider::OnDisable() {
    if (world_)
        world_->Unregister(*this, true);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == is_trigger_)
        return;
    is_trigger_ = trigger;
    if (world_)
        world_->ColliderTriggerChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (world_)
        return body_->rigidbody.Get();
    return physics_detail::FindEnabledRigidbody(*this);
}

Bounds Collider::bounds() const {
    // A registered collider can still be out of the Bullet world, for example with an empty mesh
    // or a pose that is not finite.
    if (!world_ || !body_->in_world || !body_->shape)
        return {};
    btVector3 min, max;
    body_->shape->getAabb(body_->object.getWorldTransform(), min, max);
    return Bounds::FromMinMax(physics_detail::FromBullet(min), physics_detail::FromBullet(max));
}

void Collider::ShapeChanged() {
    if (!body_)
        return;
    body_->shape_dirty = true;
    if (world_) {
        world_->ColliderShapeChanged(*this);
    } else if (shape_ == ColliderShape::Mesh) {
        body_->ReleaseMesh();  // the tree points into arrays that may just have changed
    }
}

// ---- Shapes ---------------------------------------------------------------------------------

void BoxCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(Vec3 size) {
    size_ = size;
    ShapeChanged();
}

void SphereCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Direction direction) {
    direction_ = direction;
    ShapeChanged();
}

bool MeshCollider::SetMesh(std::span<const Vec3> positions,
                           std::span<const std::uint32_t> indices) {
    const char* problem = nullptr;
    if (indices.size() % 3 != 0) {
        problem = "the index count is not a multiple of three";
    } else if (positions.size() > static_cast<std::size_t>(INT32_MAX) ||
               indices.size() / 3 > static_cast<std::size_t>(INT32_MAX)) {
        problem = "the mesh is too large";
    }
    // Only the first problem found is reported: with 3 positions, an index of 3 ends this scan and
    // the positions are not looked at.
    for (std::size_t i = 0; !problem && i < indices.size(); ++i) {
        if (indices[i] >= positions.size())
            problem = "an index is out of range";
    }
    for (std::size_t i = 0; !problem && i < positions.size(); ++i) {
        const Vec3& p = positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            problem = "a position is not finite";
    }
    if (problem) {
        Log::Error("MeshCollider on '{0}': mesh rejected, {1}; the previous mesh stays",
                   gameObject().name(), problem);
        return false;
    }
    positions_.assign(positions.begin(), positions.end());
    indices_.assign(indices.begin(), indices.end());
    // Must go up before ShapeChanged, which syncs a registered collider at once; the tree is
    // rebuilt because this number differs from the one stored with it.
    ++mesh_version_;
    ShapeChanged();
    return true;
}

// Leaves the collider registered but without a shape, so it drops out of the Bullet world until
// SetMesh supplies triangles.
void MeshCollider::ClearMesh() {
    positions_.clear();
    indices_.clear();
    ++mesh_version_;
    ShapeChanged();
}

}  // namespace engine
