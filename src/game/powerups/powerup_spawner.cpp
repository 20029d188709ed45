/*
 * Puts one randomly drawn box on a road segment and takes it away again. DoEnable asks DrawType
 * for a kind, fetches a box of it from PowerupManager and sets it under the spawner; DoDisable
 * hands it back. _powerUpBox carries the box from one call to the other, while types_ and weights_
 * are rebuilt at each draw.
 */
#include "game/powerups/powerup_spawner.h"

#include <span>

#include "game/powerups/powerup_manager.h"
#include "game/powerups/powerup_tally.h"
#include "game/utils/random_with_prob.h"
#include "platform/core/game_object.h"

void PowerupSpawner::PowerupConfig::Reflect(engine::TypeBuilder<PowerupConfig>& t) {
    t.Name("PowerupConfig");
    t.Field("type", &PowerupConfig::type);
    t.Field("percentage", &PowerupConfig::percentage);
}

void PowerupSpawner::Reflect(engine::TypeBuilder<PowerupSpawner>& t) {
    t.Name("PowerupSpawner").Base<PowerupSpawnerBase>();
    t.Field("_powerupConfigs", &PowerupSpawner::_powerupConfigs);
    t.Field("_powerUpBox", &PowerupSpawner::_powerUpBox);
    t.Field("_gridPosition", &PowerupSpawner::_gridPosition);
    t.Field("_percent", &PowerupSpawner::_percent);
    t.Field("_mesh", &PowerupSpawner::_mesh);
}

void PowerupSpawner::Awake() {
    types_.reserve(_powerupConfigs.size());
    weights_.reserve(_powerupConfigs.size());
    // Room for the box it places, so placing one never grows its list of children.
    transform().ReserveChildren(transform().ChildCount() + 1);
}

PowerUp::PowerUpType PowerupSpawner::DrawType() {
    types_.clear();
    weights_.clear();
    for (const PowerupConfig& config : _powerupConfigs) {
        const bool none = config.type == PowerUp::PowerUpType::None;
        // A "nothing" entry weighs nothing: it is drawn only by the walk's fall-through.
        types_.push_back(config.type);
        // With Shield at 30, Turret at 10 and None at 60, the weights passed on are 30, 10 and 0:
        // the 60 never reaches the draw.
        weights_.push_back(none ? 0.0f : config.percentage);
    }
    return com::kestrune::utils::GetRandomWithProb<PowerUp::PowerUpType>(
        std::span<const PowerUp::PowerUpType>(types_), std::span<const float>(weights_),
        PowerUp::PowerUpType::None);
}

void PowerupSpawner::DoEnable() {
    PowerupManager* manager = PowerupManager::Instance();
    if (!manager || _powerupConfigs.empty())
        return;
    const PowerUp::PowerUpType type = DrawType();
    if (type == PowerUp::PowerUpType::None)
        return;
    PowerUpBox* box = manager->FetchPowerupBox(type);
    // Stored before the null check, so a failed fetch also clears the handle and DoDisable has no
    // stale box to hand back.
    _powerUpBox = box;
    if (!box)
        return;
    engine::GameObject& object = box->gameObject();
    object.SetActive(true);
    object.transform().SetParent(&transform(), true);
    // Set after the change of parent, so the box ends at the spawner's own pose whatever that
    // change did to its transform.
    object.transform().SetPositionAndRotation(transform().Position(), transform().Rotation());
    ++PowerUpTally::Get().boxesPlaced;
}

void PowerupSpawner::DoDisable() {
    PowerupManager* manager = PowerupManager::Instance();
    PowerUpBox* box = _powerUpBox.Get();
    if (!manager || !box)
        return;
    // Detached first, since the manager takes the box under itself only at its next Update and it
    // would otherwise hang on the unloading segment until then.
    box->transform().SetParent(nullptr, true);
    box->Destroy();
    _powerUpBox.Reset();
}
