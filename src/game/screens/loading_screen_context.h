#pragma once

// The loading overlay's one value: shown at start-up and during level loads, hidden when a load
// completes or when the garage opens over the main menu.

#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "platform/reflect/reflect.h"

class LoadingScreenContext : public com::kestrune::ui::ContextBase<LoadingScreenContext> {
public:
    com::kestrune::ui::ContextSetterGetter<bool> _LoadingScreenVisible{true};

    static void Reflect(engine::TypeBuilder<LoadingScreenContext>& t) {
        t.Name("LoadingScreenContext")
            .Namespace("com.kestrune.driftgame.ui")
            .Base<com::kestrune::ui::IContext>();
        t.Field("_LoadingScreenVisible", &LoadingScreenContext::_LoadingScreenVisible);
    }
};
