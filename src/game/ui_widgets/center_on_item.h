#pragma once

// CenterOnItem: for horizontal lists. Each frame the content moved, it finds the child nearest
// the viewport's centre and, when that child changed, reports its item context (from the list
// binding that made the rows) through `_onUpdated`; a child the list has no context for is
// not reported. After a drag it slides the item the content is heading to into the centre
// (unless `_bindingOnly`). Its bindable properties scroll to the row of a given context:
// `Context` with a 0.5 s slide, `TweenContext` with a slide or at once, calling the request's
// completion. Goals set through them stay within 0..1; the drag-end slide goes where the item
// is.
//
// UICenteredScrollItem: for vertical lists. After each frame's updates (and one settling frame
// after the content's children change), every child with at least `_percentageInside` of its
// height inside the viewport that is not the last one reported becomes it and is reported
// through OnCenteredItemChanged(IContext*) with its context.

#include "game/ui/abstract_ui_binding_list.h"
#include "game/ui/tween_bind.h"
#include "game/ui/ui_base_binding.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/authored_event.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/widgets/scroll_rect.h"

namespace com::kestrune::ui {

class CenterOnItem : public UIBaseBinding,
                     public engine::PointerDownHandler,
                     public engine::PointerUpHandler,
                     public engine::BeginDragHandler,
                     public engine::EndDragHandler {
public:
    CenterOnItem() = default;
    CenterOnItem(const CenterOnItem& other)
        : UIBaseBinding(other),
          _bindingOnly(other._bindingOnly),
          scrollRect(other.scrollRect),
          _velocityScale(other._velocityScale),
          _snapSpeed(other._snapSpeed),
          _bindingList(other._bindingList),
          _onUpdated(other._onUpdated) {}

    // Authored.
    bool _bindingOnly = false;
    engine::Handle<engine::ScrollRect> scrollRect;
    float _velocityScale = 1.0f;
    float _snapSpeed = 1.0f;
    engine::Handle<AbstractUIBindingList> _bindingList;
    engine::AuthoredEvent<IContext*> _onUpdated;

    void ForceSelection();
    // Bindable, write only.
    void SetContext(IContext* context);
    void SetTweenContext(TweenBind<IContext*> request);

    int LastIndex() const { return _lastIndex; }

    void LateUpdate() override;
    void OnPointerDown(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;
    void OnBeginDrag(engine::PointerEventData& event) override;
    void OnEndDrag(engine::PointerEventData& event) override;

    static void Reflect(engine::TypeBuilder<CenterOnItem>& t);

private:
    void Step();
    void DragEndSnap();
    // The horizontal goal that centres `child` (unclamped), or nothing on a fixed axis.
    bool GoalFor(const engine::RectTransform& child, float& goal) const;

    int _lastIndex = -1;
    float _lastScrollRectPosition = 0.0f;
};

class UICenteredScrollItem : public UIBaseBinding {
public:
    UICenteredScrollItem() = default;
    UICenteredScrollItem(const UICenteredScrollItem& other)
        : UIBaseBinding(other),
          _content(other._content),
          _scrollRect(other._scrollRect),
          _list(other._list),
          _percentageInside(other._percentageInside) {}

    // Authored.
    engine::Handle<engine::RectTransform> _content;
    engine::Handle<engine::ScrollRect> _scrollRect;
    engine::Handle<AbstractUIBindingList> _list;
    float _percentageInside = 0.25f;

    // Bindable method.
    void OnCenteredItemChanged(IContext* context);

    engine::GameObject* LastVisibleItem() const { return _lastVisibleItem.Get(); }

    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<UICenteredScrollItem>& t);

private:
    engine::Handle<engine::GameObject> _lastVisibleItem;
    int _readyFrames = 0;
    // What the content's children looked like last frame (count, active ones), to notice
    // changes.
    int childCount_ = -1;
    int activeCount_ = -1;
};

}  // namespace com::kestrune::ui
