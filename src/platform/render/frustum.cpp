/*
 * Turns a view-projection matrix into six inward-facing planes and tests boxes and points against
 * them. Planes are scaled to unit normals, so the tests compare real distances.
 */
#include "platform/render/frustum.h"

#include <cmath>

namespace engine {

Frustum Frustum::FromViewProjection(const Mat4& m) {
    // Row i of a column-major GLM matrix is (m[0][i], m[1][i], m[2][i], m[3][i]).
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    // A clip-space point is inside when -w <= x, that is dot(r3 + r0, p) >= 0; the other five
    // follow the same way.
    f.planes[0] = r3 + r0;
    f.planes[1] = r3 - r0;
    f.planes[2] = r3 + r1;
    f.planes[3] = r3 - r1;
    f.planes[4] = r3 + r2;
    f.planes[5] = r3 - r2;
    for (Vec4& p : f.planes) {
        const float len = glm::length(Vec3(p));
        if (len > 0)
            p /= len;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vec4& p : planes) {
        const Vec3 n(p);
        // Half-size of the box along n: extents (1, 2, 3) and n = (0, 1, 0) give 2, so the box is
        // outside once its centre lies more than 2 behind the plane.
        const float r = glm::dot(box.extents, glm::abs(n));
        if (glm::dot(n, box.center) + p.w < -r)
            return false;
    }
    return true;
}

bool Frustum::Contains(Vec3 point) const {
    for (const Vec4& p : planes) {
        if (glm::dot(Vec3(p), point) + p.w < 0)
            return false;
    }
    return true;
}

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
    const Vec3 center = TransformPoint(m, local.center);
    const Mat4 a = glm::transpose(m);
    Vec3 extents;
    for (int i = 0; i < 3; ++i) {
        const Vec3 axis_row(a[i]);  // row i of the upper 3x3
        // Absolute values keep extents positive: a quarter turn about z makes (1, 2, 3) into (2,
        // 1, 3).
        extents[i] = glm::dot(glm::abs(axis_row), local.extents);
    }
    return {center, extents};
}

}  // namespace engine
