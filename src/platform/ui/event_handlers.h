#pragma once

// Handler interfaces: a component derives from the ones it wants and the event system calls
// them. Events go to the top-most hit object, or the nearest ancestor with a handler of that
// kind (bubbling), and only to components that are active and enabled.

#include "platform/ui/event_data.h"

namespace engine {

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& event) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& event) = 0;
};
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event) = 0;
};
// Released over the object that got the press, without a drag starting in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event) = 0;
};
// At the press, on the object that would receive drags (scroll views stop their inertia).
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& event) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& event) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& event) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& event) = 0;
};
// Mouse wheel over the object (or its nearest ancestor with a handler); scrollDelta says how far.
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEventData& event) = 0;
};
// Return or Space while the object is selected.
class SubmitHandler {
public:
    virtual ~SubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& event) = 0;
};
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect(BaseEventData& event) = 0;
};
class DeselectHandler {
public:
    virtual ~DeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& event) = 0;
};

// Finding and calling handlers by hand (widgets forward events to parents this way).
namespace ui_events {

// The first active and enabled component on object implementing H, or null.
template <class H>
H* HandlerOn(const GameObject& object) {
    for (const auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled())
            continue;
        if (auto* h = dynamic_cast<H*>(c.get()))
            return h;
    }
    return nullptr;
}

// object or its nearest ancestor with an H handler; null when none.
template <class H>
GameObject* GetEventHandler(GameObject* object) {
    for (GameObject* o = object; o;) {
        if (o->activeInHierarchy() && HandlerOn<H>(*o))
            return o;
        Transform* parent = o->transform().Parent();
        o = parent ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}

// Calls fn(handler) on every active and enabled H on object; false when there was none.
template <class H, class F>
bool Execute(GameObject* object, F&& fn) {
    if (!object)
        return false;
    bool any = false;
    for (std::size_t i = 0; i < object->Components().size(); ++i) {
        Component* c = object->Components()[i].get();
        if (!c->IsActiveAndEnabled())
            continue;
        if (auto* h = dynamic_cast<H*>(c)) {
            any = true;
            fn(*h);
        }
    }
    return any;
}

// Bubbles from object to the first with an H handler and calls it; returns that object.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* object, F&& fn) {
    GameObject* target = GetEventHandler<H>(object);
    if (target)
        Execute<H>(target, fn);
    return target;
}

}  // namespace ui_events
}  // namespace engine
