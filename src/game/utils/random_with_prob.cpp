/*
 * Draws an index in proportion to its weight by walking the list with a remainder kept in doubles.
 * The template callers run the array check first: it stops an empty draw but lets a length
 * mismatch through, because they then pass on the shorter length.
 */
#include "game/utils/random_with_prob.h"

#include <cmath>

#include "platform/core/log.h"

namespace com::kestrune::utils {

namespace {
float Weight(float w) {
    return std::isfinite(w) && w > 0 ? w : 0.0f;
}
}  // namespace

bool CheckRandomWithProbArrays(std::size_t entries, std::size_t weights) {
    if (entries == 0 || weights == 0) {
        engine::Log::Error("weighted draw over {0} entries and {1} weights: nothing to draw",
                           entries, weights);
        return false;
    }
    if (entries != weights) {
        engine::Log::Error("weighted draw over {0} entries and {1} weights: using the first {2}",
                           entries, weights, entries < weights ? entries : weights);
    }
    return true;
}

int GetRandomIndexWithProb(std::span<const float> probs, std::size_t count,
                           engine::Random& random) {
    if (count > probs.size())
        count = probs.size();
    if (count == 0)
        return -1;
    double total = 0;
    for (std::size_t i = 0; i < count; ++i)
        total += Weight(probs[i]);
    // Weights 1 and 3 with a random value of 0.5 give r = 2: it is not below 1, so r drops to 1,
    // which is below 3, and index 1 wins.
    double r = static_cast<double>(random.Value()) * total;
    for (std::size_t i = 0; i < count; ++i) {
        const double w = Weight(probs[i]);
        if (r < w)
            return static_cast<int>(i);
        r -= w;
    }
    return static_cast<int>(count - 1);
}

}  // namespace com::kestrune::utils
