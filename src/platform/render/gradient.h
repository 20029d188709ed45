#pragma once

// A colour ramp over 0..1 (particle colour over life, trail colour along its length).

#include <initializer_list>
#include <vector>

#include "platform/math/types.h"

namespace engine {

struct GradientKey {
    float time = 0;  // 0..1
    Color color;
};

class Gradient {
public:
    // Constant white.
    Gradient() : keys_{{0, Color::White}} {}
    Gradient(Color from, Color to) : keys_{{0, from}, {1, to}} {}
    // Keys are sorted by time.
    Gradient(std::initializer_list<GradientKey> keys);

    // Linear between the surrounding keys; the end keys' colours outside them. No allocation.
    Color Evaluate(float t) const;
    const std::vector<GradientKey>& keys() const { return keys_; }

private:
    std::vector<GradientKey> keys_;
};

}  // namespace engine
