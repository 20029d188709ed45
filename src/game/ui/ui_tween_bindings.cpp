/*
 * Gives each concrete tween binding its reflected name, while the settings fields and the bindable
 * Value are registered by the shared template base.
 */
#include "game/ui/ui_tween_bindings.h"

namespace com::kestrune::ui {

void UIColorTweenBinding::Reflect(engine::TypeBuilder<UIColorTweenBinding>& t) {
    // The bare template name here means this class's own instantiation of it, ColorTween with
    // ColorTweenSettings.
    t.Name("UIColorTweenBinding").Namespace("com.kestrune.ui").Base<UIBaseTweenBinding>();
}

void UIPositionTweenBinding::Reflect(engine::TypeBuilder<UIPositionTweenBinding>& t) {
    t.Name("UIPositionTweenBinding").Namespace("com.kestrune.ui").Base<UIBaseTweenBinding>();
}

void UIRotationTweenBinding::Reflect(engine::TypeBuilder<UIRotationTweenBinding>& t) {
    t.Name("UIRotationTweenBinding").Namespace("com.kestrune.ui").Base<UIBaseTweenBinding>();
}

void UIScaleTweenBinding::Reflect(engine::TypeBuilder<UIScaleTweenBinding>& t) {
    t.Name("UIScaleTweenBinding").Namespace("com.kestrune.ui").Base<UIBaseTweenBinding>();
}

}  // namespace com::kestrune::ui
