/*
 * Makes the power-up types known to the engine and sets which layers their objects ignore.
 * RegisterPowerUpTypes fills the registries, while SeparatePowerUpLayer acts on the current
 * physics world and is called from PowerupManager::Awake.
 */
#include "game/powerups/powerup_types.h"

#include "game/powerups/car_power_up.h"
#include "game/powerups/coin_magnet.h"
#include "game/powerups/mystery_power_up.h"
#include "game/powerups/power_up_box.h"
#include "game/powerups/powerup_manager.h"
#include "game/powerups/powerup_spawner.h"
#include "game/powerups/shield.h"
#include "game/powerups/translucent_material.h"
#include "game/powerups/turret_power_up.h"
#include "game/road/road_types.h"
#include "platform/core/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/serialize/component_registry.h"

void SeparatePowerUpLayer() {
    // The ignore rules are set on a world object, so a new world needs this call again.
    engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    if (!world)
        return;
    world->IgnoreLayerCollision(kPowerUpLayer, kRoadLayer);
    world->IgnoreLayerCollision(kPowerUpLayer, kPowerUpLayer);
}

void RegisterPowerUpTypes() {
    engine::Layers::Define(kPowerUpLayer, "PowerUp");
    // The enum and the config record are no components but appear as field types in PowerUpBox and
    // PowerupSpawner, so they are registered as plain types.
    engine::RegisterType<PowerUp::PowerUpType>();
    engine::RegisterType<PowerupSpawner::PowerupConfig>();
    engine::RegisterComponent<CarPowerUp>();
    engine::RegisterComponent<PowerUpBox>();
    engine::RegisterComponent<PowerupManager>();
    engine::RegisterComponent<PowerupSpawner>();
    engine::RegisterComponent<Shield>();
    engine::RegisterComponent<InvinsibilityPowerUp>();
    engine::RegisterComponent<CoinMagnet>();
    engine::RegisterComponent<TurretPowerUp>();
    engine::RegisterComponent<TurretBullet>();
    engine::RegisterComponent<MysteryPowerUp>();
    engine::RegisterComponent<TranslucentMaterial>();
}
