#pragma once

#include <optional>

#include "game/prototype/prototype_data.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/math/types.h"
#include "platform/serialize/asset_ref.h"

namespace engine {
class Rigidbody;
}  // namespace engine

class CarPhysics;
class CarSpline;
class CarTestingTool;
class CarVisuals;
class Recorder;

// The prototype drift player: a free-driving car over authored road paths with its own simple
// physics. It turns while a screen half or an arrow key is held, runs toward a target speed
// that depends on the surface, and its direction of travel lags behind its heading: that lag is
// the drift. A downward probe against the layer "road" follows the floor; leaving the road
// makes it fall and restarts the scene. It can replay a recorded path instead of driving.
class DriftPlayer : public engine::Component {
public:
    struct Turn {
        bool left = false;
        bool right = false;
    };
    // The screen half a held pointer is on: -1 left, 1 right, 0 for none (or the middle).
    static int SteeringFromPointer(bool held, float x, float screen_width);
    // The arrow keys and the pointer now.
    static Turn ReadTurn();

    engine::AssetRef<SettingsData> _settings;
    engine::AssetRef<CarPrototypeData> _carData;
    engine::AssetRef<CarPrototypeData> _carDataSecondary;
    engine::Handle<engine::GameObject> _carObject;
    float _timeToRestart = 2;
    bool _restartOffRoad = true;
    bool _replay = false;
    engine::Callback Event_PickedUpGem;

    const CarPrototypeData* CarData() const;
    // 0 travelling along the heading, 1 travelling sideways.
    float Drift() const;
    float WantedSpeed() const;
    bool InAir() const { return _inAir; }
    bool OnGrass() const { return _onGrass; }
    float Speed() const { return _speed; }
    float RotationVelocity() const { return _rotationVelocity; }
    engine::Vec3 Velocity() const { return _velocity; }
    engine::Vec3 TravelDirection() const { return _forward; }
    std::optional<engine::Vec3> FloorPosition() const { return _floorPosition; }
    float GemCount() const { return _gemCount; }
    int ReplayCounter() const { return _counter; }
    CarSpline* Spline() const;
    CarTestingTool* TestingTool() const;
    Recorder* GetRecorder() const;

    // Moves the car 10 % of its path forward or back, slows it and makes it briefly
    // invincible.
    void MoveOnTrack(bool forward);
    void TriggerEnter(engine::Component& other);

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(engine::Component& other) override { TriggerEnter(other); }

    static void Reflect(engine::TypeBuilder<DriftPlayer>& t);

private:
    void Drive(float dt);
    void Replay();
    void Probe();
    void ReloadScene();
    void DrawDebug() const;
    engine::Routine DeathRoutine();
    engine::Routine AfterMoveOnTrack();

    engine::Handle<CarSpline> _carSpline;
    engine::Handle<CarVisuals> _visuals;
    engine::Handle<CarPhysics> _carPhyics;
    engine::Handle<engine::Rigidbody> _rb;
    engine::Handle<Recorder> _recorder;
    engine::Handle<CarTestingTool> _testingTool;

    bool _onGrass = false;
    bool _inAir = false;
    bool _steering = false;
    engine::Vec3 _position{0};
    std::optional<engine::Vec3> _floorPosition;
    float _rotationVelocity = 0;
    engine::Quat _rotation{1, 0, 0, 0};
    float _speed = 0;
    float _ySpeed = 0;
    engine::Vec3 _velocity{0};
    engine::Vec3 _forward{0, 0, 1};
    float _gemCount = 0;
    int _counter = 0;
};
