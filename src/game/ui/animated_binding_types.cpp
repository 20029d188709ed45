/*
 * Enters the animated UI bindings into the engine's type registry in one pass: the animation and
 * tween types first, through their own registration functions, then a single plain type and the
 * binding components that stand on them.
 */
#include "game/ui/animated_binding_types.h"

#include "game/tween/tween_types.h"
#include "game/ui/ui_animation_binding.h"
#include "game/ui/ui_fill_group_bindings.h"
#include "game/ui/ui_rect_position_bindings.h"
#include "game/ui/ui_transform_bindings.h"
#include "game/ui/ui_tween_bindings.h"
#include "platform/anim/anim_types.h"
#include "platform/serialize/component_registry.h"

namespace com::kestrune::ui {

void RegisterAnimatedBindingTypes() {
    engine::RegisterAnimTypes();
    tween::RegisterTweenTypes();
    // PositionState is registered as a plain type, unlike the classes after it, which go through
    // RegisterComponent; a new binding component belongs in that second group.
    engine::RegisterType<PositionState>();
    engine::RegisterComponent<UIPositionBinding>();
    engine::RegisterComponent<UIScaleBinding>();
    engine::RegisterComponent<UISizeBinding>();
    engine::RegisterComponent<UIPivotSetter>();
    engine::RegisterComponent<UISpriteFillBinding>();
    engine::RegisterComponent<UICanvasGroupBinding>();
    engine::RegisterComponent<UIRectPositionBinder>();
    engine::RegisterComponent<UITweenPosition>();
    engine::RegisterComponent<UIColorTweenBinding>();
    engine::RegisterComponent<UIPositionTweenBinding>();
    engine::RegisterComponent<UIRotationTweenBinding>();
    engine::RegisterComponent<UIScaleTweenBinding>();
    engine::RegisterComponent<UIAnimationBinding>();
}

}  // namespace com::kestrune::ui
