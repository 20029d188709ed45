// Scalar wraps, scratch vectors, geometry, epoch times and Poisson sampling.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>

#include "game/utils/utils.h"
#include "platform/math/random.h"

namespace {

using com::kestrune::utils::Utils;
using engine::Vec2;
using engine::Vec3;
using std::chrono::seconds;
using std::chrono::system_clock;

TEST(UtilsScalars, WrapsFloorsAndCeilings) {
    struct Case {
        const char* what;
        float got;
        float expected;
    };
    // Repeat keeps its result from 0 up to but not including the length, also for negatives: -1
    // becomes 1 and -2 becomes 0. PingPong runs up and back over twice the length, so 3 of 2 gives
    // 4 - 3 = 1, and 5 is 1 into the next round. The negative cases tell flooring from truncation:
    // -1.5 goes down to -2, while a whole -1 must stay as it is.
    const Case cases[] = {
        {"Repeat(5.5, 2)", Utils::Repeat(5.5f, 2), 1.5f},
        {"Repeat(-1, 2)", Utils::Repeat(-1, 2), 1},
        {"Repeat(-2, 2)", Utils::Repeat(-2, 2), 0},
        {"PingPong(3, 2)", Utils::PingPong(3, 2), 1},
        {"PingPong(5, 2)", Utils::PingPong(5, 2), 1},
        {"Floor(-1)", Utils::Floor(-1), -1},
        {"Floor(-1.5)", Utils::Floor(-1.5f), -2},
        {"Ceil(1.2)", Utils::Ceil(1.2f), 2},
        {"Ceil(-1.5)", Utils::Ceil(-1.5f), -1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.got, c.expected) << c.what;
}

TEST(UtilsVectors, ScratchResultsAndTheirDegenerateCases) {
    EXPECT_EQ(Utils::Vector3Normalize(Vec3(0, 3, 4)), Vec3(0, 0.6f, 0.8f));
    // A vector this short counts as having no direction, so the result is zero, not a blown-up
    // unit vector.
    EXPECT_EQ(Utils::Vector3Normalize(Vec3(0.000001f, 0, 0)), Vec3(0));
    // The axis needs no unit length: the dot product 8 over the squared length 4 scales (0, 2, 0)
    // by 2. A zero axis would divide by zero, so it gives a zero vector.
    EXPECT_EQ(Utils::Vector3Project(Vec3(3, 4, 5), Vec3(0, 2, 0)), Vec3(0, 4, 0));
    EXPECT_EQ(Utils::Vector3Project(Vec3(3, 4, 5), Vec3(0)), Vec3(0));
    EXPECT_EQ(Utils::Vector3CrossProduct(Vec3(1, 0, 0), Vec3(0, 1, 0)), Vec3(0, 0, 1));
    // A factor above 1 goes past the end point: 2 * 1.5 = 3.
    EXPECT_EQ(Utils::Vector3LerpUnclamped(Vec3(0), Vec3(2), 1.5f), Vec3(3));
    EXPECT_EQ(Utils::Vector3Diff(Vec3(5), Vec3(2)), Vec3(3));
    EXPECT_TRUE(Utils::Vector3Compare(Vec3(1, 2, 3), Vec3(1, 2, 3)));
    // The comparison has no tolerance wide enough to hide a difference of 0.0001.
    EXPECT_FALSE(Utils::Vector3Compare(Vec3(1, 2, 3), Vec3(1, 2, 3.0001f)));
    // Hamilton product: i * j = k.
    const auto k = Utils::QuaternionProduct(engine::Quat(0, 1, 0, 0), engine::Quat(0, 0, 1, 0));
    // The constructor takes w first, so the last argument is the k part.
    EXPECT_EQ(k, engine::Quat(0, 0, 0, 1));
}

TEST(UtilsGeometry, ClosestPointOnASegment) {
    const Vec3 a(0, 0, 0);
    const Vec3 b(10, 0, 0);
    // The nearest point on the endless line would be x = 15, so it is held to the end b. In the
    // same way -4 is held to a, and 4 lies inside and is kept.
    EXPECT_EQ(Utils::GetClosestPointOnLineSegment(Vec3(15, 3, 0), a, b), b);
    EXPECT_EQ(Utils::GetClosestPointOnLineSegment(Vec3(-4, 3, 0), a, b), a);
    EXPECT_EQ(Utils::GetClosestPointOnLineSegment(Vec3(4, 3, 0), a, b), Vec3(4, 0, 0));
    // A segment of one point: that point, not a division by zero.
    const Vec3 p = Utils::GetClosestPointOnLineSegment(Vec3(4, 3, 0), a, a);
    EXPECT_EQ(p, a);
}

TEST(UtilsGeometry, RaysAgainstAPlaneMeetOnlyItsFront) {
    const Vec3 up(0, 1, 0);
    struct Case {
        const char* what;
        Vec3 origin;
        Vec3 direction;
        bool hit;
        float distance;
    };
    // A distance is written for a miss as well: 0 for a parallel ray, and a negative number
    // otherwise. The last ray does cross the plane, but from behind, and that counts as a miss.
    const Case cases[] = {
        {"down onto the floor", {0, 5, 0}, {0, -1, 0}, true, 5},
        {"along the floor", {0, 5, 0}, {1, 0, 0}, false, 0},
        {"away from the floor", {0, 5, 0}, {0, 1, 0}, false, -5},
        {"up through the floor from below", {0, -5, 0}, {0, 1, 0}, false, -5},
    };
    for (const Case& c : cases) {
        // A start value that no case expects, so a distance left unwritten would show up.
        float distance = 99;
        EXPECT_EQ(Utils::RaycastPlane(up, 0, c.origin, c.direction, distance), c.hit) << c.what;
        EXPECT_FLOAT_EQ(distance, c.distance) << c.what;
    }
}

TEST(UtilsGeometry, SwipesWithinTwentyTwoAndAHalfDegrees) {
    // The tangent of 22.5 degrees is about 0.414, so slopes of 0.4 and 0.45 lie just inside and
    // just outside the limit.
    EXPECT_TRUE(Utils::SwipedInThisDirection({1, 0.4f}, {1, 0}));    // about 21.8 degrees
    EXPECT_FALSE(Utils::SwipedInThisDirection({1, 0.45f}, {1, 0}));  // about 24.2 degrees
    // The swipe isn't a unit vector, so its length must not affect the angle.
    EXPECT_TRUE(Utils::SwipedInThisDirection({0, -30}, {0, -1}));
    // A swipe of no length has no direction and must match none.
    EXPECT_FALSE(Utils::SwipedInThisDirection({0, 0}, {1, 0}));
    // The distance is exactly 5, so the limit itself counts as within.
    EXPECT_TRUE(Utils::ArePointsWithinDistance(Vec3(0), Vec3(3, 4, 0), 5));
    EXPECT_FALSE(Utils::ArePointsWithinDistance(Vec3(0), Vec3(3, 4, 0.01f), 5));
    const Vec3 p0(0), v0(1, 0, 0), p1(5, 5, 0), v1(0, 1, 0);
    // At 0 and 1 the tangents have no weight, so the curve must meet its end points exactly.
    EXPECT_EQ(Utils::HermiteCurveLerp(p0, v0, p1, v1, 0), p0);
    EXPECT_EQ(Utils::HermiteCurveLerp(p0, v0, p1, v1, 1), p1);
}

TEST(UtilsTime, EpochSecondsTruncateTowardZeroAndSaturate) {
    const auto epoch = system_clock::time_point{};
    struct Case {
        const char* what;
        system_clock::time_point time;
        std::int32_t seconds;
    };
    // Half seconds are cut toward zero, so 1.5 s before the epoch is -1, where flooring would give
    // -2. The two far dates don't fit in 32 bits: 4102444800 is above 2147483647, so it stops
    // there and doesn't turn negative.
    const Case cases[] = {
        {"1.9 s after", epoch + std::chrono::milliseconds(1900), 1},
        {"1.5 s before", epoch - std::chrono::milliseconds(1500), -1},
        {"2100-01-01", epoch + seconds(4102444800LL), INT32_MAX},
        {"1900-01-01", epoch - seconds(2208988800LL), INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::GetEpochSeconds(c.time), c.seconds) << c.what;
}

TEST(UtilsTime, MinutesSinceAnEpochTimeNeverOverflow) {
    // A fixed present keeps the test independent of the clock.
    const auto now = Utils::EpochToUTC(1'800'000'000);
    EXPECT_EQ(Utils::GetDiffFromEpoch(1'800'000'000 - 3600, now), 60);
    // Whole minutes cut toward zero on both sides: 119 s is 1 minute past or, below, -1 for a time
    // still to come.
    EXPECT_EQ(Utils::GetDiffFromEpoch(1'800'000'000 - 119, now), 1);
    EXPECT_EQ(Utils::GetDiffFromEpoch(1'800'000'000 + 119, now), -1);
    // Subtracting this from the present would overflow 64 bits, so the result must be held at the
    // limit with the right sign.
    EXPECT_EQ(Utils::GetDiffFromEpoch(INT64_MIN, now), INT32_MAX);
    EXPECT_EQ(Utils::GetDiffFromEpoch(INT64_MAX, now), INT32_MIN);
    EXPECT_EQ(Utils::GetEpochSeconds(Utils::EpochToUTC(1'700'000'000)), 1'700'000'000);
    // The clock's ends are held, not wrapped round to the other side of 1970.
    EXPECT_GT(Utils::EpochToUTC(INT64_MAX), Utils::EpochToUTC(0));
    EXPECT_LT(Utils::EpochToUTC(INT64_MIN), Utils::EpochToUTC(0));
}

TEST(UtilsPoisson, SamplesStayInsideAndApartAndRepeatForASeed) {
    const float radius = 2;
    engine::Random random(7);
    const auto samples = Utils::GeneratePoissonDistribution(radius, 40, 30, 500, random);
    // A field with no room left would need at least 96 samples, as each rules out a disc of radius
    // 2, about 12.6 of the area of 1200. The bound of 60 leaves room for a sampler that gives up
    // early.
    ASSERT_GT(samples.size(), 60u);  // a 40 x 30 field holds well over 60 discs of radius 1
    EXPECT_LE(samples.size(), 500u);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_GE(samples[i].x, 0);
        EXPECT_GE(samples[i].y, 0);
        EXPECT_LT(samples[i].x, 40);
        EXPECT_LT(samples[i].y, 30);
        // Starting at i + 1 compares each pair once and keeps a sample from being measured against
        // itself.
        for (std::size_t j = i + 1; j < samples.size(); ++j)
            ASSERT_GE(glm::distance(samples[i], samples[j]), radius) << i << ", " << j;
    }
    // A new generator is needed, because the first one has moved on and would give other samples.
    engine::Random again(7);
    EXPECT_EQ(Utils::GeneratePoissonDistribution(radius, 40, 30, 500, again), samples);
    engine::Random few(7);
    // The count is a cap that ends the sampling early on a field with room for more.
    EXPECT_EQ(Utils::GeneratePoissonDistribution(radius, 40, 30, 10, few).size(), 10u);
}

TEST(UtilsPoisson, NothingForAnEmptyFieldRadiusOrCount) {
    struct Case {
        float radius, width, height;
        int count;
    };
    // NAN needs its own case, since a test such as radius <= 0 is false for it. The last entry
    // spans 1e12 radii a side, so it has to be turned away before a grid is allocated.
    const Case cases[] = {
        {0, 10, 10, 5},         {-1, 10, 10, 5}, {1, 0, 10, 5},    {1, 10, -3, 5},
        {1, 10, 10, 0},         {1, 10, 10, -4}, {NAN, 10, 10, 5}, {1, INFINITY, 10, 5},
        {1e-6f, 1e6f, 1e6f, 5},  // a grid of trillions of cells
    };
    for (const Case& c : cases) {
        engine::Random random(1);
        EXPECT_TRUE(Utils::GeneratePoissonDistribution(c.radius, c.width, c.height, c.count, random)
                        .empty())
            << c.radius << " " << c.width << " " << c.height << " " << c.count;
    }
}

}  // namespace
