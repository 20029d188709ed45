#pragma once

// The walk both the UI batch and the hit test make: root canvases in drawing order, then each
// canvas's objects depth first in sibling order, with every object's rectangle, screen mapping,
// clip rectangle and canvas-group state worked out top-down once.

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"

namespace engine {

struct UiNodeState {
    Rect rect{};      // local units, relative to the pivot
    UiSpace space{};  // local to screen
    Rect clip{};      // screen pixels; valid when clipped
    bool clipped = false;
    CanvasGroupState group{};
    // The graphic takes pointer hits but does not draw (a mask with showMaskGraphic off).
    bool hidden = false;
    // Screen pixels per canvas unit. Text rasterises at this scale and ignores the objects'
    // own scale, so a scale tween stretches glyphs instead of filling the atlas with sizes.
    float canvasScale = 1;
};

namespace ui_walk {

// The enabled root canvases in drawing order (lowest sortingOrder first, ties in the order
// their objects were made), from the canvases' own registry rather than a search of the
// scene. out is reused.
void CollectRootCanvases(Engine& engine, std::vector<Canvas*>& out);

// The state of a root canvas's own object.
UiNodeState CanvasState(const Canvas& canvas);

// Intersection of two screen rectangles (empty when they do not overlap).
Rect Intersect(const Rect& a, const Rect& b);
Rect ScreenRectOf(const UiNodeState& state);

// The graphic an object draws with: its first enabled Graphic, or null.
Graphic* DrawnGraphic(const GameObject& object);

// What the walk needs of one object, found in one pass over its components (the UI types are
// told apart by their exact registered type, which is much cheaper than casting).
struct ObjectParts {
    const RectTransform* rect = nullptr;
    const CanvasGroup* group = nullptr;  // enabled only
    Graphic* graphic = nullptr;          // the first enabled one
    bool mask_hides_graphic = false;
    bool clips = false;
};
ObjectParts PartsOf(const GameObject& object);

// Visits object (with its parent's state) and its active descendants: visit(Graphic&,
// const UiNodeState&) for every drawn graphic, in drawing order.
template <class F>
void WalkObject(GameObject& object, const UiNodeState& parent, F& visit) {
    if (!object.activeInHierarchy())
        return;
    const ObjectParts parts = PartsOf(object);
    UiNodeState state = parent;
    if (parts.rect) {
        state.rect = parts.rect->RectIn(parent.rect);
        state.space = parts.rect->SpaceIn(parent.rect, parent.space);
    }
    if (parts.group)
        state.group = Combine(parent.group, *parts.group);
    if (parts.graphic) {
        // A mask that hides its graphic still lets it take pointer hits (a scroll view's
        // viewport catches drags in its empty parts), so the visit says whether it draws.
        if (parts.mask_hides_graphic) {
            UiNodeState hidden = state;
            hidden.hidden = true;
            visit(*parts.graphic, hidden);
        } else {
            visit(*parts.graphic, state);
        }
    }
    if (parts.clips) {
        const Rect own = ScreenRectOf(state);
        state.clip = state.clipped ? Intersect(state.clip, own) : own;
        state.clipped = true;
    }
    for (Transform* child : object.transform().Children())
        WalkObject(child->gameObject(), state, visit);
}

// Visits a root canvas's whole hierarchy.
template <class F>
void WalkCanvas(Canvas& canvas, F& visit) {
    GameObject& root = canvas.gameObject();
    if (!root.activeInHierarchy())
        return;
    const UiNodeState state = CanvasState(canvas);
    UiNodeState parent = state;
    // The canvas object itself: its rect is the canvas area; walk from its own state.
    if (const CanvasGroup* group = root.GetComponent<CanvasGroup>()) {
        if (group->enabled())
            parent.group = Combine(CanvasGroupState{}, *group);
    }
    if (Graphic* graphic = DrawnGraphic(root))
        visit(*graphic, parent);
    if (ClipsChildren(root)) {
        parent.clip = ScreenRectOf(parent);
        parent.clipped = true;
    }
    for (Transform* child : root.transform().Children())
        WalkObject(child->gameObject(), parent, visit);
}

}  // namespace ui_walk
}  // namespace engine
