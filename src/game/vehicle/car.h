#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "game/road/road_manager.h"
#include "game/road/road_mesh.h"
#include "game/vehicle/car_camera.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/car_data.h"
#include "game/vehicle/car_model.h"
#include "game/vehicle/car_model_selection.h"
#include "game/vehicle/car_services.h"
#include "game/vehicle/collision_event_forwarding.h"
#include "game/vehicle/contact_services.h"
#include "game/vehicle/garage_data.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"
#include "platform/core/layers.h"
#include "platform/core/routine.h"
#include "platform/math/curve.h"
#include "platform/math/types.h"
#include "platform/physics/physics_world.h"
#include "platform/render/particle_system.h"
#include "platform/serialize/asset_ref.h"
#include "platform/spline/spline_follower.h"
#include "platform/tween/tween.h"

// Run-time bookkeeping that a template copy must not take over from its original.
template <class T>
struct NotCopied {
    T value{};
    NotCopied() = default;
    NotCopied(const NotCopied&) {}
    NotCopied& operator=(const NotCopied&) { return *this; }
};

// The player car. A spline follower drives it along the centre line of the current road
// segment; the car adds a sideways and vertical offset, hands itself from segment to segment,
// fires the road's distance triggers, counts the distance driven, sets the engine pitch, and
// starts, ends and resets runs.
class Car : public engine::Component {
public:
    static Car* Instance() { return instance_.Peek(); }

    // Run lifecycle.
    void StartGame();
    void NewSceneLoaded();
    virtual void Reset();
    virtual void Die(bool ignoreInvisibility);
    void ReachedEnd();
    void UpdateTurnPitch(bool isTurning, float delta);

    // Contacts. TriggerEnter hears every trigger volume the car's collider enters (through the
    // CollisionEventForwarding on the car or below it) and dispatches by the other's tag.
    void TriggerEnter(engine::Collider& other);
    void HitObstacle(engine::Collider& other);
    void CollectCrown(engine::Collider& other);
    // A crown the coin magnet reached: counted, then it flies to the car by itself.
    void CollideCoin(engine::Collider& other);
    // Length in seconds of a jump started now: shorter as the run goes on, never below
    // kMinJumpTime.
    float JumpDuration() const;
    static constexpr float kMinJumpTime = 0.05f;
    // One engine-pitch step of dt seconds (part of the every-frame step of a run).
    void UpdateEnginePitch(float dt);
    // Car models (car_models.cpp). With no model yet, raises OnCarModelNeeded and, when no
    // listener set one, makes the selected car's model under the holder; a selected car
    // without a model template is an error and leaves the car without a model.
    void InstantiateCurrentCarModel();
    void DestroyCurrentCarModel();
    void ResetCarModel();
    // The garage's arrows: the shown model slides out to one side while the newly selected
    // car's slides in from the other. Ignored while a slide runs.
    void CarWasChanged(bool leftArrow);
    // The garage's turntable turn, and the turn back.
    void EnteredGarage();
    void ExitedGarage();
    // The current model's CarModel, or null.
    CarModel* CurrentModel() const;
    // The name of the car the carousel last brought in (its template object's name).
    // Empty when the last car brought in had no model.
    std::string_view ShownCarName() const;
    // The slide of the garage carousel, while it runs.
    bool CarSwitchRunning() const { return _moveTween.value.IsPlaying(); }

    // Set by the car model code once a model stands on the car.
    void SetCurrentCarModel(engine::Component* model) { _currentCarModel = model; }
    engine::Component* CurrentCarModel() const { return _currentCarModel.Get(); }
    // Raised by InstantiateCurrentCarModel when no model exists yet.
    engine::Event& OnCarModelNeeded() { return onCarModelNeeded_; }

    // Invincibility is on and its power-up is not fading: speed boost, pitch and wide view.
    bool SteadyInvincibility() const;
    // The active control scheme's tuning, or null.
    const CarData* ActiveCarData() const;

    engine::SplineFollower* Follower() const { return _follower.Get(); }
    engine::SplineComputer* Computer() const;
    // The follower's current sample, or null when there is none.
    const engine::SplineSample* GetResult() const;
    double SplinePercent() const { return _splinePercent; }
    RoadMesh* CurrentMesh() const { return _currentMesh.Get(); }
    RoadManager* GetRoadManager() const { return _roadManager.Get(); }
    CarCamera* GetCarCamera() const { return _camera.Get(); }
    bool Falling() const { return _falling; }
    engine::GameObject* CarObject() const { return _carObject.Get(); }
    engine::Event& OnCollectCoin() { return _onCollectCoin; }
    CarController* Controller() const { return _controller.Get(); }
    bool HitJump() const { return _hitJump; }
    bool GameStarted() const { return _gameStarted; }
    engine::Transform* PowerupAttachPoint() const {
        engine::GameObject* point = _powerupAttachPoint.Get();
        return point ? &point->transform() : nullptr;
    }

    // The power-ups running on the car, in the order they started: components that are also
    // RunningPowerUp. Each adds itself when it starts and removes itself when it ends; a
    // handle reads empty once its power-up is destroyed.
    std::vector<engine::Handle<engine::Component>>& CurrentPowerUps() {
        return _currentPowerUps.value;
    }
    const std::vector<engine::Handle<engine::Component>>& CurrentPowerUps() const {
        return _currentPowerUps.value;
    }
    // The running power-up of this kind, or null.
    RunningPowerUp* RunningPowerUpOfKind(int kind) const;
    // The garage's tuning (the car models and how the garage shows them), or null.
    const GarageData* GetGarageData() const { return _garageData.Get(); }

    engine::Vec2 Offset() const { return _offset; }
    void SetOffset(engine::Vec2 v) { _offset = v; }
    engine::Vec2 WantedOffset() const { return _wantedOffset; }
    void SetWantedOffset(engine::Vec2 v) { _wantedOffset = v; }
    void SetOffsetHeight(float y) { _offset.y = y; }
    engine::Vec3 Rotation() const { return _rotation; }
    void SetRotation(engine::Vec3 v) { _rotation = v; }
    float CurrentSpeed() const { return _currentSpeed; }
    void SetCurrentSpeed(float v) { _currentSpeed = v; }
    bool InvinsibilityEnabled() const { return _invinsibilityEnabled; }
    void SetInvinsibilityEnabled(bool v) { _invinsibilityEnabled = v; }
    float DeltaDistance() const { return _deltaDistance; }
    void SetDeltaDistance(float v) { _deltaDistance = v; }
    float DistanceMoved() const { return _distanceMoved; }
    void SetDistanceMoved(float v) { _distanceMoved = v; }
    engine::Vec3 HistoryPosition() const { return _historyPosition; }
    void SetHistoryPosition(engine::Vec3 v) { _historyPosition = v; }
    // Seconds since the current run started, on the level clock.
    float TimeBeganLevel() const;
    // The level-clock time stamp of the run start.
    float RunStartTime() const { return timeBeganLevel; }

    // Engine-pitch state, for the audio and the tests.
    float UpPitchTime() const { return _upPitchTime; }
    float DownPitchTime() const { return _downPitchTime; }
    float EnginePitch() const { return _enginePitch; }
    float TurnPitchModifier() const { return _turnPitchModifier; }

    // Raised once per death, 1.5 s after it.
    engine::Event onVehicleDie;

    // Authored references and tuning.
    engine::Handle<engine::GameObject> _carObject;
    engine::AssetRef<JumpData> _jumpData;
    engine::AssetRef<GarageData> _garageData;
    engine::Handle<engine::GameObject> _powerupAttachPoint;
    engine::Handle<engine::GameObject> _carModelHolder;
    engine::Handle<engine::ParticleSystem> _smokeOnCrash;
    float turnPitchDrop = 0.2f;
    int gears = 3;
    float gearRatio = 3;
    engine::AnimationCurve engineTorqueCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float ySpeed = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<Car>& t);

protected:
    // Takes the follower on this object (adding one when there is none) and sets it up once.
    void TakeFollower();

private:
    engine::Routine StartCo();
    engine::Routine DeathCo();
    engine::Routine FallCo();
    engine::Routine JumpCo();
    void ListenToForwarding();
    PowerUpCollector* PowerUpHolder() const;
    void GroundProbe();
    void FireRoadTriggers();
    VehicleAudio* Audio() const;
    void FindAudio();
    CarPowerUpState* PowerUps() const;
    CarModelSelection* Selection();
    // Logs an error for garage data whose cars lack models (each such car then drives bare).
    void CheckCarModels() const;

    static inline engine::InstanceSlot<Car> instance_;

    engine::Handle<RoadManager> _roadManager;
    engine::Handle<engine::SplineFollower> _follower;
    double _splinePercent = 0;
    engine::Handle<RoadMesh> _currentMesh;
    engine::Handle<CarCamera> _camera;
    engine::Handle<engine::Component> _powerUpManager;
    engine::Vec2 _offset{0};
    engine::Vec2 _wantedOffset{0};
    bool _falling = false;
    engine::Event _onCollectCoin;
    engine::Vec3 _rotation{0};
    float timeBeganLevel = 0;
    float _currentSpeed = 0;
    engine::Handle<CarController> _controller;
    bool _invinsibilityEnabled = false;
    bool _hitJump = false;
    bool _gameStarted = false;
    float _deltaDistance = 0;
    float _distanceMoved = 0;
    engine::Vec3 _historyPosition{0};
    engine::Handle<engine::Component> _currentCarModel;
    engine::Event onCarModelNeeded_;
    float _upPitchTime = 0;
    float _downPitchTime = 0;
    float _enginePitch = 1;
    float _turnPitchModifier = 0;
    std::vector<std::size_t> _triggersToRemove;
    engine::LayerMask _roadMask = 0;
    std::array<engine::RaycastHit, 1> raycastResult{};
    // A copy of the car starts with no power-ups running.
    NotCopied<std::vector<engine::Handle<engine::Component>>> _currentPowerUps;
    NotCopied<engine::RoutineHandle> fallRoutine_;
    NotCopied<engine::RoutineHandle> jumpRoutine_;
    NotCopied<engine::Handle<engine::SplineFollower>> listenedFollower_;
    NotCopied<engine::Handle<engine::Component>> audio_;
    NotCopied<engine::Handle<CollisionEventForwarding>> listenedForwarding_;
    NotCopied<engine::Tween> _moveTween;
    NotCopied<engine::Handle<engine::Component>> selection_;
    NotCopied<engine::Handle<engine::GameObject>> shownTemplate_;
};

// The car the scenes use; it adds nothing to Car.
class DriftCar : public Car {
public:
    void Start() override { Car::Start(); }
    void Update() override { Car::Update(); }

    static void Reflect(engine::TypeBuilder<DriftCar>& t);
};
