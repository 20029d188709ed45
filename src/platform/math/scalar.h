#pragma once

// Scalar helpers with the semantics gameplay code expects: angles in degrees, interpolation
// clamped unless the name says otherwise.

#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/math/types.h"

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The bounds take the value's type, so Clamp(0.5f, 0, 1) is not ambiguous.
template <class T>
constexpr T Clamp(T value, std::type_identity_t<T> min, std::type_identity_t<T> max) {
    return value < min ? min : (value > max ? max : value);
}

constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

// Where value lies between a and b, clamped to 0..1; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Hermite ease (3t^2 - 2t^3) from `from` to `to`; t is clamped.
constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

// 1 for zero and positive values, so a zero speed still has a direction.
constexpr float Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

// Equal within a tolerance relative to the magnitudes, with a small absolute floor.
inline bool Approximately(float a, float b) {
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8);
}

// Steps towards target by at most max_delta without passing it (a negative max_delta moves away).
inline float MoveTowards(float current, float target, float max_delta) {
    if (std::fabs(target - current) <= max_delta)
        return target;
    return current + Sign(target - current) * max_delta;
}

// t wrapped into [0, length) (rounding can give length itself); 0 when length is not positive.
inline float Repeat(float t, float length) {
    if (!(length > 0.0f))
        return 0.0f;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// t bounced back and forth between 0 and length.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Shortest signed difference from current to target, in (-180, 180] degrees.
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

// Interpolates angles in degrees the short way round; t is clamped.
inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

// MoveTowards for angles in degrees: takes the short way round and lands exactly on target.
inline float MoveTowardsAngle(float current, float target, float max_delta) {
    const float delta = DeltaAngle(current, target);
    if (-max_delta < delta && delta < max_delta)
        return target;
    return MoveTowards(current, current + delta, max_delta);
}

// Critically damped smoothing towards target, for cameras and UI that follow something.
// velocity is the caller's state between frames. smooth_time is roughly the time to get there
// (clamped to a small minimum); the result never overshoots target; delta_time <= 0 leaves
// everything unchanged.
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float delta_time,
                 float max_speed = kInfinity);
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smooth_time, float delta_time,
                float max_speed = kInfinity);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smooth_time, float delta_time,
                float max_speed = kInfinity);
// SmoothDamp for angles in degrees, taking the short way round.
float SmoothDampAngle(float current, float target, float& velocity, float smooth_time,
                      float delta_time, float max_speed = kInfinity);

}  // namespace engine
