#pragma once

// UICarouselView: turns the scroll view on its object into a snapping selector. When the
// player lets go of a drag, the item the content is heading to (each child's position plus the
// scroll velocity × `_velocityScale`) slides to the viewport's centre over `_snapSpeed` seconds
// of real time and becomes the selection; SelectionChangedEvent reports each new selection
// once. A press or a new drag completes a running snap at once.
//
// An axis along which the content is not larger than the viewport stays where it is.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/authored_event.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/widgets/scroll_rect.h"

namespace com::kestrune::ui {

class UICarouselView : public engine::Component,
                       public engine::PointerDownHandler,
                       public engine::BeginDragHandler,
                       public engine::EndDragHandler {
public:
    UICarouselView() = default;
    UICarouselView(const UICarouselView& other);

    // Authored.
    float _velocityScale = 1.0f;
    float _snapSpeed = 1.0f;
    std::vector<engine::Handle<engine::GameObject>> _ignoredTransforms;
    engine::AuthoredEvent<engine::GameObject*> SelectionChangedEvent;

    void Refresh();
    void SelectClosestTarget(bool tween);
    void SelectTarget(engine::GameObject* go, bool tween);
    engine::GameObject* GetClosestTarget() const;
    void ScrollToTarget(engine::GameObject* target, bool tween);

    engine::GameObject* SelectedObject() const { return _selectedObject.Get(); }
    engine::ScrollRect* ScrollView() const { return _scrollRect.Get(); }

    void Awake() override;
    void OnEnable() override;
    void OnPointerDown(engine::PointerEventData& event) override;
    void OnBeginDrag(engine::PointerEventData& event) override;
    void OnEndDrag(engine::PointerEventData& event) override;

    static void Reflect(engine::TypeBuilder<UICarouselView>& t);

private:
    engine::Routine RefreshRoutine();
    void Completed(engine::GameObject* target);

    engine::Handle<engine::ScrollRect> _scrollRect;
    engine::Handle<engine::GameObject> _selectedObject;
    engine::Handle<engine::GameObject> _target;
    bool _targetTween = false;
};

}  // namespace com::kestrune::ui
