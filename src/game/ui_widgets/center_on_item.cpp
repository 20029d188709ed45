/*
 * Tracks which row of a scroll view's content is in view and moves the view to a chosen row.
 * CenterOnItem measures children through scroll_math: LateUpdate runs Step, which reports a change
 * of nearest row, while the pointer handlers stop slides and start new ones through DragEndSnap.
 * SetContext and SetTweenContext search the rows for a context and turn the match into a scroll
 * goal with GoalFor. They share _lastIndex with Step, so a row they chose can count as already
 * known. UICenteredScrollItem works separately, comparing the vertical edges of rows and viewport
 * each frame.
 */
#include "game/ui_widgets/center_on_item.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/ui_widgets/scroll_math.h"
#include "platform/tween/tween.h"
#include "platform/ui/widgets/layout_rebuilder.h"

namespace com::kestrune::ui {

// Registers the authored fields only. _lastIndex and _lastScrollRectPosition are run-time state,
// which the copy constructor leaves at their defaults too.
void CenterOnItem::Reflect(engine::TypeBuilder<CenterOnItem>& t) {
    t.Name("CenterOnItem").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_bindingOnly", &CenterOnItem::_bindingOnly);
    t.Field("scrollRect", &CenterOnItem::scrollRect);
    t.Field("_velocityScale", &CenterOnItem::_velocityScale);
    t.Field("_snapSpeed", &CenterOnItem::_snapSpeed);
    t.Field("_bindingList", &CenterOnItem::_bindingList);
    t.Field("_onUpdated", &CenterOnItem::_onUpdated);
    t.Method("ForceSelection", &CenterOnItem::ForceSelection);
    t.WriteOnlyProperty("Context", &CenterOnItem::SetContext).Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("TweenContext", &CenterOnItem::SetTweenContext)
        .Marker<UIBindablePropertyAttribute>();
}

// Runs in the late pass so that Step sees where this frame's updates left the content.
void CenterOnItem::LateUpdate() {
    Step();
}

void CenterOnItem::Step() {
    engine::ScrollRect* scroll = scrollRect.Get();
    engine::RectTransform* content = scroll ? scroll->content() : nullptr;
    if (!content)
        return;
    // The screen x of the content serves as a cheap movement test: while it equals the stored
    // value exactly, the children are not measured at all.
    const float x = content->ScreenSpace().origin.x;
    if (x == _lastScrollRectPosition)
        return;
    _lastScrollRectPosition = x;
    // The children as they are now: rows come and go between frames.
    engine::GameObject* best = nullptr;
    float bestX = 0.0f;
    for (engine::Transform* t : content->gameObject().transform().Children()) {
        engine::GameObject& child = t->gameObject();
        const auto* rect = child.GetComponent<engine::RectTransform>();
        if (!child.activeSelf() || !rect)
            continue;
        const float cx = std::fabs(scroll_math::PositionInViewport(*scroll, *rect).x);
        // The strict comparison keeps the earlier child when two are equally far away. Children at
        // -120, 30 and 180 give distances 120, 30 and 180, so the second wins.
        if (!best || cx < bestX) {
            best = &child;
            bestX = cx;
        }
    }
    if (!best)
        return;
    const int index = best->transform().GetSiblingIndex();
    if (index == _lastIndex)
        return;
    // Stored before the context is looked up, so a child without a context also counts as seen and
    // is not looked up again until another child has been nearest.
    _lastIndex = index;
    AbstractUIBindingList* list = _bindingList.Get();
    if (IContext* context = list ? list->GetContext(best) : nullptr)
        _onUpdated.Invoke(context);
}

void CenterOnItem::ForceSelection() {
    _lastIndex = -1;
    Step();
}

// Converts a distance into a normalised position: the child's offset divided by the content's
// travel, added to where the view is now. With a travel of 800, a child 200 to the right and the
// view at 0.5, the goal is 200 / 800 + 0.5 = 0.75. The result can lie outside 0..1, and `goal` is
// left untouched when false is returned.
bool CenterOnItem::GoalFor(const engine::RectTransform& child, float& goal) const {
    const engine::ScrollRect* scroll = scrollRect.Get();
    if (!scroll)
        return false;
    const float extent = scroll_math::Extent(*scroll).x;
    // Also keeps the division below away from a zero or negative travel, which occurs when the
    // content is no wider than the viewport.
    if (extent <= scroll_math::kMinExtent)
        return false;
    goal = scroll_math::PositionInViewport(*scroll, child).x / extent +
           scroll->horizontalNormalizedPosition();
    return true;
}

// Picks the row the content is heading to, looking at x only. OnPointerUp and OnEndDrag both end
// here, so a press without a drag also starts a slide; that matters because OnPointerDown may have
// stopped an earlier one halfway.
void CenterOnItem::DragEndSnap() {
    engine::ScrollRect* scroll = scrollRect.Get();
    engine::RectTransform* content = scroll ? scroll->content() : nullptr;
    if (_bindingOnly || !content)
        return;
    const float v = scroll->velocity().x;
    const engine::RectTransform* best = nullptr;
    float bestX = 0.0f;
    for (engine::Transform* t : content->gameObject().transform().Children()) {
        const auto* rect = t->gameObject().GetComponent<engine::RectTransform>();
        if (!t->gameObject().activeSelf() || !rect)
            continue;
        // The velocity shifts each child to where it is expected to end up. With a velocity of
        // -300 and a scale of 0.5, a child at 150 scores 0 and one now at 0 scores 150, so the
        // first is chosen although the second is centred at the moment.
        const float x =
            std::fabs(scroll_math::PositionInViewport(*scroll, *rect).x + v * _velocityScale);
        if (!best || x < bestX) {
            best = rect;
            bestX = x;
        }
    }
    float goal = 0.0f;
    // The goal comes from the child's present position, not the shifted one used for choosing.
    // _snapSpeed is passed as the length of the slide in seconds, so a larger value makes it
    // slower.
    if (best && GoalFor(*best, goal))
        scroll_math::AnimateAxis(*scroll, 0, goal, _snapSpeed);
}

// Does nothing for a null context or when the scroll view, its content or the list is absent. Rows
// are matched by comparing context pointers, and inactive rows are not left out.
void CenterOnItem::SetContext(IContext* context) {
    engine::ScrollRect* scroll = scrollRect.Get();
    AbstractUIBindingList* list = _bindingList.Get();
    engine::RectTransform* content = scroll ? scroll->content() : nullptr;
    if (!content || !list || !context)
        return;
    for (engine::Transform* t : content->gameObject().transform().Children()) {
        const auto* rect = t->gameObject().GetComponent<engine::RectTransform>();
        if (!rect || list->GetContext(&t->gameObject()) != context)
            continue;
        float goal = 0.0f;
        // The clamp stops the slide at the ends of the content: a row 400 to the left, with a
        // travel of 800 and the view at 0.2, gives -0.3 and becomes 0.
        if (GoalFor(*rect, goal))
            scroll_math::AnimateAxis(*scroll, 0, std::clamp(goal, 0.0f, 1.0f), 0.5f);
        _lastIndex = t->GetSiblingIndex();
    }
}

// Like SetContext, but stops at the first matching row, can jump instead of slide, and reports the
// end of the move. The completion is used only once a matching row has been found.
void CenterOnItem::SetTweenContext(TweenBind<IContext*> request) {
    engine::ScrollRect* scroll = scrollRect.Get();
    AbstractUIBindingList* list = _bindingList.Get();
    engine::RectTransform* content = scroll ? scroll->content() : nullptr;
    if (!content || !list || !request.value)
        return;
    // Rows added or resized this frame may not have their final rectangles yet, and GoalFor reads
    // those, so the layout is brought up to date before anything is measured.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    for (engine::Transform* t : content->gameObject().transform().Children()) {
        const auto* rect = t->gameObject().GetComponent<engine::RectTransform>();
        if (!rect || list->GetContext(&t->gameObject()) != request.value)
            continue;
        float goal = 0.0f;
        const bool moves = GoalFor(*rect, goal);
        goal = std::clamp(goal, 0.0f, 1.0f);
        // The manager is checked here because AnimateAxis returns an empty tween without one, and
        // a completion attached to that could not be relied on. In that case, or when the content
        // cannot travel, the branch below finishes the request at once.
        if (request.tween && moves && engine::TweenManager::Current()) {
            engine::Tween tween = scroll_math::AnimateAxis(*scroll, 0, goal, 0.5f);
            // The closure keeps its own copy of the callback, since `request` ends with this call
            // while the tween runs on.
            if (request.onComplete)
                tween.OnComplete([done = request.onComplete] { done(); });
        } else {
            if (moves)
                scroll->SetHorizontalNormalizedPosition(goal);
            if (request.onComplete)
                request.onComplete();
        }
        // After a jump that leaves this row nearest, Step finds the same index and does not report
        // the row back to whoever asked for it.
        _lastIndex = t->GetSiblingIndex();
        return;
    }
}

// Stops the slide where it is instead of completing it, so the content does not jump under the
// pointer. With _bindingOnly set, slides started by the context properties carry on through a
// press.
void CenterOnItem::OnPointerDown(engine::PointerEventData& /*event*/) {
    if (engine::ScrollRect* scroll = scrollRect.Get(); scroll && !_bindingOnly)
        scroll_math::StopSnaps(*scroll, /*complete*/ false);
}

void CenterOnItem::OnBeginDrag(engine::PointerEventData& /*event*/) {
    if (engine::ScrollRect* scroll = scrollRect.Get(); scroll && !_bindingOnly)
        scroll_math::StopSnaps(*scroll, /*complete*/ false);
}

void CenterOnItem::OnPointerUp(engine::PointerEventData& /*event*/) {
    DragEndSnap();
}

void CenterOnItem::OnEndDrag(engine::PointerEventData& /*event*/) {
    DragEndSnap();
}

// ---- UICenteredScrollItem -------------------------------------------------------------------

void UICenteredScrollItem::Reflect(engine::TypeBuilder<UICenteredScrollItem>& t) {
    t.Name("UICenteredScrollItem").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_content", &UICenteredScrollItem::_content);
    t.Field("_scrollRect", &UICenteredScrollItem::_scrollRect);
    t.Field("_list", &UICenteredScrollItem::_list);
    t.Field("_percentageInside", &UICenteredScrollItem::_percentageInside);
    t.Method("OnCenteredItemChanged", &UICenteredScrollItem::OnCenteredItemChanged)
        .Marker<UIBindableMethodAttribute>();
}

void UICenteredScrollItem::OnCenteredItemChanged(IContext* context) {
    InvokeCallback(context);
}

// Waits for a stable set of children, then measures how much of each row's height lies inside the
// viewport. Several rows can be reported in one pass, in child order.
void UICenteredScrollItem::LateUpdate() {
    engine::RectTransform* content = _content.Get();
    engine::ScrollRect* scroll = _scrollRect.Get();
    const engine::RectTransform* view = scroll ? scroll_math::Viewport(*scroll) : nullptr;
    if (!content || !view)
        return;
    // Rows added, removed, shown or hidden: layouts settle for a frame first.
    const auto& children = content->gameObject().transform().Children();
    const int count = static_cast<int>(children.size());
    const int active =
        static_cast<int>(std::count_if(children.begin(), children.end(),
                                       [](const auto* t) { return t->gameObject().activeSelf(); }));
    // The counters start at -1, so the first run always lands here and waits as well.
    if (count != childCount_ || active != activeCount_) {
        childCount_ = count;
        activeCount_ = active;
        _readyFrames = 0;
    }
    // On the frame of a change the counter goes from 0 to 1 and the method returns; on the next
    // frame the test sees 1 and measuring starts.
    if (_readyFrames++ <= 0)
        return;

    // One array serves the viewport and then each row, so the viewport's edges are copied out
    // before the loop overwrites it. Corner 1 supplies the top and corner 0 the bottom.
    std::array<engine::Vec2, 4> corners;
    view->GetWorldCorners(corners);
    const float viewTop = corners[1].y;
    const float viewBottom = corners[0].y;
    AbstractUIBindingList* list = _list.Get();
    for (std::size_t i = 0; i < children.size(); ++i) {
        engine::GameObject& child = children[i]->gameObject();
        const auto* rect = child.GetComponent<engine::RectTransform>();
        if (!child.activeSelf() || !rect)
            continue;
        rect->GetWorldCorners(corners);
        const float top = corners[1].y;
        const float bottom = corners[0].y;
        const float h = top - bottom;
        // A collapsed row has no height to divide by.
        if (h <= 0.0f)
            continue;
        float visible = 1.0f;
        // The part sticking out is negative here, so adding 1 gives the share left inside. A row
        // 100 high whose top is 30 above the viewport gives -30 / 100 + 1 = 0.7; one 150 above
        // gives -0.5, which the clamp turns into 0.
        if (viewTop - top < 0.0f)
            visible = (viewTop - top) / h + 1.0f;
        else if (bottom - viewBottom < 0.0f)
            visible = (bottom - viewBottom) / h + 1.0f;
        visible = std::clamp(visible, 0.0f, 1.0f);
        if (visible < _percentageInside || &child == _lastVisibleItem.Get())
            continue;
        IContext* context = list ? list->GetContext(&child) : nullptr;
        // Leaves _lastVisibleItem alone, so a row whose context is not there yet is tried again
        // next frame.
        if (!context)
            continue;
        _lastVisibleItem = &child;
        OnCenteredItemChanged(context);
    }
}

}  // namespace com::kestrune::ui
