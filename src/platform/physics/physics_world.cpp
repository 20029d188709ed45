/*
 * Mirrors enabled colliders in a Bullet collision world and turns trigger overlaps into enter and
 * exit calls on components. A step syncs moved transforms, takes candidate pairs from the
 * broadphase, filters and tests them, and compares the sorted result with the overlaps of the step
 * before; the differences go through events_ to the handlers. Unregistering edits the same lists
 * and can deliver exits at once, so handlers may run inside it and may change the world in turn.
 * The engine drives the step through a hook, and either the engine or the world may go away first.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_body.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_state.h"

namespace engine {

using physics_detail::BodyOf;
using physics_detail::ColliderBody;
using physics_detail::FromBullet;
using physics_detail::ToBullet;

namespace {

// Bullet's usual margin around convex shapes; boxes thinner than twice this get a smaller one.
constexpr float kConvexMargin = 0.04f;
// A mesh scaled below this on an axis has nothing left to hit.
constexpr float kMinimumMeshScale = 1e-6f;
// Initial sizes of the step's lists, so that ordinary scenes never grow them while running.
constexpr std::size_t kReservedColliders = 1024;
// Used for overlaps_ and found_ alike, because Step swaps the two.
constexpr std::size_t kReservedOverlaps = 512;
constexpr std::size_t kReservedEvents = 256;

bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

float MaxComponent(Vec3 v) {
    return std::max(v.x, std::max(v.y, v.z));
}

float MinComponent(Vec3 v) {
    return std::min(v.x, std::min(v.y, v.z));
}

const char* ShapeName(ColliderShape shape) {
    switch (shape) {
        case ColliderShape::Box:
            return "BoxCollider";
        case ColliderShape::Sphere:
            return "SphereCollider";
        case ColliderShape::Capsule:
            return "CapsuleCollider";
        case ColliderShape::Mesh:
            break;
    }
    return "MeshCollider";
}

// A mesh has no centre setting: its vertices are already in local space, so zero puts the Bullet
// object at the transform's origin.
Vec3 CenterOf(const Collider& collider) {
    switch (collider.shape()) {
        case ColliderShape::Box:
            return static_cast<const BoxCollider&>(collider).center();
        case ColliderShape::Sphere:
            return static_cast<const SphereCollider&>(collider).center();
        case ColliderShape::Capsule:
            return static_cast<const CapsuleCollider&>(collider).center();
        case ColliderShape::Mesh:
            break;
    }
    return Vec3(0.0f);
}

// Bullet keeps pointers into the collider's position and index vectors instead of copying them, so
// the tree must be released or rebuilt whenever those vectors change.
void BuildMesh(const MeshCollider& mesh, ColliderBody& body) {
    body.ReleaseMesh();
    // Set after ReleaseMesh, which resets it to UINT64_MAX.
    body.mesh_version = mesh.meshVersion();
    if (mesh.TriangleCount() == 0)
        return;
    btIndexedMesh part;
    part.m_numTriangles = mesh.TriangleCount();
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh.indices().data());
    // Bytes from one triangle to the next: 3 indices of 4 bytes, 12.
    part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(std::uint32_t));
    part.m_numVertices = static_cast<int>(mesh.positions().size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh.positions().data());
    part.m_vertexStride = static_cast<int>(sizeof(Vec3));
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    body.mesh_data = std::make_unique<btTriangleIndexVertexArray>();
    body.mesh_data->addIndexedMesh(part, PHY_INTEGER);
    // The two flags ask for quantized boxes in the tree and for the tree to be built now.
    body.mesh_shape = std::make_unique<btBvhTriangleMeshShape>(body.mesh_data.get(), true, true);
    // The wrapper carries the scale, so a scaled object only changes a factor here and the tree is
    // not rebuilt.
    body.scaled_mesh =
        std::make_unique<btScaledBvhTriangleMeshShape>(body.mesh_shape.get(), btVector3(1, 1, 1));
}

// Rebuilds the Bullet shape for the collider's parameters at the given world scale.
void BuildShape(const Collider& collider, ColliderBody& body, Vec3 lossy_scale) {
    // Convex shapes take the absolute scale; the mesh case uses the signed one, so a mirrored
    // object gets a mirrored mesh.
    const Vec3 scale = glm::abs(lossy_scale);
    switch (collider.shape()) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(collider);
            // A size of (2, 1, 4) at scale (1, 3, 0.5) gives half extents of (1, 1.5, 1).
            const Vec3 half = glm::abs(box.size()) * scale * 0.5f;
            // emplace destroys the previous shape, to which body.shape and the Bullet object may
            // still point, so both are set to the new one before this function returns.
            auto& shape = body.convex.emplace<btBoxShape>(ToBullet(half));
            // Bullet keeps the box's outer size and shrinks its core by the margin, which must not
            // make the core negative: half extents of (1, 0.01, 1) get a margin of 0.01, not 0.04.
            shape.setMargin(std::min(kConvexMargin, MinComponent(half)));
            body.shape = &shape;
            break;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(collider);
            body.shape = &body.convex.emplace<btSphereShape>(std::abs(sphere.radius()) *
                                                             MaxComponent(scale));
            break;
        }
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            const int axis = static_cast<int>(capsule.direction());
            // The two axes across the capsule: 1 and 2 for axis 0, 2 and 0 for axis 1, 0 and 1 for
            // axis 2.
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = std::abs(capsule.radius()) * across;
            // Bullet wants the length between the cap centres. At scale 1, height 2 and radius 0.5
            // leave 1; height 0.8 would leave -0.2 and is clamped to 0, a sphere.
            const float straight =
                std::max(0.0f, std::abs(capsule.height()) * scale[axis] - 2.0f * radius);
            if (axis == 0) {
                body.shape = &body.convex.emplace<btCapsuleShapeX>(radius, straight);
            } else if (axis == 2) {
                body.shape = &body.convex.emplace<btCapsuleShapeZ>(radius, straight);
            } else {
                body.shape = &body.convex.emplace<btCapsuleShape>(radius, straight);
            }
            break;
        }
        case ColliderShape::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(collider);
            if (body.mesh_version != mesh.meshVersion() || !body.mesh_shape)
                BuildMesh(mesh, body);
            // An empty mesh has no tree, and a nearly flat one cannot be hit. The null shape makes
            // SyncBody take the object out of the Bullet world; for a flat scale the tree is kept
            // for when the scale grows again.
            if (!body.scaled_mesh || MinComponent(scale) < kMinimumMeshScale) {
                body.shape = nullptr;
            } else {
                body.scaled_mesh->setLocalScaling(ToBullet(lossy_scale));
                body.shape = body.scaled_mesh.get();
            }
            break;
        }
    }
    if (body.shape)
        body.object.setCollisionShape(body.shape);
}

struct TouchResult final : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet may also report points that are still a small distance apart; those do not count,
        // while a distance of exactly 0 does.
        if (point.getDistance() <= 0)
            touching = true;
        return 0;
    }
    bool touching = false;
};

}  // namespace

// Ties the world to its hook: the engine owns the hook's copy, so when the engine goes away
// (and its hooks with it) the link tells the world.
struct PhysicsWorld::HookLink {
    explicit HookLink(PhysicsWorld* w) : world(w) {}
    HookLink(const HookLink&) = delete;
    HookLink& operator=(const HookLink&) = delete;
    // Runs when the last owner of the link lets go. world is null if the world was destroyed
    // first, and then there is nobody to tell.
    ~HookLink() {
        if (world)
            world->EngineGone();
    }
    PhysicsWorld* world;
};

PhysicsWorld* PhysicsWorld::current_ = nullptr;

std::unique_ptr<PhysicsWorld> PhysicsWorld::Install(Engine& engine) {
    return std::make_unique<PhysicsWorld>(engine);
}

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(&engine), bullet_(std::make_unique<physics_detail::BulletState>()) {
    if (current_ && current_->engine_ == &engine)
        Log::Error("A second physics world was installed on one engine; it replaces the first");
    current_ = this;
    // All bits set: every pair of layers may overlap until IgnoreLayerCollision says otherwise.
    layer_collisions_.fill(Layers::kEverything);
    colliders_.reserve(kReservedColliders);
    overlaps_.reserve(kReservedOverlaps);
    found_.reserve(kReservedOverlaps);
    events_.reserve(kReservedEvents);
    scratch_colliders_.reserve(64);

    // The hook's lambda shares ownership, which keeps the link alive after this constructor; link_
    // is a plain pointer to the same object.
    auto link = std::make_shared<HookLink>(this);
    link_ = link.get();
    hook_ = engine.AddHook(FramePhase::PhysicsStep, [link] {
        if (link->world)
            link->world->Step();
    });

    // Colliders enabled before the world existed.
    std::vector<Collider*> live;
    engine.FindObjectsOfType<Collider>(live);
    for (Collider* collider : live) {
        // The world_ test leaves colliders that another world already holds where they are.
        if (collider->IsActiveAndEnabled() && !collider->world_)
            Register(*collider);
    }
}

// Lets go of the remaining colliders without sending exits. Their bodies stay with them, so a
// later world can take them up again.
PhysicsWorld::~PhysicsWorld() {
    for (Entry& entry : colliders_) {
        Collider* collider = entry.collider;
        ColliderBody& body = *collider->body_;
        if (body.in_world)
            bullet_->world.removeCollisionObject(&body.object);
        body.in_world = false;
        body.rigidbody.Reset();
        collider->world_ = nullptr;
    }
    colliders_.clear();
    overlaps_.clear();
    events_.clear();
    if (engine_) {
        // Cleared before the hook is removed, because that may destroy the link, whose destructor
        // would otherwise call back into a world that is being torn down.
        link_->world = nullptr;
        engine_->RemoveHook(hook_);
    }
    // A world installed later may have taken current_ over and must keep it.
    if (current_ == this)
        current_ = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    // The world installed last counts only while its engine exists and is the current one, so a
    // call made under another engine gets null and not a foreign world.
    PhysicsWorld* world = current_;
    return world && world->engine_ && world->engine_ == Engine::CurrentOrNull() ? world : nullptr;
}

void PhysicsWorld::EngineGone() {
    // The engine disabled every live collider while tearing down its scenes, so none should
    // be left; any that is would belong to freed memory, so it is forgotten, not touched.
    if (!colliders_.empty())
        Log::Error("The engine went away with {0} colliders still registered", colliders_.size());
    colliders_.clear();
    overlaps_.clear();
    // With engine_ null the destructor leaves the hook alone and Current no longer returns this
    // world.
    engine_ = nullptr;
    link_ = nullptr;
}

// ---- Registration --------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
    // Registering again with the same world changes nothing; a collider held by another world is
    // moved over, with its exits sent there first.
    if (collider.world_ == this)
        return;
    if (collider.world_)
        collider.world_->Unregister(collider, true);
    if (!collider.body_)
        collider.body_ = std::make_unique<ColliderBody>(collider);
    ColliderBody& body = *collider.body_;
    // Taken before push_back, so it names the slot about to be filled. EntryOf and Unregister
    // depend on it staying right.
    body.index = colliders_.size();
    Entry entry;
    entry.transform = &collider.transform();
    entry.collider = &collider;
    colliders_.push_back(entry);
    collider.world_ = this;
    body.rigidbody = physics_detail::FindEnabledRigidbody(collider);
    // Comes after the rigidbody lookup, because putting the object into the broadphase chooses its
    // pairs by the trigger rules, which read that handle. Forced, since a new entry's pose says
    // nothing about the body.
    SyncBody(colliders_.back(), true);
}

void PhysicsWorld::Unregister(Collider& collider, bool send_exits) {
    ColliderBody& body = *collider.body_;
    if (body.in_world) {
        bullet_->world.removeCollisionObject(&body.object);
        body.in_world = false;
    }
    // Constant-time removal: the last entry fills the gap and its index is corrected. With 5
    // colliders, removing index 1 moves entry 4 to slot 1. Removing the last one copies it onto
    // itself before the pop.
    const Entry last = colliders_.back();
    colliders_[body.index] = last;
    last.collider->body_->index = body.index;
    colliders_.pop_back();
    collider.world_ = nullptr;
    body.rigidbody.Reset();

    // Events from this position on belong to this call; earlier ones are left to the run that is
    // already delivering them.
    const std::size_t first_event = events_.size();
    std::size_t kept = 0;
    // Closes the gaps in place and keeps the key order, which the merge in Step needs. Exits are
    // only queued here and run once the list is whole again, since a handler may unregister
    // further colliders.
    for (std::size_t i = 0; i < overlaps_.size(); ++i) {
        if (overlaps_[i].a == &body || overlaps_[i].b == &body) {
            if (send_exits)
                EndOverlap(overlaps_[i]);
            continue;
        }
        if (kept != i)
            overlaps_[kept] = overlaps_[i];
        ++kept;
    }
    overlaps_.resize(kept);
    if (events_.size() > first_event)
        RunEvents(first_event);
}

PhysicsWorld::Entry& PhysicsWorld::EntryOf(const Collider& collider) {
    return colliders_[collider.body_->index];
}

void PhysicsWorld::ColliderShapeChanged(Collider& collider) {
    // Forced because the transform has not moved; the matrix compare would otherwise return before
    // the shape is rebuilt.
    SyncBody(EntryOf(collider), true);
}

// Pose and shape stay as they are; only the pairs have to be chosen again. An overlap that no
// longer counts gets its exit at the next step.
void PhysicsWorld::ColliderTriggerChanged(Collider& collider) {
    Reinsert(*collider.body_);
}

void PhysicsWorld::Reinsert(ColliderBody& body) {
    // The pair cache only takes pairs the trigger rules allow; putting the object back in makes
    // the broadphase choose its pairs again.
    if (!body.in_world)
        return;
    bullet_->world.removeCollisionObject(&body.object);
    bullet_->world.addCollisionObject(&body.object, btBroadphaseProxy::AllFilter,
                                      btBroadphaseProxy::AllFilter);
    bullet_->world.updateSingleAabb(&body.object);
}

// A body serves the colliders below its object too, so the children are searched as well and each
// collider looks up its nearest enabled body again.
void PhysicsWorld::RigidbodyChanged(GameObject& object) {
    scratch_colliders_.clear();
    object.GetComponentsInChildren<Collider>(scratch_colliders_, true);
    for (Collider* collider : scratch_colliders_) {
        if (collider->world_ != this)
            continue;
        ColliderBody& body = *collider->body_;
        Rigidbody* now = physics_detail::FindEnabledRigidbody(*collider);
        // A nearer body may still win, and then this collider keeps its pairs.
        if (now == body.rigidbody.Get())
            continue;
        body.rigidbody = now;
        Reinsert(body);
    }
    scratch_colliders_.clear();
}

// ---- Sync ----------------------------------------------------------------------------------

void PhysicsWorld::SyncBody(Entry& entry, bool force) {
    Collider& collider = *entry.collider;
    ColliderBody& body = *collider.body_;
    const Transform& transform = *entry.transform;
    const Mat4& matrix = transform.LocalToWorld();
    if (!force && std::memcmp(&matrix, &entry.pose, sizeof(Mat4)) == 0)
        return;
    entry.pose = matrix;
    body.pose = matrix;
    const Vec3 scale = transform.LossyScale();
    // Moving or turning skips the rebuild, as the shape depends only on the collider's parameters
    // and the scale. A new body starts out dirty, so its first sync builds.
    if (body.shape_dirty || scale != body.scale) {
        body.scale = scale;
        BuildShape(collider, body, scale);
        body.shape_dirty = false;
    }
    // The shape is built around its own origin, so the Bullet object sits at the collider's
    // centre. A centre of (0, 1, 0) on an unrotated object at the world origin with scale 2 lands
    // at (0, 2, 0).
    const Vec3 position = TransformPoint(matrix, CenterOf(collider));
    const Quat rotation = glm::normalize(transform.Rotation());
    const bool finite = IsFinite(position) && IsFinite(rotation) && IsFinite(scale);
    if (!finite) {
        // One warning for each bad spell: the flag holds until a finite pose has been seen, so a
        // broken object does not fill the log.
        if (!body.bad_pose_reported) {
            Log::Warning(
                "{0} on '{1}' has a transform that is not finite; it is left out of "
                "the physics world until it is",
                ShapeName(collider.shape()), collider.gameObject().name());
        }
        body.bad_pose_reported = true;
    } else {
        body.bad_pose_reported = false;
        body.object.setWorldTransform(btTransform(
            btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBullet(position)));
    }
    // Registered and in the Bullet world are separate states. A collider without a shape or a
    // finite pose stays registered but is taken out here, and comes back on the first sync that
    // finds both.
    const bool wanted = finite && body.shape != nullptr;
    if (wanted && !body.in_world) {
        bullet_->world.addCollisionObject(&body.object, btBroadphaseProxy::AllFilter,
                                          btBroadphaseProxy::AllFilter);
        body.in_world = true;
        bullet_->world.updateSingleAabb(&body.object);
    } else if (!wanted && body.in_world) {
        bullet_->world.removeCollisionObject(&body.object);
        body.in_world = false;
    } else if (body.in_world) {
        bullet_->world.updateSingleAabb(&body.object);
    }
}

void PhysicsWorld::SyncTransforms() {
    // The common case, nothing moved, costs one matrix compare per collider.
    for (Entry& entry : colliders_) {
        // Compares bytes, not numbers: a matrix holding the same NaN bits counts as unchanged and
        // is not synced again at each step, while 0 against -0 merely costs an extra sync.
        if (std::memcmp(&entry.transform->LocalToWorld(), &entry.pose, sizeof(Mat4)) != 0)
            SyncBody(entry, true);
    }
}

// ---- Layer matrix --------------------------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int layer_a, int layer_b, bool ignore) {
    if (layer_a < 0 || layer_a >= Layers::kCount || layer_b < 0 || layer_b >= Layers::kCount) {
        Log::Error("IgnoreLayerCollision: layers {0} and {1} must be in 0..31", layer_a, layer_b);
        return;
    }
    // Called for both orders to keep the matrix symmetric, so a lookup may use either one.
    // Ignoring layers 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
    auto set = [&](int row, int column) {
        LayerMask& mask = layer_collisions_[static_cast<std::size_t>(row)];
        mask = ignore ? (mask & ~(1u << column)) : (mask | (1u << column));
    };
    set(layer_a, layer_b);
    set(layer_b, layer_a);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer_a, int layer_b) const {
    // Layers out of range read as not ignored, without a log entry.
    if (layer_a < 0 || layer_a >= Layers::kCount || layer_b < 0 || layer_b >= Layers::kCount)
        return false;
    return !Layers::Contains(layer_collisions_[static_cast<std::size_t>(layer_a)], layer_b);
}

// ---- Triggers ------------------------------------------------------------------------------

bool PhysicsWorld::PairCounts(const ColliderBody& a, const ColliderBody& b) const {
    const Collider& first = *a.collider;
    const Collider& second = *b.collider;
    if (!first.isTrigger() && !second.isTrigger())
        return false;
    const Rigidbody* first_body = a.rigidbody.Get();
    const Rigidbody* second_body = b.rigidbody.Get();
    // The handle was looked up earlier and may name a body that has been disabled since; it counts
    // as no body here.
    if (first_body && !first_body->IsActiveAndEnabled())
        first_body = nullptr;
    if (second_body && !second_body->IsActiveAndEnabled())
        second_body = nullptr;
    if (!first_body && !second_body)
        return false;
    // At least one side has a body by now, so equal pointers mean one shared body. A body against
    // a collider with none still counts.
    if (first_body == second_body)
        return false;  // two parts of one body
    const int first_layer = first.gameObject().layer();
    const int second_layer = second.gameObject().layer();
    return Layers::Contains(layer_collisions_[static_cast<std::size_t>(first_layer)], second_layer);
}

// Needs a shape on both sides. Pairs from the broadphase have one, because SyncBody takes bodies
// without a shape out of the world.
bool PhysicsWorld::Touching(ColliderBody& a, ColliderBody& b) {
    if (a.shape->isConvex() && b.shape->isConvex()) {
        // GJK alone answers "apart or not" without the penetration depth Bullet's contact
        // query works out (the costly part when a car sits inside a pickup). The shapes are
        // compared without their margins, which are then added back.
        const auto* first = static_cast<const btConvexShape*>(a.shape);
        const auto* second = static_cast<const btConvexShape*>(b.shape);
        const btTransform& first_pose = a.object.getWorldTransform();
        const btTransform& second_pose = b.object.getWorldTransform();
        btGjkEpaSolver2::sResults result;
        // Two boxes with margins of 0.04 touch when their cores are 0.07 apart (at most 0.08) but
        // not at 0.09.
        if (btGjkEpaSolver2::Distance(first, first_pose, second, second_pose,
                                      second_pose.getOrigin() - first_pose.getOrigin(), result))
            return result.distance <= first->getMargin() + second->getMargin();
        // Distance also returns false when the cores themselves overlap, which is certain contact.
        // With another status GJK found no answer, and the pair goes on to Bullet's contact test,
        // as pairs with a mesh do.
        if (result.status == btGjkEpaSolver2::sResults::Penetrating)
            return true;
    }
    TouchResult result;
    bullet_->world.contactPairTest(&a.object, &b.object, result);
    return result.touching;
}

// Orders the pair by instance id, so two colliders get the same key whichever way round the
// broadphase lists them. Ids 7 and 3 give a = 3, b = 7 and the key 3 * 2^32 + 7.
PhysicsWorld::Overlap PhysicsWorld::MakeOverlap(ColliderBody* a, ColliderBody* b) const {
    if (a->collider->GetInstanceID() > b->collider->GetInstanceID())
        std::swap(a, b);
    Overlap overlap;
    // The casts to 32 unsigned bits keep a negative id from spilling its sign into the other half.
    overlap.key =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a->collider->GetInstanceID()))
         << 32) |
        static_cast<std::uint32_t>(b->collider->GetInstanceID());
    overlap.a = a;
    overlap.b = b;
    // Empty when there is no body or it sits on the collider's own object, so that object is not
    // called twice for one event.
    auto body_object = [](const ColliderBody& body) {
        const Rigidbody* rigidbody = body.rigidbody.Get();
        GameObject* own = &body.collider->gameObject();
        return rigidbody && &rigidbody->gameObject() != own
                   ? Handle<GameObject>(&rigidbody->gameObject())
                   : Handle<GameObject>();
    };
    overlap.a_body_object = body_object(*a);
    overlap.b_body_object = body_object(*b);
    return overlap;
}

void PhysicsWorld::Step() {
    // The depth is above zero while RunEvents is on the stack, whether a step or an unregister
    // started it.
    if (dispatch_depth_ > 0) {
        Log::Error("PhysicsWorld::Step called from a trigger handler; the step is skipped");
        return;
    }
    // Comes first because the broadphase finds pairs from the boxes that the sync refreshes.
    SyncTransforms();
    bullet_->world.computeOverlappingPairs();

    found_.clear();
    btBroadphasePairArray& pairs =
        bullet_->broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        ColliderBody* a =
            BodyOf(static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject));
        ColliderBody* b =
            BodyOf(static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject));
        // The rules are applied again although the pair cache filters too: the layer matrix or a
        // body's state may have changed since the pair was cached. They are also cheaper than the
        // geometry test, so they go first.
        if (PairCounts(*a, *b) && Touching(*a, *b))
            found_.push_back(MakeOverlap(a, b));
    }
    // With both lists in key order, one forward pass each finds the differences. overlaps_ is in
    // order already, being the sorted list of the step before.
    std::sort(found_.begin(), found_.end(),
              [](const Overlap& x, const Overlap& y) { return x.key < y.key; });

    // Exits first, then enters, each in key order so that runs repeat exactly.
    const std::size_t first_event = events_.size();
    // With old keys 2 and 5 and found keys 5 and 9, this pass queues the exit of 2 and carries the
    // body objects of 5 over; the next pass queues the enter of 9.
    std::size_t j = 0;
    for (const Overlap& old : overlaps_) {
        while (j < found_.size() && found_[j].key < old.key)
            ++j;
        if (j < found_.size() && found_[j].key == old.key) {
            // Still overlapping: the exit must reach the objects the enter reached.
            found_[j].a_body_object = old.a_body_object;
            found_[j].b_body_object = old.b_body_object;
        } else {
            QueueEvent(false, old);
        }
    }
    std::size_t i = 0;
    for (const Overlap& now : found_) {
        while (i < overlaps_.size() && overlaps_[i].key < now.key)
            ++i;
        if (i == overlaps_.size() || overlaps_[i].key != now.key)
            QueueEvent(true, now);
    }
    // Swapped before any handler runs: a handler that disables a collider makes Unregister edit
    // overlaps_, which must be the new list by then. Swapping also keeps both buffers for the next
    // step.
    overlaps_.swap(found_);
    found_.clear();
    RunEvents(first_event);
}

void PhysicsWorld::QueueEvent(bool enter, const Overlap& overlap) {
    TriggerEvent event;
    event.key = overlap.key;
    event.enter = enter;
    // Refers to the colliders and not to their ColliderBody, which is freed together with its
    // collider and may be gone before delivery.
    event.a = overlap.a->collider;
    event.b = overlap.b->collider;
    event.a_body_object = overlap.a_body_object;
    event.b_body_object = overlap.b_body_object;
    events_.push_back(event);
}

void PhysicsWorld::EndOverlap(const Overlap& overlap) {
    // An enter not sent yet is dropped with its exit: for the handlers it never began.
    for (TriggerEvent& event : events_) {
        // Happens when the handler of an earlier event in the same run disables one of this pair's
        // colliders.
        if (!event.done && event.enter && event.key == overlap.key) {
            event.done = true;
            return;
        }
    }
    QueueEvent(false, overlap);
}

void PhysicsWorld::RunEvents(std::size_t begin) {
    ++dispatch_depth_;
    // By index: handlers may append (nested runs send their own events and mark them done).
    for (std::size_t i = begin; i < events_.size(); ++i) {
        if (events_[i].done)
            continue;
        // Marked before delivery, so that if the enter handler itself disables the collider,
        // EndOverlap no longer finds a waiting enter and queues the exit that is now due.
        events_[i].done = true;
        // A copy, because a handler can cause more events to be appended, which may move the
        // vector's storage.
        const TriggerEvent event = events_[i];
        Deliver(event);
    }
    // Only the outermost run clears the list; the runs around a nested one are still walking it by
    // index.
    if (--dispatch_depth_ == 0)
        events_.clear();
}

void PhysicsWorld::Deliver(const TriggerEvent& event) {
    // Each side is told about the other: a's objects receive b, and b's objects receive a.
    DeliverSide(event.enter, event.a, event.a_body_object, event.b);
    DeliverSide(event.enter, event.b, event.b_body_object, event.a);
}

void PhysicsWorld::DeliverSide(bool enter, const Handle<Collider>& self,
                               const Handle<GameObject>& body_object,
                               const Handle<Collider>& other) {
    // Colliders being destroyed are still valid arguments until they are freed; the handle
    // table says when that has happened.
    auto* own = static_cast<Collider*>(self.GetObjectIncludingDoomed());
    if (!own)
        return;
    // The collider's own object comes first, then the object of its body if that is a different
    // one.
    const Handle<GameObject> targets[2] = {Handle<GameObject>(&own->gameObject()), body_object};
    for (const Handle<GameObject>& target : targets) {
        // Target, argument and component list are looked up again on each round, because the
        // handler just called may have deactivated the object, freed the other collider or changed
        // the components.
        for (std::size_t i = 0;; ++i) {
            GameObject* object = target.Get();
            if (!object || !object->activeInHierarchy())
                break;
            auto* argument = static_cast<Collider*>(other.GetObjectIncludingDoomed());
            // Returns instead of breaking: without the other collider there is nothing to pass to
            // the second target either.
            if (!argument)
                return;
            const auto& components = object->Components();
            if (i >= components.size())
                break;
            Component& component = *components[i];
            if (component.IsDestroyRequested())
                continue;
            if (enter) {
                component.OnTriggerEnter(*argument);
            } else {
                component.OnTriggerExit(*argument);
            }
        }
    }
}

}  // namespace engine
