/*
 * Drives an item's look from how far it sits from the viewport's centre. Each scroll change,
 * enable or size edit ends in UpdateTween, which passes Progress through the curve and hands the
 * result to the subclass's ApplyTween. Awake finds the scroll view among the parents and
 * subscribes to it; until then UpdateTween does nothing.
 */
#include "game/ui_widgets/ui_carousel_item_tweens.h"

#include <algorithm>

#include "game/ui_widgets/scroll_math.h"
#include "game/ui_widgets/ui_carousel_view.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"

namespace com::kestrune::ui {

void UICarouselItemTweenBase::Reflect(engine::TypeBuilder<UICarouselItemTweenBase>& t) {
    t.Name("UICarouselItemTweenBase").Namespace("com.kestrune.ui").Base<engine::Component>();
    t.Field("_minDistance", &UICarouselItemTweenBase::_minDistance);
    t.Field("_maxDistance", &UICarouselItemTweenBase::_maxDistance);
    t.Field("_curve", &UICarouselItemTweenBase::_curve);
}

void UICarouselItemTweenBase::Awake() {
    _carouselView = gameObject().GetComponentInParent<UICarouselView>();
    _scrollRect = gameObject().GetComponentInParent<engine::ScrollRect>();
    // Only reports the bad range. Setup goes on, because Progress has its own branch for it.
    if (_maxDistance <= _minDistance) {
        engine::Log::Error(
            "{0} on '{1}': _maxDistance {2} is not above _minDistance {3}; the item takes the "
            "curve's start up to the minimum and its end beyond",
            TypeName(), gameObject().name(), _maxDistance, _minDistance);
    }
    if (engine::ScrollRect* scroll = _scrollRect.Get()) {
        const engine::Handle<UICarouselItemTweenBase> self(this);
        listener_ = scroll->onValueChanged.AddListener([self](engine::Vec2) {
            if (UICarouselItemTweenBase* item = self.Get())
                item->UpdateTween();
        });
        listening_ = true;
    }
    // Applies the look for the starting position, since no scroll event may come until the player
    // moves the content. Subclasses must have what ApplyTween needs ready by now.
    UpdateTween();
}

// The scroll listener stays attached while the component is disabled, but UpdateTween ignores its
// calls then. This catches up with movement missed in the meantime.
void UICarouselItemTweenBase::OnEnable() {
    UpdateTween();
}

void UICarouselItemTweenBase::OnDestroy() {
    if (engine::ScrollRect* scroll = _scrollRect.Get(); scroll && listening_)
        scroll->onValueChanged.RemoveListener(listener_);
    listening_ = false;
}

// With the default range 0..100, an item 25 units from the centre gives 0.25 and one 140 units
// away gives 1. Without a scroll view or a rect transform the result is 0, the same as at the
// centre.
float UICarouselItemTweenBase::Progress() const {
    const engine::ScrollRect* scroll = _scrollRect.Get();
    const auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!scroll || !rect)
        return 0.0f;
    engine::Vec2 p = scroll_math::PositionInViewport(*scroll, *rect);
    // An axis that does not scroll must not count towards the distance. An offset of (30, 40)
    // measures 30 in a horizontal-only view and 50 when both axes scroll.
    if (!scroll->horizontal())
        p.x = 0.0f;
    if (!scroll->vertical())
        p.y = 0.0f;
    const float length = glm::length(p);
    // Has to come before the clamp and the division: equal limits would divide by zero, and
    // std::clamp is undefined when the low limit is above the high one.
    if (_maxDistance <= _minDistance)
        return length <= _minDistance ? 0.0f : 1.0f;
    const float d = std::clamp(length, _minDistance, _maxDistance);
    return (d - _minDistance) / (_maxDistance - _minDistance);
}

void UICarouselItemTweenBase::UpdateTween() {
    if (!enabled() || !_scrollRect)
        return;
    ApplyTween(_curve.Evaluate(Progress()));
}

// ---- Opacity --------------------------------------------------------------------------------

void UICarouselItemTweenAlpha::Reflect(engine::TypeBuilder<UICarouselItemTweenAlpha>& t) {
    t.Name("UICarouselItemTweenAlpha").Namespace("com.kestrune.ui").Base<UICarouselItemTweenBase>();
}

// The canvas group is found or added before the base Awake, because that ends in UpdateTween and
// so in ApplyTween. In the other order the first opacity would be dropped.
void UICarouselItemTweenAlpha::Awake() {
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (!group)
        group = &gameObject().AddComponent<engine::CanvasGroup>();
    _canvasGroup = group;
    UICarouselItemTweenBase::Awake();
}

void UICarouselItemTweenAlpha::ApplyTween(float value) {
    if (engine::CanvasGroup* group = _canvasGroup.Get())
        group->SetAlpha(value);
}

// ---- Size -----------------------------------------------------------------------------------

void UICarouselItemTweenSize::Reflect(engine::TypeBuilder<UICarouselItemTweenSize>& t) {
    t.Name("UICarouselItemTweenSize").Namespace("com.kestrune.ui").Base<UICarouselItemTweenBase>();
    t.Field("_sizeMin", &UICarouselItemTweenSize::_sizeMin);
    t.Field("_sizeMax", &UICarouselItemTweenSize::_sizeMax);
    t.Property("SizeMin", &UICarouselItemTweenSize::SizeMin, &UICarouselItemTweenSize::SetSizeMin);
    t.Property("SizeMax", &UICarouselItemTweenSize::SizeMax, &UICarouselItemTweenSize::SetSizeMax);
}

// Interpolates each axis from _sizeMin to _sizeMax: with the defaults, 0.25 gives 125 by 125. The
// value is not clamped, so a curve that overshoots to 1.2 gives 220.
void UICarouselItemTweenSize::ApplyTween(float value) {
    if (auto* rect = GetComponent<engine::RectTransform>())
        rect->SetSizeDelta(_sizeMin + (_sizeMax - _sizeMin) * value);
}

}  // namespace com::kestrune::ui
