#pragma once

// Colour-grading lookup tables: a 2D strip of 16 slices, each 16 x 16, laid side by side into a
// 256 x 16 texture. In slice s (x from 16s to 16s + 15), red grows with x inside the slice,
// green grows with y (row 0 = green 0, bottom row in GL terms) and blue is s / 15. The
// ColorGrade shader looks colours up in it with bilinear filtering, blending two slices for blue.

#include <functional>
#include <memory>

#include "platform/math/types.h"

namespace engine {

class Texture2D;

inline constexpr int kLutSize = 16;                    // entries per channel
inline constexpr int kLutWidth = kLutSize * kLutSize;  // 256
inline constexpr int kLutHeight = kLutSize;            // 16

// The texel (x, y) of the strip that stores input colour (r, g, b) at its grid points.
struct LutTexel {
    int x;
    int y;
};
LutTexel LutTexelFor(int r_index, int g_index, int b_index);

// A strip that maps every colour to itself; bilinear, clamped, no mipmaps.
std::shared_ptr<Texture2D> BuildIdentityLut();
// A strip made by applying grade to each grid colour (components 0..1, alpha 1).
std::shared_ptr<Texture2D> BuildLut(const std::function<Color(Color)>& grade);

}  // namespace engine
