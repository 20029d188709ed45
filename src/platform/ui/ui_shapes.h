#pragma once

// The procedural shapes behind the built-in sprites (there is no art pipeline): white on
// transparency with a one-pixel soft edge. They are painted into the shared UI atlas, so
// panels, buttons, check marks, plain colours and text all draw from one texture.

#include <cstdint>
#include <vector>

namespace engine {

enum class BuiltinShape : std::uint8_t { RoundedRect, Circle, Checkmark };

inline constexpr int kBuiltinShapeSize = 64;
// Corner radius of the built-in rounded rectangle, and its slice border (a little more, so
// corners never stretch).
inline constexpr int kRoundedRadius = 16;
inline constexpr int kRoundedBorder = 20;

// RGBA bytes of a size x size shape, rows bottom-up. param: the corner radius of a rounded
// rectangle, the stroke of a check mark (unused for a circle).
std::vector<std::uint8_t> ShapePixels(BuiltinShape shape, int size, int param);

}  // namespace engine
