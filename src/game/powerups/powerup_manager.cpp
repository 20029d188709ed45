/*
 * Supplies boxes and power-ups by type and takes them back. Boxes circulate: FetchPowerupBox takes
 * one from kept_ or copies a template, ReturnPowerupBox queues it in returning_, and the next
 * Update passes it through Keep into kept_. Power-ups are not reused: FetchPowerup makes a copy
 * and ReturnPowerup destroys it. Awake has to run before other code can reach the manager through
 * Instance().
 */
#include "game/powerups/powerup_manager.h"

#include <algorithm>

#include "game/powerups/powerup_types.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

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
    t.Field("_prewarmedBoxes", &PowerupManager::_prewarmedBoxes);
}

void PowerupManager::Awake() {
    _instance.Set(this);
    SeparatePowerUpLayer();
    // Neither list is allowed past kKeptRoom entries, so after these two calls adding a handle
    // never reallocates.
    kept_.reserve(kKeptRoom);
    returning_.reserve(kKeptRoom);
}

void PowerupManager::Start() {
    // A negative setting makes no boxes and a large one is held to 8 per template. Five templates
    // at 4 each give 20 boxes; nine at 8 would ask for 72, and the loop stops once kept_ holds 64.
    const int each = std::clamp(_prewarmedBoxes, 0, 8);
    for (const auto& handle : _powerupBoxTemplates) {
        const PowerUpBox* original = handle.Get();
        for (int i = 0; original && i < each && kept_.size() < kKeptRoom; ++i) {
            engine::GameObject& copy =
                engine::Engine::Current().Instantiate(original->gameObject());
            if (PowerUpBox* box = copy.GetComponent<PowerUpBox>())
                Keep(*box);
        }
    }
}

void PowerupManager::Update() {
    for (const engine::Handle<PowerUpBox>& handle : returning_) {
        if (PowerUpBox* box = handle.Get())
            Keep(*box);
    }
    returning_.clear();
}

void PowerupManager::Keep(PowerUpBox& box) {
    engine::GameObject& object = box.gameObject();
    // A box can be marked for destruction while it waits in returning_; keeping it would leave a
    // dying object ready to hand out.
    if (object.IsDestroyRequested())
        return;
    object.SetActive(false);
    object.transform().SetParent(&transform(), false);
    if (kept_.size() < kKeptRoom)
        kept_.emplace_back(&box);
    else
        engine::Engine::Current().Destroy(object);
}

void PowerupManager::OnDestroy() {
    // Only the manager that holds the slot empties it, so one destroyed after its successor woke
    // does not wipe out the new instance.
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
        // A power-up's kind comes from its class through the virtual PowerType(), whereas a box
        // carries its kind as a data field.
        if (powerUp && powerUp->PowerType() == type)
            return powerUp;
    }
    return nullptr;
}

PowerUpBox* PowerupManager::FetchPowerupBox(PowerUp::PowerUpType type) {
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        PowerUpBox* box = kept_[i].Get();
        if (!box || box->PowerUpType() != type)
            continue;
        // The order of kept_ has no meaning, so the last handle fills the gap: taking A from A, B,
        // C leaves C, B without shifting the rest.
        kept_[i] = kept_.back();
        kept_.pop_back();
        // A box picked up had its volume switched off so it could not reach the car twice.
        if (auto* collider = box->GetComponent<engine::Collider>())
            collider->SetEnabled(true);
        box->transform().SetParent(nullptr, false);
        // A kept box leaves here already active; the caller still has to give it a parent and a
        // pose.
        box->gameObject().SetActive(true);
        return box;
    }
    PowerUpBox* original = GetPowerupBoxTemplate(type);
    if (!original)
        return nullptr;
    return engine::Engine::Current().Instantiate(original->gameObject()).GetComponent<PowerUpBox>();
}

PowerUp* PowerupManager::FetchPowerup(PowerUp::PowerUpType type) {
    PowerUp* original = GetPowerupTemplate(type);
    return original ? &engine::Engine::Current().Instantiate(*original) : nullptr;
}

void PowerupManager::ReturnPowerupBox(PowerUpBox* box) {
    if (!box || box->gameObject().IsDestroyRequested())
        return;
    // A box handed back twice before the next Update would end up in kept_ twice and could then be
    // given to two places at once.
    for (const engine::Handle<PowerUpBox>& waiting : returning_) {
        if (waiting.Get() == box)
            return;
    }
    if (returning_.size() < kKeptRoom)
        returning_.emplace_back(box);
    else
        engine::Engine::Current().Destroy(box->gameObject());
}

void PowerupManager::ReturnPowerup(PowerUp* powerUp) {
    if (powerUp)
        engine::Engine::Current().Destroy(powerUp->gameObject());
}
