#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/collider.h"

// Sits on the object that carries the car's trigger collider and passes every trigger contact
// on to its listeners (the car's TriggerEnter).
class CollisionEventForwarding : public engine::Component {
public:
    // An event that carries the collider entered.
    class TriggerColliderEvent {
    public:
        using Callback = std::function<void(engine::Collider&)>;
        void Add(Callback callback) { listeners_.push_back(std::move(callback)); }
        void Clear() { listeners_.clear(); }
        std::size_t Count() const { return listeners_.size(); }
        void Invoke(engine::Collider& collider);

    private:
        std::vector<Callback> listeners_;
    };

    TriggerColliderEvent Event_HitTrigger;

    void OnTriggerEnter(engine::Component& other) override;

    static void Reflect(engine::TypeBuilder<CollisionEventForwarding>& t);
};
