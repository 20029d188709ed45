#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/layers.h"
#include "platform/math/matrix.h"
#include "platform/math/types.h"

namespace engine {

class Collider;
class Rigidbody;

namespace physics_detail {
struct ColliderBody;
struct BulletState;
}  // namespace physics_detail

// Whether a query hits trigger colliders.
enum class TriggerInteraction { Ignore, Collide };

// One ray hit. collider points at a live collider when the query returns; do not keep it
// across frames (keep a Handle<Collider> instead).
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // unit length, facing the ray's origin side of the surface
    float distance = 0;
    int triangle_index = -1;  // mesh colliders: the triangle hit (index / 3 in the mesh); else -1
    Collider* collider = nullptr;

    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

// The physics queries of one engine, on a Bullet collision world (no dynamics).
//
// Life: PhysicsWorld::Install(engine) makes a world for the engine and hands it to the caller,
// who keeps it for as long as the engine runs (the application holds it next to the engine,
// tests next to their fixture). It registers a physics-step hook on the engine and is
// PhysicsWorld::Current() while its engine is the current one. Either may be destroyed first:
// destroying the world removes the hook and lets go of every collider (without trigger exits);
// destroying the engine first leaves the world empty and no longer current. One world per
// engine. Colliders that were enabled before the world was installed join it at installation.
//
// Each physics step (after every FixedUpdate): moved colliders take their pose from their
// transforms, trigger overlaps are found, and the enter and exit messages are sent.
//
// Triggers. A pair of colliders overlaps when their shapes touch or intersect and:
//   - at least one of the two is a trigger,
//   - at least one of the two has an attached, enabled Rigidbody, and not the same one,
//   - their layers collide in the layer collision matrix (IgnoreLayerCollision).
// Overlaps are sampled at each step: a collider that jumps over a trigger between two steps
// never enters it. Box corners count as rounded by up to 4 cm; two mesh colliders never
// overlap each other.
// When a pair starts overlapping, OnTriggerEnter(other collider) is called on every component
// of each collider's object, and of its rigidbody's object when that is another (a parent):
// the trigger side gets the other collider, the other side gets the trigger. Components that
// are disabled still receive it, as is usual in game engines; objects that are inactive or
// marked for destruction do not. While the pair stays overlapping nothing more is sent. When
// it stops, OnTriggerExit goes to the same objects the enter went to. A collider that is
// disabled, deactivated or destroyed while overlapping ends its overlaps there and then: the
// exits are sent from inside its OnDisable, while both colliders still exist (its own object
// gets them only if it is still active and not being destroyed). Messages are collected
// first and sent through handles, so handlers may destroy, disable or deactivate anything;
// an enter that has not been sent yet when its pair ends is dropped together with its exit.
// Pairs are sent in a fixed order (by the colliders' instance ids), exits before enters.
// Do not destroy the physics world from a handler.
//
// Queries. Layer masks select the colliders' layers; triggers are skipped unless asked for.
// Boxes, spheres and capsules are intersected exactly; a ray that starts inside one does not
// hit it. Mesh triangles are hit from either side. With automatic syncing (on by default),
// every query first brings moved colliders up to date, at a few nanoseconds per collider;
// with it off, moves are seen after the next physics step or SyncTransforms().
class PhysicsWorld {
public:
    // Every layer except "Ignore Raycast" (2).
    static constexpr LayerMask kDefaultRaycastLayers = ~(1u << 2);

    static std::unique_ptr<PhysicsWorld> Install(Engine& engine);
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine, or nullptr when it has none.
    static PhysicsWorld* Current();
    // The engine the world serves; nullptr once that engine is gone.
    Engine* engine() const { return engine_; }

    // The nearest collider within max_distance along the ray (infinity is allowed).
    bool Raycast(const Ray& ray, float max_distance, RaycastHit& hit,
                 LayerMask mask = kDefaultRaycastLayers,
                 TriggerInteraction triggers = TriggerInteraction::Ignore);
    // Every collider the ray hits, one hit per collider, nearest first, into buffer. When
    // more than capacity are hit, the nearest capacity ones are kept. Returns the number
    // written. Allocates nothing.
    int RaycastAll(const Ray& ray, float max_distance, RaycastHit* buffer, int capacity,
                   LayerMask mask = kDefaultRaycastLayers,
                   TriggerInteraction triggers = TriggerInteraction::Ignore);

    // The layer collision matrix; it filters trigger overlaps (ray casts use their mask).
    // Symmetric; every pair collides at first.
    void IgnoreLayerCollision(int layer_a, int layer_b, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer_a, int layer_b) const;

    // Brings every moved collider up to date now.
    void SyncTransforms();
    void SetAutoSyncTransforms(bool on) { auto_sync_ = on; }
    bool autoSyncTransforms() const { return auto_sync_; }

    // One physics step: sync, find trigger overlaps, send messages. The engine's physics-step
    // hook calls it; call it directly only when driving a world without frames.
    void Step();

    // Colliders registered (enabled on active objects).
    int ColliderCount() const { return static_cast<int>(colliders_.size()); }
    // Pairs currently overlapping under the trigger rules.
    int TriggerOverlapCount() const { return static_cast<int>(overlaps_.size()); }

private:
    friend class Collider;
    friend class Rigidbody;
    struct HookLink;

    // One registered collider, laid out for the sync pass: the transform to read and the
    // matrix last synced, side by side in one array.
    struct Entry {
        const Transform* transform = nullptr;
        Collider* collider = nullptr;
        Mat4 pose{0.0f};
    };
    struct Overlap {
        std::uint64_t key = 0;  // the two colliders' instance ids, lower one first
        physics_detail::ColliderBody* a = nullptr;
        physics_detail::ColliderBody* b = nullptr;
        Handle<GameObject> a_body_object;  // rigidbody objects that are not the collider's own
        Handle<GameObject> b_body_object;
    };
    struct TriggerEvent {
        std::uint64_t key = 0;
        bool enter = false;
        bool done = false;
        Handle<Collider> a, b;
        Handle<GameObject> a_body_object, b_body_object;
    };

    void Register(Collider& collider);
    void Unregister(Collider& collider, bool send_exits);
    void ColliderShapeChanged(Collider& collider);
    void ColliderTriggerChanged(Collider& collider);
    void RigidbodyChanged(GameObject& object);
    void Reinsert(physics_detail::ColliderBody& body);
    void EngineGone();

    void SyncBody(Entry& entry, bool force);
    Entry& EntryOf(const Collider& collider);
    bool PairCounts(const physics_detail::ColliderBody& a,
                    const physics_detail::ColliderBody& b) const;
    bool Touching(physics_detail::ColliderBody& a, physics_detail::ColliderBody& b);
    Overlap MakeOverlap(physics_detail::ColliderBody* a, physics_detail::ColliderBody* b) const;
    void QueueEvent(bool enter, const Overlap& overlap);
    void EndOverlap(const Overlap& overlap);
    void RunEvents(std::size_t begin);
    void Deliver(const TriggerEvent& event);
    static void DeliverSide(bool enter, const Handle<Collider>& self,
                            const Handle<GameObject>& body_object, const Handle<Collider>& other);

    static PhysicsWorld* current_;

    Engine* engine_;
    Engine::HookId hook_ = 0;
    HookLink* link_ = nullptr;
    std::unique_ptr<physics_detail::BulletState> bullet_;
    std::vector<Entry> colliders_;
    std::vector<Overlap> overlaps_;  // sorted by key
    std::vector<Overlap> found_;     // this step's overlaps, before they replace overlaps_
    std::vector<TriggerEvent> events_;
    std::vector<Collider*> scratch_colliders_;
    std::array<LayerMask, Layers::kCount> layer_collisions_{};
    int dispatch_depth_ = 0;
    bool auto_sync_ = true;
};

}  // namespace engine
