/*
 * Binds the tuning classes' members to the names under which the reflection system knows them.
 * Each Reflect gives the builder a type name and then pairs a quoted name with a member pointer.
 * The quoted name is separate from the C++ identifier, so renaming a member leaves its key as it
 * was, while changing the string changes the key.
 */
#include "game/prototype/prototype_data.h"

void CarPrototypeData::Reflect(engine::TypeBuilder<CarPrototypeData>& t) {
    t.Name("CarPrototypeData");
    t.Field("accelerationStrength", &CarPrototypeData::accelerationStrength);
    t.Field("decelerationStrength", &CarPrototypeData::decelerationStrength);
    t.Field("rotationStrength", &CarPrototypeData::rotationStrength);
    t.Field("airMaxRotation", &CarPrototypeData::airMaxRotation);
    t.Field("maxRotation", &CarPrototypeData::maxRotation);
    t.Field("grassVelocity", &CarPrototypeData::grassVelocity);
    t.Field("roadVelocity", &CarPrototypeData::roadVelocity);
    t.Field("fakeRotationAmount", &CarPrototypeData::fakeRotationAmount);
    t.Field("fakeLerpSpeed", &CarPrototypeData::fakeLerpSpeed);
    t.Field("lerpSpeed", &CarPrototypeData::lerpSpeed);
    t.Field("lerpReset", &CarPrototypeData::lerpReset);
    t.Field("forceMagnitude", &CarPrototypeData::forceMagnitude);
    t.Field("forceCurve", &CarPrototypeData::forceCurve);
    t.Field("forceDistance", &CarPrototypeData::forceDistance);
    t.Field("_usePrimary", &CarPrototypeData::_usePrimary);
}

void SettingsData::Reflect(engine::TypeBuilder<SettingsData>& t) {
    t.Name("SettingsData");
    t.Field("usePrimaryControl", &SettingsData::usePrimaryControl);
}

void CameraData::Reflect(engine::TypeBuilder<CameraData>& t) {
    t.Name("CameraData");
    t.Field("distance", &CameraData::distance);
    t.Field("fov", &CameraData::fov);
    t.Field("height", &CameraData::height);
    t.Field("distanceAhead", &CameraData::distanceAhead);
    // PlayerCamera evaluates this at the current drift as a blend factor: 0 follows the travel, 1
    // the heading.
    t.Field("velocityForwardLerp", &CameraData::velocityForwardLerp);
    t.Field("cameraTransformLerp", &CameraData::cameraTransformLerp);
    t.Field("cameraRotationLerp", &CameraData::cameraRotationLerp);
    t.Field("maxShakeRotation", &CameraData::maxShakeRotation);
    t.Field("maxShakeOffset", &CameraData::maxShakeOffset);
    t.Field("perlinScale", &CameraData::perlinScale);
    // Chooses the shake's source in PlayerCamera; perlinScale matters only while this is false.
    t.Field("useRandomRotation", &CameraData::useRandomRotation);
    // Not only authored: PlayerCamera flips it in this data object when C is pressed.
    t.Field("loopCamera", &CameraData::loopCamera);
}
