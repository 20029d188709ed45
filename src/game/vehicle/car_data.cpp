/*
 * Registers the fields of the three tuning classes with the reflection builder, each under a
 * string equal to its member's name. It holds no state and does no range checks, so the code that
 * reads the values must cope with zeros.
 */
#include "game/vehicle/car_data.h"

void CarData::Reflect(engine::TypeBuilder<CarData>& t) {
    t.Name("CarData");
    t.Field("speed", &CarData::speed);
    t.Field("TimeToCompleteSpeed", &CarData::TimeToCompleteSpeed);
    t.Field("addFakeSlow", &CarData::addFakeSlow);
    t.Field("addFakeDrift", &CarData::addFakeDrift);
    t.Field("acceleration", &CarData::acceleration);
    t.Field("deceleration", &CarData::deceleration);
    t.Field("rotationSensitivity", &CarData::rotationSensitivity);
    t.Field("sensitivity", &CarData::sensitivity);
    // The two steering paths read this in opposite senses: a larger value makes free control catch
    // up faster, but lane control slower.
    t.Field("lerpingSpeed", &CarData::lerpingSpeed);
    t.Field("fallingSpeed", &CarData::fallingSpeed);
    t.Field("hoverTime", &CarData::hoverTime);
    // At the default of 0.16, a screen 1000 pixels wide needs more than 160 pixels of travel.
    t.Field("laneChangeSensitivity", &CarData::laneChangeSensitivity);
    t.Field("rotationClamp", &CarData::rotationClamp);
}

void CameraSettings::Reflect(engine::TypeBuilder<CameraSettings>& t) {
    t.Name("CameraSettings");
    t.Field("distance", &CameraSettings::distance);
    t.Field("height", &CameraSettings::height);
    t.Field("offsetLerp", &CameraSettings::offsetLerp);
    t.Field("lookAtHeight", &CameraSettings::lookAtHeight);
    t.Field("perlinScale", &CameraSettings::perlinScale);
    t.Field("maxShakeRotation", &CameraSettings::maxShakeRotation);
    t.Field("maxShakeOffset", &CameraSettings::maxShakeOffset);
    t.Field("usePerlinForScreenShake", &CameraSettings::usePerlinForScreenShake);
    t.Field("screenShakeTime", &CameraSettings::screenShakeTime);
    // The key repeats the member's spelling exactly, so a lookup by name has to use this spelling
    // too.
    t.Field("invinsibilityFOV", &CameraSettings::invinsibilityFOV);
    t.Field("normalFOV", &CameraSettings::normalFOV);
    t.Field("garageCameraDistance", &CameraSettings::garageCameraDistance);
    t.Field("garageCameraHeight", &CameraSettings::garageCameraHeight);
    t.Field("garageLookAtHeight", &CameraSettings::garageLookAtHeight);
    t.Field("garageCameraLerpSpeed", &CameraSettings::garageCameraLerpSpeed);
}

void JumpData::Reflect(engine::TypeBuilder<JumpData>& t) {
    t.Name("JumpData");
    t.Field("jumpAnimation", &JumpData::jumpAnimation);
    t.Field("rotationAnimation", &JumpData::rotationAnimation);
    t.Field("jumpHeight", &JumpData::jumpHeight);
    t.Field("jumpTime", &JumpData::jumpTime);
    t.Field("jumpWeight", &JumpData::jumpWeight);
}
