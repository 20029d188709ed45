#pragma once

// The engine's vector, quaternion and matrix types (GLM underneath) and its colour type.
// Note: GLM leaves default-constructed vectors and quaternions uninitialised. Write Vec3(0) or
// Vec3{} for a zero vector and QuatIdentity() (rotation.h) for no rotation; Quat{} is all zeros.

#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using DVec3 = glm::dvec3;

// A linear RGBA colour; components are usually in 0..1 but may exceed it (HDR).
struct Color {
    float r = 0, g = 0, b = 0, a = 0;

    // "#RRGGBB" or "#RRGGBBAA". Logs a warning and returns Magenta on bad input, so a typo in
    // data is visible on screen; use ParseHexColor to check instead.
    static Color FromHex(std::string_view text);

    static const Color White, Black, Clear, Red, Green, Blue, Yellow, Cyan, Magenta, Gray;

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    constexpr bool operator==(const Color&) const = default;
};

constexpr Color operator*(float s, const Color& c) {
    return c * s;
}

inline constexpr Color Color::White{1, 1, 1, 1};
inline constexpr Color Color::Black{0, 0, 0, 1};
inline constexpr Color Color::Clear{0, 0, 0, 0};
inline constexpr Color Color::Red{1, 0, 0, 1};
inline constexpr Color Color::Green{0, 1, 0, 1};
inline constexpr Color Color::Blue{0, 0, 1, 1};
inline constexpr Color Color::Yellow{1, 1, 0, 1};
inline constexpr Color Color::Cyan{0, 1, 1, 1};
inline constexpr Color Color::Magenta{1, 0, 1, 1};
inline constexpr Color Color::Gray{0.5f, 0.5f, 0.5f, 1};

// Parses "#RRGGBB" (alpha 1) or "#RRGGBBAA", hex digits in either case. Each byte maps to
// byte/255 with no gamma conversion. On failure returns false and leaves out untouched.
bool ParseHexColor(std::string_view text, Color& out);

// t is clamped to 0..1.
constexpr Color Lerp(const Color& a, const Color& b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
}

}  // namespace engine
