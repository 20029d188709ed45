// Ray casts. Bullet's broadphase picks the colliders whose boxes the ray crosses; boxes,
// spheres and capsules are then intersected exactly here (Bullet's general convex cast is
// iterative: slower, and off by millimetres on curved shapes), meshes by Bullet's triangle tree.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_body.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_state.h"

namespace engine {

using physics_detail::BodyOf;
using physics_detail::ColliderBody;
using physics_detail::FromBullet;
using physics_detail::ToBullet;

namespace {

bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The part of a ray worth testing: from where it enters the box around every collider (grown
// by a unit, so that no collider reaches its faces) to where it leaves it or max_distance
// ends. Distances count from the ray's own origin. Starting the tests at the entry point
// keeps them precise for rays that come from far away.
struct RaySpan {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f};  // unit length
    float start = 0;
    float end = 0;

    Vec3 StartPoint() const { return origin + direction * start; }
    Vec3 PointAt(float distance) const { return origin + direction * distance; }
    float DistanceAt(btScalar fraction) const { return start + fraction * (end - start); }
    btScalar FractionAt(float distance) const {
        return std::clamp((distance - start) / (end - start), 0.0f, 1.0f);
    }
};

bool ClipRay(const Ray& ray, float max_distance, const btBroadphaseInterface& broadphase,
             RaySpan& span) {
    if (!(max_distance > 0))
        return false;
    Vec3 direction = ray.direction;
    const float length = glm::length(direction);
    if (!(length > 1e-6f) || !IsFinite(direction) || !IsFinite(ray.origin))
        return false;
    direction /= length;
    btVector3 low, high;
    broadphase.getBroadphaseAabb(low, high);
    const Vec3 min = FromBullet(low) - Vec3(1.0f);
    const Vec3 max = FromBullet(high) + Vec3(1.0f);
    float enter = 0;
    float leave = max_distance;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = direction[axis];
        if (std::abs(d) < 1e-12f) {
            if (o < min[axis] || o > max[axis])
                return false;
            continue;
        }
        float t0 = (min[axis] - o) / d;
        float t1 = (max[axis] - o) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    if (!(leave > enter))
        return false;
    span.origin = ray.origin;
    span.direction = direction;
    span.start = enter;
    span.end = leave;
    return true;
}

// ---- Exact intersections ------------------------------------------------------------------
// Each takes a ray from o along unit d and gives the distance t > 0 to the first surface point
// and the outward normal there. A ray that starts inside (or on) the shape does not hit it.

bool IntersectSphere(Vec3 o, Vec3 d, Vec3 center, float radius, float& t, Vec3& normal) {
    if (!(radius > 0))
        return false;
    const Vec3 m = o - center;
    const float b = glm::dot(m, d);
    const float c = glm::dot(m, m) - radius * radius;
    if (c <= 0 || b > 0)
        return false;  // inside, or outside and heading away
    const float disc = b * b - c;
    if (disc < 0)
        return false;
    t = -b - std::sqrt(disc);
    normal = (m + d * t) / radius;
    return t > 0;
}

bool IntersectBox(Vec3 o, Vec3 d, const btTransform& pose, Vec3 half, float& t, Vec3& normal) {
    const btMatrix3x3& basis = pose.getBasis();
    const Vec3 local_origin = FromBullet((ToBullet(o) - pose.getOrigin()) * basis);  // Rᵀ(o - c)
    const Vec3 local_direction = FromBullet(ToBullet(d) * basis);
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    int enter_axis = -1;
    float enter_side = 0;
    for (int i = 0; i < 3; ++i) {
        const float lo = local_origin[i];
        const float ld = local_direction[i];
        if (std::abs(ld) < 1e-12f) {
            if (lo < -half[i] || lo > half[i])
                return false;
            continue;
        }
        float near = (-half[i] - lo) / ld;
        float far = (half[i] - lo) / ld;
        float side = -1;  // heading along +axis, the ray enters through the -axis face
        if (near > far) {
            std::swap(near, far);
            side = 1;
        }
        if (near > enter) {
            enter = near;
            enter_axis = i;
            enter_side = side;
        }
        leave = std::min(leave, far);
        if (enter > leave)
            return false;
    }
    if (enter_axis < 0 || !(enter > 0))
        return false;  // starts inside
    t = enter;
    normal = FromBullet(basis.getColumn(enter_axis)) * enter_side;
    return true;
}

bool IntersectCapsule(Vec3 o, Vec3 d, Vec3 a, Vec3 b, float radius, float& t, Vec3& normal) {
    if (!(radius > 0))
        return false;
    const Vec3 ba = b - a;
    const Vec3 oa = o - a;
    const float baba = glm::dot(ba, ba);
    auto closest_on_axis = [&](Vec3 p) {
        const float h = baba > 0 ? std::clamp(glm::dot(p - a, ba) / baba, 0.0f, 1.0f) : 0.0f;
        return a + ba * h;
    };
    const Vec3 inside = o - closest_on_axis(o);
    if (glm::dot(inside, inside) <= radius * radius)
        return false;
    float best = std::numeric_limits<float>::infinity();
    // The side: the infinite cylinder, kept between the two ends.
    if (baba > 1e-12f) {
        const float bard = glm::dot(ba, d);
        const float baoa = glm::dot(ba, oa);
        const float qa = baba - bard * bard;
        const float qb = baba * glm::dot(d, oa) - baoa * bard;
        const float qc = baba * glm::dot(oa, oa) - baoa * baoa - radius * radius * baba;
        const float disc = qb * qb - qa * qc;
        if (qa > 1e-9f * baba && disc >= 0) {
            const float side_t = (-qb - std::sqrt(disc)) / qa;
            const float y = baoa + side_t * bard;
            if (side_t > 0 && y > 0 && y < baba)
                best = side_t;
        }
    }
    // The caps.
    for (const Vec3& end : {a, b}) {
        float cap_t;
        Vec3 cap_normal;
        if (IntersectSphere(o, d, end, radius, cap_t, cap_normal) && cap_t < best)
            best = cap_t;
    }
    if (!std::isfinite(best))
        return false;
    t = best;
    normal = glm::normalize(o + d * t - closest_on_axis(o + d * t));
    return true;
}

// The face normal of a mesh triangle in world space, turned to face the ray. Bullet's own
// normal ignores a non-uniform scale; this one does not.
Vec3 MeshNormal(const ColliderBody& body, int triangle, Vec3 fallback, Vec3 direction) {
    const auto& mesh = static_cast<const MeshCollider&>(*body.collider);
    if (triangle < 0 || triangle >= mesh.TriangleCount())
        return glm::normalize(fallback);
    const auto first = static_cast<std::size_t>(triangle) * 3;
    const auto& positions = mesh.positions();
    const auto& indices = mesh.indices();
    const Vec3 a = TransformPoint(body.pose, positions[indices[first]]);
    const Vec3 b = TransformPoint(body.pose, positions[indices[first + 1]]);
    const Vec3 c = TransformPoint(body.pose, positions[indices[first + 2]]);
    const Vec3 face = glm::cross(b - a, c - a);
    const float length = glm::length(face);
    if (!(length > 1e-12f))
        return glm::normalize(fallback);
    return (glm::dot(face, direction) > 0 ? -face : face) / length;
}

// ---- Where hits go ------------------------------------------------------------------------

// The nearest hit only.
class NearestHit {
public:
    explicit NearestHit(const RaySpan& span) : limit_(span.end) {}

    float Limit() const { return limit_; }
    void Add(ColliderBody& body, float distance, Vec3 normal, int triangle) {
        if (distance > limit_ || (body_ && distance >= distance_))
            return;
        body_ = &body;
        distance_ = distance;
        normal_ = normal;
        triangle_ = triangle;
        limit_ = distance;
    }
    bool Fill(const RaySpan& span, RaycastHit& hit) const {
        if (!body_)
            return false;
        hit.distance = distance_;
        hit.point = span.PointAt(distance_);
        hit.normal = normal_;
        hit.triangle_index = triangle_;
        hit.collider = body_->collider;
        return true;
    }

private:
    float limit_;
    ColliderBody* body_ = nullptr;
    float distance_ = 0;
    Vec3 normal_{0.0f};
    int triangle_ = -1;
};

// The nearest hit per collider, sorted, in a caller's buffer of fixed capacity.
class AllHits {
public:
    AllHits(const RaySpan& span, RaycastHit* buffer, int capacity)
        : span_(span), buffer_(buffer), capacity_(capacity) {}

    // Once full, nothing beyond the farthest kept hit can get in.
    float Limit() const { return count_ == capacity_ ? buffer_[count_ - 1].distance : span_.end; }
    void Add(ColliderBody& body, float distance, Vec3 normal, int triangle) {
        if (distance > span_.end)
            return;
        Collider* collider = body.collider;
        // A mesh reports each triangle the ray crosses: keep the nearest.
        for (int i = 0; i < count_; ++i) {
            if (buffer_[i].collider != collider)
                continue;
            if (buffer_[i].distance <= distance)
                return;
            std::move(buffer_ + i + 1, buffer_ + count_, buffer_ + i);
            --count_;
            break;
        }
        if (count_ == capacity_ && buffer_[count_ - 1].distance <= distance)
            return;
        // The slot to fill: the end, or the farthest kept hit when full (it drops out).
        int at = count_ < capacity_ ? count_ : capacity_ - 1;
        while (at > 0 && buffer_[at - 1].distance > distance) {
            buffer_[at] = buffer_[at - 1];
            --at;
        }
        count_ = std::min(count_ + 1, capacity_);
        RaycastHit& hit = buffer_[at];
        hit.distance = distance;
        hit.point = span_.PointAt(distance);
        hit.normal = normal;
        hit.triangle_index = triangle;
        hit.collider = collider;
    }
    int Count() const { return count_; }

private:
    const RaySpan& span_;
    RaycastHit* buffer_;
    int capacity_;
    int count_ = 0;
};

// Hands a mesh's triangle hits to the sink.
template <class Sink>
struct MeshRay final : btCollisionWorld::RayResultCallback {
    MeshRay(const RaySpan& span, ColliderBody& body, Sink& sink)
        : span_(span), body_(body), sink_(sink) {
        m_closestHitFraction = span.FractionAt(sink.Limit());
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normal_in_world) override {
        const int triangle =
            result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const btVector3 bullet_normal =
            normal_in_world ? result.m_hitNormalLocal
                            : body_.object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
        sink_.Add(body_, span_.DistanceAt(result.m_hitFraction),
                  MeshNormal(body_, triangle, FromBullet(bullet_normal), span_.direction),
                  triangle);
        // Farther triangles of this mesh cannot matter any more.
        m_closestHitFraction = result.m_hitFraction;
        return result.m_hitFraction;
    }

private:
    const RaySpan& span_;
    ColliderBody& body_;
    Sink& sink_;
};

// Visits the colliders whose boxes the ray crosses, as Bullet's broadphase finds them.
template <class Sink>
struct RayVisitor final : btBroadphaseRayCallback {
    RayVisitor(const RaySpan& span, LayerMask mask, bool triggers, Sink& sink)
        : span_(span),
          mask_(mask),
          triggers_(triggers),
          sink_(sink),
          start_(span.StartPoint()),
          from_(btQuaternion::getIdentity(), ToBullet(span.StartPoint())),
          to_(btQuaternion::getIdentity(), ToBullet(span.PointAt(span.end))) {
        const Vec3 d = span.direction;
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = span.end - span.start;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        ColliderBody& body = *BodyOf(object);
        const Collider& collider = *body.collider;
        if (!Layers::Contains(mask_, collider.gameObject().layer()) ||
            (!triggers_ && collider.isTrigger()) || !body.shape)
            return true;
        const btTransform& pose = object->getWorldTransform();
        const Vec3 center = FromBullet(pose.getOrigin());
        const Vec3 d = span_.direction;
        float t = 0;
        Vec3 normal(0.0f);
        bool hit = false;
        switch (collider.shape()) {
            case ColliderShape::Box: {
                const auto* box = static_cast<const btBoxShape*>(body.shape);
                hit = IntersectBox(start_, d, pose, FromBullet(box->getHalfExtentsWithMargin()), t,
                                   normal);
                break;
            }
            case ColliderShape::Sphere: {
                const auto* sphere = static_cast<const btSphereShape*>(body.shape);
                hit = IntersectSphere(start_, d, center, sphere->getRadius(), t, normal);
                break;
            }
            case ColliderShape::Capsule: {
                const auto* capsule = static_cast<const btCapsuleShape*>(body.shape);
                const Vec3 axis = FromBullet(pose.getBasis().getColumn(capsule->getUpAxis()));
                const Vec3 reach = axis * capsule->getHalfHeight();
                hit = IntersectCapsule(start_, d, center - reach, center + reach,
                                       capsule->getRadius(), t, normal);
                break;
            }
            case ColliderShape::Mesh: {
                MeshRay<Sink> triangles(span_, body, sink_);
                btCollisionWorld::rayTestSingle(from_, to_, object, body.shape, pose, triangles);
                return true;
            }
        }
        if (hit)
            sink_.Add(body, span_.start + t, normal, -1);
        return true;
    }

private:
    const RaySpan& span_;
    LayerMask mask_;
    bool triggers_;
    Sink& sink_;
    Vec3 start_;
    btTransform from_, to_;
};

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, float max_distance, RaycastHit& hit, LayerMask mask,
                           TriggerInteraction triggers) {
    if (auto_sync_)
        SyncTransforms();
    if (bullet_->world.getNumCollisionObjects() == 0)
        return false;
    RaySpan span;
    if (!ClipRay(ray, max_distance, bullet_->broadphase, span))
        return false;
    NearestHit nearest(span);
    RayVisitor<NearestHit> visitor(span, mask, triggers == TriggerInteraction::Collide, nearest);
    bullet_->broadphase.rayTest(ToBullet(span.StartPoint()), ToBullet(span.PointAt(span.end)),
                                visitor);
    return nearest.Fill(span, hit);
}

int PhysicsWorld::RaycastAll(const Ray& ray, float max_distance, RaycastHit* buffer, int capacity,
                             LayerMask mask, TriggerInteraction triggers) {
    if (!buffer || capacity <= 0)
        return 0;
    if (auto_sync_)
        SyncTransforms();
    if (bullet_->world.getNumCollisionObjects() == 0)
        return 0;
    RaySpan span;
    if (!ClipRay(ray, max_distance, bullet_->broadphase, span))
        return 0;
    AllHits all(span, buffer, capacity);
    RayVisitor<AllHits> visitor(span, mask, triggers == TriggerInteraction::Collide, all);
    bullet_->broadphase.rayTest(ToBullet(span.StartPoint()), ToBullet(span.PointAt(span.end)),
                                visitor);
    return all.Count();
}

GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

}  // namespace engine
