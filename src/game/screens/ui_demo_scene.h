#pragma once

// The scene of the UI demo screen (drift --ui-demo): a camera clearing to the backdrop and the
// layout "ui/UIDemo" bound to its controller.

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

#include <string_view>

// The names of the demo's layout files under assets: the first page and the lists page.
inline constexpr const char* kUIDemoLayout = "ui/UIDemo";
inline constexpr const char* kUIDemoListsLayout = "ui/UIDemoLists";

// Builds the demo into `scene`; returns the layout's root (null, logged, without the file).
engine::GameObject* BuildUIDemoScene(engine::Scene& scene);
// The page named `page` ("" the first, "lists" the lists page).
engine::GameObject* BuildUIDemoScene(engine::Scene& scene, std::string_view page);
bool IsUIDemoPage(std::string_view page);
