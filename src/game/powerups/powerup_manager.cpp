#include "game/powerups/powerup_manager.h"

#include "game/powerups/powerup_types.h"
#include "platform/core/engine.h"

void PowerUpBox::Reflect(engine::TypeBuilder<PowerUpBox>& t) {
    t.Name("PowerUpBox").Base<engine::Component>();
    t.Field("_powerUpType", &PowerUpBox::_powerUpType);
    t.ReadOnlyProperty("PowerUpType", &PowerUpBox::PowerUpType);
}

void PowerUpBox::Destroy() {
    if (PowerupManager* manager = PowerupManager::Instance())
        manager->ReturnPowerupBox(this);
}

void PowerupManager::Reflect(engine::TypeBuilder<PowerupManager>& t) {
    t.Name("PowerupManager").Base<engine::Component>();
    t.Field("_powerupTemplates", &PowerupManager::_powerupTemplates);
    t.Field("_powerupBoxTemplates", &PowerupManager::_powerupBoxTemplates);
}

void PowerupManager::Awake() {
    _instance.Set(this);
    SeparatePowerUpLayer();
}

void PowerupManager::OnDestroy() {
    if (_instance.Peek() == this)
        _instance.Clear();
}

PowerUpBox* PowerupManager::GetPowerupBoxTemplate(PowerUp::PowerUpType type) const {
    for (const auto& handle : _powerupBoxTemplates) {
        PowerUpBox* box = handle.Get();
        if (box && box->PowerUpType() == type)
            return box;
    }
    return nullptr;
}

PowerUp* PowerupManager::GetPowerupTemplate(PowerUp::PowerUpType type) const {
    for (const auto& handle : _powerupTemplates) {
        PowerUp* powerUp = handle.Get();
        if (powerUp && powerUp->PowerType() == type)
            return powerUp;
    }
    return nullptr;
}

PowerUpBox* PowerupManager::FetchPowerupBox(PowerUp::PowerUpType type) {
    PowerUpBox* original = GetPowerupBoxTemplate(type);
    return original ? &engine::Engine::Current().Instantiate(*original) : nullptr;
}

PowerUp* PowerupManager::FetchPowerup(PowerUp::PowerUpType type) {
    PowerUp* original = GetPowerupTemplate(type);
    return original ? &engine::Engine::Current().Instantiate(*original) : nullptr;
}

void PowerupManager::ReturnPowerupBox(PowerUpBox* box) {
    if (box)
        engine::Engine::Current().Destroy(box->gameObject());
}

void PowerupManager::ReturnPowerup(PowerUp* powerUp) {
    if (powerUp)
        engine::Engine::Current().Destroy(powerUp->gameObject());
}
