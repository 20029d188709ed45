#pragma once

// UISpriteFillBinding: an image's fill amount, at once or as a tween (FillAmount, TweenBind).
// UICanvasGroupBinding: a canvas group's visibility and alpha (Visible, Alpha, VisibleTween).
//
// UICanvasGroupBinding shows for a written true and hides for a written false. Hiding with
// _disableOnInvisible stops the group taking taps at once, before its fade ends; showing takes
// taps again when its fade ends. _hideImmediately and Alpha writes first stop a running fade, so
// a fade-in under way cannot bring the group back afterwards.

#include "game/ui/tween_bind.h"
#include "game/ui/ui_base_binding.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"
#include "platform/tween/ease.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace com::kestrune::ui {

class UISpriteFillBinding : public UIBaseBinding {
public:
    engine::Handle<engine::Image> _image;  // if not authored: the image on its own object
    float _tweenTime = 0.5f;
    engine::Ease _easeType = engine::Ease::InOutQuad;
    bool _useTweenTime = true;
    bool _useTweenTimeAsScale = false;

    void SetFillAmount(float v);
    float FillAmount() const;
    // Stops a running fill tween of this binding first.
    void SetTweenBind(const TweenBind<float>& v);
    TweenBind<float> GetTweenBind() const;

    void Setup() override;
    void Cleanup() override;

    static void Reflect(engine::TypeBuilder<UISpriteFillBinding>& t);
};

class UICanvasGroupBinding : public UIBaseBinding {
public:
    bool _ignoreTimeScale = true;
    bool _disableOnInvisible = true;                   // the group takes taps only while shown
    engine::Handle<engine::CanvasGroup> _canvasGroup;  // own canvas group if not authored
    engine::Ease _ease = engine::Ease::Linear;
    float _easeTime = 0;  // seconds of each fade; 0 applies at once
    bool _hideImmediately = false;
    bool _disableSceneObject = false;  // deactivate the object once hidden

    void SetVisible(bool v);
    bool Visible() const;
    void SetAlpha(float a);
    float Alpha() const;
    void SetVisibleTween(const TweenBind<bool>& v);

    void Setup() override;
    void Cleanup() override;

    static void Reflect(engine::TypeBuilder<UICanvasGroupBinding>& t);

private:
    void Show(engine::CanvasGroup& group);
    void Hide(engine::CanvasGroup& group);
    void SetTakesTaps(engine::CanvasGroup& group, bool taps);
    // Fades to alpha, then calls done (at once when _easeTime is 0 or there is no tween service).
    template <class F>
    void Fade(engine::CanvasGroup& group, float alpha, F done);
    void KillFades(engine::CanvasGroup& group);
};

}  // namespace com::kestrune::ui
