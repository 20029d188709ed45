/*
 * Drives an image's fill amount and a canvas group's alpha from written values, directly or
 * through tweens. Setup fills an empty handle from the component's own object, and a write that
 * still finds no target does nothing. A new write stops the tween before it, so that the older one
 * cannot overwrite the newer value. Fill tweens and fades carry an id made from their binding,
 * which Cleanup uses to end them.
 */
#include "game/ui/ui_fill_group_bindings.h"

#include "game/ui/ui_transform_bindings.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"

namespace com::kestrune::ui {

// ---- UISpriteFillBinding ---------------------------------------------------------------------

void UISpriteFillBinding::Reflect(engine::TypeBuilder<UISpriteFillBinding>& t) {
    t.Name("UISpriteFillBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_image", &UISpriteFillBinding::_image);
    t.Field("_tweenTime", &UISpriteFillBinding::_tweenTime);
    t.Field("_easeType", &UISpriteFillBinding::_easeType);
    t.Field("_useTweenTime", &UISpriteFillBinding::_useTweenTime);
    t.Field("_useTweenTimeAsScale", &UISpriteFillBinding::_useTweenTimeAsScale);
    t.Property("FillAmount", &UISpriteFillBinding::FillAmount, &UISpriteFillBinding::SetFillAmount)
        .Marker<UIBindablePropertyAttribute>();
    t.Property("TweenBind", &UISpriteFillBinding::GetTweenBind, &UISpriteFillBinding::SetTweenBind)
        .Marker<UIBindablePropertyAttribute>();
}

void UISpriteFillBinding::Setup() {
    // An authored image keeps the type it has; only an image found on the object is switched to
    // Filled.
    if (_image.Get())
        return;
    if (engine::Image* image = GetComponent<engine::Image>()) {
        image->SetType(engine::ImageType::Filled);
        _image = image;
    }
}

void UISpriteFillBinding::Cleanup() {
    if (engine::TweenManager* tweens = engine::TweenManager::Current())
        tweens->Kill(engine::TweenId::Of(*this));
}

// Goes through SetTweenBind so that a plain write also ends a running fill tween.
void UISpriteFillBinding::SetFillAmount(float v) {
    SetTweenBind(TweenBind<float>(v));
}

float UISpriteFillBinding::FillAmount() const {
    const engine::Image* image = _image.Get();
    return image ? image->fillAmount() : 0.0f;
}

void UISpriteFillBinding::SetTweenBind(const TweenBind<float>& v) {
    engine::Image* image = _image.Get();
    if (!image)
        return;
    const engine::TweenId id = engine::TweenId::Of(*this);
    if (engine::TweenManager* tweens = engine::TweenManager::Current())
        tweens->Kill(id);
    // A direct write is final at once: neither onUpdate nor onComplete is called for it.
    if (!v.tween) {
        image->SetFillAmount(v.value);
        return;
    }
    const float duration = TweenDuration(_useTweenTime, _useTweenTimeAsScale, _tweenTime, v.length);
    engine::Tween tween = engine::FillAmountTo(*image, v.value, duration);
    tween.SetEase(_easeType).SetId(id);
    // step gets the amount shown, not the progress: halfway through a fill from 0.2 to 0.6 with
    // InOutQuad it gets 0.4, not 0.5.
    if (v.onUpdate)
        tween.OnUpdate([image, step = v.onUpdate] { step(image->fillAmount()); });
    if (v.onComplete)
        tween.OnComplete([done = v.onComplete] { done(); });
}

// Read during a tween, the value is the amount shown at that moment, not the target.
TweenBind<float> UISpriteFillBinding::GetTweenBind() const {
    return TweenBind<float>::Get(FillAmount(), true, _tweenTime);
}

// ---- UICanvasGroupBinding --------------------------------------------------------------------

void UICanvasGroupBinding::Reflect(engine::TypeBuilder<UICanvasGroupBinding>& t) {
    t.Name("UICanvasGroupBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_ignoreTimeScale", &UICanvasGroupBinding::_ignoreTimeScale);
    t.Field("_disableOnInvisible", &UICanvasGroupBinding::_disableOnInvisible);
    t.Field("_canvasGroup", &UICanvasGroupBinding::_canvasGroup);
    t.Field("_ease", &UICanvasGroupBinding::_ease);
    t.Field("_easeTime", &UICanvasGroupBinding::_easeTime);
    t.Field("_hideImmediately", &UICanvasGroupBinding::_hideImmediately);
    t.Field("_disableSceneObject", &UICanvasGroupBinding::_disableSceneObject);
    t.Property("Visible", &UICanvasGroupBinding::Visible, &UICanvasGroupBinding::SetVisible)
        .Marker<UIBindablePropertyAttribute>();
    t.Property("Alpha", &UICanvasGroupBinding::Alpha, &UICanvasGroupBinding::SetAlpha)
        .Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("VisibleTween", &UICanvasGroupBinding::SetVisibleTween)
        .Marker<UIBindablePropertyAttribute>();
}

void UICanvasGroupBinding::Setup() {
    if (!_canvasGroup.Get())
        _canvasGroup = GetComponent<engine::CanvasGroup>();
}

// The callbacks given to Fade hold a bare this, so no fade may outlive the binding.
void UICanvasGroupBinding::Cleanup() {
    if (engine::TweenManager* tweens = engine::TweenManager::Current())
        tweens->Kill(engine::TweenId::Of(*this));
}

void UICanvasGroupBinding::KillFades(engine::CanvasGroup& group) {
    if (engine::TweenManager* tweens = engine::TweenManager::Current())
        tweens->Kill(group);
}

void UICanvasGroupBinding::SetTakesTaps(engine::CanvasGroup& group, bool taps) {
    group.SetInteractable(taps);
    group.SetBlocksRaycasts(taps);
}

template <class F>
void UICanvasGroupBinding::Fade(engine::CanvasGroup& group, float alpha, F done) {
    engine::TweenManager* tweens = engine::TweenManager::Current();
    // Without a fade, done runs before Fade returns, so with the default _easeTime of 0 its
    // effects are in place when SetVisible returns. A negative time counts as 0.
    if (_easeTime <= 0 || !tweens) {
        group.SetAlpha(alpha);
        done();
        return;
    }
    engine::FadeTo(group, alpha, _easeTime)
        .SetEase(_ease)
        .SetIgnoreTimeScale(_ignoreTimeScale)
        .SetId(engine::TweenId::Of(*this))
        .OnComplete(done);
}

void UICanvasGroupBinding::Show(engine::CanvasGroup& group) {
    if (_disableSceneObject)
        CachedGO().SetActive(true);
    KillFades(group);
    // The fade starts from the current alpha, since nothing resets it: a show that interrupts a
    // hide at 0.4 rises from 0.4 to 1 over the whole _easeTime.
    Fade(group, 1.0f, [this] {
        // Looked up again because the group may be gone by the time the fade ends.
        engine::CanvasGroup* g = _canvasGroup.Get();
        if (g && _disableOnInvisible)
            SetTakesTaps(*g, true);
    });
}

void UICanvasGroupBinding::Hide(engine::CanvasGroup& group) {
    // Taps stop now: a button fading out must not be pressed on its way.
    if (_disableOnInvisible)
        SetTakesTaps(group, false);
    // A fade-in still running would turn taps back on when it completes.
    KillFades(group);
    if (_hideImmediately) {
        group.SetAlpha(0.0f);
        return;
    }
    // The object is deactivated only on completion, since doing it now would take it off the
    // screen before the fade is seen.
    Fade(group, 0.0f, [this] {
        if (_disableSceneObject)
            CachedGO().SetActive(false);
    });
}

void UICanvasGroupBinding::SetVisible(bool v) {
    engine::CanvasGroup* group = _canvasGroup.Get();
    if (!group)
        return;
    if (v) {
        Show(*group);
    } else {
        Hide(*group);
    }
}

// Stays true during a fade-out until alpha reaches 0, so it tells what is on screen, not the last
// value written.
bool UICanvasGroupBinding::Visible() const {
    const engine::CanvasGroup* group = _canvasGroup.Get();
    return group && group->alpha() > 0.0f;
}

void UICanvasGroupBinding::SetAlpha(float a) {
    engine::CanvasGroup* group = _canvasGroup.Get();
    if (!group)
        return;
    KillFades(*group);
    group->SetAlpha(a);
    if (!_disableOnInvisible)
        return;
    // Only an exact 0 counts as hidden: at 0.05 the group still takes taps.
    SetTakesTaps(*group, a != 0.0f);
    if (_disableSceneObject)
        CachedGO().SetActive(a != 0.0f);
}

float UICanvasGroupBinding::Alpha() const {
    const engine::CanvasGroup* group = _canvasGroup.Get();
    return group ? group->alpha() : 0.0f;
}

void UICanvasGroupBinding::SetVisibleTween(const TweenBind<bool>& v) {
    if (v.tween) {
        SetVisible(v.value);
        return;
    }
    engine::CanvasGroup* group = _canvasGroup.Get();
    if (!group)
        return;
    // The direct path bypasses Fade, so alpha jumps to 1 or 0 even when _easeTime is set.
    KillFades(*group);
    if (_disableSceneObject)
        CachedGO().SetActive(v.value);
    SetTakesTaps(*group, v.value);
    group->SetAlpha(v.value ? 1.0f : 0.0f);
}

}  // namespace com::kestrune::ui
