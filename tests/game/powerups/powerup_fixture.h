#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/audio/audio_manager.h"
#include "game/powerups/car_power_up.h"
#include "game/powerups/coin_magnet.h"
#include "game/powerups/power_up_box.h"
#include "game/powerups/powerup_manager.h"
#include "game/powerups/powerup_tally.h"
#include "game/powerups/powerup_types.h"
#include "game/powerups/shield.h"
#include "game/powerups/turret_power_up.h"
#include "game/track/track_types.h"
#include "game/vehicle/collision_event_forwarding.h"
#include "game/vehicle/vehicle_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/shape_renderer.h"

namespace powerup_test {

// Records what a bullet or the car did to an obstacle-like object.
class HitTarget : public engine::Component, public ObstacleHitParticles, public DestructableTarget {
public:
    void PlayHitParticles(int amount) override {
        ++hits;
        lastAmount = amount;
    }
    void Explode() override { ++explosions; }
    int hits = 0;
    int lastAmount = 0;
    int explosions = 0;
};

// A level with the real power-up holder on the car, a manager with a template of each kind
// (shown visuals that flash) and a box template of each kind, and the sound facade.
class PowerUpFixture : public vehicle_test::VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        RegisterTrackTypes();
        RegisterPowerUpTypes();
        PowerUpTally::Reset();
        audio = &engine::GameObject::Create("Audio").AddComponent<AudioManager>();
    }

    // The car as the main scene has it: trigger volume, kinematic body, forwarding, the
    // power-up holder and an attach point 1.2 up.
    Car& MakePowerUpCar() {
        engine::GameObject& object = engine::GameObject::Create("Car");
        object.SetActive(false);
        object.AddComponent<engine::SplineFollower>();
        Car& made = object.AddComponent<DriftCar>();
        holder = &object.AddComponent<CarPowerUp>();
        auto& controller = object.AddComponent<CarController>();
        free_data = DefaultCarData();
        lane_data = DefaultCarData();
        controller._carSettings = engine::AssetRef<CarData>(free_data, "tuning/car_free");
        controller._carDataLaneBased = engine::AssetRef<CarData>(lane_data, "tuning/car_lane");
        auto& box = object.AddComponent<engine::BoxCollider>(engine::Vec3(0, 0.9f, 0),
                                                             engine::Vec3(1.6f, 1.2f, 3.4f));
        box.SetIsTrigger(true);
        object.AddComponent<engine::Rigidbody>();
        object.AddComponent<CollisionEventForwarding>();
        engine::GameObject& body = engine::GameObject::Create("Body");
        body.transform().SetParent(&object.transform(), false);
        made._carObject = &body;
        engine::GameObject& point = engine::GameObject::Create("PowerupAttachPoint");
        point.transform().SetParent(&object.transform(), false);
        point.transform().SetLocalPosition(engine::Vec3(0, 1.2f, 0));
        made._powerupAttachPoint = &point;
        object.SetActive(true);
        return made;
    }

    void MakePowerUpLevel() {
        road = &MakeRoad();
        car = &MakePowerUpCar();
        camera = &MakeCamera();
        Frames(1);
        car->NewSceneLoaded();
        Frames(150);
    }

    // A template of kind T: its visual (hidden until it runs) is also what flashes.
    template <class T>
    T& MakeKind(float duration) {
        engine::GameObject& root = engine::GameObject::Create(
            std::string(PowerUp::TypeName(T().PowerType())), &engine.TemplateScene());
        T& kind = root.AddComponent<T>();
        kind._duration = duration;
        engine::GameObject& visual = engine::GameObject::Create("Visual", &engine.TemplateScene());
        visual.transform().SetParent(&root.transform(), false);
        visual.AddComponent<engine::ShapeRenderer>();
        visual.SetActive(false);
        kind._renderers.emplace_back(&visual);
        return kind;
    }

    PowerUpBox& MakeBoxTemplate(PowerUp::PowerUpType type) {
        engine::GameObject& root = engine::GameObject::Create("Box", &engine.TemplateScene());
        root.SetTag("PowerUp");
        root.AddComponent<PowerUpBox>()._powerUpType = type;
        root.AddComponent<engine::BoxCollider>(engine::Vec3(0, 1.5f, 0), engine::Vec3(1.6f))
            .SetIsTrigger(true);
        return *root.GetComponent<PowerUpBox>();
    }

    TurretBullet& MakeBulletTemplate() {
        engine::GameObject& root = engine::GameObject::Create("Bullet", &engine.TemplateScene());
        root.SetLayer(kPowerUpLayer);
        TurretBullet& bullet = root.AddComponent<TurretBullet>();
        root.AddComponent<engine::SphereCollider>(engine::Vec3(0), 0.5f).SetIsTrigger(true);
        root.AddComponent<engine::Rigidbody>();
        return bullet;
    }

    // The manager with a template of every kind (shield 5 s, the others as named).
    PowerupManager& MakeManager(float duration = 5.0f) {
        engine::GameObject& object = engine::GameObject::Create("Powerups");
        object.SetActive(false);
        manager = &object.AddComponent<PowerupManager>();
        Shield& shield = MakeKind<Shield>(duration);
        shield._shieldObject = shield._renderers[0];
        InvinsibilityPowerUp& invincible = MakeKind<InvinsibilityPowerUp>(duration);
        invincible._shieldObject = invincible._renderers[0];
        TurretPowerUp& turret = MakeKind<TurretPowerUp>(duration);
        turret._turretObject = turret._renderers[0];
        turret._bullet = &MakeBulletTemplate();
        CoinMagnet& magnet = MakeKind<CoinMagnet>(duration);
        magnet._magnetMesh = magnet._renderers[0];
        engine::GameObject& volume = engine::GameObject::Create("Volume", &engine.TemplateScene());
        volume.transform().SetParent(&magnet._renderers[0]->transform(), false);
        volume.transform().SetLocalPosition(engine::Vec3(0, 0, 3));
        volume.SetLayer(kPowerUpLayer);
        volume.AddComponent<engine::SphereCollider>(engine::Vec3(0), 8.0f).SetIsTrigger(true);
        volume.AddComponent<engine::Rigidbody>();
        magnet._volume = &volume.AddComponent<CollisionEventForwarding>();
        for (PowerUp* kind :
             std::initializer_list<PowerUp*>{&shield, &invincible, &turret, &magnet})
            manager->_powerupTemplates.emplace_back(kind);
        for (int t = 1; t < PowerUp::kTypeCount; ++t)
            manager->_powerupBoxTemplates.emplace_back(
                &MakeBoxTemplate(static_cast<PowerUp::PowerUpType>(t)));
        object.SetActive(true);
        return *manager;
    }

    // A box of the type on the road, handed to the car as its contact would.
    void PickUp(PowerUp::PowerUpType type) {
        PowerUpBox* box = manager->FetchPowerupBox(type);
        ASSERT_NE(box, nullptr);
        holder->HitPowerUp(static_cast<PowerUpPickup&>(*box));
    }

    PowerUp* Running(PowerUp::PowerUpType type) const { return holder->CheckIfHasPowerUp(type); }

    // Frames for `seconds` of game time at the fixture's frame rate.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // An object tagged `tag` with a trigger box and a hit recorder, standing at `at`.
    HitTarget& MakeTarget(const char* tag, engine::Vec3 at) {
        engine::GameObject& object = engine::GameObject::Create(tag);
        object.SetTag(tag);
        object.transform().SetPosition(at);
        object.AddComponent<engine::BoxCollider>(engine::Vec3(0, 1, 0), engine::Vec3(2))
            .SetIsTrigger(true);
        return object.AddComponent<HitTarget>();
    }

    AudioManager* audio = nullptr;
    PowerupManager* manager = nullptr;
    CarPowerUp* holder = nullptr;
};

}  // namespace powerup_test
