#pragma once

// Bindings that report pointer input to a context method:
//   UIClickBinding             a click or submit calls a method taking nothing; press and release
//                              call a method taking a bool (true on press, false on release);
//   UIClickBindingSceneObject  a click or submit calls a method taking a scene object (_data).
// Which of its methods a component serves is decided when it is bound, by the context method's
// parameter types.

#include "game/ui/ui_base_binding.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/event_handlers.h"

namespace com::kestrune::ui {

// The binding stays the first base: the object starts at its Component part.
class UIClickBinding : public UIBaseBinding,
                       public engine::PointerClickHandler,
                       public engine::SubmitHandler,
                       public engine::PointerDownHandler,
                       public engine::PointerUpHandler {
public:
    // Bindable methods; authored events may call them too.
    void OnClick() { InvokeCallback(); }
    void OnPressed(bool isDown) { InvokeCallback(isDown); }

    void OnPointerClick(engine::PointerEventData& event) override;
    void OnSubmit(engine::BaseEventData& event) override;
    void OnPointerDown(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;

    static void Reflect(engine::TypeBuilder<UIClickBinding>& t);
};

class UIClickBindingSceneObject : public UIBaseBinding,
                                  public engine::PointerClickHandler,
                                  public engine::SubmitHandler {
public:
    // Bindable method.
    void OnClick(engine::GameObject* data) { InvokeCallback(data); }

    void OnPointerClick(engine::PointerEventData& event) override;
    void OnSubmit(engine::BaseEventData& event) override;

    static void Reflect(engine::TypeBuilder<UIClickBindingSceneObject>& t);

    engine::Handle<engine::GameObject> _data;  // authored
};

}  // namespace com::kestrune::ui
