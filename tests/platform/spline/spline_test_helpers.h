#pragma once

// Shapes and comparisons shared by the spline tests. Expected values come from the shapes'
// own formulas (a line, a circle), never from the code under test.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/spline/spline_computer.h"

namespace spline_test {

using engine::SplinePoint;
using engine::Vec3;

constexpr double kPiD = 3.14159265358979323846;

inline std::string Text(const Vec3& v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

inline ::testing::AssertionResult VecNear(const Vec3& actual, const Vec3& expected,
                                          float tolerance) {
    const float d = std::sqrt((actual.x - expected.x) * (actual.x - expected.x) +
                              (actual.y - expected.y) * (actual.y - expected.y) +
                              (actual.z - expected.z) * (actual.z - expected.z));
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Text(actual) << " is " << d << " from "
                                         << Text(expected) << " (tolerance " << tolerance << ")";
}

inline float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline float Distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return std::sqrt(Dot(d, d));
}

// Points at the given distances from start along a unit direction.
inline std::vector<SplinePoint> LinePoints(Vec3 start, Vec3 unitDirection,
                                           const std::vector<float>& distances) {
    std::vector<SplinePoint> points;
    for (float d : distances)
        points.push_back({start + unitDirection * d, Vec3(0, 1, 0), 1.0f, engine::Color::White});
    return points;
}

// A flat arc in the xz plane that starts at the origin heading +z and turns right (towards
// +x) about the centre (radius, 0, 0): the point at angle a is
// (radius - radius cos a, 0, radius sin a), heading (sin a, 0, cos a).
struct Arc {
    float radius = 20;
    double degrees = 90;

    Vec3 Center() const { return Vec3(radius, 0, 0); }
    Vec3 At(double angleDegrees) const {
        const double a = angleDegrees * kPiD / 180.0;
        return Vec3(static_cast<float>(radius - radius * std::cos(a)), 0.0f,
                    static_cast<float>(radius * std::sin(a)));
    }
    Vec3 HeadingAt(double angleDegrees) const {
        const double a = angleDegrees * kPiD / 180.0;
        return Vec3(static_cast<float>(std::sin(a)), 0.0f, static_cast<float>(std::cos(a)));
    }
    double Length() const { return radius * degrees * kPiD / 180.0; }
    // The angle, in degrees from the start, of a point's direction from the centre.
    double AngleOf(Vec3 p) const {
        return std::atan2(static_cast<double>(p.z), static_cast<double>(radius - p.x)) * 180.0 /
               kPiD;
    }
    float HorizontalRadiusOf(Vec3 p) const {
        return std::sqrt((p.x - radius) * (p.x - radius) + p.z * p.z);
    }
    std::vector<SplinePoint> Points(int count) const {
        std::vector<SplinePoint> points;
        for (int i = 0; i < count; ++i)
            points.push_back(
                {At(degrees * i / (count - 1)), Vec3(0, 1, 0), 1.0f, engine::Color::White});
        return points;
    }
};

}  // namespace spline_test
