// The weighted draw: shares by weight, the fall-through to the last entry, and arrays that do
// not fit each other.
#include "game/utils/random_with_prob.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/log_capture.h"

namespace {

using com::kestrune::utils::GetRandomWithProb;

// Checks a random pick in which an entry's chance is its weight divided by the sum of the usable
// weights. The generator is passed in by the caller, so a fixed seed makes a run repeatable.
// Unusual input is covered as well: weights that are zero, negative or not finite, arrays of
// unequal length, and empty arrays, which give the caller's default value. Errors are observed
// through a log capture.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(GetRandomWithProb, DrawsEachEntryByItsShareOfTheWeights) {
    struct Case {
        const char* name;
        std::vector<float> weights;
        std::vector<double> shares;
    };
    // Weights 1 and 3 add up to 4, giving 1/4 and 3/4. In the last case just the two ones count,
    // so they get a half each; adding in the -5 or the infinity would spoil the sum.
    const Case cases[] = {
        {"one to three", {1, 3}, {0.25, 0.75}},
        {"zero weights are never drawn", {0, 2, 0, 2}, {0, 0.5, 0, 0.5}},
        {"negative and broken weights count as nothing",
         {-5, 1, kNaN, 1, kInf},
         {0, 0.5, 0, 0.5, 0}},
    };
    // Each entry equals its own index, so a drawn value can be used directly to find its counter.
    const std::vector<int> entries = {0, 1, 2, 3, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Random random(11);
        std::vector<int> counts(c.weights.size());
        constexpr int kDraws = 20000;
        for (int i = 0; i < kDraws; ++i) {
            // The entries are cut to the number of weights, so lengths always match here. The
            // default of -1 is no entry, and the assertion below would catch it before it is used
            // as an index.
            const int drawn = GetRandomWithProb<int>(
                std::span<const int>(entries.data(), c.weights.size()), c.weights, random, -1);
            ASSERT_GE(drawn, 0);
            ASSERT_LT(drawn, static_cast<int>(c.weights.size()));
            ++counts[static_cast<std::size_t>(drawn)];
        }
        // With 20000 draws, the standard deviation of a share of one half is about 0.0035, so a
        // tolerance of 0.015 is more than four of them.
        for (std::size_t i = 0; i < c.weights.size(); ++i)
            EXPECT_NEAR(counts[i] / static_cast<double>(kDraws), c.shares[i], 0.015) << i;
    }
}

TEST(GetRandomWithProb, AllZeroWeightsGiveTheLastEntry) {
    engine::Random random(3);
    const std::array<std::string, 3> names = {"a", "b", "c"};
    // With a sum of 0 there is no share to hit, so the walk runs through to the end and yields the
    // last entry.
    const std::array<float, 3> weights = {0, 0, 0};
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(GetRandomWithProb<std::string>(names, weights, random), "c");
}

TEST(GetRandomWithProb, ArraysOfDifferentLengthsWalkTheCommonLength) {
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::vector<float> weights;
        std::vector<std::string> possible;
    };
    // The walk stops at the shorter array. In the second case the weights 0 and 1 count and the
    // two fives do not, so "b" is certain. In the third, "a" is the one entry that has a weight.
    const Case cases[] = {
        // The fall-through would read the entry at the weights' last index, past the entries.
        {"fewer entries, no weight", {"a", "b"}, {0, 0, 0, 0}, {"b"}},
        {"fewer entries", {"a", "b"}, {0, 1, 5, 5}, {"b"}},
        {"fewer weights", {"a", "b", "c"}, {1}, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Random random(5);
        testing_support::LogCapture log;
        for (int i = 0; i < 200; ++i) {
            // The default "none" is in none of the possible lists, so a draw that falls back to it
            // fails the check.
            const std::string drawn =
                GetRandomWithProb<std::string>(c.entries, c.weights, random, "none");
            EXPECT_NE(std::find(c.possible.begin(), c.possible.end(), drawn), c.possible.end())
                << drawn;
        }
        // Asks for at least one error and leaves open how often a mismatch is reported over the
        // 200 draws.
        EXPECT_GT(log.CountAt(engine::LogLevel::Error), 0);
    }
}

TEST(GetRandomWithProb, EmptyArraysGiveTheDefaultWithAnError) {
    engine::Random random(5);
    const std::vector<int> none;
    const std::vector<int> some = {4, 5};
    const std::vector<float> weights = {1, 1};
    const std::vector<float> no_weights;
    testing_support::LogCapture log;
    // The two calls leave a different side empty, and each logs one error. -7 is not among the
    // entries, so it can have come from the default alone.
    EXPECT_EQ(GetRandomWithProb<int>(none, weights, random, -7), -7);
    EXPECT_EQ(GetRandomWithProb<int>(some, no_weights, random, -7), -7);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 2);
}

TEST(GetRandomWithProb, TheSameSeedDrawsTheSame) {
    const std::vector<int> entries = {0, 1, 2};
    const std::vector<float> weights = {1, 1, 1};
    // Two separate generators with equal seeds advance in step, one draw each per pass, so any
    // other source of randomness would make them differ.
    engine::Random a(9);
    engine::Random b(9);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(GetRandomWithProb<int>(entries, weights, a),
                  GetRandomWithProb<int>(entries, weights, b));
}

}  // namespace
