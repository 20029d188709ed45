/*
 * Puts the value bindings into the engine's type registry in one pass. RegisterValueBindingTypes
 * calls RegisterBindingTypes itself before its own entries and RegisterAnimatedBindingTypes after
 * them, so a single call to it covers all three groups. The function keeps no state and returns
 * nothing.
 */
#include "game/ui/value_binding_types.h"

#include "game/ui/animated_binding_types.h"
#include "game/ui/binding_types.h"
#include "game/ui/time_span.h"
#include "game/ui/ui_bind_text.h"
#include "game/ui/ui_click_binding.h"
#include "game/ui/ui_function_caller.h"
#include "game/ui/ui_target_bindings.h"
#include "game/ui/ui_visible_binding.h"
#include "game/ui/ui_widget_bindings.h"
#include "platform/serialize/component_registry.h"

namespace com::kestrune::ui {

void RegisterValueBindingTypes() {
    RegisterBindingTypes();
    // TimeSpan goes through RegisterTypes, unlike the entries below, which are registered as
    // components.
    engine::RegisterTypes<TimeSpan>();
    engine::RegisterComponent<UIBindText>();
    engine::RegisterComponent<UIVisibleBinding>();
    engine::RegisterComponent<UIVisibleBindingSimple>();
    engine::RegisterComponent<UIVisibleBindingConditional>();
    engine::RegisterComponent<UIClickBinding>();
    engine::RegisterComponent<UIClickBindingSceneObject>();
    engine::RegisterComponent<UIRaycastTargetBinding>();
    engine::RegisterComponent<UISceneObjectBinding>();
    engine::RegisterComponent<UIToggleBinding>();
    engine::RegisterComponent<UIToggleGroupBinder>();
    engine::RegisterComponent<UISliderBinding>();
    engine::RegisterComponent<UIDropDownBinding>();
    engine::RegisterComponent<UITextPackageDropDownBinding>();
    engine::RegisterComponent<UIInputFieldEndEditBinding>();
    engine::RegisterComponent<UIInteractibleBinding>();
    engine::RegisterComponent<UIFunctionCaller>();
    // The animated bindings keep their own list; a new one belongs there and is still reached from
    // this call.
    RegisterAnimatedBindingTypes();
}

}  // namespace com::kestrune::ui
