/*
 * Carries a box pickup through to a running power-up, and answers for or ends the running ones. A
 * pickup uses up the box, stops a running power-up of the same type, fetches a new one from
 * PowerupManager, attaches it and starts it. No list is kept here: the queries and the reset read
 * the car's CurrentPowerUps, so they see what the car holds at that moment.
 */
#include "game/powerups/car_power_up.h"

#include <array>
#include <cstddef>

#include "game/audio/audio_manager.h"
#include "game/powerups/power_up_box.h"
#include "game/powerups/powerup_manager.h"
#include "game/powerups/powerup_tally.h"
#include "game/vehicle/car.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"

namespace {
// Room for every kind at once with some to spare, as the car's own list.
constexpr std::size_t kSnapshot = 8;
}  // namespace

void CarPowerUp::Reflect(engine::TypeBuilder<CarPowerUp>& t) {
    t.Name("CarPowerUp").Base<engine::Component>();
}

void CarPowerUp::Awake() {
    _car = GetComponent<Car>();
}

// Repeats Awake's lookup while the handle is empty; the result can still be null, so callers check
// it.
Car* CarPowerUp::FindCar() {
    if (!_car)
        _car = GetComponent<Car>();
    return _car.Get();
}

PowerUp* CarPowerUp::CheckIfHasPowerUp(PowerUp::PowerUpType type) const {
    const Car* car = _car.Get();
    if (!car)
        return nullptr;
    for (const auto& handle : car->CurrentPowerUps()) {
        // The list holds plain component handles, so the cast picks out the power-ups and also
        // turns a null handle into a skipped entry.
        auto* powerUp = dynamic_cast<PowerUp*>(handle.Get());
        if (powerUp && powerUp->PowerType() == type)
            return powerUp;
    }
    return nullptr;
}

bool CarPowerUp::HasSteadyInvincibility() const {
    const PowerUp* powerUp = CheckIfHasPowerUp(PowerUp::PowerUpType::Invinsibility);
    return powerUp && !powerUp->Fading();
}

void CarPowerUp::ResetPowerUps() {
    Car* car = FindCar();
    if (!car)
        return;
    // A snapshot: each power-up takes itself off the live list as it ends.
    std::array<engine::Handle<engine::Component>, kSnapshot> snapshot{};
    std::size_t count = 0;
    for (const auto& handle : car->CurrentPowerUps()) {
        // The bound keeps the copy inside the array: with 3 running, count ends at 3 and the loop
        // below visits 0 to 2.
        if (count < snapshot.size())
            snapshot[count++] = handle;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (auto* powerUp = dynamic_cast<PowerUp*>(snapshot[i].Get()))
            powerUp->StopPowerup();
    }
}

void CarPowerUp::HitPowerUp(PowerUpPickup& box) {
    // A pickup that is not a PowerUpBox is ignored.
    if (auto* powerUpBox = dynamic_cast<PowerUpBox*>(&box))
        HitPowerUp(*powerUpBox);
}

void CarPowerUp::HitPowerUp(PowerUpBox& box) {
    const PowerUp::PowerUpType type = box.PowerUpType();
    // Used up now, however it was handed in: its volume must not reach the car again before
    // it is gone at the end of the frame.
    if (auto* collider = box.GetComponent<engine::Collider>())
        collider->SetEnabled(false);
    PowerupManager* manager = PowerupManager::Instance();
    if (!manager) {
        // Nothing can make the power-up: the box is used up all the same.
        engine::Log::Warning("a {0} box was picked up without a PowerupManager; nothing starts",
                             PowerUp::TypeName(type));
        engine::Engine::Current().Destroy(box.gameObject());
        return;
    }
    box.Destroy();
    engine::Log::Info("checking if has powerup: {0}", PowerUp::TypeName(type));
    if (PowerUp* running = CheckIfHasPowerUp(type)) {
        engine::Log::Info("has powerup! turning off");
        running->StopPowerup();
    }
    engine::Log::Info("adding {0} to current powerups", PowerUp::TypeName(type));
    Car* car = FindCar();
    // By this point the box is used up and a running power-up of the type has been stopped;
    // without a car or a fetched power-up, nothing is started, tallied or played.
    PowerUp* powerUp = car ? manager->FetchPowerup(type) : nullptr;
    if (!powerUp)
        return;
    engine::GameObject& object = powerUp->gameObject();
    object.SetActive(true);
    engine::Transform* point = car->PowerupAttachPoint();
    engine::Transform& holder = point ? *point : car->transform();
    object.transform().SetParent(&holder, false);
    // Resetting the local pose after parenting puts the power-up exactly on the attach point, or
    // on the car's own origin when there is none, whatever pose it had before.
    object.transform().SetLocalPosition(engine::Vec3(0));
    object.transform().SetLocalRotation(engine::QuatIdentity());
    object.transform().SetLocalScale(engine::Vec3(1));
    powerUp->StartPowerup(*car);
    // The type's number is the tally index, so a value outside 0 to kTypeCount - 1 goes uncounted
    // while the power-up still runs.
    const int kind = static_cast<int>(type);
    if (kind >= 0 && kind < PowerUp::kTypeCount)
        ++PowerUpTally::Get().collected[static_cast<std::size_t>(kind)];
    if (AudioManager* audio = AudioManager::Instance())
        audio->CollectPowerup(car->transform(), AudioManager::CollectOutcome::success);
}
