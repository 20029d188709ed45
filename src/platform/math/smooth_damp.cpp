// Critically damped spring (as in "Game Programming Gems 4", Lowe), stepped with a cheap
// polynomial approximation of exp(-x) that is accurate for the x a frame produces.

#include <algorithm>

#include "platform/math/scalar.h"

namespace engine {

namespace {

float Dot(float a, float b) {
    return a * b;
}
float Length(float v) {
    return std::fabs(v);
}
template <class V>
float Dot(const V& a, const V& b) {
    return glm::dot(a, b);
}
template <class V>
float Length(const V& v) {
    return glm::length(v);
}

template <class T>
T Damp(T current, T target, T& velocity, float smooth_time, float delta_time, float max_speed) {
    if (!(delta_time > 0.0f))
        return current;
    // A zero smooth time would make the spring infinitely stiff.
    smooth_time = std::max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * delta_time;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const T goal = target;
    T change = current - target;
    const float max_change = max_speed * smooth_time;
    const float distance = Length(change);
    if (distance > max_change)
        change = change * (max_change / distance);
    target = current - change;

    const T temp = (velocity + omega * change) * delta_time;
    velocity = (velocity - omega * temp) * decay;
    T output = target + (change + temp) * decay;

    // A spring already moving fast towards the goal would swing past it; stop there instead.
    if (Dot(goal - current, output - goal) > 0.0f) {
        output = goal;
        velocity = T(0);
    }
    return output;
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smooth_time, float delta_time,
                 float max_speed) {
    return Damp(current, target, velocity, smooth_time, delta_time, max_speed);
}

Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smooth_time, float delta_time,
                float max_speed) {
    return Damp(current, target, velocity, smooth_time, delta_time, max_speed);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smooth_time, float delta_time,
                float max_speed) {
    return Damp(current, target, velocity, smooth_time, delta_time, max_speed);
}

float SmoothDampAngle(float current, float target, float& velocity, float smooth_time,
                      float delta_time, float max_speed) {
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smooth_time,
                      delta_time, max_speed);
}

}  // namespace engine
