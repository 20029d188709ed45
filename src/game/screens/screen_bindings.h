#pragma once

// Two small value bindings the screens need until the animated bindings arrive (whose fill and
// canvas-group bindings tween these same values): a float that sets the fill of the image on
// its own object, and a float that sets the alpha of the canvas group on its own object.

#include "game/ui/ui_base_binding.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

// Float 0..1 into the fill amount of the image on the same object (clamped).
class UIImageFillBinding : public com::kestrune::ui::UIBaseBinding {
public:
    void Setup() override { image_ = gameObject().GetComponent<engine::Image>(); }
    void SetValue(float value);
    static void Reflect(engine::TypeBuilder<UIImageFillBinding>& t);

private:
    engine::Image* image_ = nullptr;
};

// Float 0..1 into the alpha of the canvas group on the same object (added when missing).
class UIGroupAlphaBinding : public com::kestrune::ui::UIBaseBinding {
public:
    void Setup() override;
    void SetValue(float value);
    static void Reflect(engine::TypeBuilder<UIGroupAlphaBinding>& t);

private:
    engine::CanvasGroup* group_ = nullptr;
};

// Registers the value bindings the screens' layouts use, and the screens' own.
void RegisterScreenBindingTypes();
