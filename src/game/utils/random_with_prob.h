#pragma once

#include <cstddef>
#include <span>

#include "platform/math/random.h"

namespace com::kestrune::utils {

// The index a weighted draw lands on, over the first `count` weights: r = a uniform number in
// 0..1 times the sum of the weights; the first entry whose weight is greater than what is left
// of r wins, each passed weight taken off r; when the walk ends (all weights 0, or r exactly on
// the total) the last entry wins. Negative and non-finite weights count as 0. -1 when count is
// 0. Takes one number from `random` whenever count is above 0.
int GetRandomIndexWithProb(std::span<const float> probs, std::size_t count, engine::Random& random);

// A weighted choice among `arr`, weights `probs` (relative, need not sum to anything). Arrays
// of different lengths walk the shorter length (logged as an error); an empty one answers
// `fallback` (also an error).
template <class T>
T GetRandomWithProb(std::span<const T> arr, std::span<const float> probs, engine::Random& random,
                    T fallback = T{});

// The same on the game's seeded random source.
template <class T>
T GetRandomWithProb(std::span<const T> arr, std::span<const float> probs, T fallback = T{}) {
    return GetRandomWithProb(arr, probs, engine::GlobalRandom(), fallback);
}

// Logs a draw whose arrays do not fit each other; false when there is nothing to draw from.
bool CheckRandomWithProbArrays(std::size_t entries, std::size_t weights);

template <class T>
T GetRandomWithProb(std::span<const T> arr, std::span<const float> probs, engine::Random& random,
                    T fallback) {
    if (!CheckRandomWithProbArrays(arr.size(), probs.size()))
        return fallback;
    const std::size_t count = arr.size() < probs.size() ? arr.size() : probs.size();
    const int index = GetRandomIndexWithProb(probs, count, random);
    return index < 0 ? fallback : arr[static_cast<std::size_t>(index)];
}

}  // namespace com::kestrune::utils
