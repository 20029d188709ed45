#pragma once

// Comparisons shared by the maths tests. They avoid the functions under test, so a bug in,
// say, Angle cannot hide itself in a test of LookRotation.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>

#include "platform/math/types.h"

namespace math_test {

template <class V>
std::string ToText(const V& v) {
    std::ostringstream out;
    out << "(";
    for (int i = 0; i < V::length(); ++i)
        out << (i ? ", " : "") << v[i];
    out << ")";
    return out.str();
}

template <class V>
::testing::AssertionResult VecNear(const V& actual, const V& expected, float tolerance = 1e-5f) {
    for (int i = 0; i < V::length(); ++i) {
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
            return ::testing::AssertionFailure() << ToText(actual) << " is not within " << tolerance
                                                 << " of " << ToText(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

// Two quaternions are the same rotation if they move every basis vector to the same place;
// this accepts q and -q alike.
inline ::testing::AssertionResult SameRotation(const engine::Quat& actual,
                                               const engine::Quat& expected,
                                               float tolerance = 1e-4f) {
    const engine::Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const auto& axis : axes) {
        if (!VecNear(actual * axis, expected * axis, tolerance)) {
            return ::testing::AssertionFailure()
                   << "quaternion (w " << actual.w << ", " << actual.x << ", " << actual.y << ", "
                   << actual.z << ") moves " << ToText(axis) << " to "
                   << ToText(engine::Vec3(actual * axis)) << ", expected "
                   << ToText(engine::Vec3(expected * axis));
        }
    }
    return ::testing::AssertionSuccess();
}

// A sample frequency within five standard errors of the probability that should produce it:
// a real bias of a few percent fails, chance alone essentially never does.
inline ::testing::AssertionResult FrequencyNear(std::int64_t hits, std::int64_t trials, double p) {
    const double frequency = static_cast<double>(hits) / static_cast<double>(trials);
    const double allowed = 5.0 * std::sqrt(p * (1.0 - p) / static_cast<double>(trials));
    if (std::fabs(frequency - p) <= allowed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "frequency " << frequency << " is more than " << allowed << " from " << p;
}

}  // namespace math_test
