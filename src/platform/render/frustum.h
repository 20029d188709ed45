#pragma once

// View frustum planes for culling renderers by their bounds.

#include "platform/math/matrix.h"
#include "platform/math/types.h"

namespace engine {

struct Frustum {
    // (normal, distance) with the normal pointing inside: left, right, bottom, top, near, far.
    Vec4 planes[6];

    // From a GL view-projection matrix (clip space -w..w on every axis).
    static Frustum FromViewProjection(const Mat4& view_projection);
    // False only when the box lies wholly outside one plane (conservative: may keep a box
    // that is outside near a corner).
    bool Intersects(const Bounds& box) const;
    bool Contains(Vec3 point) const;
};

// The axis-aligned box around a box moved by m.
Bounds TransformBounds(const Bounds& local, const Mat4& m);

}  // namespace engine
