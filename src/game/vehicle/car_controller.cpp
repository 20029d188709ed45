/*
 * Turns pointer movement into the car's sideways offset and body yaw, and elapsed run time into
 * its forward speed. Once the game has started, Update runs one of two steering paths, then
 * AddDrift. Both paths get movement from GetDeltaChange, which moves the remembered pointer on, so
 * it can be read only once per frame: a second call would return zero. Steering stores offset and
 * rotation on the Car, and AddDrift then copies that rotation to the visible body.
 */
#include "game/vehicle/car_controller.h"

#include <cmath>

#include "game/vehicle/car.h"
#include "game/vehicle/car_camera.h"
#include "game/vehicle/car_services.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"

namespace {

// Share of the remaining yaw gap closed per frame, whatever the frame time: towards 10 degrees the
// yaw goes 0, 2, 3.6.
constexpr float kYawFollow = 0.2f;
// Multiplied by the frame time to give the same kind of share: a 0.02 s frame closes 0.2 of the
// gap.
constexpr float kLaneYawRate = 10.0f;
constexpr float kInvincibleSpeedBoost = 1.5f;

}  // namespace

void CarController::Reflect(engine::TypeBuilder<CarController>& t) {
    t.Name("CarController").Base<engine::Component>();
    t.Field("_carSettings", &CarController::_carSettings);
    t.Field("_carDataLaneBased", &CarController::_carDataLaneBased);
    t.Field("_useLaneBasedControls", &CarController::_useLaneBasedControls);
    t.Property("UseLaneBasedControls", &CarController::UseLaneBasedControls,
               &CarController::SetUseLaneBasedControls);
    t.Property("AddFakeSlow", &CarController::AddFakeSlow, &CarController::SetAddFakeSlow);
    t.Property("AddFakeDrift", &CarController::AddFakeDrift, &CarController::SetAddFakeDrift);
}

// Null when the active scheme has no tuning assigned, so callers must check.
const CarData* CarController::CarSettings() const {
    return _useLaneBasedControls ? _carDataLaneBased.Get() : _carSettings.Get();
}

bool CarController::AddFakeSlow() const {
    const CarData* data = CarSettings();
    return data && data->addFakeSlow;
}

void CarController::SetAddFakeSlow(bool on) {
    if (CarData* data = _useLaneBasedControls ? _carDataLaneBased.Get() : _carSettings.Get())
        data->addFakeSlow = on;
}

bool CarController::AddFakeDrift() const {
    const CarData* data = CarSettings();
    return data && data->addFakeDrift;
}

void CarController::SetAddFakeDrift(bool on) {
    if (CarData* data = _useLaneBasedControls ? _carDataLaneBased.Get() : _carSettings.Get())
        data->addFakeDrift = on;
}

void CarController::Awake() {
    _car = GetComponent<Car>();
}

void CarController::Start() {
    Reset();
}

Car* CarController::TheCar() {
    if (!_car)
        _car = GetComponent<Car>();
    return _car.Get();
}

// Clearing the pressed flag makes the next held frame store the pointer afresh, so the zero
// position is never measured against.
void CarController::Reset() {
    _lastMousePosition = engine::Vec3(0);
    _isPressing = false;
}

void CarController::Update() {
    Car* car = TheCar();
    if (!car || !car->GameStarted())
        return;
    if (_useLaneBasedControls)
        FollowFingerB();
    else
        FollowFingerA();
    AddDrift();
}

float CarController::GetDeltaChange() {
    if (!engine::Input::GetMouseButton(0)) {
        if (engine::Input::GetMouseButtonUp(0))
            _isPressing = false;
        return 0.0f;
    }
    const engine::Vec2 pointer = engine::Input::MousePosition();
    // The first held frame only records where the finger landed; otherwise a new touch would jump
    // the car by the distance from the previous one.
    if (!_isPressing) {
        _isPressing = true;
        _lastMousePosition = engine::Vec3(pointer, 0.0f);
    }
    const int width = engine::Input::ScreenWidth();
    const float change =
        width > 0 ? (pointer.x - _lastMousePosition.x) / static_cast<float>(width) : 0.0f;
    _lastMousePosition = engine::Vec3(pointer, 0.0f);
    return change;
}

void CarController::FollowFingerA() {
    Car* car = TheCar();
    const CarData* data = CarSettings();
    const CarData* freeData = _carSettings.Get();
    if (!car || !data)
        return;
    CarCamera* camera = car->GetCarCamera();
    const float d0 = car->Offset().x;
    const float width = camera ? camera->GameSceneWidth() : 0.0f;
    float x = GetDeltaChange() * width * data->sensitivity;
    // The camera's scene width starts as NaN, which would otherwise spread into the stored offsets
    // and stay there.
    if (!std::isfinite(x))
        x = 0.0f;
    if (camera)
        camera->Move(x);
    engine::SplineFollower* follower = car->Follower();
    // Sideways is mirrored when the spline is followed backward, so the car's share changes sign;
    // the camera was given the unflipped movement.
    const float s =
        follower && follower->direction == engine::SplineDirection::Backward ? -1.0f : 1.0f;
    engine::Vec2 wanted = car->WantedOffset();
    // Limiting the target itself means a finger dragged past the edge builds up no excess, and
    // moving back steers at once.
    wanted.x = engine::Clamp(wanted.x + x * s, -kOffsetLimit, kOffsetLimit);
    car->SetWantedOffset(wanted);
    engine::Vec2 offset = car->Offset();
    offset.x = engine::Lerp(d0, wanted.x, data->lerpingSpeed);
    car->SetOffset(offset);
    const float d = offset.x - d0;
    const float clamp = freeData ? freeData->rotationClamp : data->rotationClamp;
    // The yaw follows this frame's actual movement, so it returns to zero when the car stops
    // drifting sideways. A movement of 0.02 at sensitivity 1000 asks for 20 degrees; a clamp of 15
    // cuts it to 15.
    const float yawTarget =
        engine::Sign(d) * std::fmin(std::fabs(d * data->rotationSensitivity), clamp);
    engine::Vec3 rotation = car->Rotation();
    rotation.y = engine::Lerp(rotation.y, yawTarget, kYawFollow);
    car->SetRotation(rotation);
    if (auto* wheels = dynamic_cast<CarWheels*>(car->CurrentCarModel()))
        wheels->SetRotationForWheels(d);
}

void CarController::FollowFingerB() {
    Car* car = TheCar();
    const CarData* data = CarSettings();
    if (!car || !data)
        return;
    const float d0 = car->Offset().x;
    // Movement adds up over frames: with a threshold of 0.16, three frames of 0.06 reach 0.18 and
    // trigger one step.
    _currentChange += GetDeltaChange();
    engine::Vec2 wanted = car->WantedOffset();
    if (std::fabs(_currentChange) > data->laneChangeSensitivity) {
        const float step = engine::Sign(_currentChange) * kLaneStep;
        if (CarCamera* camera = car->GetCarCamera())
            camera->Move(step);
        wanted.x = engine::Clamp(wanted.x + step, -kOffsetLimit, kOffsetLimit);
        car->SetWantedOffset(wanted);
        // The excess is dropped, so a further lane in the same drag needs the full threshold
        // again.
        _currentChange = 0;
    }
    // An unfinished swipe is forgotten on release; otherwise two short ones could add up to a lane
    // change.
    if (engine::Input::GetMouseButtonUp(0))
        _currentChange = 0;
    const float dt = engine::Time::DeltaTime();
    engine::Vec2 offset = car->Offset();
    // curVel carries the smoothing velocity from frame to frame and must not be shared with
    // another value.
    offset.x = engine::SmoothDamp(d0, wanted.x, curVel, data->lerpingSpeed, dt);
    car->SetOffset(offset);
    engine::Vec3 rotation = car->Rotation();
    rotation.y =
        engine::Lerp(rotation.y, (offset.x - d0) * data->rotationSensitivity, dt * kLaneYawRate);
    car->SetRotation(rotation);
}

void CarController::AddDrift() {
    Car* car = TheCar();
    const CarData* data = CarSettings();
    if (!car || !data)
        return;
    const float ramp = data->TimeToCompleteSpeed;
    const float elapsed = car->TimeBeganLevel();
    // With a ramp of 160, 40 elapsed reads the curve at 0.25. A zero ramp reads its start instead
    // of dividing by zero.
    const float target = data->speed.Evaluate(ramp != 0.0f ? elapsed / ramp : 0.0f);
    const float current = car->CurrentSpeed();
    const float rate = target > current ? data->acceleration : data->deceleration;
    car->SetCurrentSpeed(engine::MoveTowards(current, target, rate * engine::Time::DeltaTime()));
    // The boost goes only to the follower, so the stored speed keeps its own ramp and the boost
    // ends with the invincibility: 20 is driven as 30, then as 20 again.
    const float boost = car->SteadyInvincibility() ? kInvincibleSpeedBoost : 1.0f;
    if (engine::SplineFollower* follower = car->Follower())
        follower->followSpeed = boost * car->CurrentSpeed();
    // During a jump the body's rotation is not written here, although steering goes on updating
    // the stored yaw.
    if (!car->HitJump()) {
        if (engine::GameObject* body = car->CarObject())
            body->transform().SetLocalRotation(engine::Euler(car->Rotation()));
    }
}
