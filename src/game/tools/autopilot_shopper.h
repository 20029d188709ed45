#pragma once

#include <cstdint>

class ScoreProgressionSystem;

// Buys the cheaper of the two next multiplier levels, through the same purchase calls the
// results screen's buttons make. False when neither is affordable.
bool BuyCheaperUpgrade(ScoreProgressionSystem& score);

// The autopilot's shopping between runs: after each finished run, one purchase when the
// balance covers one. Call every frame; it does nothing during a run.
class AutopilotShopper {
public:
    void Shop(ScoreProgressionSystem& score);
    int Bought() const { return bought_; }

private:
    std::int64_t runsSeen_ = 0;
    int bought_ = 0;
};
