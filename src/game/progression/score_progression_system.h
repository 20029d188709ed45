#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"

class Car;

// Score, coins and level progress. First form: it opens and closes runs and measures them
// (runs, distance, speeds) from the car; score, coins, multipliers and saving arrive with the
// progression issue.
class ScoreProgressionSystem : public engine::Component {
public:
    static ScoreProgressionSystem* Instance() { return instance_.Get(); }

    void OnGameStart();
    void OnGameEnd();

    bool RunActive() const { return run_active_; }
    std::int64_t RunsStarted() const { return runs_started_; }
    std::int64_t RunsEnded() const { return runs_ended_; }
    double TotalDistance() const { return total_distance_; }
    double RunDistance() const { return run_distance_; }
    double MaxSpeed() const { return max_speed_; }
    // Distance over driving time, across all runs.
    double AverageSpeed() const { return driving_time_ > 0 ? total_distance_ / driving_time_ : 0; }

    void Awake() override { instance_.Set(this); }
    void Update() override;

    static void Reflect(engine::TypeBuilder<ScoreProgressionSystem>& t) {
        t.Name("ScoreProgressionSystem").Namespace("com.kestrune.driftgame.scoreprogression");
        t.Base<engine::Component>();
    }

private:
    static inline engine::InstanceSlot<ScoreProgressionSystem> instance_;
    bool run_active_ = false;
    std::int64_t runs_started_ = 0;
    std::int64_t runs_ended_ = 0;
    double run_distance_ = 0;
    double total_distance_ = 0;
    double driving_time_ = 0;
    double max_speed_ = 0;
};
