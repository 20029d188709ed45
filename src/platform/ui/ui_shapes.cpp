/*
 * Paints a shape by asking, for each pixel centre, how far it lies from the shape's edge and
 * turning that distance into alpha. The distance functions share one convention, negative inside
 * and positive outside, in pixels, so Coverage serves them all.
 */
#include "platform/ui/ui_shapes.h"

#include <algorithm>
#include <cmath>

#include "platform/math/types.h"

namespace engine {

namespace {

// Coverage of a pixel centre at distance d outside a shape's edge (negative inside), with a
// one-pixel soft edge so curves do not look jagged.
float Coverage(float d) {
    // On the edge (d = 0) alpha is one half; it is full from half a pixel inside and zero from
    // half a pixel outside.
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Measures to a box shrunk by the radius, then subtracts the radius. For size 64 and radius 16,
// the point (64, 32) gives qx = 16, qy = -16 and so 16 - 16 = 0, on the edge.
float RoundedRectDistance(float x, float y, int size, int radius) {
    const float half = size * 0.5f;
    const float r = static_cast<float>(radius);
    const float qx = std::abs(x - half) - (half - r);
    const float qy = std::abs(y - half) - (half - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float CircleDistance(float x, float y, int size) {
    const float half = size * 0.5f;
    return std::hypot(x - half, y - half) - half;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // Clamping keeps the nearest point between the ends. a and b must differ, or this divides by
    // zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

float CheckmarkDistance(float x, float y, int size, int thickness) {
    const float s = static_cast<float>(size);
    const Vec2 p(x, y);
    const Vec2 a(0.18f * s, 0.52f * s), b(0.42f * s, 0.26f * s), c(0.84f * s, 0.74f * s);
    // The nearer stroke wins, which joins the two; half the thickness on each side gives round
    // ends.
    return std::min(SegmentDistance(p, a, b), SegmentDistance(p, b, c)) - thickness * 0.5f;
}

}  // namespace

std::vector<std::uint8_t> ShapePixels(BuiltinShape shape, int size, int param) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            float d = 0;
            switch (shape) {
                case BuiltinShape::RoundedRect:
                    d = RoundedRectDistance(px, py, size, param);
                    break;
                case BuiltinShape::Circle:
                    d = CircleDistance(px, py, size);
                    break;
                case BuiltinShape::Checkmark:
                    d = CheckmarkDistance(px, py, size, param);
                    break;
            }
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            // Transparent pixels are white too, so filtered sampling does not darken the edges.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(Coverage(d) * 255.0f));
        }
    }
    return rgba;
}

}  // namespace engine
