#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/powerups/power_up.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class Engine;
class RunReport;
}  // namespace engine

class Car;

// Watches the power-ups over a session for the run report: the most running on the car at
// once, and deaths that came while invincibility was on. A developer option can also give the
// car one kind at the start of every run, through the same pick-up a box makes.
class PowerUpStatistics : public engine::Component {
public:
    int MostRunning() const { return mostRunning_; }
    int RunningNow() const;
    int DeathsWhileInvincible() const { return deathsWhileInvincible_; }

    // Given at every run start (None: nothing).
    PowerUp::PowerUpType forced = PowerUp::PowerUpType::None;

    void Update() override;

private:
    void GiveForced(Car& car);

    engine::Handle<Car> car_;
    bool wasRunning_ = false;
    int mostRunning_ = 0;
    int deathsWhileInvincible_ = 0;
};

// Takes "--powerup <Shield|Turret|CoinMagnet|Invinsibility>" out of the command line; an
// unknown kind is an error message.
struct ForcedPowerUpOption {
    PowerUp::PowerUpType type = PowerUp::PowerUpType::None;
    std::string error;
};
ForcedPowerUpOption ExtractForcedPowerUp(std::vector<std::string>& args);

// Starts the watcher (surviving level loads) and adds the power-up keys to the report:
// powerups.boxes_placed, powerups.collected.<kind>, powerups.running (most at once),
// powerups.running_now, bullets.fired, bullets.smashed, crowns.by_magnet,
// deaths.while_invincible.
void InstallPowerUpReport(engine::Engine& world, engine::RunReport& report,
                          PowerUp::PowerUpType forced = PowerUp::PowerUpType::None);
