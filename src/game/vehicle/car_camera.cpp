/*
 * Places the camera behind the car after the frame's updates, working from the follower's spline
 * sample instead of the car's own position. FollowCar eases the view angle and sideways offset,
 * computes _wantedPosition, moves there at once during a run or gradually while parked, then aims
 * through LookAtPlayer and lays any shake on top. Steering feeds in through Move, and the car's
 * contacts through TurnOnScreenShake. UpdateScreenWidth reuses the same placement to measure how
 * much of the world the view spans at the car.
 */
#include "game/vehicle/car_camera.h"

#include <cmath>

#include "game/road/road_manager.h"
#include "game/vehicle/car.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/car_services.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/matrix.h"
#include "platform/math/noise.h"
#include "platform/math/random.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"

namespace {

constexpr float kGiftLift = 2.0f;
constexpr float kFovRate = 10.0f;
// Fraction of the target height at which the width is measured; the visible width changes with the
// row in a perspective view.
constexpr float kWidthProbeHeight = 0.35f;
// The camera may drift at most a third of the road size to either side of the centre line.
constexpr float kOffsetLimit = RoadManager::ROAD_SIZE / 3.0f;

}  // namespace

void CarCamera::Reflect(engine::TypeBuilder<CarCamera>& t) {
    t.Name("CarCamera").Base<engine::Component>();
    t.Field("_cameraSettings", &CarCamera::_cameraSettings);
    t.Field("_laneBasedSettings", &CarCamera::_laneBasedSettings);
    t.Field("_fogAttachTransform", &CarCamera::_fogAttachTransform);
    t.Field("_speedParticles", &CarCamera::_speedParticles);
    t.ReadOnlyProperty("GameSceneWidth", &CarCamera::GameSceneWidth);
}

// The search through the scene runs only while neither the cached handle nor Car::Instance yields
// a car.
Car* CarCamera::TheCar() {
    if (!_car)
        _car = Car::Instance();
    if (!_car)
        _car = engine::FindObjectOfType<Car>();
    return _car.Get();
}

CameraMenuState* CarCamera::MenuState() {
    return dynamic_cast<CameraMenuState*>(_driftUIBinding.Get());
}

// Reads the cached car without looking for one, so until TheCar has succeeded the answer is the
// standard settings, even under lane-based controls.
const CameraSettings* CarCamera::ActiveSettings() const {
    const Car* car = _car.Get();
    const CarController* controller = car ? car->Controller() : nullptr;
    if (controller && controller->UseLaneBasedControls())
        return _laneBasedSettings.Get();
    return _cameraSettings.Get();
}

void CarCamera::Start() {
    _driftUIBinding = dynamic_cast<engine::Component*>(engine::FindObjectOfType<CameraMenuState>());
    // Has to come before ActiveSettings, which depends on the handle filled here.
    TheCar();
    const CameraSettings* settings = ActiveSettings();
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (camera && settings) {
        // The view eases from here; starting it at 0 would also make the first road-width
        // measurement (at the first car reset) see a nearly closed view.
        _currentFOV = settings->normalFOV;
        camera->SetFieldOfView(settings->normalFOV);
    }
}

// Clears the target as well as the current value; otherwise the camera would ease back to its old
// side.
void CarCamera::Reset() {
    _offset = 0;
    _wantedOffset = 0;
}

// Shifts the target, and FollowCar eases towards it. With a limit of 3, a target of 2.5 moved by 1
// stops at 3.
void CarCamera::Move(float xAmount) {
    _wantedOffset = engine::Clamp(_wantedOffset + xAmount, -kOffsetLimit, kOffsetLimit);
}

void CarCamera::TurnOnScreenShake(float amount) {
    StartRoutine(DoScreenShake(amount));
}

// Does no shaking itself: it sets the strength and a flag that FollowCar reads, then clears the
// flag after the tuned time.
engine::Routine CarCamera::DoScreenShake(float amount) {
    weight = amount;
    _screenShakeOn = true;
    const CameraSettings* settings = ActiveSettings();
    co_await engine::WaitForSeconds{settings ? settings->screenShakeTime : 0.0};
    _screenShakeOn = false;
}

void CarCamera::ToggleSpeedParticlesEffect(bool on) {
    engine::ParticleSystem* particles = _speedParticles.Get();
    if (!particles)
        return;
    // Stopping first means that switching on an effect already playing restarts it.
    if (particles->IsPlaying())
        particles->Stop();
    if (on)
        particles->Play();
}

void CarCamera::LateUpdate() {
    FollowCar();
}

void CarCamera::UpdateFOV() {
    const CameraSettings* settings = ActiveSettings();
    const Car* car = _car.Get();
    if (!settings)
        return;
    const float target =
        car && car->SteadyInvincibility() ? settings->invinsibilityFOV : settings->normalFOV;
    // Closes a share of the gap per frame: at 60 frames a second about a sixth, so going from 60
    // towards 80 gives 63.3 first.
    _currentFOV = engine::Lerp(_currentFOV, target, engine::Time::DeltaTime() * kFovRate);
    if (engine::Camera* camera = GetComponent<engine::Camera>())
        camera->SetFieldOfView(_currentFOV);
}

void CarCamera::FollowCar() {
    Car* car = TheCar();
    // Distances and heights come from the standard settings under both control schemes; the active
    // ones supply the sideways easing and the shake.
    const CameraSettings* placement = _cameraSettings.Get();
    const CameraSettings* active = ActiveSettings();
    if (!car || !placement || !active)
        return;
    CameraMenuState* menu = MenuState();
    const bool garage = menu && menu->GarageOpen();
    const float D = garage ? placement->garageCameraDistance : placement->distance;
    const float H = garage ? placement->garageCameraHeight : placement->height;
    const float G = menu && menu->IsOpeningGift() ? kGiftLift : 0.0f;

    engine::SplineFollower* follower = car->Follower();
    if (!follower || !follower->HasResult())
        return;
    const engine::SplineSample& sample = follower->Result();
    UpdateFOV();

    // Negated when driving backward, so the camera stays behind the direction of travel.
    engine::Vec3 v = sample.direction;
    if (follower->direction == engine::SplineDirection::Backward)
        v = -v;
    const engine::Vec3 r = sample.right;
    const engine::Vec3 carUp = car->transform().Up();
    // The car's up with its part along r removed, so a sideways lean doesn't swing the camera out.
    // For r (1,0,0) and up (0.6,0.8,0) it is (0,0.8,0); the length isn't restored, so a height of
    // 5 becomes 4.
    const engine::Vec3 u = glm::cross(r, glm::cross(carUp, r));

    _wantedPosition = sample.position - glm::normalize(v) * D + u * (H + G);
    _offset =
        engine::Lerp(_offset, _wantedOffset, active->offsetLerp * engine::Time::FixedDeltaTime());
    _wantedPosition += r * _offset;
    // The camera rises with a jump but doesn't follow a fall, so the car drops away from it.
    if (!car->Falling())
        _wantedPosition.y += car->Offset().y;

    engine::Transform& t = transform();
    // Clamped because a long frame could push the factor past 1 and carry the camera beyond its
    // goal.
    const float glide =
        engine::Clamp01(placement->garageCameraLerpSpeed * engine::Time::DeltaTime());
    if (car->GameStarted())
        t.SetPosition(_wantedPosition);
    else
        t.SetPosition(glm::mix(t.Position(), _wantedPosition, glide));

    // Taken after the move above, since LookAtPlayer aims from the camera's current position.
    const engine::Quat target = LookAtPlayer(sample);
    if (car->GameStarted())
        t.SetRotation(target);
    else
        t.SetRotation(engine::Slerp(t.Rotation(), target, glide));

    // Applied last. During a run, the next frame sets position and rotation afresh, so shakes
    // don't add up.
    if (_screenShakeOn) {
        const engine::Vec3 shake = ScreenShakeTransform();
        // The zero fourth component makes the matrix treat the shake as a direction and leave out
        // its translation.
        t.SetPosition(t.Position() + engine::Vec3(t.WorldToLocal() * engine::Vec4(shake, 0.0f)));
        t.SetRotation(t.Rotation() * (active->usePerlinForScreenShake
                                          ? ScreenShakeRotation()
                                          : ScreenShakeRotationRandom()));
    }
}

engine::Quat CarCamera::LookAtPlayer(const engine::SplineSample& sample) {
    Car* car = TheCar();
    const CameraSettings* placement = _cameraSettings.Get();
    if (!car || !placement)
        return transform().Rotation();
    CameraMenuState* menu = MenuState();
    const bool garage = menu && menu->GarageOpen();
    const float L = garage ? placement->garageLookAtHeight : placement->lookAtHeight;
    // Half the jump height: at a height of 2 the camera rises 2 but its aim 1, so it looks down
    // more steeply.
    const float e = car->Falling() ? 0.0f : car->Offset().y * 0.5f;
    const engine::Vec3 p =
        sample.position + sample.right * _offset + engine::Vec3(0, 1, 0) * (L + e);
    const engine::Vec3 forward = p - transform().Position();
    // With camera and aim point practically together there is no direction to look in, so the
    // current rotation stays.
    if (glm::dot(forward, forward) < 1e-12f)
        return transform().Rotation();
    return engine::LookRotation(forward, car->transform().Up());
}

// Depends on the level time alone, so the position and rotation shakes of one frame use the same
// value and move in step.
float CarCamera::ShakeNoise() const {
    const CameraSettings* settings = ActiveSettings();
    const float scale = settings ? settings->perlinScale : 0.0f;
    return engine::PerlinNoise(static_cast<float>(engine::Time::TimeSinceLevelLoad()) * scale,
                               0.0f);
}

engine::Vec3 CarCamera::ScreenShakeTransform() const {
    const CameraSettings* settings = ActiveSettings();
    if (!settings)
        return engine::Vec3(0);
    // An offset limit of 0.5 with weight 1.2 and noise 0.5 gives 0.3.
    return settings->maxShakeOffset * (weight * ShakeNoise());
}

engine::Quat CarCamera::ScreenShakeRotation() const {
    const CameraSettings* settings = ActiveSettings();
    if (!settings)
        return engine::QuatIdentity();
    return engine::Euler(settings->maxShakeRotation * (weight * ShakeNoise()));
}

engine::Quat CarCamera::ScreenShakeRotationRandom() const {
    const CameraSettings* settings = ActiveSettings();
    if (!settings)
        return engine::QuatIdentity();
    engine::Random& random = engine::GlobalRandom();
    // Drawn into named values because C++ doesn't fix the order in which function arguments are
    // evaluated, and a seeded sequence should map to the same axes.
    const float a = random.Range(-1.0f, 1.0f);
    const float b = random.Range(-1.0f, 1.0f);
    const float c = random.Range(-1.0f, 1.0f);
    const engine::Vec3 m = settings->maxShakeRotation * weight;
    return engine::Euler(m.x * a, m.y * b, m.z * c);
}

// Casts rays through the left and right screen edges onto the plane under the car and takes the
// difference in world x. FollowCar goes first because it computes _wantedPosition.
void CarCamera::UpdateScreenWidth() {
    FollowCar();
    Car* car = TheCar();
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!car || !camera)
        return;
    // While parked the frame update only glides part of the way; measure from the place the
    // camera is gliding to, which is where it stands during a run.
    if (const engine::SplineSample* sample = car->GetResult()) {
        // Also replaces any shake FollowCar has just added. Position comes before rotation, as the
        // aim depends on it.
        transform().SetPosition(_wantedPosition);
        transform().SetRotation(LookAtPlayer(*sample));
    }
    const engine::Plane plane(car->transform().Up(), car->transform().Position());
    const float w = static_cast<float>(camera->TargetWidth());
    const float h = static_cast<float>(camera->TargetHeight()) * kWidthProbeHeight;
    float enter = 0;
    const engine::Ray leftRay = camera->ScreenPointToRay(engine::Vec2(0.0f, h));
    // A ray that misses the plane leaves the earlier edge value in place.
    if (plane.Raycast(leftRay, enter))
        left = leftRay.GetPoint(enter).x;
    const engine::Ray rightRay = camera->ScreenPointToRay(engine::Vec2(w, h));
    if (plane.Raycast(rightRay, enter))
        right = rightRay.GetPoint(enter).x;
    // Edges at x -6 and 6 give a width of 12.
    _gameSceneWidth = right - left;
}
