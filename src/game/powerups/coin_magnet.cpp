/*
 * Turns contacts with the magnet's volume into crown pickups by the car while the power-up runs.
 * Bind hooks CollideCoin to the volume's trigger event; Awake calls it first and OnStart again,
 * which covers a volume that was not set at Awake. Each accepted contact goes on to the car's own
 * CollideCoin, which does the collecting.
 */
#include "game/powerups/coin_magnet.h"

#include "game/powerups/powerup_tally.h"
#include "game/track/gem.h"
#include "game/vehicle/car.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

void CoinMagnet::Reflect(engine::TypeBuilder<CoinMagnet>& t) {
    t.Name("CoinMagnet").Base<PowerUp>();
    t.Field("_magnetMesh", &CoinMagnet::_magnetMesh);
    t.Field("_volume", &CoinMagnet::_volume);
}

void CoinMagnet::Awake() {
    Bind();
}

void CoinMagnet::Bind() {
    CollisionEventForwarding* volume = _volume.Get();
    // bound_ remembers the hooked volume, so the calls from Awake and OnStart add one handler
    // between them; a second would run CollideCoin twice for each contact.
    if (!volume || bound_.value.Get() == volume)
        return;
    engine::GameObject& object = volume->gameObject();
    // A volume without a body of its own would report to the car's body above it: the car
    // would crash into what the magnet reaches and grab crowns instead of drawing them in.
    if (!object.GetComponent<engine::Rigidbody>()) {
        engine::Log::Warning("{0}: the magnet's volume has no kinematic body; adding one",
                             gameObject().name());
        object.AddComponent<engine::Rigidbody>();
    }
    engine::Handle<CoinMagnet> self(this);
    volume->Event_HitTrigger.Add([self](engine::Collider& other) {
        if (CoinMagnet* magnet = self.Get())
            magnet->CollideCoin(other);
    });
    bound_.value = volume;
}

void CoinMagnet::OnStart() {
    PowerUp::OnStart();
    Bind();
    if (engine::GameObject* mesh = _magnetMesh.Get())
        mesh->SetActive(true);
    PlayAtCar("PUBoostCharge");
}

void CoinMagnet::OnEnd() {
    PowerUp::OnEnd();
    if (engine::GameObject* mesh = _magnetMesh.Get())
        mesh->SetActive(false);
}

void CoinMagnet::CollideCoin(engine::Collider& other) {
    Car* car = GetCar();
    if (!car || !Running())
        return;
    auto* gem = other.gameObject().GetComponent<Gem>();
    // Read before and after the car's call, so a gem that was already collected, or that the car
    // did not take, leaves the tally alone.
    const bool drawnBefore = gem && gem->Collected();
    car->CollideCoin(other);
    if (gem && !drawnBefore && gem->Collected())
        ++PowerUpTally::Get().crownsByMagnet;
}
