/*
 * Sets up a demo page in the given scene: a camera that clears to a flat colour, and a holder
 * object under which the page's layout is loaded.
 */
#include "game/screens/ui_demo_scene.h"

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_types.h"

bool IsUIDemoPage(std::string_view page) {
    return page.empty() || page == "lists";
}

engine::GameObject* BuildUIDemoScene(engine::Scene& scene) {
    return BuildUIDemoScene(scene, "");
}

engine::GameObject* BuildUIDemoScene(engine::Scene& scene, std::string_view page) {
    engine::GameObject& camera_object = engine::GameObject::Create("Camera", &scene);
    auto& camera = camera_object.AddComponent<engine::Camera>();
    camera.SetClearFlags(engine::CameraClearFlags::Color);
    camera.SetBackgroundColor(engine::Color::FromHex("#3A4A5C"));
    // The layout's canvas stays a root canvas under a plain holder that belongs to this scene.
    engine::GameObject& holder = engine::GameObject::Create("UI", &scene);
    // Any name other than "lists" loads the first page, so callers that want to reject unknown
    // names check IsUIDemoPage beforehand.
    return engine::LoadUiLayout(page == "lists" ? kUIDemoListsLayout : kUIDemoLayout,
                                &holder.transform());
}
