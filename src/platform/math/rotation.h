#pragma once

// Rotations and direction vectors in the engine's frame: x right, y up, z forward. Angles are
// in degrees. Euler angles apply Z (roll) first, then X (pitch), then Y (yaw):
// q = qY * qX * qZ, so yaw +90 turns forward into +x and pitch +90 turns it into -y.

#include "platform/math/types.h"

namespace engine {

inline Quat QuatIdentity() {
    return Quat(1, 0, 0, 0);
}

Quat Euler(float x, float y, float z);
inline Quat Euler(Vec3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}
// The Euler angles of q, each in [0, 360). At pitch +-90 (gimbal lock) roll is reported as 0
// and yaw carries the whole turn about the vertical.
Vec3 EulerAngles(Quat q);

// A rotation by degrees about axis (normalised here); identity for a zero axis.
Quat AngleAxis(float degrees, Vec3 axis);

// The rotation whose forward is `forward` and whose up is as close to `up` as possible.
// A zero forward gives identity; a forward parallel to up gives the shortest turn from +z.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));

// Spherical interpolation the short way round; Slerp clamps t to 0..1.
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);
// Turns from towards to by at most max_degrees, landing exactly on to.
Quat RotateTowards(Quat from, Quat to, float max_degrees);
// The angle of the smallest rotation taking a to b, in degrees (0..180).
float Angle(Quat a, Quat b);
// The shortest rotation taking direction from onto direction to; identity for zero vectors.
Quat FromToRotation(Vec3 from, Vec3 to);
inline Quat Inverse(Quat q) {
    return glm::inverse(q);
}

inline Vec3 Forward(Quat q) {
    return q * Vec3(0, 0, 1);
}
inline Vec3 Up(Quat q) {
    return q * Vec3(0, 1, 0);
}
inline Vec3 Right(Quat q) {
    return q * Vec3(1, 0, 0);
}

// Vector helpers.

// v with its component along normal removed; v itself for a zero normal.
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);
// The unsigned angle between two directions in degrees (0..180); 0 if either is zero.
float Angle(Vec3 from, Vec3 to);
// Angle(from, to), signed like the rotation about axis that performs it: positive when
// cross(from, to) points along axis. So the yaw a of Euler(0, a, 0) is
// SignedAngle(forward, its forward, up) for |a| < 180.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
// Moves current towards target by at most max_delta without passing it.
Vec3 MoveTowards(Vec3 current, Vec3 target, float max_delta);
// v shortened to max_length if it is longer.
Vec3 ClampMagnitude(Vec3 v, float max_length);

}  // namespace engine
