// Ken Perlin's improved noise (2002) reduced to 2D: the same permutation table and quintic fade.

#include "platform/math/noise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr std::array<std::uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};

// A typo in the table would bias the noise; make sure every byte appears once.
constexpr bool IsPermutation(const std::array<std::uint8_t, 256>& table) {
    std::array<bool, 256> seen{};
    for (std::uint8_t v : table) {
        if (seen[v])
            return false;
        seen[v] = true;
    }
    return true;
}
static_assert(IsPermutation(kPermutation));

int Hash(int x, int y) {
    return kPermutation[(kPermutation[x & 255] + y) & 255];
}

// 6t^5 - 15t^4 + 10t^3: zero first and second derivatives at the lattice.
float Fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// One of eight gradients, the diagonals and the axes, dotted with the offset.
float Gradient(int hash, float dx, float dy) {
    switch (hash & 7) {
        case 0:
            return dx + dy;
        case 1:
            return -dx + dy;
        case 2:
            return dx - dy;
        case 3:
            return -dx - dy;
        case 4:
            return dx;
        case 5:
            return -dx;
        case 6:
            return dy;
        default:
            return -dy;
    }
}

}  // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // fmod is exact, so huge coordinates wrap correctly instead of overflowing an int; & 255
    // then maps a negative cell onto the same period.
    const int ix = static_cast<int>(std::fmod(fx, 256.0f)) & 255;
    const int iy = static_cast<int>(std::fmod(fy, 256.0f)) & 255;
    const float dx = x - fx;
    const float dy = y - fy;

    const float u = Fade(dx);
    const float v = Fade(dy);
    const float n00 = Gradient(Hash(ix, iy), dx, dy);
    const float n10 = Gradient(Hash(ix + 1, iy), dx - 1, dy);
    const float n01 = Gradient(Hash(ix, iy + 1), dx, dy - 1);
    const float n11 = Gradient(Hash(ix + 1, iy + 1), dx - 1, dy - 1);
    const float n = Mix(Mix(n00, n10, u), Mix(n01, n11, u), v);
    // n stays within -1..1 for these gradients; the clamp guards rounding.
    const float result = 0.5f + 0.5f * n;
    return result < 0.0f ? 0.0f : (result > 1.0f ? 1.0f : result);
}

}  // namespace engine
