#pragma once

#include "game/powerups/power_up.h"
#include "game/vehicle/collision_event_forwarding.h"

namespace engine {
class Collider;
}

// Shows the magnet and draws in every crown its volume reaches: the crown is counted at once
// and then flies to the car.
class CoinMagnet : public PowerUp {
public:
    PowerUpType PowerType() const override { return PowerUpType::CoinMagnet; }
    void OnStart() override;
    void OnEnd() override;
    // A collider met the magnet's volume (bound to the volume's CollisionEventForwarding).
    void CollideCoin(engine::Collider& other);

    void Awake() override;

    // The magnet visual with its volume.
    engine::Handle<engine::GameObject> _magnetMesh;
    // The volume's contact forwarding, whose contacts reach CollideCoin.
    engine::Handle<CollisionEventForwarding> _volume;

    static void Reflect(engine::TypeBuilder<CoinMagnet>& t);

private:
    void Bind();

    NotCopied<engine::Handle<CollisionEventForwarding>> bound_;
};
