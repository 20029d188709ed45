#include "game/progression/score_progression_system.h"

#include "game/vehicle/car.h"
#include "platform/core/time.h"

void ScoreProgressionSystem::OnGameStart() {
    run_active_ = true;
    run_distance_ = 0;
    ++runs_started_;
}

void ScoreProgressionSystem::OnGameEnd() {
    // Closes a run even when none is active (the debug panel can end a run at any time).
    run_active_ = false;
    ++runs_ended_;
}

void ScoreProgressionSystem::Update() {
    if (!run_active_)
        return;
    Car* car = Car::Instance();
    if (!car || !car->GameStarted())
        return;
    const double moved = car->DeltaDistance();
    run_distance_ += moved;
    total_distance_ += moved;
    const float dt = engine::Time::DeltaTime();
    driving_time_ += dt;
    if (dt > 0 && moved / dt > max_speed_)
        max_speed_ = moved / dt;
}
