/*
 * Checks the vector helpers for projection, angles, stepping and length limits, mainly with inputs
 * that are not unit length. Expected values come from 3-4-5 triangles or from properties that fix
 * the answer without repeating the formula. Zero vectors get cases of their own, since they have
 * no direction and would otherwise lead to a division by zero. Euler and Forward supply directions
 * at a known yaw for the signed angle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math_test_helpers.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"

namespace {

using namespace engine;
using math_test::VecNear;

TEST(ProjectOnPlane, RemovesExactlyTheNormalComponent) {
    const Vec3 normals[] = {{0, 1, 0}, {0, 7, 0}, {1, 1, 1}, {-2, 0.5f, 3}};
    const Vec3 vectors[] = {{3, 4, 5}, {0, -2, 0}, {1, 0, 0}};
    for (Vec3 n : normals) {
        for (Vec3 v : vectors) {
            const Vec3 p = ProjectOnPlane(v, n);
            const std::string label = math_test::ToText(v) + " on " + math_test::ToText(n);
            // Two conditions settle the answer: what is left is perpendicular to the normal, and
            // what was removed is parallel to it, so its cross product with n vanishes.
            EXPECT_NEAR(glm::dot(p, n), 0.0f, 1e-4f) << label;
            EXPECT_NEAR(glm::length(glm::cross(v - p, n)), 0.0f, 1e-4f)
                << "only the part along the normal may be removed: " << label;
        }
    }
    EXPECT_TRUE(VecNear(ProjectOnPlane(Vec3(3, 4, 5), Vec3(0, 2, 0)), Vec3(3, 0, 5)));
    // A zero normal defines no plane, so the vector comes back unchanged.
    EXPECT_TRUE(VecNear(ProjectOnPlane(Vec3(3, 4, 5), Vec3(0)), Vec3(3, 4, 5)));
}

TEST(VectorAngle, IsUnsignedDegreesBetweenDirections) {
    struct Case {
        Vec3 a, b;
        float expected;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90}, {{1, 0, 0}, {-3, 0, 0}, 180},  {{1, 0, 0}, {5, 0, 0}, 0},
        {{1, 0, 0}, {1, 1, 0}, 45}, {{0, 0, 2}, {0, -1, -1}, 135}, {{1, 0, 0}, {0, 0, 0}, 0},
        {{0, 0, 0}, {0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Angle(c.a, c.b), c.expected, 1e-3f)
            << math_test::ToText(c.a) << " " << math_test::ToText(c.b);
    }
    // The cosine of 1e-4 radians is about 1 - 5e-9, which a float rounds to 1, so acos would
    // report 0.
    EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(1, 1e-4f, 0)), 1e-4f * kRad2Deg, 1e-6f)
        << "nearly parallel vectors must not collapse to 0";
}

TEST(SignedAngle, FollowsTheRotationAboutTheAxis) {
    const Vec3 forward(0, 0, 1), up(0, 1, 0);
    for (float yaw : {-170.0f, -90.0f, -30.0f, 0.0f, 30.0f, 90.0f, 170.0f}) {
        const Vec3 turned = Forward(Euler(0, yaw, 0));
        // A positive yaw turns forward towards +x, and cross(forward, turned) then points along
        // up, which makes the angle positive. Negating the axis flips the sign but not the size.
        EXPECT_NEAR(SignedAngle(forward, turned, up), yaw, 1e-3f) << yaw;
        EXPECT_NEAR(SignedAngle(forward, turned, -up), -yaw, 1e-3f) << yaw;
        // Only the sign comes from the axis; a tilted axis on the same side agrees.
        EXPECT_NEAR(SignedAngle(forward, turned, Vec3(0.3f, 1, 0.2f)), yaw, 1e-3f) << yaw;
    }
}

TEST(VectorMoveTowards, StepsAlongTheLineAndStopsOnTheTarget) {
    const Vec3 from(1, 1, 1), to(4, 5, 1);  // 5 apart
    // The unit direction is (0.6, 0.8, 0), so a step of 2 adds 1.2 and 1.6.
    EXPECT_TRUE(VecNear(MoveTowards(from, to, 2), Vec3(1 + 1.2f, 1 + 1.6f, 1)));
    EXPECT_EQ(MoveTowards(from, to, 5), to);
    EXPECT_EQ(MoveTowards(from, to, 50), to);
    // Starting on the target leaves no direction to normalise.
    EXPECT_EQ(MoveTowards(to, to, 1), to);
    Vec3 p = from;
    // Seven steps cover 4.9 of the 5 units; the eighth must land exactly, and the last two must
    // stay there.
    for (int i = 0; i < 10; ++i)
        p = MoveTowards(p, to, 0.7f);
    EXPECT_EQ(p, to);
}

TEST(ClampMagnitude, ShortensOnlyLongVectorsAndKeepsDirection) {
    // The length is 50, so the vector shrinks by a factor of 0.2.
    EXPECT_TRUE(VecNear(ClampMagnitude(Vec3(0, 30, 40), 10), Vec3(0, 6, 8)));
    EXPECT_EQ(ClampMagnitude(Vec3(0, 3, 4), 10), Vec3(0, 3, 4));
    // A vector exactly at the limit is returned untouched, with no rescaling that could introduce
    // rounding.
    EXPECT_EQ(ClampMagnitude(Vec3(0, 3, 4), 5), Vec3(0, 3, 4));
    EXPECT_EQ(ClampMagnitude(Vec3(0), 1), Vec3(0));
    EXPECT_TRUE(VecNear(ClampMagnitude(Vec3(-2, 0, 0), 0), Vec3(0)));
}

}  // namespace
