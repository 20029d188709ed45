#pragma once

// Carousel items that react to their distance from the viewport's centre: the distance along
// the axes the scroll view scrolls, clamped to `_minDistance`..`_maxDistance`, maps through
// `_curve` (0 at the minimum, 1 at the maximum) to a value that ApplyTween turns into an
// opacity (UICarouselItemTweenAlpha) or a size (UICarouselItemTweenSize). Updated whenever the
// scroll view moves and when enabled.
//
// Distances that do not make a range (`_maxDistance` not above `_minDistance`) are reported
// once; the item then takes curve(0) up to the minimum and curve(1) beyond it.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/curve.h"
#include "platform/math/types.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/authored_event.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/widgets/scroll_rect.h"

namespace com::kestrune::ui {

class UICarouselView;

class UICarouselItemTweenBase : public engine::Component {
public:
    UICarouselItemTweenBase() = default;
    UICarouselItemTweenBase(const UICarouselItemTweenBase& other)
        : Component(other),
          _minDistance(other._minDistance),
          _maxDistance(other._maxDistance),
          _curve(other._curve) {}

    // Authored, in the viewport's units.
    float _minDistance = 0.0f;
    float _maxDistance = 100.0f;
    engine::AnimationCurve _curve = engine::AnimationCurve::Linear(0, 0, 1, 1);

    virtual void ApplyTween(float value) = 0;

    // The curve's input for the item where it is now (0..1).
    float Progress() const;
    void UpdateTween();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<UICarouselItemTweenBase>& t);

protected:
    engine::Handle<UICarouselView> _carouselView;
    engine::Handle<engine::ScrollRect> _scrollRect;

private:
    int listener_ = 0;
    bool listening_ = false;
};

class UICarouselItemTweenAlpha : public UICarouselItemTweenBase {
public:
    UICarouselItemTweenAlpha() = default;
    UICarouselItemTweenAlpha(const UICarouselItemTweenAlpha& other)
        : UICarouselItemTweenBase(other) {}

    void ApplyTween(float value) override;
    void Awake() override;

    static void Reflect(engine::TypeBuilder<UICarouselItemTweenAlpha>& t);

private:
    engine::Handle<engine::CanvasGroup> _canvasGroup;
};

class UICarouselItemTweenSize : public UICarouselItemTweenBase {
public:
    UICarouselItemTweenSize() = default;
    UICarouselItemTweenSize(const UICarouselItemTweenSize& other)
        : UICarouselItemTweenBase(other), _sizeMin(other._sizeMin), _sizeMax(other._sizeMax) {}

    engine::Vec2 _sizeMin{100.0f, 100.0f};  // authored
    engine::Vec2 _sizeMax{200.0f, 200.0f};  // authored

    engine::Vec2 SizeMin() const { return _sizeMin; }
    engine::Vec2 SizeMax() const { return _sizeMax; }
    // Setting either recomputes the size at once.
    void SetSizeMin(engine::Vec2 v) {
        _sizeMin = v;
        UpdateTween();
    }
    void SetSizeMax(engine::Vec2 v) {
        _sizeMax = v;
        UpdateTween();
    }

    void ApplyTween(float value) override;

    static void Reflect(engine::TypeBuilder<UICarouselItemTweenSize>& t);
};

}  // namespace com::kestrune::ui
