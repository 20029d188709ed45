/*
 * Does the geometry and the animation behind snapping a scroll view to one of its children.
 * PositionInViewport and Extent give a child's offset and the content's travel in the same
 * viewport units, so CentreGoal can divide one by the other to get a normalised position. Nearest
 * picks the child to aim for. AnimateAxis then moves one axis, tagging its tween with SnapId so
 * that StopSnaps can find it later. Nothing is stored here between calls.
 */
#include "game/ui_widgets/scroll_math.h"

#include <algorithm>
#include <cmath>

namespace com::kestrune::ui::scroll_math {

// Can still return null when no viewport is set and the scroll view's object has no rectangle, so
// callers check the result.
engine::RectTransform* Viewport(const engine::ScrollRect& scroll) {
    if (engine::RectTransform* view = scroll.viewport())
        return view;
    return scroll.gameObject().GetComponent<engine::RectTransform>();
}

// Offsets are measured from the viewport's pivot, which is its centre only when the pivot is in
// the middle. Without a viewport the answer is zero; Extent is zero then as well, so no goal is
// derived from it.
engine::Vec2 PositionInViewport(const engine::ScrollRect& scroll,
                                const engine::RectTransform& child) {
    const engine::RectTransform* view = Viewport(scroll);
    if (!view)
        return engine::Vec2(0.0f);
    return view->ScreenToLocal(child.ScreenSpace().origin);
}

engine::Vec2 Extent(const engine::ScrollRect& scroll) {
    const engine::RectTransform* view = Viewport(scroll);
    const engine::RectTransform* content = scroll.content();
    if (!view || !content)
        return engine::Vec2(0.0f);
    const engine::Rect v = view->WorldRect();
    const engine::Rect c = content->WorldRect();
    const engine::Vec2 scale = view->ScreenSpace().scale;
    // World sizes are divided by the viewport's scale to reach its local units: content 2400 wide
    // in a viewport 800 wide at scale 2 can travel 800. A zero scale yields 0, which callers treat
    // as an axis that does not scroll.
    const auto per = [](float size, float s) { return s != 0.0f ? size / s : 0.0f; };
    return engine::Vec2(per(c.width - v.width, scale.x), per(c.height - v.height, scale.y));
}

bool IsIgnored(const engine::GameObject& child,
               std::span<const engine::Handle<engine::GameObject>> ignored) {
    // Compares object addresses, so a handle that yields null matches no child.
    return std::any_of(ignored.begin(), ignored.end(),
                       [&](const auto& h) { return h.Get() == &child; });
}

engine::RectTransform* Nearest(const engine::ScrollRect& scroll, engine::Vec2 velocity,
                               float velocityScale,
                               std::span<const engine::Handle<engine::GameObject>> ignored) {
    const engine::RectTransform* content = scroll.content();
    if (!content)
        return nullptr;
    engine::RectTransform* best = nullptr;
    float bestLength = 0.0f;
    for (const engine::Transform* t : content->gameObject().transform().Children()) {
        engine::GameObject& child = t->gameObject();
        // Pooled rows waiting to be used are inactive; they are not items.
        if (!child.activeSelf() || IsIgnored(child, ignored))
            continue;
        auto* rect = child.GetComponent<engine::RectTransform>();
        if (!rect)
            continue;
        // Distance counts both axes together. At rest a child at (30, 40) scores 50; with a scaled
        // velocity of (-30, -40) it scores 0.
        const float length =
            glm::length(PositionInViewport(scroll, *rect) + velocity * velocityScale);
        if (!best || length < bestLength) {
            best = rect;
            bestLength = length;
        }
    }
    return best;
}

engine::Vec2 CentreGoal(const engine::ScrollRect& scroll, const engine::RectTransform& child) {
    const engine::Vec2 extent = Extent(scroll);
    const engine::Vec2 p = PositionInViewport(scroll, child);
    const engine::Vec2 now = scroll.normalizedPosition();
    // Starts from the present position so that an axis skipped below keeps it unchanged, even when
    // it is outside 0..1.
    engine::Vec2 goal = now;
    for (int axis = 0; axis < 2; ++axis) {
        // With a travel of 500, a child 200 away and the view at 0.8, the sum is 0.4 + 0.8 = 1.2,
        // clamped to 1: the child comes as near to the centre as the content allows.
        if (extent[axis] > kMinExtent)
            goal[axis] = std::clamp(p[axis] / extent[axis] + now[axis], 0.0f, 1.0f);
    }
    return goal;
}

// The id depends on the scroll view alone, so both axes and every component that snaps this view
// share it.
engine::TweenId SnapId(const engine::ScrollRect& scroll) {
    return engine::TweenId::Of(scroll);
}

// Axis 0 is horizontal and any other value vertical. The goal is used as given, so clamping is up
// to the caller. Without a tween manager nothing moves and an empty tween is returned.
engine::Tween AnimateAxis(engine::ScrollRect& scroll, int axis, float goal, float seconds) {
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (!tweens)
        return {};
    engine::ScrollRect* s = &scroll;
    auto get = [s, axis] {
        return axis == 0 ? s->horizontalNormalizedPosition() : s->verticalNormalizedPosition();
    };
    auto set = [s, axis](float v) {
        if (axis == 0)
            s->SetHorizontalNormalizedPosition(v);
        else
            s->SetVerticalNormalizedPosition(v);
    };
    // The closures above hold a bare pointer to the scroll view, so the tween must not outlive it;
    // SetTarget ties the two together. Ignoring the time scale keeps snaps running while the
    // game's time is slowed or paused.
    return tweens->To(get, set, goal, seconds)
        .SetTarget(scroll)
        .SetId(SnapId(scroll))
        .SetIgnoreTimeScale();
}

void StopSnaps(const engine::ScrollRect& scroll, bool complete) {
    if (engine::TweenManager* tweens = engine::TweenManager::Current())
        tweens->Kill(SnapId(scroll), complete);
}

}  // namespace com::kestrune::ui::scroll_math
