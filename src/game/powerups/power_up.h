#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/vehicle/car.h"
#include "game/vehicle/car_services.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/reflect/reflect.h"

namespace engine {
class Drawable;
}

// A power-up running on the car: started from a box the car drove into, it is fully on for its
// duration less its fade-out time, then flashes its visuals for the fade-out time, then ends
// with "PUShieldOff" and destroys itself. The kinds switch their effect on in OnStart and off in
// OnEnd, after the base, so a power-up is in the car's list of running power-ups exactly while
// it runs.
class PowerUp : public engine::Component, public RunningPowerUp {
public:
    enum class PowerUpType : std::int32_t {
        None = 0,
        Shield = 1,
        Turret = 2,
        CoinMagnet = 3,
        Invinsibility = 4
    };
    static constexpr int kTypeCount = 5;
    static std::string_view TypeName(PowerUpType type);

    virtual PowerUpType PowerType() const { return PowerUpType::None; }
    // Adds the power-up to the car's running list.
    virtual void OnStart();
    // Takes it off that list.
    virtual void OnEnd();

    // Remembers the car and starts the lifecycle; its first step (OnStart) runs at once.
    void StartPowerup(Car& car);
    // Ends the power-up at once, without a sound; nothing once it has ended.
    void StopPowerup();
    void StartFadeRoutine();
    void StopFadeRoutine();
    // Switches every drawable of the _renderers objects (and their children) on or off.
    void ToggleRenderer(bool on);
    // Hands the power-up back to the manager, which destroys it; without a manager it destroys
    // itself.
    void Destroy();

    bool Fading() const override { return _fading; }
    int PowerKind() const override { return static_cast<int>(PowerType()); }
    // Between OnStart and OnEnd.
    bool Running() const { return running_.value; }
    bool RendererEnabled() const { return _rendererEnabled; }
    Car* GetCar() const { return _car.Get(); }

    // Authored fields (data files use these names).
    engine::Handle<Car> _car;
    float _fadeOutTime = 1.5f;
    float _flashTime = 0.5f;
    float _duration = 0;
    std::vector<engine::Handle<engine::GameObject>> _renderers;
    bool _fading = false;
    bool _rendererEnabled = true;

    static void Reflect(engine::TypeBuilder<PowerUp>& t);

protected:
    // Plays `sound` at the car through the game's sound facade, when both are there.
    void PlayAtCar(std::string_view sound) const;

private:
    engine::Routine LifeCo();
    engine::Routine FlashCo();
    void CollectRenderers();

    NotCopied<engine::RoutineHandle> _fadeRoutine;
    NotCopied<engine::RoutineHandle> _runningRoutine;
    NotCopied<bool> running_;
    // The drawables that flash, found once the power-up has started (its visuals awake).
    NotCopied<std::vector<engine::Handle<engine::Drawable>>> drawables_;
};

void Reflect(engine::TypeBuilder<PowerUp::PowerUpType>& t);
