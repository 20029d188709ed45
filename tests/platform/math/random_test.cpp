/*
 * Checks the Random generator in two ways: exact comparison of sequences for equal seeds, and
 * frequency counts for the shape of each distribution. The statistical tests draw many samples
 * from a fixed seed, count how many fall in a region of known probability, and pass the count to
 * FrequencyNear. Fixed seeds make the outcome repeatable, but a change in how many numbers a call
 * consumes shifts the later draws. The last test covers the shared global generator and resets its
 * seed before comparing it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "math_test_helpers.h"
#include "platform/math/random.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"

namespace {

using engine::Quat;
using engine::Random;
using engine::Vec2;
using engine::Vec3;
using math_test::FrequencyNear;

// Sets how small a bias is noticed: at probability 0.5, five standard errors are 5 * sqrt(0.25 /
// 100000), or about 0.008.
constexpr int kSamples = 100000;

// Takes the generator by reference, so the caller's stream moves on by n numbers.
std::vector<std::uint32_t> Draw(Random& random, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(random.NextUInt());
    return out;
}

TEST(Random, SameSeedGivesTheSameSequence) {
    for (std::uint64_t seed : {0ull, 1ull, 42ull, 0xFFFFFFFFFFFFFFFFull}) {
        Random a(seed), b(seed);
        EXPECT_EQ(Draw(a, 1000), Draw(b, 1000)) << seed;
        // Mixed calls consume the stream identically too.
        for (int i = 0; i < 100; ++i) {
            // The calls run in the same order on both generators, so one that consumed a varying
            // amount of hidden state would throw off the calls after it.
            ASSERT_EQ(a.Value(), b.Value());
            ASSERT_EQ(a.Range(-5, 5), b.Range(-5, 5));
            ASSERT_EQ(a.OnUnitSphere(), b.OnUnitSphere());
        }
    }
}

TEST(Random, SeedRestartsTheSequence) {
    Random fresh(7), reused(99);
    // Moves the generator off its starting state, so the test fails if Seed leaves part of the old
    // state behind.
    reused.NextUInt();
    reused.Seed(7);
    EXPECT_EQ(Draw(reused, 100), Draw(fresh, 100));
}

TEST(Random, NearbySeedsGiveUnrelatedSequences) {
    std::set<std::vector<std::uint32_t>> seen;
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        Random r(seed);
        // The set merges identical sequences, so fewer than 50 entries would mean two seeds
        // produced the same four numbers.
        seen.insert(Draw(r, 4));
    }
    EXPECT_EQ(seen.size(), 50u);
    Random zero(0);
    const auto first = Draw(zero, 100);
    EXPECT_GT(std::set<std::uint32_t>(first.begin(), first.end()).size(), 95u)
        << "seed 0 must not leave the generator stuck";
}

TEST(Random, NextUIntSetsEveryBitHalfTheTime) {
    Random random(8);
    int ones[32] = {};
    for (int i = 0; i < kSamples; ++i) {
        const std::uint32_t v = random.NextUInt();
        for (int bit = 0; bit < 32; ++bit)
            ones[bit] += (v >> bit) & 1u;
    }
    for (int bit = 0; bit < 32; ++bit)
        EXPECT_TRUE(FrequencyNear(ones[bit], kSamples, 0.5)) << bit;
}

TEST(Random, ValueIsUniformInZeroToOne) {
    Random random(1);
    int bins[10] = {};
    for (int i = 0; i < kSamples; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // Value may return exactly 1, which would give index 10, so the top edge is folded into
        // the last bin.
        ++bins[std::min(9, static_cast<int>(v * 10))];
    }
    for (int b = 0; b < 10; ++b)
        EXPECT_TRUE(FrequencyNear(bins[b], kSamples, 0.1)) << "bin " << b;
}

TEST(Random, FloatRangeStaysWithinItsBoundsInEitherOrder) {
    Random random(2);
    struct Case {
        float a, b;
    };
    // Near 1e6 neighbouring floats are 0.0625 apart, so rounding could step past a bound. The pair
    // 2 and 2 has no width and must return 2.
    const Case cases[] = {{-3, 5}, {5, -3}, {0.1f, 0.3f}, {1e6f, 1e6f + 1}, {2, 2}};
    for (const auto& c : cases) {
        const float lo = std::fmin(c.a, c.b), hi = std::fmax(c.a, c.b);
        double sum = 0;
        for (int i = 0; i < 10000; ++i) {
            const float v = random.Range(c.a, c.b);
            ASSERT_GE(v, lo) << c.a << ".." << c.b;
            ASSERT_LE(v, hi) << c.a << ".." << c.b;
            sum += v;
        }
        // The tolerance is 2 percent of the width, so -3..5 must average 1 within 0.16. The small
        // constant keeps it above zero when both bounds are equal.
        EXPECT_NEAR(sum / 10000, (static_cast<double>(lo) + hi) / 2, (hi - lo) * 0.02 + 1e-6);
    }
}

TEST(Random, IntRangeCoversEveryValueEquallyAndNeverTheMax) {
    Random random(3);
    struct Case {
        int min, max_exclusive;
    };
    // The span 10..11 holds a single value with probability 1, for which FrequencyNear allows no
    // deviation at all.
    const Case cases[] = {{3, 7}, {-5, -2}, {0, 2}, {-3, 3}, {10, 11}};
    for (const auto& c : cases) {
        const int span = c.max_exclusive - c.min;
        std::vector<int> counts(span, 0);
        for (int i = 0; i < kSamples; ++i) {
            const int v = random.Range(c.min, c.max_exclusive);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max_exclusive);
            // Shifting by min makes negative ranges start at index 0; the two asserts above keep
            // the index inside the vector.
            ++counts[v - c.min];
        }
        for (int k = 0; k < span; ++k) {
            EXPECT_TRUE(FrequencyNear(counts[k], kSamples, 1.0 / span))
                << c.min + k << " in " << c.min << ".." << c.max_exclusive;
        }
    }
}

TEST(Random, IntRangeWithNoRoomReturnsMin) {
    Random random(4);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
    // The difference of these bounds does not fit in an int, so emptiness has to be recognised
    // without relying on an int subtraction.
    EXPECT_EQ(random.Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Random, IntRangeHandlesTheWholeIntRange) {
    Random random(5);
    int negative = 0;
    for (int i = 0; i < 10000; ++i) {
        // The span is 2^32 - 1, too wide for a signed int, and about half of its values are
        // negative.
        const int v = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative += v < 0;
    }
    EXPECT_TRUE(FrequencyNear(negative, 10000, 0.5));
}

TEST(Random, IntRangeIsUnbiasedForAwkwardSpans) {
    // A span of 3/4 of 2^32 leaves a quarter of the 32-bit inputs over. Reducing without
    // rejecting them gives some values two chances instead of one: "x % span" doubles the
    // lowest third of the range, "(x * span) >> 32" doubles every third value.
    Random random(6);
    const int min = INT_MIN;
    const std::int64_t span = std::int64_t{3} << 30;
    // The sum is formed in 64 bits and comes to -2^31 + 3 * 2^30 = 2^30, which fits in an int
    // again.
    const int max_exclusive = static_cast<int>(min + span);
    int lowest_third = 0, every_third = 0;
    for (int i = 0; i < kSamples; ++i) {
        // Widened before subtracting, since an offset can reach 3 * 2^30 - 1, beyond the largest
        // int.
        const std::int64_t offset = std::int64_t{random.Range(min, max_exclusive)} - min;
        lowest_third += offset < span / 3;
        every_third += offset % 3 == 0;
    }
    // The span divides evenly by 3, so 1/3 is exact. A doubled third would take 2 of every 4
    // inputs and show up as 0.5, far outside the allowance of about 0.0075.
    EXPECT_TRUE(FrequencyNear(lowest_third, kSamples, 1.0 / 3));
    EXPECT_TRUE(FrequencyNear(every_third, kSamples, 1.0 / 3));
}

TEST(Random, ChanceMatchesItsProbability) {
    Random random(7);
    // Repeated so that a draw at the very edge of the unit interval gets a chance to break the
    // certain outcomes.
    for (int i = 0; i < 10000; ++i) {
        ASSERT_FALSE(random.Chance(0));
        ASSERT_FALSE(random.Chance(-1));
        ASSERT_TRUE(random.Chance(1));
        ASSERT_TRUE(random.Chance(2));
    }
    for (float p : {0.01f, 0.25f, 0.5f, 0.9f}) {
        int hits = 0;
        for (int i = 0; i < kSamples; ++i)
            hits += random.Chance(p);
        EXPECT_TRUE(FrequencyNear(hits, kSamples, p)) << p;
    }
}

TEST(Random, InsideUnitCircleIsUniformOverTheDisc) {
    Random random(9);
    int inner_half = 0, right_half = 0;
    for (int i = 0; i < kSamples; ++i) {
        const Vec2 p = random.InsideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        // Half the radius covers 0.5 squared, a quarter of the area. Picking the radius itself
        // uniformly would put half the points here and crowd the centre.
        inner_half += glm::length(p) < 0.5f;
        right_half += p.x > 0;
    }
    EXPECT_TRUE(FrequencyNear(inner_half, kSamples, 0.25)) << "area grows with r squared";
    EXPECT_TRUE(FrequencyNear(right_half, kSamples, 0.5));
}

TEST(Random, InsideUnitSphereIsUniformOverTheBall) {
    Random random(10);
    int inner_half = 0, above = 0;
    for (int i = 0; i < kSamples; ++i) {
        const Vec3 p = random.InsideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        // The same test in three dimensions: 0.5 cubed is 0.125. A radius spread as for a disc
        // would give 0.25 instead.
        inner_half += glm::length(p) < 0.5f;
        above += p.y > 0;
    }
    EXPECT_TRUE(FrequencyNear(inner_half, kSamples, 0.125)) << "volume grows with r cubed";
    EXPECT_TRUE(FrequencyNear(above, kSamples, 0.5));
}

TEST(Random, OnUnitSphereIsUniformOverTheSurface) {
    Random random(11);
    int cap[3] = {};
    for (int i = 0; i < kSamples; ++i) {
        const Vec3 p = random.OnUnitSphere();
        ASSERT_NEAR(glm::length(p), 1.0f, 1e-5f);
        // A cap of height h covers h/2 of a unit sphere's area, whichever axis it is on.
        for (int axis = 0; axis < 3; ++axis)
            cap[axis] += p[axis] > 0.5f;
    }
    // The threshold 0.5 leaves a cap of height 0.5, hence a share of 0.25. Testing all three axes
    // catches a method that favours one of them.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_TRUE(FrequencyNear(cap[axis], kSamples, 0.25)) << axis;
}

TEST(Random, RotationIsUniformOverAllRotations) {
    Random random(12);
    int small_turns = 0, forward_cap = 0, up_cap = 0;
    for (int i = 0; i < kSamples; ++i) {
        const Quat q = random.Rotation();
        ASSERT_NEAR(glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1.0f, 1e-5f);
        // The sign of w is dropped because q and -q are the same rotation, which keeps the turn
        // within 0..pi. Rounding can push w just above 1, where acos would return NaN, so it is
        // capped first.
        const float turn = 2.0f * std::acos(std::fmin(1.0f, std::fabs(q.w)));
        small_turns += turn < engine::kPi / 2;
        forward_cap += engine::Forward(q).z > 0.5f;
        up_cap += engine::Up(q).x > 0.5f;
    }
    // For uniform rotations the turn angle a has density (1 - cos a) / pi, so turns under 90
    // degrees make up (pi/2 - 1) / pi of them.
    EXPECT_TRUE(FrequencyNear(small_turns, kSamples, (engine::kPi / 2 - 1) / engine::kPi));
    // The turn angle says nothing about the axis, so two rotated basis vectors are checked for
    // even spread as well. About 0.182 of the turns are small, while each cap holds 0.25.
    EXPECT_TRUE(FrequencyNear(forward_cap, kSamples, 0.25));
    EXPECT_TRUE(FrequencyNear(up_cap, kSamples, 0.25));
}

TEST(GlobalRandom, IsOneSharedSourceThatTheSeedResets) {
    // Comparing addresses shows that both calls return the same object and not a copy with its own
    // state.
    EXPECT_EQ(&engine::GlobalRandom(), &engine::GlobalRandom());
    engine::SeedGlobalRandom(1234);
    Random expected(1234);
    EXPECT_EQ(Draw(engine::GlobalRandom(), 50), Draw(expected, 50));
    // Seeding again after 50 draws must rewind the shared generator to the start. It keeps the
    // state left here, so other code that needs a known sequence must seed it first.
    engine::SeedGlobalRandom(1234);
    Random again(1234);
    EXPECT_EQ(engine::GlobalRandom().Value(), again.Value());
}

}  // namespace
