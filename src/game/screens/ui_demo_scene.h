#pragma once

// The scene of the UI demo screen (drift --ui-demo): a camera clearing to the backdrop and the
// layout "ui/UIDemo" bound to its controller.

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

// The name of the demo's layout file under assets.
inline constexpr const char* kUIDemoLayout = "ui/UIDemo";

// Builds the demo into `scene`; returns the layout's root (null, logged, without the file).
engine::GameObject* BuildUIDemoScene(engine::Scene& scene);
