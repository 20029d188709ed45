#include "game/vehicle/collision_event_forwarding.h"

void CollisionEventForwarding::TriggerColliderEvent::Invoke(engine::Collider& collider) {
    // By index: a listener may add another; the new one hears from the next contact on.
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
        const std::shared_ptr<const Callback> callback = listeners_[i];
        if (*callback)
            (*callback)(collider);
    }
}

void CollisionEventForwarding::OnTriggerEnter(engine::Component& other) {
    if (auto* collider = dynamic_cast<engine::Collider*>(&other))
        Event_HitTrigger.Invoke(*collider);
}

void CollisionEventForwarding::Reflect(engine::TypeBuilder<CollisionEventForwarding>& t) {
    t.Name("CollisionEventForwarding").Base<engine::Component>();
}
