#pragma once

#include <limits>

#include "game/vehicle/car_data.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/math/types.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/serialize/asset_ref.h"
#include "platform/spline/spline_sample.h"

class Car;
class CameraMenuState;

// The chase camera: behind and above the car's point on the road's centre line, shifted
// sideways with the steering, looking just ahead; wider view while invincible, shakes on
// impacts, glides while no run is in progress and snaps to its place during one. It also
// measures how wide the road plane looks on screen, which free steering uses.
class CarCamera : public engine::Component {
public:
    const CameraSettings* ActiveSettings() const;
    float GameSceneWidth() const { return _gameSceneWidth; }
    engine::Transform* FogAttachTransform() const {
        engine::GameObject* point = _fogAttachTransform.Get();
        return point ? &point->transform() : nullptr;
    }
    float Offset() const { return _offset; }
    float WantedOffset() const { return _wantedOffset; }
    bool ScreenShakeOn() const { return _screenShakeOn; }
    float ShakeWeight() const { return weight; }
    float CurrentFOV() const { return _currentFOV; }
    engine::Vec3 WantedPosition() const { return _wantedPosition; }

    void Reset();
    void Move(float xAmount);
    engine::Routine DoScreenShake(float amount);
    void TurnOnScreenShake(float amount);
    void ToggleSpeedParticlesEffect(bool on);
    void UpdateScreenWidth();
    void UpdateFOV();
    engine::Quat LookAtPlayer(const engine::SplineSample& sample);
    engine::Vec3 ScreenShakeTransform() const;
    engine::Quat ScreenShakeRotation() const;
    engine::Quat ScreenShakeRotationRandom() const;
    // The placement step run after all frame updates.
    void FollowCar();

    void Start() override;
    void LateUpdate() override;

    engine::AssetRef<CameraSettings> _cameraSettings;
    engine::AssetRef<CameraSettings> _laneBasedSettings;
    engine::Handle<engine::GameObject> _fogAttachTransform;
    engine::Handle<engine::ParticleSystem> _speedParticles;
    float left = 0;
    float right = 0;

    static void Reflect(engine::TypeBuilder<CarCamera>& t);

private:
    Car* TheCar();
    CameraMenuState* MenuState();
    float ShakeNoise() const;

    engine::Handle<engine::Component> _driftUIBinding;
    engine::Vec3 _wantedPosition{0};
    float _offset = 0;
    float _wantedOffset = 0;
    bool _screenShakeOn = false;
    float _currentFOV = 0;
    engine::Handle<Car> _car;
    float _gameSceneWidth = std::numeric_limits<float>::quiet_NaN();
    float weight = 1;
};
