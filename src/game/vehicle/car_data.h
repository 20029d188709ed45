#pragma once

#include "platform/math/curve.h"
#include "platform/math/types.h"
#include "platform/reflect/reflect.h"

// Tuning of one control scheme: the forward-speed ramp, the steering feel and the fall.
class CarData {
public:
    // Target forward speed (world units per second) over the fraction of the ramp-up time.
    engine::AnimationCurve speed;
    float TimeToCompleteSpeed = 160;
    // Shown and toggled by the debug panel; the control code does not act on them.
    bool addFakeSlow = false;
    bool addFakeDrift = false;
    float acceleration = 0;
    float deceleration = 0;
    // Body yaw in degrees per unit of sideways movement in one frame.
    float rotationSensitivity = 0;
    // Free control: finger-to-road scale.
    float sensitivity = 0;
    // Free control: per-frame interpolation factor; lane control: smoothing time in seconds.
    float lerpingSpeed = 0;
    float fallingSpeed = 900;
    float hoverTime = 0;
    // Lane control: horizontal pointer movement (fraction of screen width) for one lane change.
    float laneChangeSensitivity = 0.16f;
    // Free control: largest body yaw target in degrees.
    float rotationClamp = 5000;

    static void Reflect(engine::TypeBuilder<CarData>& t);
};

// Placement, follow, field of view and shake of the chase camera.
class CameraSettings {
public:
    float distance = 0;
    float height = 0;
    float offsetLerp = 0;
    float lookAtHeight = 0;
    float perlinScale = 0;
    engine::Vec3 maxShakeRotation{0};
    engine::Vec3 maxShakeOffset{0};
    bool usePerlinForScreenShake = false;
    float screenShakeTime = 0;
    float invinsibilityFOV = 0;
    float normalFOV = 0;
    float garageCameraDistance = 0;
    float garageCameraHeight = 0;
    float garageLookAtHeight = 0;
    float garageCameraLerpSpeed = 10;

    static void Reflect(engine::TypeBuilder<CameraSettings>& t);
};

// The scripted arc of a jump from a ramp.
class JumpData {
public:
    engine::AnimationCurve jumpAnimation;
    engine::AnimationCurve rotationAnimation;
    float jumpHeight = 0;
    float jumpTime = 0;
    float jumpWeight = 1;

    static void Reflect(engine::TypeBuilder<JumpData>& t);
};
