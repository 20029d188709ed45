#pragma once

#include <vector>

#include "game/powerups/power_up.h"
#include "game/powerups/power_up_box.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"

// Holds the templates of the boxes and the power-ups and makes copies of them. One per level
// scene, found through Instance().
class PowerupManager : public engine::Component {
public:
    static PowerupManager* Instance() { return _instance.Get(); }

    // A new copy of the first template of the type, or null.
    PowerUpBox* FetchPowerupBox(PowerUp::PowerUpType type);
    PowerUp* FetchPowerup(PowerUp::PowerUpType type);
    void ReturnPowerupBox(PowerUpBox* box);
    void ReturnPowerup(PowerUp* powerUp);
    // The first template of the type, in list order, or null.
    PowerUpBox* GetPowerupBoxTemplate(PowerUp::PowerUpType type) const;
    PowerUp* GetPowerupTemplate(PowerUp::PowerUpType type) const;

    // Sets the instance and keeps the power-up layer apart from the road.
    void Awake() override;
    void OnDestroy() override;

    // Authored fields (data files use these names).
    std::vector<engine::Handle<PowerUp>> _powerupTemplates;
    std::vector<engine::Handle<PowerUpBox>> _powerupBoxTemplates;

    static void Reflect(engine::TypeBuilder<PowerupManager>& t);

private:
    static inline engine::InstanceSlot<PowerupManager> _instance;
};
