#pragma once

// A value between minValue and maxValue (rounded with wholeNumbers), shown by a fill rectangle
// that grows from the start edge and a handle placed at the value. Pressing on the slider sets
// the value under the pointer (pressing on the handle keeps the grip offset), dragging follows
// the pointer. onValueChanged(float) is raised when the value changes, except through
// SetValueWithoutNotify.
//
// The pointer is measured against the handle's parent rectangle (the "handle slide area"), or
// the fill's parent when there is no handle. A fill rectangle whose Image is Filled gets its
// fillAmount set instead of its anchors.

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/serialize/authored_event.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets/selectable.h"

namespace engine {

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
void Reflect(TypeBuilder<SliderDirection>& t);

class Slider : public Selectable, public InitializePotentialDragHandler, public DragHandler {
public:
    Slider() = default;
    Slider(const Slider& other);

    float minValue() const { return min_value_; }
    void SetMinValue(float v);
    float maxValue() const { return max_value_; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return whole_numbers_; }
    void SetWholeNumbers(bool v);

    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0 at minValue, 1 at maxValue (0 when they are equal).
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    SliderDirection direction() const { return direction_; }
    void SetDirection(SliderDirection d);
    RectTransform* fillRect() const { return fill_rect_.Get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* handleRect() const { return handle_rect_.Get(); }
    void SetHandleRect(RectTransform* rect);

    AuthoredEvent<float> onValueChanged;

    void OnEnable() override;
    void OnPointerDown(PointerEventData& event) override;
    void OnInitializePotentialDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;

    // Places fill and handle for the current value.
    void UpdateVisuals();

    static void Reflect(TypeBuilder<Slider>& t);

private:
    int Axis() const;
    bool Reversed() const;
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    // Re-applies the range after it changed; raises the event when the value moved.
    void Reclamp();
    bool MayDrag(const PointerEventData& event) const;
    void UpdateDrag(const PointerEventData& event);
    RectTransform* ClickRect() const;

    float min_value_ = 0;
    float max_value_ = 1;
    bool whole_numbers_ = false;
    // As authored; value() clamps it to the current range.
    float value_ = 0;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Handle<RectTransform> fill_rect_;
    Handle<RectTransform> handle_rect_;
    // Where the handle was gripped, relative to its pivot.
    Vec2 offset_{0.0f, 0.0f};
};

}  // namespace engine
