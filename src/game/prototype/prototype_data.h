#pragma once

#include "platform/math/curve.h"
#include "platform/math/types.h"
#include "platform/reflect/reflect.h"

// Tuning of the prototype drift player: how it speeds up and turns, and how the heading pulls
// the direction of travel back in (the drift).
class CarPrototypeData {
public:
    float accelerationStrength = 10;
    float decelerationStrength = 10;
    // Degrees per second squared of yaw speed while a turn is held.
    float rotationStrength = 30;
    float airMaxRotation = 500;
    float maxRotation = 100;
    float grassVelocity = 80;
    float roadVelocity = 60;
    // Body yaw in degrees per unit of drift.
    float fakeRotationAmount = 0;
    float fakeLerpSpeed = 1;
    // Over the drift: how fast the travel direction follows the heading while turning, and
    // while no turn is held.
    engine::AnimationCurve lerpSpeed;
    engine::AnimationCurve lerpReset;
    // Kept for authored data; the drive does not read them.
    float forceMagnitude = 0;
    engine::AnimationCurve forceCurve;
    float forceDistance = 0;
    bool _usePrimary = false;

    static void Reflect(engine::TypeBuilder<CarPrototypeData>& t);
};

// Which of the prototype's two tunings drives it.
class SettingsData {
public:
    bool usePrimaryControl = true;

    static void Reflect(engine::TypeBuilder<SettingsData>& t);
};

// The prototype's camera, with curves over the drift.
class CameraData {
public:
    engine::AnimationCurve distance;
    engine::AnimationCurve fov;
    engine::AnimationCurve height;
    engine::AnimationCurve distanceAhead;
    engine::AnimationCurve velocityForwardLerp;
    float cameraTransformLerp = 1;
    float cameraRotationLerp = 1;
    engine::Vec3 maxShakeRotation{0};
    engine::Vec3 maxShakeOffset{0};
    float perlinScale = 0;
    bool useRandomRotation = false;
    bool loopCamera = false;

    static void Reflect(engine::TypeBuilder<CameraData>& t);
};
