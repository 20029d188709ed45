#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/noise.h"
#include "platform/math/random.h"

namespace {

using engine::PerlinNoise;

TEST(PerlinNoise, IsOneHalfOnTheLattice) {
    for (int x = -300; x <= 300; x += 37) {
        for (int y = -300; y <= 300; y += 41) {
            EXPECT_EQ(PerlinNoise(static_cast<float>(x), static_cast<float>(y)), 0.5f)
                << x << "," << y;
        }
    }
}

TEST(PerlinNoise, StaysInZeroToOneAndUsesMostOfIt) {
    float lo = 1, hi = 0;
    double sum = 0, sum_squares = 0;
    int n = 0;
    for (int i = 0; i < 500; ++i) {
        for (int j = 0; j < 500; ++j) {
            const float v = PerlinNoise(i * 0.173f - 40.0f, j * 0.131f - 30.0f);
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            lo = std::fmin(lo, v);
            hi = std::fmax(hi, v);
            sum += v;
            sum_squares += static_cast<double>(v) * v;
            ++n;
        }
    }
    const double mean = sum / n;
    const double spread = std::sqrt(sum_squares / n - mean * mean);
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
    EXPECT_NEAR(mean, 0.5, 0.05) << "gradient noise has no bias";
    EXPECT_GT(spread, 0.05) << "it must actually vary";
}

TEST(PerlinNoise, IsContinuousEverywhere) {
    engine::Random random(21);
    const float h = 1e-3f;
    for (int i = 0; i < 5000; ++i) {
        const float x = random.Range(-600.0f, 600.0f), y = random.Range(-600.0f, 600.0f);
        const float v = PerlinNoise(x, y);
        // The slope of this noise is a small multiple of 1; a jump would be far bigger.
        ASSERT_LT(std::fabs(PerlinNoise(x + h, y) - v), 10 * h) << x << "," << y;
        ASSERT_LT(std::fabs(PerlinNoise(x, y + h) - v), 10 * h) << x << "," << y;
    }
}

TEST(PerlinNoise, IsSmoothAcrossCellEdges) {
    // Both the value and the slope must match on either side of a lattice line, including
    // around zero and across the 256 wrap, where floor and hashing are easiest to get wrong.
    const float h = 1e-3f;
    for (float edge : {-256.0f, -1.0f, 0.0f, 1.0f, 7.0f, 255.0f, 256.0f}) {
        for (float along : {0.3f, 2.71f, -5.5f}) {
            const float below = PerlinNoise(edge - h, along), at = PerlinNoise(edge, along);
            const float above = PerlinNoise(edge + h, along);
            EXPECT_LT(std::fabs(above - below), 20 * h) << edge << "," << along;
            const float slope_below = (at - below) / h, slope_above = (above - at) / h;
            EXPECT_NEAR(slope_below, slope_above, 0.05f) << edge << "," << along;

            const float below_y = PerlinNoise(along, edge - h), at_y = PerlinNoise(along, edge);
            const float above_y = PerlinNoise(along, edge + h);
            EXPECT_NEAR((at_y - below_y) / h, (above_y - at_y) / h, 0.05f) << along << "," << edge;
        }
    }
}

TEST(PerlinNoise, CurvatureIsContinuousAcrossCellEdgesToo) {
    // The quintic fade of improved noise also matches second derivatives at the lattice,
    // which removes visible creases in lit terrain. Second differences centred just either
    // side of an edge then differ only by about 2h times the third derivative (well under
    // 0.75 here), while a cubic fade jumps by several units.
    const float h = 4e-3f;
    for (float edge : {-256.0f, -1.0f, 0.0f, 1.0f, 7.0f, 255.0f}) {
        for (float along : {0.3f, 2.71f, -5.5f}) {
            const auto along_x = [&](float x) {
                return (PerlinNoise(x + h, along) - 2 * PerlinNoise(x, along) +
                        PerlinNoise(x - h, along)) /
                       (h * h);
            };
            const auto along_y = [&](float y) {
                return (PerlinNoise(along, y + h) - 2 * PerlinNoise(along, y) +
                        PerlinNoise(along, y - h)) /
                       (h * h);
            };
            EXPECT_NEAR(along_x(edge - h), along_x(edge + h), 0.75f) << edge << "," << along;
            EXPECT_NEAR(along_y(edge - h), along_y(edge + h), 0.75f) << along << "," << edge;
        }
    }
}

TEST(PerlinNoise, RepeatsEvery256Units) {
    for (float x : {0.3f, 17.77f, -40.2f}) {
        for (float y : {0.6f, 99.1f}) {
            EXPECT_NEAR(PerlinNoise(x, y), PerlinNoise(x + 256, y), 1e-4f);
            EXPECT_NEAR(PerlinNoise(x, y), PerlinNoise(x, y - 256), 1e-4f);
        }
    }
}

TEST(PerlinNoise, DependsOnBothCoordinates) {
    int differs_from_swapped = 0, differs_along_y = 0;
    for (int i = 0; i < 100; ++i) {
        const float x = 0.37f + i * 0.61f, y = 0.11f + i * 0.29f;
        differs_from_swapped += std::fabs(PerlinNoise(x, y) - PerlinNoise(y, x)) > 1e-3f;
        differs_along_y += std::fabs(PerlinNoise(x, y) - PerlinNoise(x, y + 0.5f)) > 1e-3f;
    }
    EXPECT_GT(differs_from_swapped, 50);
    EXPECT_GT(differs_along_y, 50);
}

TEST(PerlinNoise, ToleratesHugeAndNonFiniteInput) {
    const float huge[] = {1e9f, -1e9f, 3e38f, -3e38f};
    for (float big : huge) {
        const float v = PerlinNoise(big, 0.5f);
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << big;
    }
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(PerlinNoise(inf, 0), 0.5f);
    EXPECT_EQ(PerlinNoise(0, std::numeric_limits<float>::quiet_NaN()), 0.5f);
}

}  // namespace
