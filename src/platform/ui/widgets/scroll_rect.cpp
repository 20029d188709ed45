/*
 * Moves a content rectangle behind a viewport by dragging, wheel, inertia or a normalized
 * position. Input handlers set the content's anchored position directly; LateUpdate then adds
 * glide and spring-back, measures the drag speed and reports changes through onValueChanged.
 * Limits are checked in viewport units against view_bounds_ and content_bounds_, while positions
 * are in units of the content's parent, so values are multiplied or divided by ViewToContentScale
 * on the way. Because CalculateOffset works on the stored bounds, UpdateBounds comes before it
 * after anything has moved.
 */
#include "platform/ui/widgets/scroll_rect.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/scalar.h"
#include "platform/ui/widgets/layout_rebuilder.h"

namespace engine {

namespace {

// Resistance of a drag past the edge: the further out, the less the content follows.
float RubberDelta(float over, float view_size) {
    // Avoids dividing by an empty view; the overshoot is then passed on without resistance.
    if (view_size <= 0)
        return over;
    // The result keeps the sign of over and approaches view_size without reaching it. An overshoot
    // of 100 in a view of 400 gives a = 0.1375 and a result of about 48.
    const float a = std::fabs(over) * 0.55f / view_size;
    return (1.0f - 1.0f / (a + 1.0f)) * view_size * (over < 0 ? -1.0f : 1.0f);
}

// Overshoot or hidden length up to this much, in viewport units, counts as none, so rounding
// errors do not set off a correction.
constexpr float kEpsilon = 0.001f;

}  // namespace

// Copies settings and references only. Velocity, drag state and the previous bounds are not taken
// over, so a copy does not continue the movement of its source.
ScrollRect::ScrollRect(const ScrollRect& other)
    : Component(other),
      InitializePotentialDragHandler(),
      BeginDragHandler(),
      DragHandler(),
      EndDragHandler(),
      ScrollHandler(),
      onValueChanged(other.onValueChanged),
      content_(other.content_),
      viewport_(other.viewport_),
      horizontal_(other.horizontal_),
      vertical_(other.vertical_),
      movement_(other.movement_),
      elasticity_(other.elasticity_),
      inertia_(other.inertia_),
      deceleration_rate_(other.deceleration_rate_),
      scroll_sensitivity_(other.scroll_sensitivity_) {}

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport_.Get())
        return v;
    return gameObject().GetComponent<RectTransform>();
}

// Viewport units per unit of the content's parent, whatever the name suggests: multiply a content
// movement by it to get viewport units, divide to get back. With 2 pixels per parent unit and 1
// per viewport unit the result is 2, and a content move of 10 covers 20 in the viewport.
Vec2 ScrollRect::ViewToContentScale() const {
    RectTransform* view = ViewRect();
    RectTransform* content = content_.Get();
    if (!view || !content)
        return Vec2(1.0f);
    const Vec2 view_scale = view->ScreenSpace().scale;
    RectTransform* parent = content->ParentRectTransform();
    const Vec2 parent_scale = parent ? parent->ScreenSpace().scale : Vec2(1.0f);
    // One parent unit is parent_scale pixels, one viewport unit view_scale pixels.
    return Vec2(view_scale.x != 0 ? parent_scale.x / view_scale.x : 1.0f,
                view_scale.y != 0 ? parent_scale.y / view_scale.y : 1.0f);
}

void ScrollRect::ComputeBounds(Bounds& view, Bounds& content) const {
    RectTransform* view_rect = ViewRect();
    RectTransform* content_rect = content_.Get();
    // Cleared first, so the early returns leave empty bounds rather than old ones.
    view = Bounds{};
    content = Bounds{};
    if (!view_rect)
        return;
    const Rect r = view_rect->rect();
    view.min = Vec2(r.x, r.y);
    view.max = Vec2(r.x + r.width, r.y + r.height);
    if (!content_rect)
        return;
    // The content may sit under a differently scaled parent, so its corners go through screen
    // space into the viewport's local space, where both bounds can be compared.
    const Rect screen = content_rect->WorldRect();
    content.min = view_rect->ScreenToLocal(Vec2(screen.x, screen.y));
    content.max = view_rect->ScreenToLocal(Vec2(screen.x + screen.width, screen.y + screen.height));
    // A small content counts as viewport-sized, lying at the side its pivot says.
    const Vec2 pivot = content_rect->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // Padding the bounds to the viewport's size lets the limit checks treat small content like
        // large. In a view from 0 to 100, content from 40 to 100 with pivot 1 has an excess of 40,
        // and its centre moves from 70 to 50. The bounds become 0 to 100, so it rests at that side
        // with no correction.
        const float excess = view.size()[axis] - content.size()[axis];
        if (excess <= 0)
            continue;
        const float centre =
            (content.min[axis] + content.max[axis]) * 0.5f - excess * (pivot[axis] - 0.5f);
        content.min[axis] = centre - view.size()[axis] * 0.5f;
        content.max[axis] = centre + view.size()[axis] * 0.5f;
    }
}

// The correction to add, in viewport units, after the content has moved by delta; zero where it is
// within limits or the axis does not scroll. With a view from 0 to 100 and content that would lie
// from 10 to 160, the result is -10.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset(0.0f);
    if (movement_ == ScrollMovementType::Unrestricted)
        return offset;
    Vec2 min = content_bounds_.min;
    Vec2 max = content_bounds_.max;
    if (horizontal_) {
        min.x += delta.x;
        max.x += delta.x;
        const float max_offset = view_bounds_.max.x - max.x;
        const float min_offset = view_bounds_.min.x - min.x;
        // At most one of the two cases can apply, as the content bounds are at least as long as
        // the view: a gap at one end means overhang at the other.
        if (min_offset < -kEpsilon) {
            offset.x = min_offset;
        } else if (max_offset > kEpsilon) {
            offset.x = max_offset;
        }
    }
    if (vertical_) {
        min.y += delta.y;
        max.y += delta.y;
        const float max_offset = view_bounds_.max.y - max.y;
        const float min_offset = view_bounds_.min.y - min.y;
        if (max_offset > kEpsilon) {
            offset.y = max_offset;
        } else if (min_offset < -kEpsilon) {
            offset.y = min_offset;
        }
    }
    return offset;
}

// 0 when the lower edges (left or bottom) of content and view meet, 1 when the upper ones do. A
// view from 0 to 100 over content from -50 to 150 hides 100 and gives 0.5. The bounds are computed
// afresh into locals, so the stored ones are left alone.
float ScrollRect::NormalizedPosition(int axis) const {
    Bounds view;
    Bounds content;
    ComputeBounds(view, content);
    const float hidden = content.size()[axis] - view.size()[axis];
    // With nothing hidden there is no range to divide by, so the answer is one end or the other.
    if (hidden <= kEpsilon)
        return view.min[axis] > content.min[axis] + kEpsilon ? 1.0f : 0.0f;
    return (view.min[axis] - content.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vec2 v) {
    SetNormalized(v.x, 0);
    SetNormalized(v.y, 1);
}

void ScrollRect::SetNormalized(float value, int axis) {
    RectTransform* content = content_.Get();
    if (!content)
        return;
    // Layout first: the hidden length depends on the content's size, which a pending rebuild may
    // still change.
    EnsureLayout();
    UpdateBounds();
    const float hidden = content_bounds_.size()[axis] - view_bounds_.size()[axis];
    // The inverse of NormalizedPosition: with the view starting at 0, 100 hidden and a value of
    // 0.25, the content has to start at -25. The value is not clamped, so one outside 0 to 1 puts
    // the content past its edge.
    const float content_min = view_bounds_.min[axis] - value * hidden;
    const float move = (content_min - content_bounds_.min[axis]) / ViewToContentScale()[axis];
    Vec2 position = content->anchoredPosition();
    if (std::fabs(move) <= 0.01f)
        return;
    position[axis] += move;
    // Written directly instead of through SetContentAnchoredPosition, so this also works on an
    // axis whose scrolling is switched off.
    content->SetAnchoredPosition(position);
    // Otherwise a glide in progress would carry the content away from the requested place.
    velocity_[axis] = 0;
    UpdateBounds();
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    RectTransform* content = content_.Get();
    if (!content)
        return;
    const Vec2 current = content->anchoredPosition();
    // Holds a locked axis at its present value, so callers can pass a full position without
    // checking the axes themselves.
    if (!horizontal_)
        position.x = current.x;
    if (!vertical_)
        position.y = current.y;
    if (position != current) {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

// The rebuild happens at most once per frame for a root. Content that changes after it needs
// ForceRebuildLayoutImmediate to be measured correctly in the same frame.
void ScrollRect::EnsureLayout() {
    if (RectTransform* content = content_.Get())
        LayoutRebuilder::EnsureRebuiltThisFrame(*content);
}

void ScrollRect::Scroll(Vec2 amount) {
    RectTransform* content = content_.Get();
    if (!content || !IsActiveAndEnabled())
        return;
    EnsureLayout();
    UpdateBounds();
    Vec2 delta = amount;
    // A view scrolling one way takes the larger wheel axis as its own.
    if (vertical_ && !horizontal_) {
        // With vertical scrolling only, a wheel movement of (3, 1) becomes (0, 3), so a sideways
        // wheel still scrolls the view.
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    const Vec2 scale = ViewToContentScale();
    Vec2 position = content->anchoredPosition() + delta * scroll_sensitivity_ / scale;
    // Clamped content is corrected before it is moved. Elastic content may pass the edge here, and
    // LateUpdate brings it back.
    if (movement_ == ScrollMovementType::Clamped) {
        const Vec2 moved = (position - content->anchoredPosition()) * scale;
        position += CalculateOffset(moved) / scale;
    }
    SetContentAnchoredPosition(position);
    // Read by the next LateUpdate, which springs back more slowly after a wheel step and then
    // clears the flag.
    scrolling_ = true;
}

void ScrollRect::OnEnable() {
    // Makes the next LateUpdate report the position even if nothing has moved.
    has_prev_ = false;
}

void ScrollRect::OnDisable() {
    // Ends the drag as well, so later drag events are ignored until a new one begins.
    dragging_ = false;
    scrolling_ = false;
    velocity_ = Vec2(0.0f);
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.Get();
    if (!content)
        return;
    EnsureLayout();
    UpdateBounds();
    // Unscaled time keeps scrolling alive while the game's time is slowed or stopped.
    const float dt = Time::UnscaledDeltaTime();
    const Vec2 scale = ViewToContentScale();
    const Vec2 offset = CalculateOffset(Vec2(0.0f));
    const bool moving = velocity_.x != 0 || velocity_.y != 0 || offset.x != 0 || offset.y != 0;
    if (dt > 0 && !dragging_ && moving) {
        Vec2 position = content->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // Past an edge, the spring takes the place of inertia on that axis. Its target is the
            // present position plus the correction in parent units, and it starts from the current
            // velocity, so a fling runs over the edge smoothly.
            if (movement_ == ScrollMovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                const float smooth = scrolling_ ? elasticity_ * 3.0f : elasticity_;
                position[axis] = SmoothDamp(
                    position[axis], position[axis] + offset[axis] / scale[axis], speed, smooth, dt);
                // Speeds below one unit per second count as standing still, which ends the slow
                // tail of the movement.
                velocity_[axis] = std::fabs(speed) < 1.0f ? 0.0f : speed;
            } else if (inertia_) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: at a
                // rate of 0.25, one step of a second leaves a quarter of the speed, and so do two
                // steps of half a second.
                velocity_[axis] *= std::pow(deceleration_rate_, dt);
                if (std::fabs(velocity_[axis]) < 1.0f)
                    velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movement_ == ScrollMovementType::Clamped) {
            const Vec2 moved = (position - content->anchoredPosition()) * scale;
            position += CalculateOffset(moved) / scale;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia_ && dt > 0) {
        // Has to run before prev_position_ is updated below. The measured speed is blended in by
        // ten times dt, so a frame of 0.02 s counts for a fifth and one of 0.1 s or more counts
        // fully. Holding the pointer still measures 0 and lets the speed die down before release.
        const Vec2 fresh = (content->anchoredPosition() - prev_position_) / dt;
        const float t = dt * 10.0f > 1.0f ? 1.0f : dt * 10.0f;
        velocity_ = velocity_ + (fresh - velocity_) * t;
    }
    // Bounds are compared too, so a resized view or content is reported even when the position
    // stays the same.
    if (!has_prev_ || view_bounds_ != prev_view_bounds_ ||
        content_bounds_ != prev_content_bounds_ || content->anchoredPosition() != prev_position_) {
        // Stored before the listeners run, so if one of them moves the content, the next
        // LateUpdate sees the difference and reports it.
        prev_view_bounds_ = view_bounds_;
        prev_content_bounds_ = content_bounds_;
        prev_position_ = content->anchoredPosition();
        has_prev_ = true;
        onValueChanged.Invoke(normalizedPosition());
    }
    scrolling_ = false;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& event) {
    if (event.button != 0)
        return;
    // Stops a glide before any drag has begun.
    velocity_ = Vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& event) {
    RectTransform* view = ViewRect();
    if (event.button != 0 || !IsActiveAndEnabled() || !content_ || !view)
        return;
    UpdateBounds();
    // Both starting points are kept, and OnDrag measures from them instead of adding up steps.
    // Rounding does not build up, and after an overshoot the content meets the pointer again at
    // the same place.
    pointer_start_ = view->ScreenToLocal(event.position);
    content_start_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& event) {
    RectTransform* view = ViewRect();
    RectTransform* content = content_.Get();
    if (!dragging_ || event.button != 0 || !IsActiveAndEnabled() || !content || !view)
        return;
    UpdateBounds();
    const Vec2 scale = ViewToContentScale();
    const Vec2 delta = view->ScreenToLocal(event.position) - pointer_start_;
    Vec2 position = content_start_ + delta / scale;
    // How far past the edges this position is (viewport units).
    const Vec2 offset = CalculateOffset((position - content->anchoredPosition()) * scale);
    position += offset / scale;
    if (movement_ == ScrollMovementType::Elastic) {
        for (int axis = 0; axis < 2; ++axis) {
            if (offset[axis] != 0) {
                // The line above put the content back at the edge; this returns a reduced part of
                // the overshoot. Pulled 100 past the edge of a view of 400, it ends up about 48
                // past it. Clamped content stays at the edge.
                position[axis] -=
                    RubberDelta(offset[axis], view_bounds_.size()[axis]) / scale[axis];
            }
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& event) {
    if (event.button != 0)
        return;
    // The velocity is kept, and LateUpdate turns it into the glide after release.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& event) {
    Scroll(event.scrollDelta);
}

}  // namespace engine
