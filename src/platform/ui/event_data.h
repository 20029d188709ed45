#pragma once

// What the event system tells handlers. Positions are screen pixels, origin bottom-left (as
// Input::MousePosition()).

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"

namespace engine {

class EventSystem;

struct BaseEventData {
    EventSystem* eventSystem = nullptr;
    // A handler sets it (Use()) to say the event was dealt with; the system stops nothing on
    // it, but widgets read it (a drag used by a scroll view is not also a click of a child).
    bool used = false;
    void Use() { used = true; }
    void Reset() { used = false; }
    GameObject* selectedObject() const;
};

struct PointerEventData : BaseEventData {
    Vec2 position{0.0f, 0.0f};
    // Movement since the last frame.
    Vec2 delta{0.0f, 0.0f};
    // Scroll events: how far the wheel asks the content to move, in pixels (+y up).
    Vec2 scrollDelta{0.0f, 0.0f};
    Vec2 pressPosition{0.0f, 0.0f};
    int button = 0;
    // The object under the pointer (the top-most hit), and the one that got pointer down
    // (the handler found by bubbling), the raw hit of the press, the one receiving drags.
    Handle<GameObject> pointerEnter;
    Handle<GameObject> pointerPress;
    Handle<GameObject> rawPointerPress;
    Handle<GameObject> pointerDrag;
    // The graphic hit now (may be empty).
    Handle<GameObject> pointerCurrentRaycast;
    // The graphic hit at the press.
    Handle<GameObject> pointerPressRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    int clickCount = 0;
    double clickTime = 0;  // unscaled seconds of the last click
    // Whether the drag handler should wait for the threshold (a handler may clear it in
    // OnInitializePotentialDrag to get drags at once).
    bool useDragThreshold = true;

    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

}  // namespace engine
