/*
 * Switches the height fog with the quality setting and moves its band each frame. Start takes the
 * starting height, finds what to follow and subscribes to quality changes; LateUpdate measures the
 * road, places the object and sends the band to the shaders. The road must be read before the
 * position is set, because BandHeight includes the rise just measured. OnDestroy undoes both the
 * global keyword and the subscription.
 */
#include "game/rendering/fog_script.h"

#include <cmath>

#include "game/rendering/performance_manager.h"
#include "game/vehicle/car.h"
#include "game/vehicle/car_camera.h"
#include "game/vehicle/car_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/render/shader.h"

namespace {

int FogColorId() {
    // The static looks the name up once, on the first call, and not every frame.
    static const int id = engine::Shader::PropertyToID("_FogColor");
    return id;
}

int FogParamId() {
    static const int id = engine::Shader::PropertyToID("_FogParam");
    return id;
}

}  // namespace

void FogScript::Reflect(engine::TypeBuilder<FogScript>& t) {
    t.Name("FogScript").Base<engine::Component>();
    t.Field("_fogColor", &FogScript::_fogColor);
    t.Field("_fogOffset", &FogScript::_fogOffset);
    t.Field("_fogHeight", &FogScript::_fogHeight);
    t.Field("_car", &FogScript::_car);
    t.Field("_carCamera", &FogScript::_carCamera);
}

void FogScript::EnableHeightFog() {
    engine::Shader::EnableKeyword("HEIGHT_FOG");
    // The colour is sent only here, so a changed _fogColor shows at the next enabling; the band is
    // sent every frame.
    engine::Shader::SetGlobalColor(FogColorId(), _fogColor);
    _heightFogEnabled = true;
}

void FogScript::DisableHeightFog() {
    engine::Shader::DisableKeyword("HEIGHT_FOG");
    _heightFogEnabled = false;
}

void FogScript::OnQualityChange(bool isLowQuality) {
    if (isLowQuality) {
        EnableHeightFog();
    } else {
        DisableHeightFog();
    }
}

engine::Vec4 FogScript::FogParam() const {
    const float b = BandHeight() + _fogOffset;
    // With a band height of 2, an offset of -8.3 and a height of 10, b is -6.3 and the result runs
    // from -11.3 to 4.2.
    return {b - _fogHeight * 0.5f, b + _fogHeight + 0.5f, 0, 0};
}

void FogScript::FollowRoad(float roadHeight) {
    if (!_roadSeen) {
        _roadSeen = true;
        _roadStartY = roadHeight;
    }
    // Road heights of 5 and then 8 give rises of 0 and 3, so a band that started at 10 goes to 13.
    _roadRise = roadHeight - _roadStartY;
}

void FogScript::Start() {
    _originY = transform().Position().y;
    _position = transform().Position();
    if (!_car.Get())
        _car = engine::FindObjectOfType<CarController>();
    if (!_carCamera.Get())
        _carCamera = engine::FindObjectOfType<CarCamera>();
    PerformanceManager* quality = PerformanceManager::Instance();
    // The subscription reports changes only from now on, so the present quality is applied by
    // hand.
    if (quality && quality->IsLowQuality())
        EnableHeightFog();
    if (quality) {
        _subscribedTo = quality;
        // The callback holds a handle instead of this, so it can tell when the fog object is gone.
        _subscription =
            quality->onQualityChange.Add([handle = engine::Handle<FogScript>(this)](bool low) {
                if (FogScript* fog = handle.Get())
                    fog->OnQualityChange(low);
            });
    }
}

void FogScript::LateUpdate() {
    // Without a car or a camera to follow the fog stays where it is; the band is still set.
    bool follow = false;
    if (CarController* car = _car.Get()) {
        _position = car->transform().Position();
        follow = true;
        // The road under the car, not the car, so that a jump does not lift the band.
        if (const Car* body = car->GetComponent<Car>()) {
            if (const engine::SplineSample* sample = body->GetResult())
                FollowRoad(sample->position.y);
        }
    }
    if (const CarCamera* camera = _carCamera.Get()) {
        if (const engine::Transform* point = camera->FogAttachTransform()) {
            // The camera's point replaces the car's position set above; the road height still
            // comes from the car.
            _position = point->Position();
            const engine::Vec3 forward = camera->transform().Forward();
            // Only the heading is kept, not pitch or roll: a forward of (1, 0, 0) gives 90
            // degrees.
            const float yaw = std::atan2(forward.x, forward.z) * engine::kRad2Deg;
            transform().SetRotation(engine::AngleAxis(yaw, engine::Vec3(0, 1, 0)));
            follow = true;
        }
    }
    if (follow) {
        // The followed point gives x and z only; its height is replaced by the band's.
        _position.y = BandHeight();
        transform().SetPosition(_position);
    }
    if (_heightFogEnabled)
        engine::Shader::SetGlobalVector(FogParamId(), FogParam());
}

void FogScript::OnDestroy() {
    // The keyword is global and would stay on after this object is gone.
    DisableHeightFog();
    if (PerformanceManager* quality = _subscribedTo.Get())
        quality->onQualityChange.Remove(_subscription);
    _subscribedTo.Reset();
}
