#pragma once

// Smooth 2D gradient noise for terrain wobble, camera shake and road decoration.

namespace engine {

// Improved Perlin noise in 0..1, continuous with a continuous gradient. It repeats every 256
// units and is exactly 0.5 at integer points, so sample between them (e.g. x * 0.37f).
float PerlinNoise(float x, float y);

}  // namespace engine
