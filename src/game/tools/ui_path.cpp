/*
 * Resolves a slash-separated path by walking down child names from a canvas, then tests whether a
 * tap at the object's centre would land on it. CheckTappable builds on FindUiPath and stops at the
 * first test that fails, leaving the reason in whyNot. The object stays filled in after a later
 * failure, so callers must judge by whyNot and not by the pointer.
 */
#include "game/tools/ui_path.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets/selectable.h"

namespace {

// Cuts the first name off and moves `rest` past the slash: "A/B/C" gives "A" and leaves "B/C", and
// the last name leaves it empty. The views point into the caller's text, which must outlive them.
std::string_view NextPart(std::string_view& rest) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    return part;
}

// An object counts as under itself, and a null object is under nothing.
bool IsUnder(const engine::GameObject* object, const engine::GameObject* ancestor) {
    for (const engine::Transform* t = object ? &object->transform() : nullptr; t; t = t->Parent()) {
        if (&t->gameObject() == ancestor)
            return true;
    }
    return false;
}

}  // namespace

namespace {

// At each level the first child with the right name is taken, with no return to a later sibling of
// the same name. If the path breaks off under one canvas, the next canvas of that name is still
// tried. An empty `rest` means the canvas object itself.
engine::GameObject* FindUnder(const std::vector<engine::Canvas*>& canvases, std::string_view first,
                              std::string_view rest) {
    for (engine::Canvas* canvas : canvases) {
        engine::GameObject* object = &canvas->gameObject();
        if (object->name() != first)
            continue;
        std::string_view parts = rest;
        while (object && !parts.empty()) {
            const std::string_view name = NextPart(parts);
            engine::GameObject* next = nullptr;
            for (engine::Transform* child : object->transform().Children()) {
                if (child->gameObject().name() == name) {
                    next = &child->gameObject();
                    break;
                }
            }
            object = next;
        }
        if (object)
            return object;
    }
    return nullptr;
}

}  // namespace

engine::GameObject* FindUiPath(std::string_view path) {
    engine::Engine* world = engine::Engine::CurrentOrNull();
    if (!world || path.empty())
        return nullptr;
    std::string_view rest = path;
    const std::string_view first = NextPart(rest);
    // The enabled canvases first, from their registry (no search, no heap: the autopilot asks
    // every frame); a switched-off screen's canvas only through a search of every object.
    if (engine::GameObject* found = FindUnder(engine::Canvas::AllEnabled(), first, rest))
        return found;
    std::vector<engine::Canvas*> canvases;
    world->FindObjectsOfType(canvases, true);
    return FindUnder(canvases, first, rest);
}

TapTarget CheckTappable(std::string_view path) {
    TapTarget target;
    target.object = FindUiPath(path);
    if (!target.object) {
        target.whyNot = "no such object";
        return target;
    }
    if (!target.object->activeInHierarchy()) {
        target.whyNot = "hidden";
        return target;
    }
    // Only a selectable on the object itself is asked; one on a parent or child does not matter
    // here.
    if (const auto* selectable = target.object->GetComponent<engine::Selectable>()) {
        if (!selectable->IsInteractable()) {
            target.whyNot = "disabled";
            return target;
        }
    }
    const auto* rect = target.object->GetComponent<engine::RectTransform>();
    if (!rect) {
        target.whyNot = "not a UI object";
        return target;
    }
    // The centre is used directly as a pixel position. The right and top edges are exclusive: on a
    // screen 1080 wide, x may be 0 but not 1080.
    target.screen = rect->WorldRect().Center();
    const float w = static_cast<float>(engine::Input::ScreenWidth());
    const float h = static_cast<float>(engine::Input::ScreenHeight());
    if (target.screen.x < 0 || target.screen.y < 0 || target.screen.x >= w ||
        target.screen.y >= h) {
        target.whyNot = "off the screen";
        return target;
    }
    engine::EventSystem* events = engine::EventSystem::Current();
    engine::RaycastResult hit;
    if (!events || !events->Raycast(target.screen, hit) || !hit.object) {
        target.whyNot = "takes no taps";
        return target;
    }
    // A hit on a child, such as the label inside a button, still counts as reaching the target. A
    // hit on its parent or a sibling does not, and is reported as a cover.
    if (!IsUnder(hit.object, target.object)) {
        target.whyNot = "covered by " + hit.object->name();
        return target;
    }
    return target;
}
