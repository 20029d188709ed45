#pragma once

// UIBinding: a component that is itself a context. A UI root's controller derives from it and
// owns the screen contexts, which it exposes as properties (pointers to contexts) so that the
// binding map can walk into them.

#include "game/ui/context.h"
#include "platform/core/component.h"
#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

// Derived controllers register Base<UIBinding>() (data files need Component to be the first
// base, which it is here).
class UIBinding : public engine::Component, public IContext {
public:
    UIBinding() = default;
    UIBinding(const UIBinding& other) : Component(other), IContext(other) {}

    // The component's concrete type, as the object was created.
    engine::InstanceRef ContextRef() override {
        return engine::InstanceRef{&Type(), static_cast<engine::Component*>(this)};
    }

    static void Reflect(engine::TypeBuilder<UIBinding>& t) {
        t.Name("UIBinding").Namespace("com.kestrune.ui").Base<engine::Component>();
    }
};

}  // namespace com::kestrune::ui
