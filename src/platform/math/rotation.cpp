#include "platform/math/rotation.h"

#include <algorithm>
#include <cmath>

#include "platform/math/scalar.h"

namespace engine {

namespace {

constexpr float kTinySquared = 1e-12f;

// An axis perpendicular to unit v; about +y when v lies along z, so turning forward round to
// back is a yaw rather than a roll.
Vec3 AnyPerpendicular(Vec3 v) {
    Vec3 axis = glm::cross(v, Vec3(1, 0, 0));
    if (glm::dot(axis, axis) < 1e-6f)
        axis = glm::cross(v, Vec3(0, 1, 0));
    return glm::normalize(axis);
}

double WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0)
        wrapped += 360.0;
    // Keep the float result below 360 too.
    return static_cast<float>(wrapped) >= 360.0f ? 0.0 : wrapped;
}

}  // namespace

Quat Euler(float x, float y, float z) {
    const Quat qx = glm::angleAxis(x * kDeg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(y * kDeg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 EulerAngles(Quat q) {
    // Work on the rotation matrix R = Ry * Rx * Rz in double; its entries give
    // R12 = -sin x, (R02, R22) = cos x * (sin y, cos y), (R10, R11) = cos x * (sin z, cos z).
    double w = q.w, x = q.x, y = q.y, z = q.z;
    const double norm = std::sqrt(w * w + x * x + y * y + z * z);
    if (norm == 0)
        return Vec3(0);
    w /= norm, x /= norm, y /= norm, z /= norm;
    const double r00 = 1 - 2 * (y * y + z * z);
    const double r02 = 2 * (x * z + w * y);
    const double r10 = 2 * (x * y + w * z);
    const double r11 = 1 - 2 * (x * x + z * z);
    const double r12 = 2 * (y * z - w * x);
    const double r20 = 2 * (x * z - w * y);
    const double r22 = 1 - 2 * (x * x + y * y);

    const double cos_x = std::sqrt(r02 * r02 + r22 * r22);
    const double pitch = std::atan2(-r12, cos_x);
    double yaw, roll;
    if (cos_x > 1e-6) {
        yaw = std::atan2(r02, r22);
        roll = std::atan2(r10, r11);
    } else {
        // Gimbal lock: only yaw -+ roll is defined; with roll 0, column 0 is (cos y, 0, -sin y).
        yaw = std::atan2(-r20, r00);
        roll = 0;
    }
    constexpr double kToDegrees = 180.0 / 3.14159265358979323846;
    return Vec3(static_cast<float>(WrapDegrees(pitch * kToDegrees)),
                static_cast<float>(WrapDegrees(yaw * kToDegrees)),
                static_cast<float>(WrapDegrees(roll * kToDegrees)));
}

Quat AngleAxis(float degrees, Vec3 axis) {
    if (glm::dot(axis, axis) < kTinySquared)
        return QuatIdentity();
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    if (glm::dot(forward, forward) < kTinySquared)
        return QuatIdentity();
    const Vec3 f = glm::normalize(forward);
    const Vec3 right = glm::cross(up, f);
    if (glm::dot(right, right) < kTinySquared)
        return FromToRotation(Vec3(0, 0, 1), f);
    const Vec3 r = glm::normalize(right);
    // Columns are where +x, +y and +z end up.
    const glm::mat3 basis(r, glm::cross(f, r), f);
    return glm::normalize(glm::quat_cast(basis));
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}

Quat Slerp(Quat a, Quat b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

float Angle(Quat a, Quat b) {
    // The angle of the relative rotation; atan2 keeps small angles accurate where acos of a
    // dot product near 1 does not, and |w| picks the short way (q and -q are one rotation).
    const Quat r = glm::inverse(a) * b;
    const float s = glm::length(Vec3(r.x, r.y, r.z));
    return 2.0f * std::atan2(s, std::fabs(r.w)) * kRad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float max_degrees) {
    const float angle = Angle(from, to);
    if (angle <= max_degrees || angle == 0.0f)
        return to;
    return SlerpUnclamped(from, to, max_degrees / angle);
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    if (glm::dot(from, from) < kTinySquared || glm::dot(to, to) < kTinySquared) {
        return QuatIdentity();
    }
    const Vec3 f = glm::normalize(from);
    const Vec3 t = glm::normalize(to);
    const float d = glm::dot(f, t);
    if (d < -0.999999f)
        return glm::angleAxis(kPi, AnyPerpendicular(f));
    // Half-angle form: (1 + cos a, sin a * axis) normalises to the rotation by a.
    const Vec3 c = glm::cross(f, t);
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
    const float nn = glm::dot(normal, normal);
    if (nn < kTinySquared)
        return v;
    return v - normal * (glm::dot(v, normal) / nn);
}

float Angle(Vec3 from, Vec3 to) {
    if (glm::dot(from, from) < kTinySquared || glm::dot(to, to) < kTinySquared)
        return 0.0f;
    // atan2 stays accurate for nearly parallel vectors, where acos(dot) does not.
    return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * kRad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    const float angle = Angle(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float max_delta) {
    const Vec3 diff = target - current;
    const float distance = glm::length(diff);
    if (distance <= max_delta || distance == 0.0f)
        return target;
    return current + diff * (max_delta / distance);
}

Vec3 ClampMagnitude(Vec3 v, float max_length) {
    const float length_squared = glm::dot(v, v);
    if (length_squared <= max_length * max_length)
        return v;
    return v * (max_length / std::sqrt(length_squared));
}

}  // namespace engine
