/*
 * Moves the car by its own simple physics: each fixed step either replays a recorded pose or runs
 * Drive, which reads input, updates yaw and speed, probes the ground, bends travel toward the
 * heading and moves the body. Drive keeps its own _position and _rotation and pushes them outward,
 * so code that relocates the car must set these as well as the transform. _inAir ties the probe to
 * the restart countdown: DeathRoutine sets it, and a landing found by Probe clears it, which ends
 * the countdown.
 */
#include "game/prototype/drift_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/prototype/car_physics.h"
#include "game/prototype/car_spline.h"
#include "game/prototype/car_testing_tool.h"
#include "game/prototype/car_visuals.h"
#include "game/prototype/recorder.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/rotation.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/debug_draw.h"
#include "platform/render/screen.h"

namespace {

// The two lengths leave a band between them: ground 8 units below the car is still hit by the
// probe, so no fall begins, yet it is beyond 5 units and gives no floor to stand on.
constexpr float kProbeLength = 15.0f;
constexpr float kFloorReach = 5.0f;
constexpr float kGravity = 70.0f;
constexpr float kIdleRotationDamping = 0.3f;
constexpr double kMoveOnTrackStep = 0.1;
constexpr float kMoveOnTrackSpeed = 0.25f;
constexpr float kMoveOnTrackInvincibleSeconds = 2.0f;

bool Finite(engine::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A direction worth normalising: finite and not vanishingly short.
bool Usable(engine::Vec3 v) {
    // The squared length is compared, so the shortest accepted vector is about 0.00001 long.
    return Finite(v) && glm::dot(v, v) > 1e-10f;
}

}  // namespace

void DriftPlayer::Reflect(engine::TypeBuilder<DriftPlayer>& t) {
    t.Name("DriftPlayer").Base<engine::Component>();
    t.Field("_settings", &DriftPlayer::_settings);
    t.Field("_carData", &DriftPlayer::_carData);
    t.Field("_carDataSecondary", &DriftPlayer::_carDataSecondary);
    t.Field("_carObject", &DriftPlayer::_carObject);
    t.Field("_timeToRestart", &DriftPlayer::_timeToRestart);
    t.Field("_restartOffRoad", &DriftPlayer::_restartOffRoad);
    t.Field("_replay", &DriftPlayer::_replay);
    t.ReadOnlyProperty("Drift", &DriftPlayer::Drift);
    t.ReadOnlyProperty("InAir", &DriftPlayer::InAir);
}

CarSpline* DriftPlayer::Spline() const {
    return _carSpline.Get();
}

CarTestingTool* DriftPlayer::TestingTool() const {
    return _testingTool.Get();
}

Recorder* DriftPlayer::GetRecorder() const {
    return _recorder.Get();
}

int DriftPlayer::SteeringFromPointer(bool held, float x, float screen_width) {
    // Written as a negated comparison so that a NaN width is refused along with zero and negative
    // ones.
    if (!held || !(screen_width > 0))
        return 0;
    const float middle = screen_width * 0.5f;
    if (x < middle)
        return -1;
    if (x > middle)
        return 1;
    return 0;  // exactly at the middle: neither half
}

DriftPlayer::Turn DriftPlayer::ReadTurn() {
    using engine::Input;
    using engine::Key;
    const int pointer = SteeringFromPointer(Input::GetMouseButton(0), Input::MousePosition().x,
                                            static_cast<float>(Input::ScreenWidth()));
    // Keys and pointer are merged, so the left key together with a pointer on the right half
    // reports both turns.
    return {Input::GetKey(Key::Left) || pointer < 0, Input::GetKey(Key::Right) || pointer > 0};
}

const CarPrototypeData* DriftPlayer::CarData() const {
    // Without settings the primary tuning is used, and a missing secondary falls back to the
    // primary. Callers must still handle null, which remains when _carData is empty too.
    const SettingsData* settings = _settings.Get();
    const bool primary = !settings || settings->usePrimaryControl;
    const CarPrototypeData* data = primary ? _carData.Get() : _carDataSecondary.Get();
    return data ? data : _carData.Get();
}

float DriftPlayer::Drift() const {
    // For a travel direction of unit length this is the sine of its angle to the heading: 30
    // degrees gives 0.5. The absolute value drops the side, so callers that need it take it from
    // elsewhere.
    const float d = std::fabs(glm::dot(_forward, transform().Right()));
    return std::isfinite(d) ? d : 0.0f;
}

float DriftPlayer::WantedSpeed() const {
    const CarPrototypeData* data = CarData();
    if (!data)
        return 0;
    return _onGrass ? data->grassVelocity : data->roadVelocity;
}

void DriftPlayer::Awake() {
    _carSpline = GetComponent<CarSpline>();
    _visuals = GetComponent<CarVisuals>();
    _carPhyics = GetComponent<CarPhysics>();
    _rb = GetComponent<engine::Rigidbody>();
    _recorder = GetComponent<Recorder>();
    _testingTool = GetComponent<CarTestingTool>();
    // Drive builds on these copies rather than on the transform's position, so they must start
    // from the placed pose or the first step would throw the car to the origin.
    _position = transform().Position();
    _rotation = transform().Rotation();
    const CarPrototypeData* data = CarData();
    _speed = data ? data->roadVelocity : 0.0f;
    _forward = transform().Forward();
}

void DriftPlayer::FixedUpdate() {
    if (_replay)
        Replay();
    else
        Drive(engine::Time::FixedDeltaTime());
}

void DriftPlayer::Replay() {
    Recorder* recorder = _recorder.Get();
    // Nothing recorded: the car stays where it is.
    if (!recorder || !recorder->HasRecording())
        return;
    // One entry is shown per fixed step, matching the single StoreTransform call that Drive makes
    // per step.
    transform().SetPositionAndRotation(recorder->GetCurrentPosition(_counter),
                                       recorder->GetCurrentQuaternion(_counter));
    // Past the end the last entry keeps showing; the counter stops there.
    if (_counter < recorder->EntryCount())
        ++_counter;
}

void DriftPlayer::Probe() {
    engine::RaycastHit hit;
    const engine::Vec3 up = transform().Up();
    const engine::LayerMask road = engine::Layers::GetMask({"road"});
    // The ray starts one unit above the car, so a floor level with _position or slightly over it
    // is still hit. It points along the car's own down, not the world's, and so follows slopes.
    if (engine::Physics::Raycast(engine::Ray(_position + up, -up), kProbeLength, hit, road)) {
        engine::GameObject* ground = hit.gameObject();
        _onGrass = ground && ground->CompareTag("grass");
        if (!_onGrass && ground) {
            CarSpline* spline = _carSpline.Get();
            // The path is handed over only when it differs from the current one, since SetSpline
            // projects the car at once. Over grass the last road path stays in use.
            auto* path = ground->GetComponent<engine::SplineComputer>();
            if (spline && path && path != spline->SplinePath())
                spline->SetSpline(path);
        }
        if (glm::distance(hit.point, _position) < kFloorReach) {
            _floorPosition = hit.point;
            // Landing in time cancels the restart, because DeathRoutine loops only while this flag
            // is set.
            if (_inAir) {
                if (CarVisuals* visuals = _visuals.Get())
                    visuals->ToggleSkidMarks(true);
                _velocity.y = 0;
                _ySpeed = 0;
                _inAir = false;
            }
        } else {
            // Far below: no floor to stand on this step (the car keeps its own height).
            _floorPosition.reset();
        }
        return;
    }
    _floorPosition.reset();
    // DeathRoutine raises _inAir as its first act, so further missed probes during the same fall
    // start no second countdown. With _restartOffRoad off the car never counts as airborne and
    // keeps driving without a floor.
    if (_restartOffRoad && !_inAir) {
        if (CarVisuals* visuals = _visuals.Get())
            visuals->ToggleSkidMarks(false);
        StartRoutine(DeathRoutine());
    }
}

void DriftPlayer::Drive(float dt) {
    const CarPrototypeData* data = CarData();
    // Without tuning nothing happens in this step: no probe, no movement and no recording.
    if (!data)
        return;
    // 1. Turn.
    const Turn turn = ReadTurn();
    _steering = turn.left || turn.right;
    // Both held: the two turns cancel.
    if (turn.left)
        _rotationVelocity -= data->rotationStrength * dt;
    if (turn.right)
        _rotationVelocity += data->rotationStrength * dt;
    // The damping is applied per fixed step, not per second: a yaw speed of 10 becomes 3, then
    // 0.9.
    if (!_steering)
        _rotationVelocity *= kIdleRotationDamping;
    const float limit = _inAir ? data->airMaxRotation : data->maxRotation;
    // std::clamp needs its lower bound below the upper one, which the absolute value ensures even
    // for a negative limit.
    _rotationVelocity = std::clamp(_rotationVelocity, -std::fabs(limit), std::fabs(limit));

    // 2. Speed toward the surface's target.
    const float wanted = WantedSpeed();
    if (_speed > wanted)
        _speed -= data->decelerationStrength * dt;
    else if (_speed < wanted)
        _speed += data->accelerationStrength * dt;
    // This comes after the acceleration so that the stop wins over it; turning still works.
    const CarTestingTool* tool = _testingTool.Get();
    if (tool && tool->IsStopped())
        _speed = 0;

    // 3. The body yaws into the drift.
    if (engine::GameObject* body = _carObject.Get()) {
        // Drift carries no sign, so the yaw speed supplies the side. With a drift of 0.5 and a
        // fakeRotationAmount of 40 the body aims for 20 degrees. Only the child body turns; the
        // heading used for driving is untouched.
        const float side = _rotationVelocity < 0 ? -1.0f : 1.0f;
        const engine::Quat target = engine::Euler(0, Drift() * side * data->fakeRotationAmount, 0);
        body->transform().SetLocalRotation(
            engine::Slerp(body->transform().LocalRotation(), target, data->fakeLerpSpeed));
    }

    // 4. Follow the ground.
    Probe();

    // 5. Travel stays in the car's plane.
    const engine::Vec3 up = transform().Up();
    // Subtracting the part along up leaves the in-plane part: (0, 0.6, 0.8) with up (0, 1, 0)
    // becomes (0, 0, 0.8). The result can be shorter than one, so it is normalised before it is
    // scaled by speed.
    _forward -= glm::dot(_forward, up) * up;

    const engine::Quat yaw = engine::Euler(0, _rotationVelocity * dt, 0);
    if (_inAir) {
        // 6. Falling.
        _ySpeed -= kGravity * dt;
        _velocity.y = _ySpeed;
        _rotation = _rotation * yaw;
    } else {
        // 7. On the road: the heading lies on the floor.
        const CarSpline* spline = _carSpline.Get();
        const engine::Vec3 n = spline ? spline->FloorNormal() : engine::Vec3(0);
        // The double cross product lays the heading onto the floor plane: forward (0, 0.6, 0.8)
        // over normal (0, 1, 0) gives (0, 0, 0.8). A zero normal gives a zero vector, which the
        // check below turns away.
        const engine::Vec3 h = glm::cross(n, glm::cross(transform().Forward(), n));
        // Before any floor normal (or on a degenerate one) the heading stays as it was.
        if (Usable(n) && Usable(h))
            _rotation = engine::LookRotation(h, n) * yaw;
        else
            _rotation = _rotation * yaw;
        // The car is set on the floor before the velocity is added, so height errors do not build
        // up. Without a floor it carries on from its own position.
        if (_floorPosition)
            _position = *_floorPosition;
        // Keeps the vertical speed the car brought into this step, so that a fall starting next
        // begins from it instead of from zero.
        _ySpeed = _velocity.y;
        const engine::AnimationCurve& curve = _steering ? data->lerpSpeed : data->lerpReset;
        // A curve value of 5 at a step of 0.02 s moves the travel direction a tenth of the way to
        // the heading. Smaller values let it lag longer and so make longer drifts.
        const engine::Vec3 blended =
            glm::mix(_forward, transform().Forward(), curve.Evaluate(Drift()) * dt);
        // Nearly opposite directions can cancel out in the blend, and normalising such a vector
        // below would give NaN.
        if (Usable(blended))
            _forward = blended;
        else if (!Usable(_forward))
            _forward = transform().Forward();
        _velocity = glm::normalize(_forward) * _speed;
    }
    // A NaN added to _position would stay there for good, so the car is halted for this step
    // instead.
    if (!Finite(_velocity))
        _velocity = engine::Vec3(0);

    // 8. Move.
    _position += _velocity * dt;
    if (engine::Rigidbody* rb = _rb.Get()) {
        rb->MovePosition(_position);
        rb->MoveRotation(_rotation);
    } else {
        transform().SetPositionAndRotation(_position, _rotation);
    }
    if (Recorder* recorder = _recorder.Get())
        recorder->StoreTransform(transform().Position(), transform().Rotation());
}

engine::Routine DriftPlayer::DeathRoutine() {
    _inAir = true;
    const double start = engine::Time::GameTime();
    while (_inAir) {
        // Measured in game time: with _timeToRestart at 2 the scene reloads on the first check at
        // least 2 seconds after the fall began.
        if (engine::Time::GameTime() - start >= _timeToRestart) {
            ReloadScene();
            co_return;
        }
        co_await engine::waits::kNextFrame;
    }
}

void DriftPlayer::ReloadScene() {
    engine::Engine& world = engine::Engine::Current();
    const engine::Scene* active = world.ActiveScene();
    if (!active)
        return;
    const int index = world.BuildIndexOf(active->name());
    // A negative index means the scene has no place in the build list, and then it simply keeps
    // running.
    if (index >= 0)
        world.LoadScene(index);
}

void DriftPlayer::TriggerEnter(engine::Component& other) {
    engine::GameObject& object = other.gameObject();
    if (object.CompareTag("Obstacle")) {
        const CarTestingTool* tool = _testingTool.Get();
        // Invincibility covers obstacles only; gems are still collected. Without a testing tool
        // the car is always vulnerable.
        if (tool && tool->IsInvinsible())
            return;
        engine::Log::Info("hit obstacle!");
        ReloadScene();
    } else if (object.CompareTag("Gem")) {
        _gemCount += 1;
        // The count is raised and the gem hidden before the callback, so a listener sees both
        // already done.
        object.SetActive(false);
        if (Event_PickedUpGem)
            Event_PickedUpGem();
    }
}

void DriftPlayer::MoveOnTrack(bool forward) {
    CarSpline* spline = _carSpline.Get();
    if (spline && spline->HasSpline()) {
        const double step = forward ? kMoveOnTrackStep : -kMoveOnTrackStep;
        // The ends hold the car instead of wrapping round: 0.95 forward gives 1.0, not 0.05.
        const double p = std::clamp(spline->GetPointOnSpline().percent + step, 0.0, 1.0);
        if (const std::optional<engine::SplineSample> sample =
                spline->GetPoint(static_cast<float>(p))) {
            // The whole motion state is replaced together; if _position kept its old value, the
            // next Drive would pull the car back. The velocity keeps its length and only turns
            // along the path.
            _position = sample->position;
            _floorPosition = sample->position;
            _forward = sample->direction;
            _velocity = sample->direction * glm::length(_velocity);
            _rotation = engine::LookRotation(sample->direction, transform().Up());
            transform().SetPositionAndRotation(_position, _rotation);
            engine::DebugDraw::Line(_position, _position + engine::Vec3(0, 10, 0),
                                    engine::Color::Red, 5.0f);
        }
    }
    // This runs even when the car has no path, so the slowdown and the invincibility apply either
    // way.
    StartRoutine(AfterMoveOnTrack());
}

engine::Routine DriftPlayer::AfterMoveOnTrack() {
    const CarPrototypeData* data = CarData();
    // A road velocity of 40 leaves the car at 10, and Drive then accelerates it again.
    _speed = data ? data->roadVelocity * kMoveOnTrackSpeed : 0.0f;
    CarTestingTool* tool = _testingTool.Get();
    // An invincibility already on, by key or by an earlier move, is left alone, so this routine
    // switches off only what it switched on. A second move within the two seconds therefore does
    // not prolong the first.
    if (!tool || tool->IsInvinsible())
        co_return;
    tool->SetIsInvinsible(true);
    co_await engine::WaitForSeconds{kMoveOnTrackInvincibleSeconds};
    // The handle is resolved again because the tool may have gone during the wait.
    if (CarTestingTool* still = _testingTool.Get())
        still->SetIsInvinsible(false);
}

void DriftPlayer::Update() {
    DrawDebug();
}

void DriftPlayer::DrawDebug() const {
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    // Text scales with the screen width: 50 at 1080 wide, 25 at 540.
    const float size = width / 1080.0f * 50.0f;
    const engine::Color yellow = engine::Color::Yellow;
    const CarTestingTool* tool = _testingTool.Get();
    if (tool && tool->DebugInfo()) {
        const CarPrototypeData* data = CarData();
        const float drift = Drift();
        const float lerp =
            data ? (_steering ? data->lerpSpeed : data->lerpReset).Evaluate(drift) : 0.0f;
        char line[96];
        auto flag = [](bool on) { return on ? "True" : "False"; };
        engine::DebugDraw::ScreenText(10, 50, _steering ? "using speed curve" : "using reset curve",
                                      yellow, size);
        std::snprintf(line, sizeof line, "Drift Value: %g", static_cast<double>(drift));
        engine::DebugDraw::ScreenText(10, 100, line, yellow, size);
        std::snprintf(line, sizeof line, "Lerp Value: %g", static_cast<double>(lerp));
        engine::DebugDraw::ScreenText(10, 150, line, yellow, size);
        std::snprintf(line, sizeof line, "Invincible: %s", flag(tool->IsInvinsible()));
        engine::DebugDraw::ScreenText(10, 200, line, yellow, size);
        std::snprintf(line, sizeof line, "LockedToTrack: %s", flag(tool->IsLockedToTrack()));
        engine::DebugDraw::ScreenText(10, 250, line, yellow, size);
        std::snprintf(line, sizeof line, "IsStopped: %s", flag(tool->IsStopped()));
        engine::DebugDraw::ScreenText(10, 300, line, yellow, size);
        std::snprintf(line, sizeof line, "InAir: %s", flag(_inAir));
        engine::DebugDraw::ScreenText(10, 350, line, yellow, size);
    }
    const SettingsData* settings = _settings.Get();
    // The digit of the active tuning is drawn even with the debug text switched off.
    engine::DebugDraw::ScreenText(0.5f * width, 0.75f * height,
                                  !settings || settings->usePrimaryControl ? "1" : "2", yellow,
                                  size);
    if (const engine::GameObject* body = _carObject.Get()) {
        // The red line shows where the body points and the green one where the car travels; the
        // angle between them makes the drift visible, including the body's added yaw.
        const engine::Vec3 from = body->transform().Position() + engine::Vec3(0, 5, 0);
        engine::DebugDraw::Line(from, from + body->transform().Forward() * 30.0f,
                                engine::Color::Red);
        if (Usable(_forward))
            engine::DebugDraw::Line(from, from + glm::normalize(_forward) * 30.0f,
                                    engine::Color::Green);
    }
}
