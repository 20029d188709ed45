/*
 * Steers the chase camera from the player's drift value. Update only flips the loop flag;
 * FixedUpdate does the motion in order: blend a direction, place the camera, set the field of
 * view, aim, then shake. Each stage uses what the one before it wrote, so the aim is taken from
 * the new position. The last good direction and offset are kept between steps as fallbacks for
 * vectors too short to normalise.
 */
#include "game/prototype/player_camera.h"

#include <cmath>

#include "game/prototype/drift_player.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/noise.h"
#include "platform/math/random.h"
#include "platform/math/rotation.h"
#include "platform/render/camera.h"
#include "platform/tween/transform_tweens.h"

namespace {

// Refuses NaN, infinity and lengths of about 1e-5 or less (the limit is on the squared length),
// since normalising those would put NaN into the transform.
bool Usable(engine::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) &&
           glm::dot(v, v) > 1e-10f;
}

// v normalised, or `fallback` when v has no usable direction.
engine::Vec3 NormalizedOr(engine::Vec3 v, engine::Vec3 fallback) {
    return Usable(v) ? glm::normalize(v) : fallback;
}

}  // namespace

void PlayerCamera::Reflect(engine::TypeBuilder<PlayerCamera>& t) {
    t.Name("PlayerCamera").Base<engine::Component>();
    t.Field("_player", &PlayerCamera::_player);
    t.Field("_cameraData", &PlayerCamera::_cameraData);
}

void PlayerCamera::Awake() {
    if (!_player)
        _player = engine::FindObjectOfType<DriftPlayer>();
}

void PlayerCamera::Punch() {
    engine::PunchPosition(transform(), engine::Vec3(1, 0, 0), 1.0f, 20, 1.5f).SetDelay(5.0f);
}

void PlayerCamera::Update() {
    CameraData* data = _cameraData.Get();
    if (!data)
        return;
    const double now = engine::Time::RealtimeSinceStartup();
    // The block starts at -1, so the first press counts at once. A press at 10.0 s blocks until
    // 11.0 s, and one at 10.4 s is dropped, not queued.
    if (now >= key_blocked_until_ && engine::Input::GetKeyDown(engine::Key::C)) {
        data->loopCamera = !data->loopCamera;
        key_blocked_until_ = now + 1.0;
    }
}

void PlayerCamera::FixedUpdate() {
    const DriftPlayer* player = _player.Get();
    const CameraData* data = _cameraData.Get();
    if (!player || !data)
        return;
    const float d = player->Drift();
    const engine::Transform& car = player->transform();
    const engine::GameObject* body_object = player->_carObject.Get();
    // Without a separate body object the car's own transform stands in for heading and up.
    const engine::Transform& body = body_object ? body_object->transform() : car;
    const engine::Vec3 car_position = car.Position();

    // 1. Between the direction of travel and the body's heading. A car standing still (or
    // the camera sitting on it) keeps the last good direction instead of dividing by zero.
    const engine::Vec3 travel = NormalizedOr(player->TravelDirection(), last_direction_);
    // A curve value of 0 keeps the direction of travel and 1 takes the body's heading. Opposite
    // vectors mixed at 0.5 cancel out, which is when the previous direction is used.
    const engine::Vec3 direction = NormalizedOr(
        glm::mix(travel, body.Forward(), data->velocityForwardLerp.Evaluate(d)), last_direction_);
    last_direction_ = direction;

    // 2. and 3. Wanted and current place.
    const float distance = data->distance.Evaluate(d);
    const engine::Vec3 wanted =
        car_position - direction * distance + body.Up() * data->height.Evaluate(d);
    engine::Transform& self = transform();
    // Only the bearing from car to camera survives from the last step; its length is replaced by
    // the curve's distance, so the camera cannot fall behind a fast car.
    const engine::Vec3 offset = NormalizedOr(self.Position() - car_position, last_offset_);
    last_offset_ = offset;
    const engine::Vec3 current = car_position + offset * distance;
    // With a factor of 0.1 the camera covers a tenth of the way to the wanted place in each
    // physics step, so the feel depends on the step length.
    self.SetPosition(glm::mix(current, wanted, data->cameraTransformLerp));
    if (engine::Camera* camera = GetComponent<engine::Camera>())
        camera->SetFieldOfView(data->fov.Evaluate(d));

    // 4. Look ahead of the car.
    const engine::Vec3 target =
        car_position + body.Forward() * data->distanceAhead.Evaluate(d) + car.Up() * 3.0f;
    const engine::Vec3 look = target - self.Position();
    engine::Quat aim = self.Rotation();
    if (Usable(look)) {
        const engine::Vec3 ahead = glm::normalize(look);
        if (data->loopCamera) {
            // Removes the part of the car's up that lies along the view, leaving an up at right
            // angles to it.
            const engine::Vec3 up = car.Up() - glm::dot(car.Up(), ahead) * ahead;
            aim = engine::LookRotation(ahead, NormalizedOr(up, car.Up()));
        } else {
            aim = engine::LookRotation(ahead);
        }
    }
    // When the look vector is unusable, aim is still the present rotation and this changes
    // nothing.
    engine::Quat rotation = engine::Slerp(self.Rotation(), aim, data->cameraRotationLerp);

    // 5. Shake, fading out as the drift grows.
    const float weight = 1.0f - d;
    engine::Vec3 amount(0);
    for (int axis = 0; axis < 3; ++axis) {
        const float r =
            data->useRandomRotation
                ? engine::GlobalRandom().Range(-1.0f, 1.0f)
                : engine::PerlinNoise(
                      static_cast<float>(engine::Time::GameTime()) * data->perlinScale, 0.0f);
        // At drift 0.25 the weight is 0.75, so a maximum of 2 with r = 0.5 turns that axis by
        // 0.75.
        amount[axis] = data->maxShakeRotation[axis] * r * weight;
    }
    rotation = rotation * engine::Euler(amount);
    self.SetRotation(rotation);
}
