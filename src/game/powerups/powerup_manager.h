#pragma once

#include <vector>

#include "game/powerups/power_up.h"
#include "game/powerups/power_up_box.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"

// Holds the templates of the boxes and the power-ups and makes copies of them. One per level
// scene, found through Instance(). Boxes handed back are kept, switched off under the manager,
// and handed out again: segments placing boxes cost no heap once a few of each kind exist. A
// box handed back is switched off at the manager's next update, not at once, since the hand
// back may come from inside the car's contact with it.
class PowerupManager : public engine::Component {
public:
    static PowerupManager* Instance() { return _instance.Get(); }

    // A kept box of the type, its volume on again, or a new copy of the first template of the
    // type; null without one. The box comes switched off; the caller places and shows it.
    PowerUpBox* FetchPowerupBox(PowerUp::PowerUpType type);
    PowerUp* FetchPowerup(PowerUp::PowerUpType type);
    void ReturnPowerupBox(PowerUpBox* box);
    void ReturnPowerup(PowerUp* powerUp);
    // The first template of the type, in list order, or null.
    PowerUpBox* GetPowerupBoxTemplate(PowerUp::PowerUpType type) const;
    PowerUp* GetPowerupTemplate(PowerUp::PowerUpType type) const;

    // Sets the instance and keeps the power-up layer apart from the road.
    void Awake() override;
    // Makes `_prewarmedBoxes` boxes of every kind at level start, behind the loading screen.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Boxes kept for reuse, waiting to be switched off included (for tests and the report).
    int KeptBoxCount() const { return static_cast<int>(kept_.size() + returning_.size()); }

    // Authored fields (data files use these names).
    std::vector<engine::Handle<PowerUp>> _powerupTemplates;
    std::vector<engine::Handle<PowerUpBox>> _powerupBoxTemplates;
    int _prewarmedBoxes = 4;  // of each kind: as many as the road shows at once

    static void Reflect(engine::TypeBuilder<PowerupManager>& t);

private:
    void Keep(PowerUpBox& box);

    static constexpr std::size_t kKeptRoom = 64;
    static inline engine::InstanceSlot<PowerupManager> _instance;
    std::vector<engine::Handle<PowerUpBox>> kept_;       // switched off, ready to hand out
    std::vector<engine::Handle<PowerUpBox>> returning_;  // handed back this frame
};
