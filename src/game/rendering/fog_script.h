#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"

class CarCamera;
class CarController;
class PerformanceManager;

// The low-quality height fog: a band of fog whose heights the scene's shaders read from
// "_FogParam" while the global keyword "HEIGHT_FOG" is on, in the level's horizon colour. The
// fog object follows the car (or the chase camera's fog point) along the road but keeps the
// height it started at above the road under the car: on a flat road that is the height it
// started at, and a road that climbs or dips takes the band with it instead of leaving it high
// above the road or burying the road in it. One per level scene.
class FogScript : public engine::Component {
public:
    engine::Color _fogColor{0.725f, 0.780f, 0.839f, 1};
    float _fogOffset = -8.3f;
    float _fogHeight = 10;
    engine::Handle<CarController> _car;
    engine::Handle<CarCamera> _carCamera;

    void EnableHeightFog();
    void DisableHeightFog();
    void OnQualityChange(bool isLowQuality);
    bool HeightFogEnabled() const { return _heightFogEnabled; }
    // (b - height / 2, b + height + 0.5, 0, 0) with b = the band's height + offset.
    engine::Vec4 FogParam() const;
    // The height of the road under the car: the first one seen is where the band started, and
    // the band rises and falls with the road from there.
    void FollowRoad(float roadHeight);
    // The object's start height plus how far the road has climbed since.
    float BandHeight() const { return _originY + _roadRise; }

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<FogScript>& t);

private:
    engine::Vec3 _position{0};
    float _originY = 0;
    bool _roadSeen = false;
    float _roadStartY = 0;
    float _roadRise = 0;
    bool _heightFogEnabled = false;
    engine::Handle<PerformanceManager> _subscribedTo;
    int _subscription = 0;
};
