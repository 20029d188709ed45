#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/matrix.h"
#include "platform/math/types.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

namespace physics_detail {
struct ColliderBody;
}

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

// A shape on a game object that ray casts can hit and trigger volumes can overlap. It takes
// part in the physics world while it is enabled on an active object; its pose follows the
// object's Transform (synced each physics step, and before each query while automatic syncing
// is on). Its layer is the object's layer, read at query time.
//
// A trigger collider is not hit by ray casts unless the query asks for triggers; instead it
// reports overlaps through OnTriggerEnter/OnTriggerExit (see PhysicsWorld for the rules).
class Collider : public Component {
public:
    ~Collider() override;

    ColliderShape shape() const { return shape_; }

    bool isTrigger() const { return is_trigger_; }
    void SetIsTrigger(bool trigger);

    // The enabled Rigidbody on this object or its nearest ancestor with one, or nullptr. Looked
    // up when the collider or a rigidbody above it is enabled or disabled; after re-parenting a
    // collider under another body, disable and enable it.
    Rigidbody* attachedRigidbody() const;

    // World-space box around the shape as the physics world holds it (collision margin
    // included); empty while the collider is not in a world.
    Bounds bounds() const;

    // True while the collider is registered with a physics world.
    bool IsInPhysicsWorld() const { return world_ != nullptr; }

    static void Reflect(TypeBuilder<Collider>& t);

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Collider(ColliderShape shape);
    // A copy keeps the authored shape and trigger flag; it joins a world when it is enabled.
    Collider(const Collider& other);
    // Derived setters call this after a change of shape parameters.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    ColliderShape shape_;
    bool is_trigger_ = false;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<physics_detail::ColliderBody> body_;
};

// A box of the given size around center, both in the object's local space (scaled with it).
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    BoxCollider(Vec3 center, Vec3 size)
        : Collider(ColliderShape::Box), center_(center), size_(size) {}
    BoxCollider(const BoxCollider&) = default;
    static void Reflect(TypeBuilder<BoxCollider>& t);

    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    // Negative components act as their absolute values.
    Vec3 size() const { return size_; }
    void SetSize(Vec3 size);

private:
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
};

// A sphere around center. Under a non-uniform scale the radius scales by the largest axis.
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    SphereCollider(Vec3 center, float radius)
        : Collider(ColliderShape::Sphere), center_(center), radius_(radius) {}
    SphereCollider(const SphereCollider&) = default;
    static void Reflect(TypeBuilder<SphereCollider>& t);

    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    float radius() const { return radius_; }
    void SetRadius(float radius);

private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
};

// A capsule along one local axis. height is the full length including both caps; a height
// below twice the radius gives a sphere. The radius scales by the larger of the two other axes.
class CapsuleCollider final : public Collider {
public:
    enum class Direction { X = 0, Y = 1, Z = 2 };

    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    CapsuleCollider(Vec3 center, float radius, float height, Direction direction = Direction::Y)
        : Collider(ColliderShape::Capsule),
          center_(center),
          radius_(radius),
          height_(height),
          direction_(direction) {}
    CapsuleCollider(const CapsuleCollider&) = default;

    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    Direction direction() const { return direction_; }
    void SetDirection(Direction direction);

private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Direction direction_ = Direction::Y;
};

// A triangle mesh in the object's local space, e.g. a generated road segment. The collider
// keeps its own copy of the mesh and a static bounding-volume tree over it; SetMesh replaces
// both (the tree is rebuilt at once, so queries right after see the new mesh). Ray casts hit
// either side of a triangle, with the normal facing the ray. A mesh overlaps convex shapes
// only: two mesh colliders never report an overlap with each other.
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(ColliderShape::Mesh) {}
    MeshCollider(const MeshCollider&) = default;

    // indices lists three vertex indices per triangle. Rejects (with an error in the log, the
    // previous mesh kept) a count not divisible by three, an index out of range or a
    // position that is not finite.
    bool SetMesh(std::span<const Vec3> positions, std::span<const std::uint32_t> indices);
    void ClearMesh();

    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }
    // Counts SetMesh/ClearMesh calls; the physics world rebuilds its tree when it changes.
    std::uint64_t meshVersion() const { return mesh_version_; }

private:
    std::vector<Vec3> positions_;
    std::vector<std::uint32_t> indices_;
    std::uint64_t mesh_version_ = 0;
};

}  // namespace engine
