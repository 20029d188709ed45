#pragma once

#include "game/road/road_manager.h"
#include "game/vehicle/car_data.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"
#include "platform/serialize/asset_ref.h"

class Car;

// Turns the player's finger into the car's sideways position on the road and the yaw of its
// body that gives the drift look. Free control follows the finger's horizontal movement one to
// one on the road; lane control moves the car one lane per horizontal swipe.
class CarController : public engine::Component {
public:
    // One lane across the road: a third of the road's width.
    static constexpr float kLaneStep = RoadManager::ROAD_SIZE / 3.0f;
    // The sideways offsets of the car and the camera stay within one lane of the centre.
    static constexpr float kOffsetLimit = kLaneStep;

    const CarData* CarSettings() const;
    bool UseLaneBasedControls() const { return _useLaneBasedControls; }
    void SetUseLaneBasedControls(bool on) { _useLaneBasedControls = on; }
    bool AddFakeSlow() const;
    void SetAddFakeSlow(bool on);
    bool AddFakeDrift() const;
    void SetAddFakeDrift(bool on);

    void Reset();
    // Horizontal pointer movement since the last frame, as a fraction of the screen width.
    float GetDeltaChange();
    void FollowFingerA();
    void FollowFingerB();
    void AddDrift();

    bool IsPressing() const { return _isPressing; }
    float CurrentChange() const { return _currentChange; }

    void Awake() override;
    void Start() override;
    void Update() override;

    engine::AssetRef<CarData> _carSettings;
    engine::AssetRef<CarData> _carDataLaneBased;
    bool _useLaneBasedControls = false;

    static void Reflect(engine::TypeBuilder<CarController>& t);

private:
    Car* TheCar();

    engine::Handle<Car> _car;
    bool _isPressing = false;
    engine::Vec3 _lastMousePosition{0};
    float curVel = 0;
    float _currentChange = 0;
};
