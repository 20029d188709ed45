/*
 * Blends between neighbouring keys found by a linear search; every constructor leaves at least one
 * key, in time order, which Evaluate relies on.
 */
#include "platform/render/gradient.h"

#include <algorithm>

namespace engine {

Gradient::Gradient(std::initializer_list<GradientKey> keys) : keys_(keys) {
    if (keys_.empty())
        keys_.push_back({0, Color::White});
    // Stable, so two keys at the same time keep their listed order and form a hard step.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float t) const {
    if (t <= keys_.front().time)
        return keys_.front().color;
    if (t >= keys_.back().time)
        return keys_.back().color;
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const GradientKey& b = keys_[i];
        if (t <= b.time) {
            const GradientKey& a = keys_[i - 1];
            const float span = b.time - a.time;
            // Keys at 0.2 and 0.6 with t = 0.3 give 0.1 / 0.4, a quarter of the way.
            return Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.0f);
        }
    }
    return keys_.back().color;
}

}  // namespace engine
