// Scratch-vector arithmetic, scalar wraps and small geometry.
#include <cmath>
#include <limits>

#include "game/utils/utils.h"
#include "platform/math/scalar.h"
#include "platform/render/camera.h"

namespace com::kestrune::utils {

// Exact comparison with no tolerance: values that differ by rounding are unequal, and a NaN
// component makes the result false.
bool Utils::Vector3Compare(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The result refers to the shared scratch vector, which the next of these vector helpers
// overwrites. Copy it before calling another: in Vector3Sum(Vector3Negate(a), Vector3Negate(b))
// both arguments would name the same vector.
const Utils::Vec3& Utils::Vector3Negate(const Vec3& a) {
    _cachedVector = -a;
    return _cachedVector;
}

const Utils::Vec3& Utils::Vector3Diff(const Vec3& a, const Vec3& b) {
    _cachedVector = a - b;
    return _cachedVector;
}

const Utils::Vec3& Utils::Vector3Sum(const Vec3& a, const Vec3& b) {
    _cachedVector = a + b;
    return _cachedVector;
}

const Utils::Vec3& Utils::Vector3ScalarProduct(const Vec3& a, float s) {
    _cachedVector = a * s;
    return _cachedVector;
}

const Utils::Vec3& Utils::Vector3CrossProduct(const Vec3& a, const Vec3& b) {
    _cachedVector = glm::cross(a, b);
    return _cachedVector;
}

const Utils::Vec3& Utils::Vector3Normalize(const Vec3& v) {
    const float length = glm::length(v);
    // Vectors of length 0.00001 or less become zero instead of being divided by a tiny length.
    _cachedVector = length > 0.00001f ? v / length : Vec3(0);
    return _cachedVector;
}

// Dividing by n's squared length means n need not be normalised. For v = (3, 4, 0) and n = (2, 0,
// 0) the factor is 6 / 4 = 1.5, giving (3, 0, 0). A zero n gives zero.
const Utils::Vec3& Utils::Vector3Project(const Vec3& v, const Vec3& n) {
    const float nn = glm::dot(n, n);
    _cachedVector =
        nn < std::numeric_limits<float>::denorm_min() ? Vec3(0) : n * (glm::dot(v, n) / nn);
    return _cachedVector;
}

// Values of t outside 0 to 1 extrapolate: from 0 to 10, t = 1.5 gives 15.
const Utils::Vec3& Utils::Vector3LerpUnclamped(const Vec3& a, const Vec3& b, float t) {
    _cachedVector = a + (b - a) * t;
    return _cachedVector;
}

// Quaternions have a scratch value of their own, with the same lifetime rule as the vector one.
// The order of l and r matters.
const Utils::Quat& Utils::QuaternionProduct(const Quat& l, const Quat& r) {
    _cachedQuaternion = l * r;  // glm's product is the Hamilton product
    return _cachedQuaternion;
}

float Utils::Repeat(float t, float length) {
    return engine::Repeat(t, length);
}

float Utils::Floor(float t) {
    return std::floor(t);
}

float Utils::Ceil(float t) {
    return std::ceil(t);
}

float Utils::PingPong(float t, float length) {
    return engine::PingPong(t, length);
}

Utils::Vec3 Utils::GetClosestPointOnLineSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    _cachedVectorAP = p - a;
    _cachedVectorAB = b - a;
    const float ab2 = glm::dot(_cachedVectorAB, _cachedVectorAB);
    // A segment of one point has only that point (and no direction to divide by).
    if (!(ab2 > 0))
        return a;
    // The fraction along the segment where p projects. With a at the origin, b = (10, 0, 0) and p
    // = (3, 4, 0) it is 30 / 100 = 0.3, so the closest point is (3, 0, 0). Below 0 or above 1 the
    // nearer end is returned.
    const float s = glm::dot(_cachedVectorAP, _cachedVectorAB) / ab2;
    if (s < 0)
        return a;
    if (s > 1)
        return b;
    return a + _cachedVectorAB * s;
}

bool Utils::ArePointsWithinDistance(const Vec3& p1, const Vec3& p2, float d) {
    const Vec3 delta = p1 - p2;
    // Comparing squares avoids a square root; a distance of exactly d counts as within.
    return glm::dot(delta, delta) <= d * d;
}

bool Utils::RaycastPlane(const Vec3& n, float planeDistance, const Vec3& origin,
                         const Vec3& direction, float& distance) {
    distance = 0;
    const float denom = glm::dot(n, direction);
    // A ray almost parallel to the plane has no usable crossing, and the division below would blow
    // up.
    if (std::fabs(denom) < 0.00001f)
        return false;
    // The plane passes through n * planeDistance. With n = (0, 1, 0), planeDistance 0, origin (0,
    // 5, 0) and direction (0, -1, 0), t is -5 / -1 = 5.
    _cachedRayPlaneVector = n * planeDistance - origin;
    const float t = glm::dot(n, _cachedRayPlaneVector) / denom;
    distance = t;
    if (t < 0.00001f)
        return false;
    // With t positive, this holds only when the ray runs against n, so only a ray meeting the side
    // n points to is reported as a hit.
    if (glm::dot(n, -t * direction) > 0)
        return true;
    distance = -t;
    return false;
}

Utils::Vec3 Utils::HermiteCurveLerp(const Vec3& p0, const Vec3& v0, const Vec3& p1, const Vec3& v1,
                                    float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * v0 + (3 * t2 - 2 * t3) * p1 +
           (t3 - t2) * v1;
}

bool Utils::SwipedInThisDirection(Vec2 swipe, Vec2 direction) {
    const float ls = glm::length(swipe);
    const float ld = glm::length(direction);
    if (!(ls > 0) || !(ld > 0))
        return false;
    // The dot product of two unit vectors is the cosine of the angle between them, so the swipe
    // may stray about 22.5 degrees to either side.
    return glm::dot(swipe / ls, direction / ld) >= 0.9238795f;
}

// Three-way result for ordering by distance: -1 when a is nearer, 1 when b is nearer, 0 when they
// tie.
int Utils::CompareDistances(const Vec3& position, const engine::Transform& a,
                            const engine::Transform& b) {
    const float da = glm::distance(position, a.Position());
    const float db = glm::distance(position, b.Position());
    return da < db ? -1 : (da > db ? 1 : 0);
}

int Utils::CompareDistances(const Vec3& position, const engine::GameObject& a,
                            const engine::GameObject& b) {
    return CompareDistances(position, a.transform(), b.transform());
}

engine::Rect Utils::GetScreenRect(const engine::Bounds& bounds, const engine::Camera& camera) {
    // The limits start inside out, so the first projected point sets both of them.
    Vec2 lo(std::numeric_limits<float>::max());
    Vec2 hi(std::numeric_limits<float>::lowest());
    const auto add = [&](const Vec3& world) {
        const Vec3 s = camera.WorldToScreenPoint(world);
        lo = glm::min(lo, Vec2(s));
        hi = glm::max(hi, Vec2(s));
    };
    add(bounds.center);
    for (int corner = 0; corner < 8; ++corner) {
        // Each of the low three bits of the index picks the side on one axis; corner 5 (binary
        // 101) is (1, -1, 1).
        const Vec3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
        add(bounds.center + bounds.extents * sign);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

engine::Camera* Utils::GetCameraForLayer(int layer) {
    if (layer < 0 || layer >= engine::Layers::kCount)
        return nullptr;
    // The first camera in the list whose culling mask holds the layer wins, so list order decides
    // when several draw it.
    for (engine::Camera* camera : engine::Camera::AllCameras()) {
        if (engine::Layers::Contains(camera->cullingMask(), layer))
            return camera;
    }
    return nullptr;
}

}  // namespace com::kestrune::utils
