#pragma once

// A scroll view: the content rectangle moves inside the viewport (its own rectangle when none
// is set; put a Mask or RectMask2D on the viewport to clip the content). Dragging moves the
// content with the pointer on the enabled axes; when let go it keeps moving with its velocity,
// slowing by decelerationRate per second (inertia). Past the content's edges the movement type
// decides: Unrestricted lets it go, Clamped stops it at the edge, Elastic lets the drag stretch
// past the edge with growing resistance and springs back over about `elasticity` seconds.
//
// normalizedPosition is (0, 0) with the content's bottom-left at the viewport's bottom-left
// and (1, 1) at the top-right; along an axis where the content is not larger than the viewport
// it reads 0 or 1 (which edge the content lies against). onValueChanged(normalizedPosition) is
// raised after any frame in which the content or the viewport moved or changed size.
//
// Movement runs on unscaled time in LateUpdate, after the content's layout has been rebuilt.

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/math/types.h"
#include "platform/serialize/authored_event.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/rect_transform.h"

namespace engine {

enum class ScrollMovementType : std::uint8_t { Unrestricted, Elastic, Clamped };
void Reflect(TypeBuilder<ScrollMovementType>& t);

class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    ScrollRect() = default;
    ScrollRect(const ScrollRect& other);

    RectTransform* content() const { return content_.Get(); }
    void SetContent(RectTransform* rect) { content_ = rect; }
    RectTransform* viewport() const { return viewport_.Get(); }
    void SetViewport(RectTransform* rect) { viewport_ = rect; }
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool v) { horizontal_ = v; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool v) { vertical_ = v; }
    ScrollMovementType movementType() const { return movement_; }
    void SetMovementType(ScrollMovementType m) { movement_ = m; }
    float elasticity() const { return elasticity_; }
    void SetElasticity(float v) { elasticity_ = v; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool v) { inertia_ = v; }
    // The share of the velocity left after one second.
    float decelerationRate() const { return deceleration_rate_; }
    void SetDecelerationRate(float v) { deceleration_rate_ = v; }
    float scrollSensitivity() const { return scroll_sensitivity_; }
    void SetScrollSensitivity(float v) { scroll_sensitivity_ = v; }

    // Content units (its parent's) per second.
    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vec2(0.0f); }
    bool IsDragging() const { return dragging_; }

    Vec2 normalizedPosition() const {
        return Vec2(horizontalNormalizedPosition(), verticalNormalizedPosition());
    }
    void SetNormalizedPosition(Vec2 v);
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }

    // Moves the content by a wheel or trackpad amount (times scrollSensitivity; up is +y).
    void Scroll(Vec2 amount);

    AuthoredEvent<Vec2> onValueChanged;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnInitializePotentialDrag(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;
    // The event's scrollDelta carries the wheel movement.
    void OnScroll(PointerEventData& event) override;

    static void Reflect(TypeBuilder<ScrollRect>& t);

private:
    struct Bounds {
        Vec2 min{0.0f, 0.0f};
        Vec2 max{0.0f, 0.0f};
        Vec2 size() const { return max - min; }
        bool operator==(const Bounds&) const = default;
    };

    RectTransform* ViewRect() const;
    // The viewport's rectangle and the content's, both in the viewport's units; a content
    // smaller than the viewport is widened about its pivot to the viewport's size.
    void ComputeBounds(Bounds& view, Bounds& content) const;
    void UpdateBounds() { ComputeBounds(view_bounds_, content_bounds_); }
    // How far the content must move (viewport units) to be back inside its limits after
    // moving by delta.
    Vec2 CalculateOffset(Vec2 delta) const;
    // Viewport units per content-parent unit, per axis.
    Vec2 ViewToContentScale() const;
    float NormalizedPosition(int axis) const;
    void SetNormalized(float value, int axis);
    void SetContentAnchoredPosition(Vec2 position);
    void EnsureLayout();

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    ScrollMovementType movement_ = ScrollMovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float deceleration_rate_ = 0.135f;
    float scroll_sensitivity_ = 1.0f;

    Vec2 velocity_{0.0f, 0.0f};
    bool dragging_ = false;
    bool scrolling_ = false;
    Vec2 pointer_start_{0.0f, 0.0f};
    Vec2 content_start_{0.0f, 0.0f};
    Bounds view_bounds_;
    Bounds content_bounds_;
    Bounds prev_view_bounds_;
    Bounds prev_content_bounds_;
    Vec2 prev_position_{0.0f, 0.0f};
    bool has_prev_ = false;
};

}  // namespace engine
