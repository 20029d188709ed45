/*
 * Maps a value in a range to a position along one axis and back. Pointer input goes through
 * UpdateDrag, which turns a screen point into a fraction of the ClickRect and passes it to
 * SetNormalizedValue; UpdateVisuals goes the other way and places the fill and handle from
 * normalizedValue. ClampValue is applied on reading as well as on storing, so a raw value outside
 * the range is not seen through value(). Changes to the range or rounding go through Reclamp,
 * which settles the stored value again.
 */
#include "platform/ui/widgets/slider.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/image.h"

namespace engine {

Slider::Slider(const Slider& other)
    : Selectable(other),
      InitializePotentialDragHandler(),
      DragHandler(),
      onValueChanged(other.onValueChanged),
      min_value_(other.min_value_),
      max_value_(other.max_value_),
      whole_numbers_(other.whole_numbers_),
      value_(other.value_),
      direction_(other.direction_),
      fill_rect_(other.fill_rect_),
      handle_rect_(other.handle_rect_) {}

int Slider::Axis() const {
    return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft
               ? 0
               : 1;
}

bool Slider::Reversed() const {
    return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

float Slider::ClampValue(float v) const {
    // A range authored upside down is read the right way round rather than pinning the value.
    const float lo = std::fmin(min_value_, max_value_);
    const float hi = std::fmax(min_value_, max_value_);
    // NaN fails both comparisons below and would pass through the clamp, so it becomes the low
    // end.
    if (std::isnan(v))
        v = lo;
    float clamped = v < lo ? lo : (v > hi ? hi : v);
    if (whole_numbers_)
        clamped = std::round(clamped);
    return clamped;
}

float Slider::value() const {
    return ClampValue(value_);
}

void Slider::Set(float v, bool notify) {
    const float clamped = ClampValue(v);
    // Compares what readers see, not the raw field: with a range of 0 to 10 and a raw 15, setting
    // 12 gives 10 on both sides, so 10 is stored and no event is raised.
    if (value() == clamped) {
        value_ = clamped;
        return;
    }
    value_ = clamped;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(clamped);
}

void Slider::SetMinValue(float v) {
    if (min_value_ == v)
        return;
    min_value_ = v;
    Reclamp();
}

void Slider::SetMaxValue(float v) {
    if (max_value_ == v)
        return;
    max_value_ = v;
    Reclamp();
}

void Slider::SetWholeNumbers(bool v) {
    if (whole_numbers_ == v)
        return;
    whole_numbers_ = v;
    Reclamp();
}

void Slider::Reclamp() {
    const float before = value_;
    value_ = ClampValue(value_);
    // Needed even when the value stays: 5 in a range of 0 to 10 sits at 0.5, but at 0.25 once the
    // maximum is 20.
    UpdateVisuals();
    if (value_ != before)
        onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // Avoids dividing by an empty range.
    if (std::fabs(max_value_ - min_value_) < 1e-6f)
        return 0;
    // Uses the authored ends unsorted, so an upside-down range still runs from min to max: with
    // min 10 and max 0, a value of 2 gives 0.8, and SetNormalizedValue turns 0.8 back into 2.
    const float t = (value() - min_value_) / (max_value_ - min_value_);
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

void Slider::SetNormalizedValue(float v) {
    const float t = v < 0 ? 0 : (v > 1 ? 1 : v);
    SetValue(min_value_ + (max_value_ - min_value_) * t);
}

void Slider::SetDirection(SliderDirection d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    fill_rect_ = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handle_rect_ = rect;
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Data files set the raw value before the range; settle it without an event.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fill_rect_.Get()) {
        Vec2 min(0.0f, 0.0f);
        Vec2 max(1.0f, 1.0f);
        Image* image = fill->gameObject().GetComponent<Image>();
        if (image && image->type() == ImageType::Filled) {
            // A filled image shows the amount itself, so its anchors stay at the full area;
            // shrinking them too would apply the value twice.
            image->SetFillAmount(n);
        } else if (Reversed()) {
            // The fill grows from the far edge: at 0.3 it spans 0.7 to 1, where the unreversed
            // case spans 0 to 0.3.
            min[axis] = 1.0f - n;
        } else {
            max[axis] = n;
        }
        fill->SetAnchorMin(min);
        fill->SetAnchorMax(max);
    }
    if (RectTransform* handle = handle_rect_.Get()) {
        Vec2 min(0.0f, 0.0f);
        Vec2 max(1.0f, 1.0f);
        // Equal anchors pin the handle to one point along the axis, while it still spans the area
        // across it.
        min[axis] = max[axis] = Reversed() ? 1.0f - n : n;
        handle->SetAnchorMin(min);
        handle->SetAnchorMax(max);
    }
}

// The parent is the area to measure against because UpdateVisuals sets anchors, which are
// fractions of the parent. The fill's parent serves when there is no handle or the handle has no
// parent.
RectTransform* Slider::ClickRect() const {
    if (RectTransform* handle = handle_rect_.Get()) {
        if (RectTransform* parent = handle->ParentRectTransform())
            return parent;
    }
    if (RectTransform* fill = fill_rect_.Get())
        return fill->ParentRectTransform();
    return nullptr;
}

bool Slider::MayDrag(const PointerEventData& event) const {
    return IsActiveAndEnabled() && IsInteractable() && event.button == 0;
}

void Slider::UpdateDrag(const PointerEventData& event) {
    RectTransform* area = ClickRect();
    if (!area)
        return;
    const int axis = Axis();
    const Rect r = area->rect();
    const float size = axis == 0 ? r.width : r.height;
    if (size <= 0)
        return;
    const Vec2 local = area->ScreenToLocal(event.position) - offset_;
    const float start = axis == 0 ? r.x : r.y;
    // With a left edge at -50, a width of 200 and a local x of 10, t is 60 / 200 = 0.3; a
    // right-to-left slider then sets 0.7.
    float t = (local[axis] - start) / size;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    SetNormalizedValue(Reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& event) {
    Selectable::OnPointerDown(event);
    if (!MayDrag(event))
        return;
    // Cleared on every accepted press, so the grip of an earlier drag does not shift this one.
    offset_ = Vec2(0.0f);
    RectTransform* handle = handle_rect_.Get();
    if (handle && handle->ContainsScreenPoint(event.position)) {
        // Keep the grip: the handle does not jump to the pointer.
        RectTransform* area = ClickRect();
        if (area) {
            const Vec2 pivot_screen = handle->ScreenSpace().origin;
            // The distance from the handle's origin to the pointer, in the area's units.
            // UpdateDrag subtracts it, so a handle gripped 4 units off its origin stays 4 units
            // off while it moves.
            offset_ = area->ScreenToLocal(event.position) - area->ScreenToLocal(pivot_screen);
        }
        return;
    }
    UpdateDrag(event);
}

void Slider::OnInitializePotentialDrag(PointerEventData& event) {
    // A slider follows the pointer at once, without waiting for the drag threshold.
    event.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& event) {
    // Asked again on each drag event, since the control can be disabled or blocked after the
    // press.
    if (!MayDrag(event))
        return;
    UpdateDrag(event);
}

}  // namespace engine
