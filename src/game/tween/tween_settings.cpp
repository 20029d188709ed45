/*
 * Describes the five settings assets to reflection; each gives only its name and base, and the
 * data fields come from the descriptions of the bases.
 */
#include "game/tween/tween_settings.h"

namespace com::kestrune::tween {

void AlphaTweenSettings::Reflect(engine::TypeBuilder<AlphaTweenSettings>& t) {
    t.Name("AlphaTweenSettings").Namespace("com.kestrune.tween").Base<BaseTweenSettings<float>>();
}

void ColorTweenSettings::Reflect(engine::TypeBuilder<ColorTweenSettings>& t) {
    t.Name("ColorTweenSettings")
        .Namespace("com.kestrune.tween")
        .Base<BaseTweenSettings<engine::Color>>();
}

// The base named here must match the C++ base, including its value type: naming the one without
// punch would leave usePunch and its two companions undescribed.
void PositionTweenSettings::Reflect(engine::TypeBuilder<PositionTweenSettings>& t) {
    t.Name("PositionTweenSettings")
        .Namespace("com.kestrune.tween")
        .Base<BaseTweenSettingsWithPunch<engine::Vec3>>();
}

void RotationTweenSettings::Reflect(engine::TypeBuilder<RotationTweenSettings>& t) {
    t.Name("RotationTweenSettings")
        .Namespace("com.kestrune.tween")
        .Base<BaseTweenSettingsWithPunch<engine::Vec3>>();
}

void ScaleTweenSettings::Reflect(engine::TypeBuilder<ScaleTweenSettings>& t) {
    t.Name("ScaleTweenSettings")
        .Namespace("com.kestrune.tween")
        .Base<BaseTweenSettingsWithPunch<engine::Vec3>>();
}

}  // namespace com::kestrune::tween
