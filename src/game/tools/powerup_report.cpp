/*
 * Collects power-up figures for the run report and can hand the car a chosen power-up at the start
 * of each run. ExtractForcedPowerUp takes the choice from the command line, and
 * InstallPowerUpReport passes it to a PowerUpStatistics component and registers the function that
 * writes the figures. Update compares the car's state with that of the frame before to notice
 * starts and deaths.
 */
#include "game/tools/powerup_report.h"

#include <string>

#include "game/powerups/car_power_up.h"
#include "game/powerups/powerup_manager.h"
#include "game/powerups/powerup_tally.h"
#include "game/vehicle/car.h"
#include "platform/app/run_report.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

int PowerUpStatistics::RunningNow() const {
    const Car* car = car_.Get();
    return car ? static_cast<int>(car->CurrentPowerUps().size()) : 0;
}

void PowerUpStatistics::Update() {
    Car* car = car_.Get();
    // The car is looked up again whenever the held one is gone.
    if (!car) {
        car = Car::Instance();
        car_ = car;
        if (!car)
            return;
    }
    const bool running = car->GameStarted();
    // The run stops at the death itself, and the death leaves the power-ups running for a
    // while: invincibility still on now means it was on at the death.
    if (wasRunning_ && !running && car->InvinsibilityEnabled())
        ++deathsWhileInvincible_;
    // Acts on the change to running, so the power-up is given once per run and not each frame.
    if (running && !wasRunning_)
        GiveForced(*car);
    // Stored after both comparisons; any earlier and neither the start nor the end of a run would
    // be noticed.
    wasRunning_ = running;
    // Counted after GiveForced, so a power-up it has just started is included in this frame.
    const int now = RunningNow();
    if (now > mostRunning_)
        mostRunning_ = now;
}

void PowerUpStatistics::GiveForced(Car& car) {
    if (forced == PowerUp::PowerUpType::None)
        return;
    PowerupManager* manager = PowerupManager::Instance();
    CarPowerUp* holder = car.GetComponent<CarPowerUp>();
    PowerUpBox* box = manager ? manager->FetchPowerupBox(forced) : nullptr;
    if (!holder || !box) {
        engine::Log::Warning("--powerup {0}: no box or power-up holder to give it",
                             PowerUp::TypeName(forced));
        // The box may have been fetched although there is no holder to take it; it is destroyed so
        // that it doesn't stay in the scene.
        if (box)
            engine::Engine::Current().Destroy(box->gameObject());
        return;
    }
    holder->HitPowerUp(*box);
}

// Handles the first "--powerup" and removes it from `args`, so whoever reads them next doesn't
// meet it. Without the option, both type and error stay at their defaults.
ForcedPowerUpOption ExtractForcedPowerUp(std::vector<std::string>& args) {
    ForcedPowerUpOption result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--powerup")
            continue;
        if (i + 1 >= args.size()) {
            result.error = "--powerup needs a kind: Shield, Turret, CoinMagnet or Invinsibility";
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            return result;
        }
        // Copied before the erase, which shifts or removes the string it comes from.
        const std::string kind = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + 2));
        for (int t = 1; t < PowerUp::kTypeCount; ++t) {
            const auto type = static_cast<PowerUp::PowerUpType>(t);
            if (PowerUp::TypeName(type) == kind)
                result.type = type;
        }
        // No name matched, so the type is still None and the error tells the caller.
        if (result.type == PowerUp::PowerUpType::None)
            result.error =
                "--powerup " + kind + ": not a kind (Shield, Turret, CoinMagnet or Invinsibility)";
        return result;
    }
    return result;
}

void InstallPowerUpReport(engine::Engine& world, engine::RunReport& report,
                          PowerUp::PowerUpType forced) {
    engine::GameObject& object = engine::GameObject::Create("PowerUpStatistics");
    world.DontDestroyOnLoad(object);
    auto& stats = object.AddComponent<PowerUpStatistics>();
    stats.forced = forced;
    // The report function holds a handle, not a pointer: if the component is gone when the report
    // is written, its three figures are left out and the tally's are still set.
    engine::Handle<PowerUpStatistics> handle(&stats);
    report.AddProvider([handle](engine::RunReport& r) {
        const PowerUpTally& tally = PowerUpTally::Get();
        r.Set("powerups.boxes_placed", tally.boxesPlaced);
        for (int t = 1; t < PowerUp::kTypeCount; ++t) {
            const auto type = static_cast<PowerUp::PowerUpType>(t);
            r.Set("powerups.collected." + std::string(PowerUp::TypeName(type)),
                  tally.collected[static_cast<std::size_t>(t)]);
        }
        r.Set("bullets.fired", tally.bulletsFired);
        r.Set("bullets.smashed", tally.bulletsSmashed);
        r.Set("crowns.by_magnet", tally.crownsByMagnet);
        if (const PowerUpStatistics* s = handle.Get()) {
            r.Set("powerups.running", s->MostRunning());
            r.Set("powerups.running_now", s->RunningNow());
            r.Set("deaths.while_invincible", s->DeathsWhileInvincible());
        }
    });
}
