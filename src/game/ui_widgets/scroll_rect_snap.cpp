/*
 * Snaps a scroll view to its nearest child and, separately, puts one at fixed positions when
 * enabled. ScrollRectSnap finds its scroll view in Awake; SetTarget then does the work for both
 * the jump after enabling and the slide after a drag, taking child and goal from scroll_math. Its
 * press and drag handlers finish running snaps first, so that a new drag starts from a settled
 * position. ResetScrollPositionOnEnable only writes the authored positions.
 */
#include "game/ui_widgets/scroll_rect_snap.h"

#include <algorithm>

#include "game/ui_widgets/scroll_math.h"
#include "platform/core/game_object.h"

namespace com::kestrune::ui {

// _scrollRect is not registered, as Awake looks it up for each instance.
void ScrollRectSnap::Reflect(engine::TypeBuilder<ScrollRectSnap>& t) {
    t.Name("ScrollRectSnap").Namespace("com.kestrune.ui").Base<engine::Component>();
    t.Field("_velocityScale", &ScrollRectSnap::_velocityScale);
    t.Field("_snapSpeed", &ScrollRectSnap::_snapSpeed);
    t.Field("_refreshOnEnable", &ScrollRectSnap::_refreshOnEnable);
    t.Field("_ignoredTransforms", &ScrollRectSnap::_ignoredTransforms);
    t.Method("SetTarget", &ScrollRectSnap::SetTarget);
}

void ScrollRectSnap::Awake() {
    _scrollRect = gameObject().GetComponentInParent<engine::ScrollRect>();
}

void ScrollRectSnap::OnEnable() {
    if (_refreshOnEnable)
        StartRoutine(Refresh());
}

// Waits until the end of the frame so that the layout can place the children before SetTarget
// measures them, then jumps without a slide.
engine::Routine ScrollRectSnap::Refresh() {
    co_await engine::waits::kEndOfFrame;
    SetTarget(false);
}

// Chooses the child with the current velocity, so it should run while the content still has the
// speed of the drag. Does nothing when there is no scroll view or no eligible child.
void ScrollRectSnap::SetTarget(bool tween) {
    engine::ScrollRect* scroll = _scrollRect.Get();
    if (!scroll)
        return;
    const engine::RectTransform* nearest =
        scroll_math::Nearest(*scroll, scroll->velocity(), _velocityScale, _ignoredTransforms);
    if (!nearest)
        return;
    const engine::Vec2 goal = scroll_math::CentreGoal(*scroll, *nearest);
    // A jump sets both axes at once. It is also the fallback without a tween manager, where a
    // slide could not run.
    if (!tween || !engine::TweenManager::Current()) {
        scroll->SetNormalizedPosition(goal);
        return;
    }
    const engine::Vec2 now = scroll->normalizedPosition();
    const engine::Vec2 extent = scroll_math::Extent(*scroll);
    for (int axis = 0; axis < 2; ++axis) {
        // Pulled past an end, the scroll view springs back by itself; fixed, nothing moves.
        if (now[axis] < 0.0f || now[axis] > 1.0f || extent[axis] <= scroll_math::kMinExtent)
            continue;
        // Each axis gets its own tween, and _snapSpeed is its length in seconds: 2 takes twice as
        // long as 1.
        scroll_math::AnimateAxis(*scroll, axis, goal[axis], _snapSpeed);
    }
}

// Completing the snap puts the content at its goal at once, unlike CenterOnItem, which leaves it
// where it was stopped.
void ScrollRectSnap::OnPointerDown(engine::PointerEventData& /*event*/) {
    if (engine::ScrollRect* scroll = _scrollRect.Get())
        scroll_math::StopSnaps(*scroll, /*complete*/ true);
}

// Nothing to do on release: the press has already completed any running snap, and a drag is
// handled by OnEndDrag.
void ScrollRectSnap::OnPointerUp(engine::PointerEventData& /*event*/) {}

void ScrollRectSnap::OnBeginDrag(engine::PointerEventData& /*event*/) {
    if (engine::ScrollRect* scroll = _scrollRect.Get())
        scroll_math::StopSnaps(*scroll, /*complete*/ true);
}

void ScrollRectSnap::OnEndDrag(engine::PointerEventData& /*event*/) {
    SetTarget(true);
}

// ---- ResetScrollPositionOnEnable ------------------------------------------------------------

void ResetScrollPositionOnEnable::Reflect(engine::TypeBuilder<ResetScrollPositionOnEnable>& t) {
    t.Name("ResetScrollPositionOnEnable").Namespace("com.kestrune.ui").Base<engine::Component>();
    t.Field("_resetHorizontal", &ResetScrollPositionOnEnable::_resetHorizontal);
    t.Field("_horizontalNormalizedScrollPosition",
            &ResetScrollPositionOnEnable::_horizontalNormalizedScrollPosition);
    t.Field("_resetVertical", &ResetScrollPositionOnEnable::_resetVertical);
    t.Field("_verticalNormalizedScrollPosition",
            &ResetScrollPositionOnEnable::_verticalNormalizedScrollPosition);
}

void ResetScrollPositionOnEnable::Awake() {
    _scrollRect = GetComponent<engine::ScrollRect>();
}

void ResetScrollPositionOnEnable::OnEnable() {
    // Looks again when the handle is empty, so a scroll view added after Awake is still found.
    if (!_scrollRect)
        _scrollRect = GetComponent<engine::ScrollRect>();
    engine::ScrollRect* scroll = _scrollRect.Get();
    if (!scroll)
        return;
    // The axes are independent, and one whose flag is off keeps its position. Authored values are
    // limited to the valid range, so 1.4 is applied as 1.
    if (_resetHorizontal)
        scroll->SetHorizontalNormalizedPosition(
            std::clamp(_horizontalNormalizedScrollPosition, 0.0f, 1.0f));
    if (_resetVertical)
        scroll->SetVerticalNormalizedPosition(
            std::clamp(_verticalNormalizedScrollPosition, 0.0f, 1.0f));
}

}  // namespace com::kestrune::ui
