/*
 * Makes the tween settings and the tween components known by one call.
 */
#include "game/tween/tween_types.h"

#include "game/tween/component_tweens.h"
#include "game/tween/tween_settings.h"
#include "platform/serialize/component_registry.h"

namespace com::kestrune::tween {

void RegisterTweenTypes() {
    // Settings are assets that a tween refers to, not components on an object, so they are
    // registered as plain types.
    engine::RegisterTypes<AlphaTweenSettings, ColorTweenSettings, PositionTweenSettings,
                          RotationTweenSettings, ScaleTweenSettings>();
    engine::RegisterComponent<AlphaTween>();
    engine::RegisterComponent<ColorTween>();
    engine::RegisterComponent<PositionTween>();
    engine::RegisterComponent<RotationTween>();
    engine::RegisterComponent<ScaleTween>();
}

}  // namespace com::kestrune::tween
