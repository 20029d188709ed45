/*
 * Checks the geometric shapes against small hand-worked examples: 3D boxes, rays, planes and 2D
 * rectangles. The shapes treat their borders differently, and the tables pin that down: boxes
 * include their faces and count touching as intersecting, while rectangles leave out their far
 * edges and need shared area to overlap. Rays and planes normalise what they are given, so
 * distances come out in world units whatever the length of the input vector. Most box coordinates
 * are exactly representable floats, which allows plain equality.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math_test_helpers.h"
#include "platform/math/matrix.h"

namespace {

using namespace engine;
using math_test::VecNear;

TEST(Bounds, DescribesTheBoxFromCentreAndExtents) {
    // Extents are half sizes: on x the box runs from 1 - 0.5 to 1 + 0.5, giving a size of 1.
    // FromMinMax has to arrive at the same centre and extents from the other direction.
    const Bounds b{Vec3(1, 2, 3), Vec3(0.5f, 1, 2)};
    EXPECT_EQ(b.Min(), Vec3(0.5f, 1, 1));
    EXPECT_EQ(b.Max(), Vec3(1.5f, 3, 5));
    EXPECT_EQ(b.Size(), Vec3(1, 2, 4));
    const Bounds same = Bounds::FromMinMax(Vec3(0.5f, 1, 1), Vec3(1.5f, 3, 5));
    EXPECT_EQ(same.center, b.center);
    EXPECT_EQ(same.extents, b.extents);
}

TEST(Bounds, ContainsPointsInsideAndOnTheFaces) {
    const Bounds b = Bounds::FromMinMax(Vec3(0), Vec3(2, 4, 6));
    struct Case {
        Vec3 point;
        bool inside;
    };
    // Both extreme corners count as inside. The misses are outside on a single axis, apart from
    // the last, so dropping the test for one axis or side would show.
    const Case cases[] = {
        {{1, 2, 3}, true},     {{0, 0, 0}, true},      {{2, 4, 6}, true},
        {{2, 2, 3}, true},     {{2.01f, 2, 3}, false}, {{1, -0.01f, 3}, false},
        {{1, 2, 6.5f}, false}, {{-1, -1, -1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(b.Contains(c.point), c.inside) << math_test::ToText(c.point);
    }
}

TEST(Bounds, EncapsulateGrowsJustEnough) {
    Bounds b = Bounds::FromMinMax(Vec3(0), Vec3(1));
    b.Encapsulate(Vec3(0.5f));
    EXPECT_EQ(b.Min(), Vec3(0));
    EXPECT_EQ(b.Max(), Vec3(1)) << "a point already inside changes nothing";
    // The axes grow independently: x rises to 3, y drops to -2, and z stays put because 0.5 is
    // already covered.
    b.Encapsulate(Vec3(3, -2, 0.5f));
    EXPECT_EQ(b.Min(), Vec3(0, -2, 0));
    EXPECT_EQ(b.Max(), Vec3(3, 1, 1));
    // Encapsulating a box moves just the two limits it exceeds here, min x to -1 and max z to 5.
    b.Encapsulate(Bounds::FromMinMax(Vec3(-1, 0, 0), Vec3(0, 0, 5)));
    EXPECT_EQ(b.Min(), Vec3(-1, -2, 0));
    EXPECT_EQ(b.Max(), Vec3(3, 1, 5));
    // Starting from an empty box at a point and adding the others gives their bounding box.
    Bounds around{Vec3(4, 4, 4), Vec3(0)};
    // The starting box must sit at one of the points. Starting at the origin would pull the
    // minimum x down to 0, although no point lies below 2.
    for (Vec3 p : {Vec3(5, 1, 4), Vec3(2, 6, 9), Vec3(4, 3, -1)})
        around.Encapsulate(p);
    EXPECT_EQ(around.Min(), Vec3(2, 1, -1));
    EXPECT_EQ(around.Max(), Vec3(5, 6, 9));
}

TEST(Bounds, IntersectsWhenOverlappingOrTouchingOnEveryAxis) {
    const Bounds b = Bounds::FromMinMax(Vec3(0), Vec3(2));
    struct Case {
        Vec3 min, max;
        bool hits;
    };
    // A gap on one axis is enough for a miss: the fifth row overlaps fully on y and z and still
    // fails. Touching faces count as a hit.
    const Case cases[] = {
        {{1, 1, 1}, {3, 3, 3}, true},           // corner overlap
        {{2, 0, 0}, {3, 2, 2}, true},           // shared face
        {{0.5f, 0.5f, 0.5f}, {1, 1, 1}, true},  // inside
        {{-5, -5, -5}, {5, 5, 5}, true},        // around
        {{2.1f, 0, 0}, {3, 2, 2}, false},       // gap on x only
        {{0, 0, -3}, {2, 2, -0.1f}, false},     // gap on z only
        {{3, 3, 3}, {4, 4, 4}, false},
    };
    for (const auto& c : cases) {
        const Bounds other = Bounds::FromMinMax(c.min, c.max);
        EXPECT_EQ(b.Intersects(other), c.hits) << math_test::ToText(c.min);
        EXPECT_EQ(other.Intersects(b), c.hits) << "must be symmetric " << math_test::ToText(c.min);
    }
}

TEST(Ray, NormalisesDirectionSoGetPointTakesADistance) {
    // The direction has length 10 on purpose. If it were kept as given, GetPoint(4) would move 40
    // units instead of 4.
    const Ray ray(Vec3(1, 2, 3), Vec3(0, 0, 10));
    EXPECT_TRUE(VecNear(ray.direction, Vec3(0, 0, 1)));
    EXPECT_TRUE(VecNear(ray.GetPoint(4), Vec3(1, 2, 7)));
    EXPECT_TRUE(VecNear(Ray(Vec3(0), Vec3(3, 4, 0)).GetPoint(10), Vec3(6, 8, 0)));
    const Ray still(Vec3(1), Vec3(0));
    EXPECT_EQ(still.direction, Vec3(0)) << "a zero direction must not become NaN";
}

TEST(Plane, MeasuresSignedDistanceOnTheNormalsSide) {
    // The plane goes through the given point, and with a vertical normal only the point's y
    // matters.
    const Plane ground(Vec3(0, 5, 0), Vec3(7, 2, -3));  // y = 2, normal not unit on purpose
    EXPECT_TRUE(VecNear(ground.normal, Vec3(0, 1, 0)));
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vec3(100, 5, 100)), 3);
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vec3(0, -1, 0)), -3);
    EXPECT_TRUE(ground.GetSide(Vec3(0, 2.5f, 0)));
    EXPECT_FALSE(ground.GetSide(Vec3(0, 1.5f, 0)));
    EXPECT_TRUE(VecNear(ground.ClosestPointOnPlane(Vec3(4, 9, 1)), Vec3(4, 2, 1)));
    // This constructor takes a normal and an offset, with distance = dot(normal, point) + offset =
    // 1 + 3. The offset is not scaled down with the normal of length 2, which would give 2.5.
    EXPECT_FLOAT_EQ(Plane(Vec3(0, 0, 2), 3).GetDistanceToPoint(Vec3(0, 0, 1)), 4);
    // A zero normal falls back to straight up, so the plane still has a usable direction.
    EXPECT_TRUE(VecNear(Plane(Vec3(0), 0).normal, Vec3(0, 1, 0)));
}

TEST(Plane, RaycastReportsTheDistanceAlongTheRay) {
    const Plane ground(Vec3(0, 1, 0), Vec3(0, 0, 0));
    struct Case {
        Ray ray;
        bool hit;
        float enter;
    };
    // The distance is signed and is written on a miss too: a ray pointing away reports -10, a
    // parallel one 0. The slanted ray drops 10 at 45 degrees, so it travels 10 * sqrt(2).
    const Case cases[] = {
        {Ray(Vec3(0, 10, 0), Vec3(0, -1, 0)), true, 10},
        {Ray(Vec3(3, 10, 3), Vec3(1, -1, 0)), true, 10 * std::sqrt(2.0f)},
        {Ray(Vec3(0, -4, 0), Vec3(0, 1, 0)), true, 4},     // from below
        {Ray(Vec3(0, 10, 0), Vec3(0, 1, 0)), false, -10},  // pointing away
        {Ray(Vec3(0, 10, 0), Vec3(1, 0, 0)), false, 0},    // parallel
        {Ray(Vec3(5, 0, 5), Vec3(0, -1, 1)), true, 0},     // starts on the plane
    };
    for (const auto& c : cases) {
        // Starting from a value that no row expects exposes a Raycast that returns without writing
        // enter.
        float enter = 123;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit) << math_test::ToText(c.ray.origin);
        EXPECT_NEAR(enter, c.enter, 1e-4f) << math_test::ToText(c.ray.origin);
        if (c.hit) {
            EXPECT_NEAR(ground.GetDistanceToPoint(c.ray.GetPoint(enter)), 0, 1e-4f);
        }
    }
}

TEST(Rect, ContainsIsHalfOpen) {
    // The near edges belong to the rectangle and the far ones, x = 110 and y = 70, do not. Two
    // rectangles side by side therefore never both claim a point on their shared edge.
    const Rect r{10, 20, 100, 50};
    struct Case {
        Vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true},  {{60, 45}, true},    {{109.9f, 69.9f}, true}, {{110, 30}, false},
        {{50, 70}, false}, {{9.9f, 30}, false}, {{50, 19.9f}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.Contains(c.point), c.inside) << math_test::ToText(c.point);
    }
    EXPECT_EQ(r.Center(), Vec2(60, 45));
}

TEST(Rect, NegativeSizeExtendsTheOtherWay) {
    // The width of -100 runs from 110 back to 10, covering the same area as the rectangle in the
    // previous test.
    const Rect flipped{110, 70, -100, -50};
    EXPECT_EQ(flipped.Min(), Vec2(10, 20));
    EXPECT_EQ(flipped.Max(), Vec2(110, 70));
    EXPECT_TRUE(flipped.Contains(Vec2(60, 45)));
    // The excluded edge is the larger x after sorting, even though 110 is the rectangle's own
    // starting x.
    EXPECT_FALSE(flipped.Contains(Vec2(110, 45)));
}

TEST(Rect, OverlapsNeedsSharedArea) {
    const Rect r{0, 0, 10, 10};
    struct Case {
        Rect other;
        bool overlaps;
    };
    // Rectangles that merely share an edge, such as one starting at x = 10, do not overlap. The
    // last row has negative sizes and covers -5 to 5 on x and 5 to 15 on y, so it does share area.
    const Case cases[] = {
        {{5, 5, 10, 10}, true},    {{2, 2, 1, 1}, true},   {{-5, -5, 30, 30}, true},
        {{10, 0, 5, 5}, false},    {{0, 10, 5, 5}, false}, {{20, 20, 5, 5}, false},
        {{5, 15, -10, -10}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << c.other.x << "," << c.other.y;
        EXPECT_EQ(c.other.Overlaps(r), c.overlaps) << c.other.x << "," << c.other.y;
    }
}

}  // namespace
