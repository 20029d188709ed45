#pragma once

// Transform matrices and the simple shapes gameplay queries use: boxes, rays, planes and
// screen rectangles.

#include "platform/math/types.h"

namespace engine {

// Translation * rotation * scale: scales first, then rotates, then moves.
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
// The inverse of TRS(position, rotation, scale), built directly rather than by a general
// inverse. A zero scale component maps to 0 instead of infinity.
Mat4 InverseTRS(Vec3 position, Quat rotation, Vec3 scale);
// Inverse of a matrix with no projective part (any TRS), cheaper than a full inverse.
Mat4 InverseAffine(const Mat4& m);

// m applied to a point (translation included); the projective row is ignored.
inline Vec3 TransformPoint(const Mat4& m, Vec3 point) {
    return Vec3(m * Vec4(point, 1.0f));
}
// m applied to a direction: rotation and scale, no translation.
inline Vec3 TransformDirection(const Mat4& m, Vec3 direction) {
    return Vec3(m * Vec4(direction, 0.0f));
}
inline Vec3 GetTranslation(const Mat4& m) {
    return Vec3(m[3]);
}

// An axis-aligned box. Faces count as inside.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};  // half the size

    static Bounds FromMinMax(Vec3 min, Vec3 max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }

    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }

    // Grows the box just enough to include the point or box.
    void Encapsulate(Vec3 point);
    void Encapsulate(const Bounds& other);
    bool Contains(Vec3 point) const;
    // True when the boxes overlap or touch.
    bool Intersects(const Bounds& other) const;
};

// A half-line. The constructor normalises direction so GetPoint takes a distance.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};

    Ray() = default;
    Ray(Vec3 origin, Vec3 direction);
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The points p with dot(normal, p) + distance == 0. Normal is kept unit length (a zero one
// becomes +y).
struct Plane {
    Vec3 normal{0, 1, 0};
    float distance = 0;

    Plane() = default;
    Plane(Vec3 normal, float distance);
    Plane(Vec3 normal, Vec3 point);

    // Positive on the side the normal points to.
    float GetDistanceToPoint(Vec3 point) const { return glm::dot(normal, point) + distance; }
    bool GetSide(Vec3 point) const { return GetDistanceToPoint(point) > 0.0f; }
    Vec3 ClosestPointOnPlane(Vec3 point) const {
        return point - normal * GetDistanceToPoint(point);
    }

    // Where the ray meets the plane. Sets enter to the distance along the ray and returns true
    // when that is ahead of the origin (0 counts). A ray pointing away gets false with a
    // negative enter; a parallel ray gets false with enter 0.
    bool Raycast(const Ray& ray, float& enter) const;
};

// A 2D rectangle, e.g. in screen pixels. Contains is half-open: [min, max) on each axis.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 Min() const;
    Vec2 Max() const;
    Vec2 Center() const { return Vec2(x + width * 0.5f, y + height * 0.5f); }
    // A negative width or height is treated as extending the other way.
    bool Contains(Vec2 point) const;
    // True when the interiors overlap (touching edges do not count).
    bool Overlaps(const Rect& other) const;
};

}  // namespace engine
