/*
 * Supplies the steps of a UI traversal: which canvases to visit and in what order, the state at
 * the top of each, and what each object adds to it. CollectRootCanvases sorts the canvases,
 * CanvasState gives a root its rectangle and screen mapping, and PartsOf picks out the components
 * that change the state on the way down. The rectangle helpers turn that state into screen pixels
 * for clipping.
 */
#include "platform/ui/ui_walk.h"

#include <algorithm>

namespace engine::ui_walk {

namespace {

// Lower sorting orders first; ties in the order the objects were made, as they sit in the
// scene, whatever order the canvases were enabled in.
bool DrawsAfter(const Canvas& a, const Canvas& b) {
    if (a.sortingOrder() != b.sortingOrder())
        return a.sortingOrder() > b.sortingOrder();
    return a.gameObject().GetInstanceID() > b.gameObject().GetInstanceID();
}

}  // namespace

void CollectRootCanvases(Engine&, std::vector<Canvas*>& out) {
    // Clearing keeps the vector's capacity, so a caller that passes the same vector again need not
    // allocate.
    out.clear();
    for (Canvas* c : Canvas::AllEnabled()) {
        // One destroyed at the end of this frame already counts as gone.
        if (c->IsDestroyRequested() || c->gameObject().IsDestroyRequested() || !c->IsRootCanvas())
            continue;
        out.push_back(c);
    }
    // Insertion sort: stable, in place (no temporary buffer), and there are few canvases.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        // Only canvases that draw strictly after c move right. Sorting orders 5, 1, 3 become 1, 5,
        // 3 and then 1, 3, 5.
        while (j > 0 && DrawsAfter(*out[j - 1], *c)) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = c;
    }
}

UiNodeState CanvasState(const Canvas& canvas) {
    UiNodeState state;
    if (const RectTransform* rt = canvas.GetComponent<RectTransform>()) {
        state.rect = rt->rect();
        state.space = rt->ScreenSpace();
    } else {
        // Without a RectTransform the area starts at the screen origin: 960 x 540 units at scale
        // factor 2 cover 1920 x 1080 pixels.
        const Vec2 size = canvas.CanvasSize();
        const float f = canvas.scaleFactor();
        state.rect = Rect{0, 0, size.x, size.y};
        state.space = UiSpace{Vec2(0.0f), Vec2(f, f)};
    }
    state.canvasScale = canvas.scaleFactor();
    return state;
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    // Spans 0..10 and 20..30 give x0 = 20 and x1 = 10; the clamp turns the width of -10 into 0.
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect ScreenRectOf(const UiNodeState& state) {
    const Vec2 a = state.space.ToScreen(Vec2(state.rect.x, state.rect.y));
    const Vec2 b = state.space.ToScreen(
        Vec2(state.rect.x + state.rect.width, state.rect.y + state.rect.height));
    // A negative scale swaps the corners, so they are sorted again to keep width and height from
    // going negative.
    const Vec2 lo = glm::min(a, b);
    const Vec2 hi = glm::max(a, b);
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Graphic* DrawnGraphic(const GameObject& object) {
    for (const auto& c : object.Components()) {
        if (!c->enabled() || !c->IsAlive())
            continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()))
            return g;
    }
    return nullptr;
}

ObjectParts PartsOf(const GameObject& object) {
    // Looked up once, as this runs for every object walked. Types are compared by address, so a
    // class derived from one of these does not match.
    static const TypeInfo& rect_type = TypeOf<RectTransform>();
    static const TypeInfo& group_type = TypeOf<CanvasGroup>();
    static const TypeInfo& mask_type = TypeOf<Mask>();
    static const TypeInfo& rect_mask_type = TypeOf<RectMask2D>();
    ObjectParts parts;
    for (const auto& c : object.Components()) {
        if (!c->IsAlive())
            continue;
        const TypeInfo* type = &c->Type();
        // Tested before the enabled check: a disabled RectTransform still places its object.
        if (type == &rect_type) {
            if (!parts.rect)
                parts.rect = static_cast<const RectTransform*>(c.get());
            continue;
        }
        if (!c->enabled())
            continue;
        if (type == &group_type) {
            if (!parts.group)
                parts.group = static_cast<const CanvasGroup*>(c.get());
        } else if (type == &mask_type) {
            parts.clips = true;
            parts.mask_hides_graphic = !static_cast<const Mask*>(c.get())->showMaskGraphic();
        } else if (type == &rect_mask_type) {
            parts.clips = true;
        } else if (!parts.graphic) {
            // The cast is tried only until a graphic is found; a component that is no Graphic
            // leaves the slot null for the next one.
            parts.graphic = dynamic_cast<Graphic*>(c.get());
        }
    }
    return parts;
}

}  // namespace engine::ui_walk
