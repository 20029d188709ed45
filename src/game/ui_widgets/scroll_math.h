#pragma once

// What the carousel and the snapping components share: where a child of a scroll view's
// content lies in the viewport, how far the content can travel, the nearest child, and the
// snap animations of a scroll view's normalised position.

#include <functional>
#include <span>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets/scroll_rect.h"

namespace com::kestrune::ui::scroll_math {

// Content travel below this (viewport units) counts as none: the axis does not scroll.
inline constexpr float kMinExtent = 1e-3f;

// The scroll view's viewport: its own rectangle when none is set.
engine::RectTransform* Viewport(const engine::ScrollRect& scroll);
// The pivot of `child` in the viewport's local units (relative to the viewport's pivot).
engine::Vec2 PositionInViewport(const engine::ScrollRect& scroll,
                                const engine::RectTransform& child);
// Content size minus viewport size, in viewport units, per axis (0 or less: nothing to travel).
engine::Vec2 Extent(const engine::ScrollRect& scroll);

bool IsIgnored(const engine::GameObject& child,
               std::span<const engine::Handle<engine::GameObject>> ignored);

// The active, not ignored child of the content nearest to the viewport's centre once
// `velocity` × `velocityScale` is added to its position (the earlier child wins ties); null when
// there is none.
engine::RectTransform* Nearest(const engine::ScrollRect& scroll, engine::Vec2 velocity,
                               float velocityScale,
                               std::span<const engine::Handle<engine::GameObject>> ignored);

// The normalised position that brings `child` to the viewport's centre, clamped to 0..1 per
// axis; an axis the content cannot travel keeps its present position.
engine::Vec2 CentreGoal(const engine::ScrollRect& scroll, const engine::RectTransform& child);

// Snap animations of a scroll view: they share its id, run on unscaled time and die with it.
engine::TweenId SnapId(const engine::ScrollRect& scroll);
engine::Tween AnimateAxis(engine::ScrollRect& scroll, int axis, float goal, float seconds);
// Stops every running snap of the scroll view; `complete` jumps each to its end first.
void StopSnaps(const engine::ScrollRect& scroll, bool complete);

}  // namespace com::kestrune::ui::scroll_math
