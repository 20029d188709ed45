#include "game/tools/autopilot.h"

#include "game/tools/ui_path.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/game/drift_ui_binding.h"
#include "game/vehicle/car.h"
#include "game/vehicle/car_camera.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace {
constexpr std::int64_t kFinger = 0;
// Lanes between the car and its target must be clear this far ahead to cut across them.
constexpr float kCrossingClear = 9.0f;
// Blind moments last this long, in seconds.
constexpr float kBlindMin = 0.6f;
constexpr float kBlindMax = 1.6f;
constexpr float kBlockedPenalty = 1000.0f;
constexpr float kRampBonus = 3.0f;
constexpr float kCrownBonus = 2.0f;
constexpr float kCrownEach = 0.5f;
// A box is worth more than a lane of crowns.
constexpr float kPowerUpBonus = 5.0f;
constexpr float kMovePenalty = 1.0f;
constexpr float kWanderBonus = 0.5f;

int NearestLane(float offset) {
    int best = 0;
    for (int i = 1; i < LaneScanner::kLanes; ++i) {
        if (std::abs(LaneScanner::kLaneOffsets[i] - offset) <
            std::abs(LaneScanner::kLaneOffsets[best] - offset))
            best = i;
    }
    return best;
}
}  // namespace

float Autopilot::ReactionDistance() const {
    // At the least skill a hazard is seen about a car's length and a half ahead: late enough that
    // a lane change often comes too late.
    return 6.0f + 44.0f * std::clamp(skill, 0.0f, 1.0f);
}

float Autopilot::MistakeRate() const {
    // Even the best driver looks away now and then, or a ten-minute session would never end
    // a run.
    return mistakeFloor + 0.35f * (1.0f - std::clamp(skill, 0.0f, 1.0f));
}

bool Autopilot::Blind() const {
    return now_ < blind_until_;
}

int Autopilot::ChooseLane(const std::array<LaneView, LaneScanner::kLanes>& lanes, int current,
                          bool steadyInvincible) const {
    const float reaction = ReactionDistance();
    int best = current;
    float best_score = -1e30f;
    for (int i = 0; i < LaneScanner::kLanes; ++i) {
        const LaneView& view = lanes[static_cast<std::size_t>(i)];
        // A missing stretch of road is fine when a ramp in the lane jumps it.
        const bool gap_jumped = view.jump < view.gap;
        const float gap = gap_jumped ? LaneView::kNothing : view.gap;
        // Invincible, the car drives through rocks and traffic; a gap still drops it.
        const float hazard = steadyInvincible ? LaneView::kNothing : view.hazard;
        float danger = std::min(hazard, gap);
        bool blocked = danger < reaction;
        // Cutting across lanes only works when the lanes in between are clear close ahead.
        for (int j = std::min(i, current) + 1; j < std::max(i, current); ++j) {
            const LaneView& between = lanes[static_cast<std::size_t>(j)];
            const float across =
                std::min(steadyInvincible ? LaneView::kNothing : between.hazard, between.gap);
            if (across < kCrossingClear) {
                blocked = true;
                danger = std::min(danger, across);
            }
        }
        float score = 0;
        if (blocked)
            score -= kBlockedPenalty - std::min(danger, kBlockedPenalty * 0.5f);
        if (view.jump < reaction)
            score += kRampBonus;
        if (view.powerUp < reaction * 1.5f)
            score += kPowerUpBonus;
        if (view.crowns > 0 && view.crown < reaction * 1.5f)
            score += kCrownBonus + kCrownEach * static_cast<float>(std::min(view.crowns, 4));
        score -= kMovePenalty * static_cast<float>(std::abs(i - current));
        if (i == wander_lane_)
            score += kWanderBonus;
        if (score > best_score) {
            best_score = score;
            best = i;
        }
    }
    return best;
}

void Autopilot::Press(float x, float y) {
    engine::Input* input = engine::Input::CurrentOrNull();
    if (!input)
        return;
    finger_x_ = x;
    input->HandleEvent(engine::InputEvent::TouchDown(kFinger, {x, y}));
    finger_down_ = true;
}

void Autopilot::Release() {
    engine::Input* input = engine::Input::CurrentOrNull();
    if (!input || !finger_down_)
        return;
    const float y = static_cast<float>(engine::Input::ScreenHeight()) * 0.75f;
    input->HandleEvent(engine::InputEvent::TouchUp(kFinger, {finger_x_, y}));
    finger_down_ = false;
}

void Autopilot::TapStartButton(const DriftUIBinding& menu) {
    const char* path = nullptr;
    if (menu.CurrentMenuState() == DriftUIBinding::MenuState::MainMenu)
        path = kMenuStartButton;
    else if (menu.CurrentMenuState() == DriftUIBinding::MenuState::DeathScreen)
        path = kResultsStartButton;
    engine::Input* input = engine::Input::CurrentOrNull();
    if (!path || !input)
        return;
    const TapTarget target = CheckTappable(path);
    if (!target.whyNot.empty())
        return;
    // Queued, so the UI's event system reads the touch in the next frame like a real one.
    const engine::Vec2 at{target.screen.x,
                          static_cast<float>(engine::Input::ScreenHeight()) - target.screen.y};
    input->QueueEvent(engine::InputEvent::TouchDown(kFinger, at));
    input->QueueEvent(engine::InputEvent::TouchUp(kFinger, at));
    ++taps_;
}

void Autopilot::PickLane(Car& car, double now, float dt) {
    if (now >= next_wander_) {
        wander_lane_ = random_.Range(0, LaneScanner::kLanes);
        next_wander_ = now + laneHoldSeconds * random_.Range(0.5f, 1.5f);
    }
    if (Blind())
        return;
    if (random_.Value() < MistakeRate() * dt) {
        // Looks away: the lane it heads for stays as it is for a moment, whatever comes; half
        // the time it has just misjudged and heads for a lane at random.
        ++mistakes_;
        // A novice looks away for longer.
        const float longer = 1.0f + 1.5f * (1.0f - std::clamp(skill, 0.0f, 1.0f));
        blind_until_ = now + random_.Range(kBlindMin, kBlindMax) * longer;
        if (random_.Value() < 0.5f)
            lane_target_ = LaneScanner::kLaneOffsets[random_.Range(0, LaneScanner::kLanes)];
        return;
    }
    const int current = NearestLane(lane_target_);
    const int lane = ChooseLane(scanner_.Scan(car), current, car.SteadyInvincibility());
    lane_target_ = LaneScanner::kLaneOffsets[lane];
}

void Autopilot::Steer(Car& car, float width, float y) {
    // Less skill: a wobble on the aim.
    const float aim = lane_target_ + (1.0f - std::clamp(skill, 0.0f, 1.0f)) *
                                         std::sin(static_cast<float>(now_) * 1.7f) * 0.6f;
    const float error = aim - car.WantedOffset().x;
    CarCamera* camera = car.GetCarCamera();
    const float scene_width = camera ? camera->GameSceneWidth() : 0.0f;
    if (!finger_down_) {
        Press(width * 0.5f, y);
        return;
    }
    if (!(scene_width > 0) || std::abs(error) < 0.05f)
        return;
    // The car follows the finger across the game scene's width; slide at most a little a frame.
    const float max_step = width * 0.04f;
    const float step = std::clamp(error / scene_width * width, -max_step, max_step);
    const float next_x = finger_x_ + step;
    if (next_x < width * 0.05f || next_x > width * 0.95f) {
        // Out of room: lift and put the finger down again in the middle.
        Release();
        return;
    }
    finger_x_ = next_x;
    if (engine::Input* input = engine::Input::CurrentOrNull())
        input->HandleEvent(engine::InputEvent::TouchMove(kFinger, {finger_x_, y}));
}

void Autopilot::Drive() {
    engine::Input* input = engine::Input::CurrentOrNull();
    const int width = engine::Input::ScreenWidth();
    const int height = engine::Input::ScreenHeight();
    if (!input || width <= 0 || height <= 0)
        return;
    const float y = static_cast<float>(height) * 0.75f;

    DriftUIBinding* menu = DriftUIBinding::Instance();
    Car* car = Car::Instance();
    const bool driving = menu && menu->CurrentMenuState() == DriftUIBinding::MenuState::InGame;
    if (!driving) {
        if (finger_down_) {
            Release();
            return;
        }
        // The start button of the menu or the results starts the next run, tapped as a player
        // would, once it can take the tap.
        if (menu && !menu->LoadingScreenVisible() && random_.Value() < 0.05f)
            TapStartButton(*menu);
        return;
    }
    if (!car || !car->GameStarted())
        return;
    const double now = engine::Time::GameTime();
    const float dt = static_cast<float>(std::clamp(now - now_, 0.0, 0.1));
    now_ = now;
    PickLane(*car, now, dt);
    Steer(*car, static_cast<float>(width), y);
}
