#pragma once

#include <cstddef>
#include <functional>
#include <memory>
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
        void Add(Callback callback) {
            listeners_.push_back(std::make_shared<const Callback>(std::move(callback)));
        }
        void Clear() { listeners_.clear(); }
        std::size_t Count() const { return listeners_.size(); }
        void Invoke(engine::Collider& collider);

    private:
        // Shared, so a contact holds its listener alive through the call (a listener may add
        // another or clear the list) without copying the callable, which would allocate.
        std::vector<std::shared_ptr<const Callback>> listeners_;
    };

    TriggerColliderEvent Event_HitTrigger;

    void OnTriggerEnter(engine::Component& other) override;

    static void Reflect(engine::TypeBuilder<CollisionEventForwarding>& t);
};
