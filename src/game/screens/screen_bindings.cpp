/*
 * Passes bound floats on to an image's fill or a canvas group's alpha, and registers these binding
 * types with the shared value bindings. Setup finds the target component and has to run first,
 * since SetValue does nothing without one.
 */
#include "game/screens/screen_bindings.h"

#include <algorithm>
#include <cmath>

#include "game/ui/value_binding_types.h"
#include "platform/serialize/component_registry.h"

void UIImageFillBinding::SetValue(float value) {
    if (!image_)
        return;
    // Clamping does not remove a NaN, hence the separate test: 1.4 becomes 1, while NaN or an
    // infinity empties the image.
    image_->SetFillAmount(std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f);
}

void UIImageFillBinding::Reflect(engine::TypeBuilder<UIImageFillBinding>& t) {
    t.Name("UIImageFillBinding")
        .Namespace("com.kestrune.driftgame.ui")
        .Base<com::kestrune::ui::UIBaseBinding>();
    t.WriteOnlyProperty("Value", &UIImageFillBinding::SetValue)
        .Marker<com::kestrune::ui::UIBindablePropertyAttribute>();
}

void UIGroupAlphaBinding::Setup() {
    group_ = gameObject().GetComponent<engine::CanvasGroup>();
    if (!group_)
        group_ = &gameObject().AddComponent<engine::CanvasGroup>();
}

void UIGroupAlphaBinding::SetValue(float value) {
    // A non-finite value falls back to 1 here, not 0, leaving the group visible.
    if (group_)
        group_->SetAlpha(std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f);
}

void UIGroupAlphaBinding::Reflect(engine::TypeBuilder<UIGroupAlphaBinding>& t) {
    t.Name("UIGroupAlphaBinding")
        .Namespace("com.kestrune.driftgame.ui")
        .Base<com::kestrune::ui::UIBaseBinding>();
    t.WriteOnlyProperty("Value", &UIGroupAlphaBinding::SetValue)
        .Marker<com::kestrune::ui::UIBindablePropertyAttribute>();
}

void RegisterScreenBindingTypes() {
    com::kestrune::ui::RegisterValueBindingTypes();
    engine::RegisterComponent<UIImageFillBinding>();
    engine::RegisterComponent<UIGroupAlphaBinding>();
}
