/*
 * Keeps one item of a scroll view centred and announces it as the selection. Requests store a
 * target and a tween flag, then Refresh starts a routine that waits for the end of the frame and
 * calls ScrollToTarget. That either jumps or animates both axes, and Completed records the
 * selection and raises the event. Awake must have found the ScrollRect first; without it the
 * component disables itself and requests move nothing.
 */
#include "game/ui_widgets/ui_carousel_view.h"

#include "game/ui_widgets/scroll_math.h"
#include "platform/core/log.h"

namespace com::kestrune::ui {

// Copies the authored settings and the event only. The scroll view, target and selection belong to
// the source's own objects, so the copy starts without them and finds its own ScrollRect in Awake.
UICarouselView::UICarouselView(const UICarouselView& other)
    : Component(other),
      _velocityScale(other._velocityScale),
      _snapSpeed(other._snapSpeed),
      _ignoredTransforms(other._ignoredTransforms),
      SelectionChangedEvent(other.SelectionChangedEvent) {}

void UICarouselView::Reflect(engine::TypeBuilder<UICarouselView>& t) {
    t.Name("UICarouselView").Namespace("com.kestrune.ui").Base<engine::Component>();
    t.Field("_velocityScale", &UICarouselView::_velocityScale);
    t.Field("_snapSpeed", &UICarouselView::_snapSpeed);
    t.Field("_ignoredTransforms", &UICarouselView::_ignoredTransforms);
    t.Field("SelectionChangedEvent", &UICarouselView::SelectionChangedEvent);
    t.Method("Refresh", &UICarouselView::Refresh);
    t.Method("SelectClosestTarget", &UICarouselView::SelectClosestTarget);
    t.Method("SelectTarget", &UICarouselView::SelectTarget);
    t.ReadOnlyProperty("SelectedObject", &UICarouselView::SelectedObject);
}

void UICarouselView::Awake() {
    _scrollRect = GetComponent<engine::ScrollRect>();
    if (!_scrollRect) {
        engine::Log::Error("CarouselView is not attached to scrollrect!");
        SetEnabled(false);
    }
}

void UICarouselView::OnEnable() {
    // Being enabled places the content by a jump, even if the last request asked for a slide. A
    // target kept from before is centred again.
    _targetTween = false;
    Refresh();
}

void UICarouselView::Refresh() {
    // A target set while the object is inactive is not lost: it stays in _target, and the Refresh
    // in OnEnable uses it.
    if (gameObject().activeInHierarchy() && _scrollRect)
        StartRoutine(RefreshRoutine());
}

engine::Routine UICarouselView::RefreshRoutine() {
    co_await engine::waits::kEndOfFrame;
    // Read after the wait, so a target set later in the same frame is the one used. The fallback
    // is stored, which makes later refreshes return to the same item instead of choosing again.
    if (!_target)
        _target = GetClosestTarget();
    ScrollToTarget(_target.Get(), _targetTween);
}

void UICarouselView::SelectClosestTarget(bool tween) {
    // The item is chosen now, from the velocity at the time of the call; only the scrolling waits
    // for the end of the frame.
    _target = GetClosestTarget();
    _targetTween = tween;
    Refresh();
}

// A null go clears the target, so the routine falls back to the closest item.
void UICarouselView::SelectTarget(engine::GameObject* go, bool tween) {
    _target = go;
    _targetTween = tween;
    Refresh();
}

engine::GameObject* UICarouselView::GetClosestTarget() const {
    const engine::ScrollRect* scroll = _scrollRect.Get();
    if (!scroll)
        return nullptr;
    engine::RectTransform* nearest =
        scroll_math::Nearest(*scroll, scroll->velocity(), _velocityScale, _ignoredTransforms);
    return nearest ? &nearest->gameObject() : nullptr;
}

void UICarouselView::ScrollToTarget(engine::GameObject* target, bool tween) {
    engine::ScrollRect* scroll = _scrollRect.Get();
    if (!scroll)
        return;
    // Ends an earlier snap before anything else, even when there is no new target, so two
    // animations never drive the same axis.
    scroll_math::StopSnaps(*scroll, /*complete*/ true);
    if (!target)
        return;
    const auto* rect = target->GetComponent<engine::RectTransform>();
    if (!rect)
        return;
    const engine::Vec2 goal = scroll_math::CentreGoal(*scroll, *rect);
    engine::Log::Info("carousel target position x: {0}  y: {1}", goal.x, goal.y);
    // Without a tween manager nothing would advance the animation, so the content jumps and the
    // selection is reported within this call.
    if (!tween || !engine::TweenManager::Current()) {
        scroll->SetNormalizedPosition(goal);
        Completed(target);
        return;
    }
    // The velocity already chose the item; left running, it would carry the content on.
    scroll->StopMovement();
    const engine::Handle<engine::GameObject> chosen(target);
    const engine::Handle<UICarouselView> self(this);
    // Axis 0 is x and 1 is y. Both report completion: the first to finish makes the selection, and
    // the second is ignored in Completed because the target is already selected.
    for (int axis = 0; axis < 2; ++axis) {
        scroll_math::AnimateAxis(*scroll, axis, goal[axis], _snapSpeed).OnComplete([self, chosen] {
            if (UICarouselView* view = self.Get())
                view->Completed(chosen.Get());
        });
    }
}

void UICarouselView::Completed(engine::GameObject* target) {
    if (!target || target == _selectedObject.Get())
        return;
    // Stored before the event is raised, so a listener that reads SelectedObject sees the new
    // item.
    _selectedObject = target;
    SelectionChangedEvent.Invoke(target);
}

void UICarouselView::OnPointerDown(engine::PointerEventData& /*event*/) {
    if (engine::ScrollRect* scroll = _scrollRect.Get())
        scroll_math::StopSnaps(*scroll, /*complete*/ true);
}

// The press has already ended running snaps, but a pending refresh may have started another before
// the drag begins.
void UICarouselView::OnBeginDrag(engine::PointerEventData& /*event*/) {
    if (engine::ScrollRect* scroll = _scrollRect.Get())
        scroll_math::StopSnaps(*scroll, /*complete*/ true);
}

void UICarouselView::OnEndDrag(engine::PointerEventData& /*event*/) {
    SelectClosestTarget(true);
}

}  // namespace com::kestrune::ui
