#pragma once

// A small scene that shows the renderer at work in the Rock theme: ground, road with lanes and
// kerbs, crates and power-up boxes, rocks, trees, a ramp, a spinning-crown-like torus, a looping
// spark burst, sky gradient and height fog toward the horizon, seen from a chase camera.

namespace engine {

class Scene;

// Names of objects the demo places, for code (and tests) that look them up.
inline constexpr const char* kDemoCameraName = "Main Camera";
inline constexpr const char* kDemoCrateName = "Crate";  // the box straight ahead in the middle lane

// Adds the objects to scene and sets the global look (ambient light, height fog).
void BuildDemoScene(Scene& scene);

}  // namespace engine
