#include "game/tools/autopilot.h"

#include <algorithm>
#include <cmath>

#include "game/game/drift_ui_binding.h"
#include "game/vehicle/car.h"
#include "game/vehicle/car_camera.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace {
constexpr std::int64_t kFinger = 0;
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

void Autopilot::Drive() {
    engine::Input* input = engine::Input::CurrentOrNull();
    const int width = engine::Input::ScreenWidth();
    const int height = engine::Input::ScreenHeight();
    if (!input || width <= 0 || height <= 0)
        return;
    const float y = static_cast<float>(height) * 0.75f;
    const float centre = static_cast<float>(width) * 0.5f;

    if (release_next_) {
        Release();
        release_next_ = false;
        return;
    }
    DriftUIBinding* menu = DriftUIBinding::Instance();
    Car* car = Car::Instance();
    const bool driving = menu && menu->CurrentMenuState() == DriftUIBinding::MenuState::InGame;
    if (!driving) {
        if (finger_down_) {
            Release();
            return;
        }
        // A tap starts the next run once the menu is ready for it.
        if (menu && !menu->LoadingScreenVisible() && random_.Value() < 0.05f) {
            Press(centre, y);
            release_next_ = true;
            ++taps_;
        }
        return;
    }
    if (!car || !car->GameStarted())
        return;

    const double now = engine::Time::GameTime();
    if (now >= next_lane_change_) {
        static constexpr float kLanes[] = {-3.0f, 0.0f, 3.0f};
        lane_target_ = kLanes[random_.Range(0, 3)];
        next_lane_change_ = now + laneHoldSeconds * random_.Range(0.5f, 1.5f);
    }
    // Less skill: a wobble on the aim.
    const float aim = lane_target_ + (1.0f - std::clamp(skill, 0.0f, 1.0f)) *
                                         std::sin(static_cast<float>(now) * 1.7f) * 2.0f;
    const float error = aim - car->WantedOffset().x;
    CarCamera* camera = car->GetCarCamera();
    const float scene_width = camera ? camera->GameSceneWidth() : 0.0f;
    if (!finger_down_) {
        Press(centre, y);
        return;
    }
    if (scene_width <= 0 || std::abs(error) < 0.05f)
        return;
    // The car follows the finger across the game scene's width; slide at most a little a frame.
    const float max_step = static_cast<float>(width) * 0.02f;
    const float step =
        std::clamp(error / scene_width * static_cast<float>(width), -max_step, max_step);
    const float next_x = finger_x_ + step;
    if (next_x < width * 0.05f || next_x > width * 0.95f) {
        // Out of room: lift and put the finger down again in the middle.
        Release();
        return;
    }
    finger_x_ = next_x;
    input->HandleEvent(engine::InputEvent::TouchMove(kFinger, {finger_x_, y}));
}
