#pragma once

// Plain records shared by the spline service: control points, evaluated samples, directions.

#include "platform/math/rotation.h"
#include "platform/math/types.h"
#include "platform/reflect/reflect.h"

namespace engine {

// Which way along a spline something moves: Forward towards percent 1, Backward towards 0.
enum class SplineDirection { Forward = 1, Backward = -1 };

constexpr SplineDirection Opposite(SplineDirection d) {
    return d == SplineDirection::Forward ? SplineDirection::Backward : SplineDirection::Forward;
}

// One control point. The curve passes through every point's position; normal, size and colour
// are blended between neighbouring points. The normal is the road's "up" at the point; it need
// not be exactly perpendicular to the curve (evaluation makes it so).
struct SplinePoint {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    float size = 1;
    Color color = Color::White;

    bool operator==(const SplinePoint&) const = default;

    static void Reflect(TypeBuilder<SplinePoint>& t) {
        t.Name("SplinePoint").Namespace("engine");
        t.Field("position", &SplinePoint::position).Field("normal", &SplinePoint::normal);
        t.Field("size", &SplinePoint::size).Field("color", &SplinePoint::color);
    }
};

// The spline at one percent, in world space. direction, normal and right are unit vectors and
// mutually perpendicular (right = normal x direction), and rotation is the frame they span: its
// forward (0, 0, 1) is direction, its up (0, 1, 0) is normal and its right (1, 0, 0) is right.
struct SplineSample {
    double percent = 0;
    Vec3 position{0};
    Vec3 direction{0, 0, 1};
    Vec3 normal{0, 1, 0};
    Vec3 right{1, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float size = 1;
    Color color = Color::White;

    // Replaces the frame: direction and normal are made perpendicular (the normal gives way),
    // right and rotation follow. A zero or parallel normal keeps the old one where it can.
    void SetDirectionAndNormal(Vec3 newDirection, Vec3 newNormal);
};

}  // namespace engine
