/*
 * Geometry tests for 3D boxes, rays and planes and for 2D rectangles. Boxes and rectangles are
 * compared through their Min and Max corners; Ray and Plane normalise their vectors when built, so
 * Raycast can work in plain distances. Bounds counts its faces as inside and touching boxes as
 * intersecting, whereas Rect leaves out its upper edges and does not count touching as overlap.
 */
#include <algorithm>
#include <cmath>

#include "platform/math/matrix.h"

namespace engine {

void Bounds::Encapsulate(Vec3 point) {
    *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

bool Bounds::Contains(Vec3 point) const {
    const Vec3 lo = Min(), hi = Max();
    return glm::all(glm::greaterThanEqual(point, lo)) && glm::all(glm::lessThanEqual(point, hi));
}

bool Bounds::Intersects(const Bounds& other) const {
    return glm::all(glm::lessThanEqual(Min(), other.Max())) &&
           glm::all(glm::greaterThanEqual(Max(), other.Min()));
}

Ray::Ray(Vec3 o, Vec3 d) : origin(o), direction(d) {
    const float length_squared = glm::dot(d, d);
    // A zero direction stays zero instead of becoming NaN; Raycast then finds no movement along
    // the normal and reports a miss.
    if (length_squared > 0.0f)
        direction = d / std::sqrt(length_squared);
}

namespace {

// A zero normal would poison every query with NaN; fall back to a ground plane's.
Vec3 UnitNormal(Vec3 n) {
    const float length_squared = glm::dot(n, n);
    return length_squared > 0.0f ? n / std::sqrt(length_squared) : Vec3(0, 1, 0);
}

}  // namespace

Plane::Plane(Vec3 n, float d) : normal(UnitNormal(n)), distance(d) {}

// The dot product reads the member normal, already unit length, so normal must be initialised
// before distance.
Plane::Plane(Vec3 n, Vec3 point) : normal(UnitNormal(n)), distance(-glm::dot(normal, point)) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float along = glm::dot(ray.direction, normal);
    const float height = GetDistanceToPoint(ray.origin);
    if (std::fabs(along) < 1e-7f) {
        enter = 0.0f;
        return false;
    }
    // A height of 3 with along -0.5 gives 6. A negative result means the plane lies behind the
    // origin; enter is still written.
    enter = -height / along;
    return enter >= 0.0f;
}

Vec2 Rect::Min() const {
    // A negative width is allowed: x 5 with width -2 spans 3 to 5.
    return Vec2(std::min(x, x + width), std::min(y, y + height));
}

Vec2 Rect::Max() const {
    return Vec2(std::max(x, x + width), std::max(y, y + height));
}

bool Rect::Contains(Vec2 point) const {
    const Vec2 lo = Min(), hi = Max();
    return point.x >= lo.x && point.x < hi.x && point.y >= lo.y && point.y < hi.y;
}

bool Rect::Overlaps(const Rect& other) const {
    const Vec2 lo = Min(), hi = Max(), other_lo = other.Min(), other_hi = other.Max();
    return lo.x < other_hi.x && other_lo.x < hi.x && lo.y < other_hi.y && other_lo.y < hi.y;
}

}  // namespace engine
