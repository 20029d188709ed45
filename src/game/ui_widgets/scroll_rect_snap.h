#pragma once

// ScrollRectSnap: after a drag, the scroll view above it slides its nearest child (judged by
// where the content is heading) to the viewport's centre, on either axis; an axis pulled past
// its end is left to the scroll view's own spring. With `_refreshOnEnable` it snaps at once at
// the end of the frame it is enabled in. A press or a new drag completes a running snap.
//
// ResetScrollPositionOnEnable: puts the scroll view beside it at fixed normalised positions
// whenever it is shown.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/widgets/scroll_rect.h"

namespace com::kestrune::ui {

class ScrollRectSnap : public engine::Component,
                       public engine::PointerDownHandler,
                       public engine::PointerUpHandler,
                       public engine::BeginDragHandler,
                       public engine::EndDragHandler {
public:
    ScrollRectSnap() = default;
    ScrollRectSnap(const ScrollRectSnap& other)
        : Component(other),
          _velocityScale(other._velocityScale),
          _snapSpeed(other._snapSpeed),
          _refreshOnEnable(other._refreshOnEnable),
          _ignoredTransforms(other._ignoredTransforms) {}

    // Authored.
    float _velocityScale = 1.0f;
    float _snapSpeed = 1.0f;
    bool _refreshOnEnable = true;
    std::vector<engine::Handle<engine::GameObject>> _ignoredTransforms;

    void SetTarget(bool tween);

    void Awake() override;
    void OnEnable() override;
    void OnPointerDown(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;
    void OnBeginDrag(engine::PointerEventData& event) override;
    void OnEndDrag(engine::PointerEventData& event) override;

    static void Reflect(engine::TypeBuilder<ScrollRectSnap>& t);

private:
    engine::Routine Refresh();

    engine::Handle<engine::ScrollRect> _scrollRect;
};

class ResetScrollPositionOnEnable : public engine::Component {
public:
    ResetScrollPositionOnEnable() = default;
    ResetScrollPositionOnEnable(const ResetScrollPositionOnEnable& other)
        : Component(other),
          _resetHorizontal(other._resetHorizontal),
          _horizontalNormalizedScrollPosition(other._horizontalNormalizedScrollPosition),
          _resetVertical(other._resetVertical),
          _verticalNormalizedScrollPosition(other._verticalNormalizedScrollPosition) {}

    // Authored.
    bool _resetHorizontal = false;
    float _horizontalNormalizedScrollPosition = 0.0f;
    bool _resetVertical = false;
    float _verticalNormalizedScrollPosition = 1.0f;

    void Awake() override;
    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<ResetScrollPositionOnEnable>& t);

private:
    engine::Handle<engine::ScrollRect> _scrollRect;
};

}  // namespace com::kestrune::ui
