/*
 * Carries a run through its phases with the flag _gameStarted and a handful of coroutines.
 * NewSceneLoaded finds the camera and the road; StartGame leads to StartCo, which raises the flag,
 * and from then on Update probes the ground, fires passed road triggers, hands _offset to the
 * follower, adds up distance and steps the engine pitch. FallCo and JumpCo write the height in
 * _offset across frames. Die hands over to DeathCo, which lowers the flag, waits, resets the road
 * and calls Reset for the next run.
 */
#include "game/vehicle/car.h"

#include <cmath>

#include "game/vehicle/car_camera.h"
#include "game/vehicle/car_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/physics/physics.h"

namespace {

// The ground ray starts 2 units above the car and is 70 long, so it reaches 68 below it. The raise
// keeps a car resting exactly on the surface from starting its ray underneath.
constexpr float kProbeRaise = 2.0f;
constexpr float kProbeLength = 70.0f;
constexpr float kFallTime = 1.0f;
constexpr float kInvinciblePitchBoost = 1.4f;
constexpr std::size_t kTriggerScratch = 32;
// Shield, turret, coin magnet and invincibility, with room to spare.
constexpr std::size_t kPowerUpKinds = 8;
constexpr int kParticlesInvincible = 4;
constexpr int kParticlesCrash = 30;
constexpr float kShakeInvincible = 1.2f;
constexpr float kShakeCrash = 1.0f;
constexpr float kShakeLanding = 1.0f;
constexpr float kLandedHeight = 0.1f;
constexpr float kJumpRotationLerp = 0.85f;

// Run stamps and coroutine timers are differences of this one clock. It counts from the level
// load, so a stamp from an earlier level means nothing after a new one, and NewSceneLoaded takes a
// fresh stamp.
float LevelClock() {
    return static_cast<float>(engine::Time::TimeSinceLevelLoad());
}

}  // namespace

void Car::Reflect(engine::TypeBuilder<Car>& t) {
    t.Name("Car").Base<engine::Component>();
    t.Field("_carObject", &Car::_carObject);
    t.Field("_jumpData", &Car::_jumpData);
    t.Field("_garageData", &Car::_garageData);
    t.Field("_powerupAttachPoint", &Car::_powerupAttachPoint);
    t.Field("_carModelHolder", &Car::_carModelHolder);
    t.Field("_smokeOnCrash", &Car::_smokeOnCrash);
    t.Field("turnPitchDrop", &Car::turnPitchDrop);
    t.Field("gears", &Car::gears);
    t.Field("gearRatio", &Car::gearRatio);
    t.Field("engineTorqueCurve", &Car::engineTorqueCurve);
    t.Method("StartGame", &Car::StartGame);
    t.Method("NewSceneLoaded", &Car::NewSceneLoaded);
}

void DriftCar::Reflect(engine::TypeBuilder<DriftCar>& t) {
    t.Name("DriftCar").Base<Car>();
}

void Car::Awake() {
    instance_.Set(this);
    _controller = GetComponent<CarController>();
    // FireRoadTriggers notes fired triggers only up to this capacity. With nothing reserved it
    // would note none, and spent triggers would pile up in the road's list.
    _triggersToRemove.reserve(kTriggerScratch);
    // Room for every kind at once, so a power-up starting mid-run does not allocate.
    _currentPowerUps.value.reserve(kPowerUpKinds);
}

// Handles of destroyed power-ups read as null and fail the cast, so stale entries are passed over.
// With two of one kind, the one that started first is returned.
RunningPowerUp* Car::RunningPowerUpOfKind(int kind) const {
    for (const auto& handle : _currentPowerUps.value) {
        auto* running = dynamic_cast<RunningPowerUp*>(handle.Get());
        if (running && running->PowerKind() == kind)
            return running;
    }
    return nullptr;
}

void Car::Start() {
    TakeFollower();
    // Stored as a plain component so that a handle can track its lifetime; PowerUps and
    // PowerUpHolder cast it back to the interface they need. Both expect this same component.
    _powerUpManager =
        dynamic_cast<engine::Component*>(gameObject().GetComponent<CarPowerUpState>());
    timeBeganLevel = LevelClock();
    FindAudio();
    ListenToForwarding();
    CheckCarModels();
}

void Car::ListenToForwarding() {
    CollisionEventForwarding* forwarding =
        gameObject().GetComponentInChildren<CollisionEventForwarding>(true);
    // Guards against subscribing twice to one forwarder, which would handle each contact twice.
    if (!forwarding || listenedForwarding_.value.Get() == forwarding)
        return;
    // The listener holds a handle rather than this, so an event raised after the car is destroyed
    // does nothing.
    engine::Handle<Car> self(this);
    forwarding->Event_HitTrigger.Add([self](engine::Collider& other) {
        if (Car* car = self.Get())
            car->TriggerEnter(other);
    });
    listenedForwarding_.value = forwarding;
}

void Car::TakeFollower() {
    engine::SplineFollower* follower = GetComponent<engine::SplineFollower>();
    if (!follower)
        follower = &gameObject().AddComponent<engine::SplineFollower>();
    _follower = follower;
    // Start and NewSceneLoaded both come here. A follower already set up returns early, so
    // ReachedEnd is not registered twice and would not skip a road segment at each end.
    if (!follower || listenedFollower_.value.Get() == follower)
        return;
    follower->updateMethod = engine::SplineFollower::UpdateMethod::Update;
    follower->physicsMode = engine::SplineFollower::PhysicsMode::Transform;
    follower->followSpeed = 0;
    engine::Handle<Car> self(this);
    follower->onEndReached.Add([self] {
        if (Car* car = self.Get())
            car->ReachedEnd();
    });
    listenedFollower_.value = follower;
}

engine::SplineComputer* Car::Computer() const {
    engine::SplineFollower* follower = _follower.Get();
    return follower ? follower->Spline() : nullptr;
}

// Points into the follower's own sample, so use it at once and don't keep it across frames.
const engine::SplineSample* Car::GetResult() const {
    engine::SplineFollower* follower = _follower.Get();
    return follower && follower->HasResult() ? &follower->Result() : nullptr;
}

// Elapsed time, unlike the field of nearly the same name, which holds the stamp: clock 12.5 with
// stamp 10 gives 2.5.
float Car::TimeBeganLevel() const {
    return LevelClock() - timeBeganLevel;
}

const CarData* Car::ActiveCarData() const {
    CarController* controller = _controller.Get();
    return controller ? controller->CarSettings() : nullptr;
}

void Car::FindAudio() {
    audio_.value = dynamic_cast<engine::Component*>(engine::FindObjectOfType<VehicleAudio>());
}

VehicleAudio* Car::Audio() const {
    return dynamic_cast<VehicleAudio*>(audio_.value.Get());
}

CarPowerUpState* Car::PowerUps() const {
    return dynamic_cast<CarPowerUpState*>(_powerUpManager.Get());
}

// The flag alone is not enough: without a power-up component to confirm it, the answer is false.
bool Car::SteadyInvincibility() const {
    if (!_invinsibilityEnabled)
        return false;
    CarPowerUpState* powerUps = PowerUps();
    return powerUps && powerUps->HasSteadyInvincibility();
}

// Order matters: the follower must exist before it gets the first road's spline, the spline is set
// before the position on it, and Reset comes last because it uses the camera found here.
void Car::NewSceneLoaded() {
    TakeFollower();
    _camera = engine::FindObjectOfType<CarCamera>();
    _roadManager = engine::FindObjectOfType<RoadManager>();
    FindAudio();
    RoadManager* road = _roadManager.Get();
    engine::GameObject* first = road ? road->FirstRoad() : nullptr;
    _currentMesh = first ? first->GetComponent<RoadMesh>() : nullptr;
    if (engine::SplineFollower* follower = _follower.Get()) {
        if (RoadMesh* mesh = _currentMesh.Get())
            follower->SetSpline(mesh->Spline());
        follower->SetPercent(0.0);
    }
    timeBeganLevel = LevelClock();
    Reset();
}

// Returns the car to its parked state but leaves _gameStarted alone; StartCo and DeathCo own that
// flag.
void Car::Reset() {
    // A jump left running would go on writing height and body rotation over the values cleared
    // below.
    StopRoutine(jumpRoutine_.value);
    jumpRoutine_.value = {};
    _hitJump = false;
    _deltaDistance = 0;
    _distanceMoved = 0;
    _falling = false;
    // The mask starts at 0 and is filled here, so Reset has to run before GroundProbe can look for
    // road.
    _roadMask = engine::Layers::GetMask({"road"});
    _currentSpeed = 0;
    CarCamera* camera = _camera.Get();
    if (camera)
        camera->Reset();
    engine::SplineFollower* follower = _follower.Get();
    if (follower)
        follower->followSpeed = 0;
    _offset = engine::Vec2(0);
    _wantedOffset = engine::Vec2(0);
    if (engine::GameObject* body = _carObject.Get())
        body->transform().SetLocalRotation(engine::QuatIdentity());
    if (follower)
        follower->motion.offset = _offset;
    if (CarController* controller = _controller.Get())
        controller->Reset();
    _rotation = engine::Vec3(0);
    // The width is measured only while it is NaN, so later resets keep the first result. The
    // camera was reset above, so its sideways offset is zero during the measurement.
    if (camera && std::isnan(camera->GameSceneWidth()))
        camera->UpdateScreenWidth();
    InstantiateCurrentCarModel();
}

// The stamp is taken at the call, not when driving begins, so about half a second has already
// elapsed at the first active Update.
void Car::StartGame() {
    timeBeganLevel = LevelClock();
    StartRoutine(StartCo());
    // Without this, the first distance step would be measured from wherever the previous run left
    // off.
    _historyPosition = transform().Position();
}

engine::Routine Car::StartCo() {
    co_await engine::waits::kHalfSecond;
    _gameStarted = true;
    if (VehicleAudio* audio = Audio())
        audio->UpdateEnginePitch(1.0f);
}

void Car::Update() {
    if (!_gameStarted)
        return;
    // Probing first lets the distance count below see this frame's _falling.
    GroundProbe();
    FireRoadTriggers();
    engine::SplineFollower* follower = _follower.Get();
    if (!follower)
        return;
    const engine::SplineSample& sample = follower->Result();
    // Progress is counted along the direction of travel: driving backward at sample 0.25 gives
    // 0.75.
    _splinePercent = follower->direction == engine::SplineDirection::Forward ? sample.percent
                                                                             : 1.0 - sample.percent;
    follower->motion.offset = _offset;
    // Measured between centre-line samples, so steering sideways and jumping add no distance.
    _deltaDistance = glm::distance(sample.position, _historyPosition);
    if (!_falling)
        _distanceMoved += _deltaDistance;
    _historyPosition = sample.position;
    UpdateEnginePitch(engine::Time::DeltaTime());
}

// Starts a fall when no road lies below, and cancels one when road appears again. Jumping and
// invincibility block the start, but neither stops a fall already under way.
void Car::GroundProbe() {
    const engine::Transform& t = transform();
    const engine::Vec3 up = t.Up();
    const engine::Ray ray(t.Position() + up * kProbeRaise, -up);
    const bool hit = engine::Physics::Raycast(ray, kProbeLength, raycastResult[0], _roadMask);
    if (hit) {
        if (_falling) {
            // FallCo ends in Die, so it must be stopped here or a car back on the road would still
            // be killed.
            StopRoutine(fallRoutine_.value);
            fallRoutine_.value = {};
            _falling = false;
            _wantedOffset.y = 0;
            _offset.y = 0;
        }
    } else if (!_falling && !_invinsibilityEnabled && !_hitJump) {
        fallRoutine_.value = StartRoutine(FallCo());
    }
}

// Hovers for the tuned time, then drops for kFallTime seconds before killing the car. _falling is
// set before the hover, so GroundProbe doesn't start a second fall meanwhile.
engine::Routine Car::FallCo() {
    _falling = true;
    const CarData* data = ActiveCarData();
    co_await engine::WaitForSeconds{data ? data->hoverTime : 0.0};
    const float start = LevelClock();
    if (VehicleAudio* audio = Audio())
        audio->PlaySoundAtPosition("PULayTrap", transform().Position());
    while (LevelClock() - start < kFallTime) {
        const float dt = engine::Time::DeltaTime();
        data = ActiveCarData();
        // Speed changes before height. From rest, with fallingSpeed 20 and steps of 0.1 s, ySpeed
        // goes to -2 and then -4, and the height to -0.2 and then -0.6.
        ySpeed -= (data ? data->fallingSpeed : 0.0f) * dt;
        _wantedOffset.y += ySpeed * dt;
        _offset = _wantedOffset;
        co_await engine::waits::kEndOfFrame;
    }
    fallRoutine_.value = {};
    // A fall always ends the run, even when invincibility began during it.
    Die(true);
    if (VehicleAudio* audio = Audio())
        audio->CarDeathByFall(transform().Position());
}

// Runs the action of each trigger whose percent lies strictly below the follower's, then closes
// the gaps in the list. Firing and removal are separate passes, so indices stay steady while
// actions run.
void Car::FireRoadTriggers() {
    RoadMesh* mesh = _currentMesh.Get();
    engine::SplineFollower* follower = _follower.Get();
    if (!mesh || !follower)
        return;
    const double percent = follower->ClampedPercent();
    engine::Handle<RoadMesh> meshHandle(mesh);
    _triggersToRemove.clear();
    // The count is fixed up front, so triggers appended by an action wait for the next frame.
    const std::size_t count = mesh->Triggers().size();
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<RoadTrigger>& triggers = mesh->Triggers();
        if (i >= triggers.size())
            break;
        if (!(static_cast<double>(triggers[i].percent) < percent))
            continue;
        // Once the scratch list is full, a trigger still fires but stays listed with an empty
        // action. With room for 32 and 40 passed, 32 are removed now and the other 8 on the next
        // call, without firing again.
        if (_triggersToRemove.size() < _triggersToRemove.capacity())
            _triggersToRemove.push_back(i);
        // Moved out: the callback may add triggers to the list it lives in.
        RoadTrigger::Action action = std::move(triggers[i].action);
        // A moved-from function object need not be empty, so it is cleared explicitly to prevent a
        // second firing.
        triggers[i].action = nullptr;
        if (action)
            action();
        // An action may destroy the road itself; its trigger list must not be touched after that.
        if (!meshHandle)
            return;
    }
    std::vector<RoadTrigger>& triggers = mesh->Triggers();
    std::size_t next = 0;
    std::size_t write = 0;
    // Noted indices are ascending, so one pass suffices. With 1 and 3 noted out of five, entries
    // 0, 2 and 4 move to 0, 1 and 2 and the list shrinks to three.
    for (std::size_t read = 0; read < triggers.size(); ++read) {
        if (next < _triggersToRemove.size() && _triggersToRemove[next] == read) {
            ++next;
            continue;
        }
        if (write != read)
            triggers[write] = std::move(triggers[read]);
        ++write;
    }
    triggers.resize(write);
    _triggersToRemove.clear();
}

void Car::ReachedEnd() {
    RoadMesh* old = _currentMesh.Get();
    if (!old)
        return;
    RoadMesh* next = old->NextMesh();
    // Stored even when null: triggers then stop firing and further end events return at the top,
    // so the error is logged once.
    _currentMesh = next;
    if (!next) {
        engine::Log::Error("reached end!");
        return;
    }
    if (engine::SplineFollower* follower = _follower.Get()) {
        follower->SetSpline(next->Spline());
        follower->SetPercent(0.0);
    }
    RoadManager* road = _roadManager.Get();
    // Finishing the first road is not reported to the road manager; later segments are.
    if (road && &old->gameObject() != road->FirstRoad())
        road->UserReachedEndOfRoad();
}

void Car::UpdateTurnPitch(bool isTurning, float delta) {
    _turnPitchModifier = engine::Lerp(_turnPitchModifier, isTurning ? turnPitchDrop : 0.0f, delta);
}

// _upPitchTime acts as a gear counter: its whole part is the gear, its fraction the progress
// within it. It climbs while driving and holds during a jump or fall, when _downPitchTime lowers
// the pitch instead.
void Car::UpdateEnginePitch(float dt) {
    const bool accelerating = !_hitJump && !_falling;
    const float gearCount = static_cast<float>(gears);
    float base = 0;
    if (accelerating) {
        _downPitchTime = 0;
        // Higher gears take longer. With gearRatio 3, gear 0 lasts about 1 s, gear 1 about 4 s and
        // gear 2 about 7 s.
        _upPitchTime += dt / (std::floor(_upPitchTime) * gearRatio + 1.0f);
        _upPitchTime = engine::Clamp(_upPitchTime, 0.0f, gearCount);
        // Wrapping slightly above 1 keeps a full gear at the curve's end: 1.0 stays 1.0, and the
        // top value 3 gives about 0.9998 instead of 0.
        base = engineTorqueCurve.Evaluate(engine::Repeat(_upPitchTime, 1.0001f));
    } else {
        const float r = engine::Repeat(_upPitchTime, 1.0001f);
        _downPitchTime = engine::Clamp01(_downPitchTime + dt);
        const float turn = turnPitchDrop != 0.0f ? _turnPitchModifier / turnPitchDrop : 0.0f;
        // Sinks by up to 1 over a second but not below the turn share. With r at 0.9, no turn and
        // half a second gone, this gives 0.4 + 0.8 = 1.2.
        base = std::fmax(r - _downPitchTime, turn) + 0.8f;
    }
    if (SteadyInvincibility())
        base *= kInvinciblePitchBoost;
    // Speed adds nothing up to 20, 0.5 at 30 and at most 1 from 40 on.
    _enginePitch =
        engine::SmoothStep(_enginePitch, base + engine::Clamp01(_currentSpeed / 20 - 1), dt * 10);
    // A hard turn in the top gear shifts down. With 3 gears, 2.5 drops by 1 to 1.5, which is below
    // the threshold of 2, so it can't repeat until the top gear is reached again.
    if (_turnPitchModifier > turnPitchDrop - 0.1f && _upPitchTime > gearCount - 1)
        _upPitchTime -= std::floor(gearCount * 0.5f);
    if (VehicleAudio* audio = Audio())
        audio->UpdateEnginePitch(_enginePitch - _turnPitchModifier);
}

// Falls pass true to get past invincibility. DeathCo lowers _gameStarted, so a further hit during
// the death sequence ends at the second check.
void Car::Die(bool ignoreInvisibility) {
    if (!ignoreInvisibility && _invinsibilityEnabled)
        return;
    if (!_gameStarted)
        return;
    if (VehicleAudio* audio = Audio())
        audio->StopAllEngines();
    StartRoutine(DeathCo());
}

// Takes about two seconds: 1.5 until onVehicleDie is raised, then half a second more before the
// road is reset and the car returns to its start.
engine::Routine Car::DeathCo() {
    _gameStarted = false;
    if (engine::SplineFollower* follower = _follower.Get())
        follower->followSpeed = 0;
    if (engine::ParticleSystem* smoke = _smokeOnCrash.Get())
        smoke->Play();
    co_await engine::waits::kOneSecond;
    co_await engine::waits::kHalfSecond;
    onVehicleDie.Invoke();
    co_await engine::waits::kHalfSecond;
    if (engine::ParticleSystem* smoke = _smokeOnCrash.Get())
        smoke->Stop();
    _falling = false;
    RoadManager* road = _roadManager.Get();
    if (road)
        road->ResetLevel();
    // Asked for after ResetLevel, so the car is placed on the road that is first now.
    engine::GameObject* first = road ? road->FirstRoad() : nullptr;
    RoadMesh* mesh = first ? first->GetComponent<RoadMesh>() : nullptr;
    engine::SplineFollower* follower = _follower.Get();
    if (follower && mesh)
        follower->SetSpline(mesh->Spline());
    _currentMesh = mesh;
    if (follower)
        follower->SetPercent(0.0);
    ySpeed = 0;
    _offset = engine::Vec2(0);
    _wantedOffset = engine::Vec2(0);
    _splinePercent = 0;
    Reset();
    // A run may already have been started from the results screen while the car waited here;
    // it measures from the start of the new road, not from where the car died.
    if (follower && follower->HasResult())
        _historyPosition = follower->Result().position;
    if (CarPowerUpState* powerUps = PowerUps())
        powerUps->ResetPowerUps();
}

PowerUpCollector* Car::PowerUpHolder() const {
    return dynamic_cast<PowerUpCollector*>(_powerUpManager.Get());
}

// Colliders are disabled before their effect runs, so the same object can't be hit again. The
// first matching tag decides; other tags are ignored.
void Car::TriggerEnter(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    if (object.CompareTag("Obstacle")) {
        other.SetEnabled(false);
        HitObstacle(other);
    } else if (object.CompareTag("Gem")) {
        other.SetEnabled(false);
        CollectCrown(other);
    } else if (object.CompareTag("DestructableObject")) {
        other.SetEnabled(false);
        if (DestructableTarget* target = object.GetComponent<DestructableTarget>())
            target->Explode();
    } else if (object.CompareTag("Jump")) {
        other.SetEnabled(false);
        // Touching another ramp in mid-air restarts the arc. Two jump routines would both write
        // the height.
        StopRoutine(jumpRoutine_.value);
        jumpRoutine_.value = StartRoutine(JumpCo());
        if (VehicleAudio* audio = Audio())
            audio->PlaySoundAtTransform("PULayTrap", transform());
    } else if (object.CompareTag("PowerUp")) {
        PowerUpPickup* box = object.GetComponent<PowerUpPickup>();
        // Checked before disabling, so a tagged object without a pickup keeps its collider.
        if (!box)
            return;
        other.SetEnabled(false);
        if (PowerUpCollector* holder = PowerUpHolder())
            holder->HitPowerUp(*box);
    }
}

void Car::HitObstacle(engine::Collider& other) {
    engine::Log::Info("hit obstacle");
    engine::GameObject& object = other.gameObject();
    if (ObstacleHitParticles* particles = object.GetComponent<ObstacleHitParticles>())
        particles->PlayHitParticles(_invinsibilityEnabled ? kParticlesInvincible : kParticlesCrash);
    float shake = kShakeInvincible;
    if (!_invinsibilityEnabled) {
        if (VehicleAudio* audio = Audio())
            audio->CarCrash(object.transform().Position());
        Die(false);
        shake = kShakeCrash;
    }
    if (CarCamera* camera = _camera.Get())
        camera->TurnOnScreenShake(shake);
}

// An object tagged as a gem but without a crown component still counts. With one, ClaimCoin
// decides, as it does in CollideCoin, so both routes share one claim.
void Car::CollectCrown(engine::Collider& other) {
    CollectableCrown* crown = other.gameObject().GetComponent<CollectableCrown>();
    if (!crown || crown->ClaimCoin())
        _onCollectCoin.Invoke();
    if (crown)
        crown->PickedUp();
    if (VehicleAudio* audio = Audio())
        audio->CollectTrophy(transform());
}

void Car::CollideCoin(engine::Collider& other) {
    CollectableCrown* crown = other.gameObject().GetComponent<CollectableCrown>();
    if (!crown)
        return;
    if (crown->ClaimCoin())
        _onCollectCoin.Invoke();
    crown->SetCollected(true);
}

float Car::JumpDuration() const {
    const JumpData* jump = _jumpData.Get();
    if (!jump)
        return kMinJumpTime;
    const CarData* data = ActiveCarData();
    const float ramp = data && data->TimeToCompleteSpeed > 0 ? data->TimeToCompleteSpeed : 0.0f;
    const float elapsed = TimeBeganLevel();
    // With jumpTime 1, jumpWeight 0.5, a ramp of 100 s and 50 s elapsed, shrink is 0.25 and the
    // jump lasts 0.75 s. The positive minimum also keeps JumpCo from dividing by zero.
    const float shrink = ramp > 0 ? elapsed / ramp * jump->jumpWeight : 0.0f;
    return std::fmax(jump->jumpTime * (1.0f - shrink), kMinJumpTime);
}

// Height and tilt follow the authored curves over a duration fixed at take-off, so a jump doesn't
// shorten while in the air.
engine::Routine Car::JumpCo() {
    _hitJump = true;
    const float start = LevelClock();
    const float duration = JumpDuration();
    while (LevelClock() < start + duration) {
        const JumpData* jump = _jumpData.Get();
        if (!jump)
            break;
        const float t = (LevelClock() - start) / duration;
        const float h = jump->jumpHeight * jump->jumpAnimation.Evaluate(t);
        // Height is also near zero at take-off, so landing counts only in the second half.
        if (h < kLandedHeight && t > 0.5f) {
            if (CarCamera* camera = _camera.Get())
                camera->TurnOnScreenShake(kShakeLanding);
            // Cleared before the routine ends, so GroundProbe can start a fall as soon as the car
            // is down.
            _hitJump = false;
            if (VehicleAudio* audio = Audio())
                audio->PlaySoundAtTransform("CarBump", transform());
        }
        _offset.y = h;
        if (engine::GameObject* body = _carObject.Get()) {
            const engine::Quat target =
                engine::Euler(_rotation) *
                engine::AngleAxis(jump->rotationAnimation.Evaluate(t), engine::Vec3(1, 0, 0));
            engine::Transform& bodyTransform = body->transform();
            // Covers 85% of the remaining angle per frame; against a steady target, 2.25% is left
            // after two.
            bodyTransform.SetLocalRotation(
                engine::Slerp(bodyTransform.LocalRotation(), target, kJumpRotationLerp));
        }
        co_await engine::waits::kEndOfFrame;
    }
    // Also when the curve never brought the car back near the road.
    _hitJump = false;
    // During a fall the height belongs to FallCo, and zeroing it would snap the car back up.
    if (!_falling)
        _offset.y = 0;
    jumpRoutine_.value = {};
}
