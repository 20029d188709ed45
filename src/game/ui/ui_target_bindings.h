#pragma once

// Small bindings that switch one property of a widget or hand out their own object:
//   UIRaycastTargetBinding  RaycastTarget (bool): whether the authored graphic takes pointer hits;
//   UISceneObjectBinding    SceneObject (read): the component's own scene object, for a
//                           ContextGetter<engine::GameObject*>.

#include "game/ui/ui_base_binding.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/graphic.h"

namespace com::kestrune::ui {

class UIRaycastTargetBinding : public UIBaseBinding {
public:
    // Bindable; nothing happens without an authored graphic.
    void SetRaycastTarget(bool value) {
        if (engine::Graphic* graphic = _graphic.Get())
            graphic->SetRaycastTarget(value);
    }

    static void Reflect(engine::TypeBuilder<UIRaycastTargetBinding>& t) {
        t.Name("UIRaycastTargetBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
        t.Field("_graphic", &UIRaycastTargetBinding::_graphic);
        t.WriteOnlyProperty("RaycastTarget", &UIRaycastTargetBinding::SetRaycastTarget)
            .Marker<UIBindablePropertyAttribute>();
    }

    engine::Handle<engine::Graphic> _graphic;  // authored
};

class UISceneObjectBinding : public UIBaseBinding {
public:
    // Bindable.
    engine::GameObject* SceneObject() const { return &gameObject(); }

    static void Reflect(engine::TypeBuilder<UISceneObjectBinding>& t) {
        t.Name("UISceneObjectBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
        t.ReadOnlyProperty("SceneObject", &UISceneObjectBinding::SceneObject)
            .Marker<UIBindablePropertyAttribute>();
    }
};

}  // namespace com::kestrune::ui
