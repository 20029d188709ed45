#pragma once

#include <array>
#include <cstdint>

#include "game/tools/lane_scanner.h"
#include "platform/core/component.h"
#include "platform/math/random.h"

class Car;
class DriftUIBinding;

// Plays the game through the same touch input a player gives: taps the start button of the menu or
// the results for each run, then holds a finger down and slides it so the car heads for the lane it
// picked. It looks ahead lane by lane (LaneScanner) and picks the lane with no obstacle, traffic or
// missing road within its reaction distance, preferring power-up boxes, ramps, crowns and staying put; with nothing
// in the way it wanders between lanes every few seconds.
//
// Skill (0..1) sets how far ahead it reacts and how often it makes a mistake: now and then it
// stops looking for a moment and drives on blind, or misjudges and heads for a lane at random,
// so long sessions still end runs. Drive() runs
// in the engine's input phase, before anything reads the input of the frame.
class Autopilot : public engine::Component {
public:
    float skill = 1.0f;            // 0..1
    float laneHoldSeconds = 2.5f;  // how long a wandering lane target lasts, on average
    float mistakeFloor = 0.06f;    // blind moments per second even at full skill
    std::uint64_t seed = 1;

    void Drive();

    // The lane choice of one moment, from what the scanner saw; `current` is the lane the car
    // heads for now (0..2). While invincibility holds steady, obstacles and traffic are no
    // danger (missing road still is). Public so it can be checked without driving.
    int ChooseLane(const std::array<LaneView, LaneScanner::kLanes>& lanes, int current,
                   bool steadyInvincible = false) const;
    // How far ahead, in world units of road, a hazard makes it change lanes.
    float ReactionDistance() const;
    // Mistakes (blind moments) per second of driving.
    float MistakeRate() const;

    std::int64_t Taps() const { return taps_; }
    float LaneTarget() const { return lane_target_; }
    int Mistakes() const { return mistakes_; }
    bool Blind() const;
    const LaneScanner& Scanner() const { return scanner_; }

    void Awake() override { random_.Seed(seed); }

    // The start buttons it taps (paths from the layouts' root canvases).
    static constexpr const char* kMenuStartButton = "MainMenu/SafeArea/Menu/Buttons/StartButton";
    static constexpr const char* kResultsStartButton =
        "Results/SafeArea/Results/Body/ButtonsGroup/StartButton";

private:
    void TapStartButton(const DriftUIBinding& menu);
    void Press(float x, float y);
    void Release();
    void Steer(Car& car, float width, float y);
    void PickLane(Car& car, double now, float dt);

    engine::Random random_;
    LaneScanner scanner_;
    bool finger_down_ = false;
    float finger_x_ = 0;
    float lane_target_ = 0;
    int wander_lane_ = 1;
    double next_wander_ = 0;
    double blind_until_ = -1;
    double now_ = 0;
    int mistakes_ = 0;
    std::int64_t taps_ = 0;
};
