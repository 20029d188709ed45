/*
 * Checks that TRS builds the matrix that scales, then rotates, then translates, and that
 * InverseTRS and InverseAffine undo it. Worked examples fix the axis conventions, and random
 * transforms from fixed seeds are then compared with the same product built from glm calls. Points
 * pick up the translation and directions do not.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "math_test_helpers.h"
#include "platform/math/matrix.h"
#include "platform/math/random.h"
#include "platform/math/rotation.h"

namespace {

using namespace engine;
using math_test::VecNear;

::testing::AssertionResult MatNear(const Mat4& a, const Mat4& b, float tolerance = 1e-4f) {
    // glm indexes a matrix by column first, so a[c] is a whole column and can go straight to
    // VecNear.
    for (int c = 0; c < 4; ++c) {
        if (!VecNear(a[c], b[c], tolerance)) {
            return ::testing::AssertionFailure()
                   << "column " << c << ": " << math_test::ToText(a[c]) << " vs "
                   << math_test::ToText(b[c]);
        }
    }
    return ::testing::AssertionSuccess();
}

struct Trs {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// Scales stay at 0.2 or above so that the transform can be inverted; the zero case has its own
// test.
Trs RandomTrs(Random& random) {
    return {
        Vec3(random.Range(-50.0f, 50.0f), random.Range(-50.0f, 50.0f), random.Range(-50.0f, 50.0f)),
        random.Rotation(),
        Vec3(random.Range(0.2f, 4.0f), random.Range(0.2f, 4.0f), random.Range(0.2f, 4.0f))};
}

TEST(Trs, ScalesThenRotatesThenMoves) {
    // (1,0,0) stretched to (2,0,0), yawed right onto (0,0,-2), then moved by (10,0,0).
    const Mat4 m = TRS(Vec3(10, 0, 0), Euler(0, 90, 0), Vec3(2, 1, 1));
    EXPECT_TRUE(VecNear(TransformPoint(m, Vec3(1, 0, 0)), Vec3(10, 0, -2)));
    // Scale leaves z at 1, the yaw carries it onto (1,0,0), and the move gives 11.
    EXPECT_TRUE(VecNear(TransformPoint(m, Vec3(0, 0, 1)), Vec3(11, 0, 0)));
    EXPECT_TRUE(VecNear(GetTranslation(m), Vec3(10, 0, 0)));
}

TEST(Trs, AgreesWithComposingTheThreeParts) {
    Random random(11);
    for (int i = 0; i < 50; ++i) {
        const Trs t = RandomTrs(random);
        // The rightmost factor acts first. Swapping rotation and scale would shear the result
        // whenever the scale is uneven.
        const Mat4 expected = glm::translate(Mat4(1), t.position) * glm::mat4_cast(t.rotation) *
                              glm::scale(Mat4(1), t.scale);
        ASSERT_TRUE(MatNear(TRS(t.position, t.rotation, t.scale), expected)) << "sample " << i;
        const Vec3 p(random.Range(-5.0f, 5.0f), 1.5f, -2);
        // The looser tolerance allows for float rounding at coordinates as large as 50.
        EXPECT_TRUE(VecNear(TransformPoint(TRS(t.position, t.rotation, t.scale), p),
                            t.position + t.rotation * (t.scale * p), 1e-3f));
    }
}

TEST(Trs, DirectionsIgnoreTranslationButNotScale) {
    const Mat4 m = TRS(Vec3(100, 200, 300), Euler(0, 90, 0), Vec3(3, 3, 3));
    EXPECT_TRUE(VecNear(TransformDirection(m, Vec3(0, 0, 1)), Vec3(3, 0, 0)));
    // A zero direction must stay zero; if translation leaked in, it would come out as
    // (100,200,300).
    EXPECT_TRUE(VecNear(TransformDirection(m, Vec3(0)), Vec3(0)));
}

TEST(InverseTrs, UndoesTrs) {
    Random random(12);
    for (int i = 0; i < 50; ++i) {
        const Trs t = RandomTrs(random);
        const Mat4 forward = TRS(t.position, t.rotation, t.scale);
        const Mat4 inverse = InverseTRS(t.position, t.rotation, t.scale);
        // Both products are checked, as they round differently, and the helper compares whole
        // matrices, so the translation column counts too.
        ASSERT_TRUE(MatNear(inverse * forward, Mat4(1))) << "sample " << i;
        ASSERT_TRUE(MatNear(forward * inverse, Mat4(1))) << "sample " << i;
        // InverseAffine sees only the finished matrix, yet must agree with the inverse built from
        // the separate parts.
        ASSERT_TRUE(MatNear(InverseAffine(forward), inverse)) << "sample " << i;
        const Vec3 p(4, -1, 2);
        EXPECT_TRUE(VecNear(TransformPoint(inverse, TransformPoint(forward, p)), p, 1e-3f));
    }
}

TEST(InverseTrs, FlattensAZeroScaleAxisInsteadOfProducingInfinity) {
    const Mat4 inverse = InverseTRS(Vec3(1, 2, 3), Euler(0, 0, 0), Vec3(2, 0, 4));
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r)
            ASSERT_TRUE(std::isfinite(inverse[c][r]));
    }
    // Subtracting the position gives (4,7,4). Dividing by the scale gives 2 for x and 1 for z,
    // while y becomes 0 because its scale is 0.
    EXPECT_TRUE(VecNear(TransformPoint(inverse, Vec3(5, 9, 7)), Vec3(2, 0, 1)));
}

}  // namespace
