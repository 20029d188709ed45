/*
 * Runs a power-up's life as a routine: LifeCo calls OnStart, waits, starts FlashCo for the
 * fade-out, waits again, then calls OnEnd and Destroy. StopPowerup cuts that short and takes the
 * same closing steps itself. The two routine handles let either routine be stopped from outside,
 * and running_ marks the span between OnStart and OnEnd.
 */
#include "game/powerups/power_up.h"

#include <algorithm>
#include <cmath>

#include "game/audio/audio_manager.h"
#include "game/powerups/powerup_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/drawable.h"

void Reflect(engine::TypeBuilder<PowerUp::PowerUpType>& t) {
    using Type = PowerUp::PowerUpType;
    t.Name("PowerUpType")
        .Value("None", Type::None)
        .Value("Shield", Type::Shield)
        .Value("Turret", Type::Turret)
        .Value("CoinMagnet", Type::CoinMagnet)
        .Value("Invinsibility", Type::Invinsibility);
}

std::string_view PowerUp::TypeName(PowerUpType type) {
    // Without a default case the compiler can warn about a kind that has no name here; a value
    // that matches no case gets "Unknown".
    switch (type) {
        case PowerUpType::None:
            return "None";
        case PowerUpType::Shield:
            return "Shield";
        case PowerUpType::Turret:
            return "Turret";
        case PowerUpType::CoinMagnet:
            return "CoinMagnet";
        case PowerUpType::Invinsibility:
            return "Invinsibility";
    }
    return "Unknown";
}

void PowerUp::Reflect(engine::TypeBuilder<PowerUp>& t) {
    t.Name("PowerUp").Base<engine::Component>();
    t.Field("_car", &PowerUp::_car);
    t.Field("_fadeOutTime", &PowerUp::_fadeOutTime);
    t.Field("_flashTime", &PowerUp::_flashTime);
    t.Field("_duration", &PowerUp::_duration);
    t.Field("_renderers", &PowerUp::_renderers);
    t.Field("_fading", &PowerUp::_fading);
    t.Field("_rendererEnabled", &PowerUp::_rendererEnabled);
    t.ReadOnlyProperty("Fading", &PowerUp::Fading);
}

void PowerUp::StartPowerup(Car& car) {
    _car = &car;
    // A second start replaces the life that is under way, so the duration counts from the
    // beginning again. OnStart then runs once more with no OnEnd in between, and its search of the
    // car's list keeps the power-up from being added twice.
    StopRoutine(_runningRoutine.value);
    _runningRoutine.value = StartRoutine(LifeCo());
}

void PowerUp::OnStart() {
    // Set before the car is looked up, so a power-up whose car is gone still counts as running and
    // StopPowerup can end it.
    running_.value = true;
    Car* car = _car.Get();
    if (!car)
        return;
    auto& list = car->CurrentPowerUps();
    const engine::Handle<engine::Component> self(this);
    if (std::find(list.begin(), list.end(), self) == list.end())
        list.push_back(self);
}

void PowerUp::OnEnd() {
    running_.value = false;
    Car* car = _car.Get();
    if (!car)
        return;
    auto& list = car->CurrentPowerUps();
    // Erased in place: the list keeps its room, so ending a power-up never allocates.
    const engine::Handle<engine::Component> self(this);
    // The same pass drops empty handles, so entries whose power-up vanished without an OnEnd do
    // not pile up.
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [&](const engine::Handle<engine::Component>& h) { return h == self || !h; }),
        list.end());
}

engine::Routine PowerUp::LifeCo() {
    OnStart();
    CollectRenderers();
    // A duration shorter than the fade-out flashes for what there is, never a negative wait.
    const float duration = std::isfinite(_duration) ? std::max(_duration, 0.0f) : 0.0f;
    // With a duration of 10 and a fade-out of 1.5 the waits are 8.5 and 1.5 seconds. With a
    // duration of 1 the fade-out is cut to 1 and the first wait is 0. A value that is not finite
    // counts as 0.
    const float fade =
        std::isfinite(_fadeOutTime) ? std::clamp(_fadeOutTime, 0.0f, duration) : 0.0f;
    co_await engine::WaitForSeconds{static_cast<double>(duration - fade)};
    StartFadeRoutine();
    co_await engine::WaitForSeconds{static_cast<double>(fade)};
    PlayAtCar("PUShieldOff");
    StopFadeRoutine();
    // Cleared before OnEnd, which clears running_, so a StopPowerup that comes later finds neither
    // and does not end the power-up a second time.
    _runningRoutine.value = {};
    OnEnd();
    Destroy();
}

void PowerUp::StartFadeRoutine() {
    StopFadeRoutine();
    _fadeRoutine.value = StartRoutine(FlashCo());
}

void PowerUp::StopFadeRoutine() {
    StopRoutine(_fadeRoutine.value);
    _fadeRoutine.value = {};
    _fading = false;
}

engine::Routine PowerUp::FlashCo() {
    _fading = true;
    // Written as a negated comparison so that NaN, for which every comparison is false, also takes
    // this branch and never becomes a divisor.
    if (!(_flashTime > 0) || !std::isfinite(_flashTime)) {
        // No flash length to count flashes by: the visuals stay on for the fade-out.
        engine::Log::Warning("{0}: _flashTime {1} is not above 0; not flashing",
                             gameObject().name(), _flashTime);
        co_await engine::WaitForSeconds{
            std::isfinite(_fadeOutTime) ? static_cast<double>(std::max(_fadeOutTime, 0.0f)) : 0.0};
    } else {
        // A fade-out of 1.5 with a flash time of 0.5 gives 3 flashes, each 0.25 seconds on and
        // 0.25 off; 1.7 gives 3.4, which also rounds down to 3. The count uses the full
        // _fadeOutTime, so when LifeCo has shortened the fade, its StopFadeRoutine cuts off the
        // flashes that are left.
        const float ratio = std::isfinite(_fadeOutTime) ? _fadeOutTime / _flashTime : 0.0f;
        const int flashes = ratio > 0 ? static_cast<int>(std::floor(ratio)) : 0;
        const engine::WaitForSeconds half{static_cast<double>(_flashTime) / 2.0};
        for (int i = 0; i < flashes; ++i) {
            // The sound marks the visuals coming back after an off half. Starting from visible,
            // three flashes therefore play it twice, before the second and the third.
            if (!_rendererEnabled)
                PlayAtCar("PowerupCollect");
            ToggleRenderer(true);
            co_await half;
            ToggleRenderer(false);
            co_await half;
        }
    }
    _fading = false;
    _fadeRoutine.value = {};
}

// Gathers the drawables once per start, so each toggle only walks a flat list of handles instead
// of searching the object trees again.
void PowerUp::CollectRenderers() {
    auto& drawables = drawables_.value;
    drawables.clear();
    std::vector<engine::Drawable*> found;
    for (const auto& handle : _renderers) {
        engine::GameObject* object = handle.Get();
        if (!object)
            continue;
        found.clear();
        object->GetComponentsInChildren(found, true);
        for (engine::Drawable* drawable : found)
            drawables.emplace_back(drawable);
    }
}

void PowerUp::ToggleRenderer(bool on) {
    for (const auto& handle : drawables_.value) {
        if (engine::Drawable* drawable = handle.Get())
            drawable->SetEnabled(on);
    }
    _rendererEnabled = on;
}

void PowerUp::StopPowerup() {
    // Either sign of life is enough to go on; with neither, OnEnd and Destroy have had their turn
    // or the power-up was never started.
    if (!running_.value && !_runningRoutine.value.IsValid())
        return;
    StopRoutine(_runningRoutine.value);
    _runningRoutine.value = {};
    StopFadeRoutine();
    OnEnd();
    Destroy();
}

void PowerUp::Destroy() {
    // Keeps a second call from asking for the same object's destruction again.
    if (gameObject().IsDestroyRequested())
        return;
    if (PowerupManager* manager = PowerupManager::Instance()) {
        manager->ReturnPowerup(this);
        return;
    }
    // The manager went with its level: the power-up still goes.
    engine::Engine::Current().Destroy(gameObject());
}

void PowerUp::PlayAtCar(std::string_view sound) const {
    Car* car = _car.Get();
    AudioManager* audio = AudioManager::Instance();
    if (car && audio)
        audio->PlaySoundAtTransform(sound, car->transform());
}
