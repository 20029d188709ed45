#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/math/random.h"

// Plays the game through the same touch input a player gives: taps to start each run, then
// holds a finger down and slides it so the car heads for a lane target that changes every few
// seconds. Lower skill reacts later and aims less precisely. Drive() runs in the engine's input
// phase, before anything reads the input of the frame.
class Autopilot : public engine::Component {
public:
    float skill = 1.0f;            // 0..1
    float laneHoldSeconds = 2.5f;  // how long a lane target lasts, on average
    std::uint64_t seed = 1;

    void Drive();

    std::int64_t Taps() const { return taps_; }
    float LaneTarget() const { return lane_target_; }

    void Awake() override { random_.Seed(seed); }

private:
    void Press(float x, float y);
    void Release();

    engine::Random random_;
    bool finger_down_ = false;
    bool release_next_ = false;
    float finger_x_ = 0;
    float lane_target_ = 0;
    double next_lane_change_ = 0;
    std::int64_t taps_ = 0;
};
