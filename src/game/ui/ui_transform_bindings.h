#pragma once

// Bindings that move, turn, scale, resize or re-anchor their own object, at once or as a tween:
//   UIPositionBinding  Position, Rotation, PositionTween, RotationTween
//   UIScaleBinding     Scale, ScaleFloat, ScaleTween, ScaleTweenFloat
//   UISizeBinding      Size, SizeTween (a rectangle's size offset)
//   UIPivotSetter      Pivot, PivotTween (pivot and both anchors together)
// A TweenBind value with `tween` false applies at once; with true it animates. Durations: the
// position, rotation and pivot bindings take _tweenTime with _useTweenTime, else the value's
// length (times _tweenTime with _useTweenTimeAsScale); scale and size always take _tweenTime.

#include "game/ui/not_copied.h"
#include "game/ui/tween_bind.h"
#include "game/ui/ui_base_binding.h"
#include "platform/core/handle.h"
#include "platform/math/random.h"
#include "platform/math/types.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/authored_event.h"
#include "platform/tween/ease.h"
#include "platform/ui/rect_transform.h"

namespace com::kestrune::ui {

// The duration rule shared by the position, rotation, pivot and fill bindings.
float TweenDuration(bool useTweenTime, bool useTweenTimeAsScale, float tweenTime, float length);

class UIPositionBinding : public UIBaseBinding {
public:
    // Authored.
    float _randomOffset = 0;
    bool _useLocal = true;
    float _tweenTime = 1;
    engine::Ease _easeType = engine::Ease::InOutQuad;
    bool _useTweenTime = true;
    bool _useTweenTimeAsScale = false;
    bool _speedBased = false;
    engine::AuthoredEvent<> _onTweenComplete;
    engine::AuthoredEvent<> _onTweenStart;

    // With _useLocal: a rectangle's anchored position (x, y; z ignored), any other object's
    // local position. Without: the world position. Reads add a random point within
    // _randomOffset.
    void SetPosition(engine::Vec3 v);
    engine::Vec3 Position() const;
    void SetRotation(engine::Quat q);
    engine::Quat Rotation() const;
    void SetPositionTween(const TweenBind<engine::Vec3>& v);
    TweenBind<engine::Vec3> PositionTween() const;
    void SetRotationTween(const TweenBind<engine::Quat>& v);
    TweenBind<engine::Quat> RotationTween() const;

    engine::Transform& CachedTransform();

    void Setup() override;
    void Cleanup() override;

    static void Reflect(engine::TypeBuilder<UIPositionBinding>& t);

private:
    engine::RectTransform* Rect() const;
    engine::Vec3 Current() const;

    mutable engine::Random random_{0x5eed};
};

class UIScaleBinding : public UIBaseBinding {
public:
    float _tweenTime = 1;
    engine::Ease _easeType = engine::Ease::InOutQuad;
    float _delay = 0;

    void SetScale(engine::Vec3 v);
    engine::Vec3 Scale() const;
    void SetScaleFloat(float v) { SetScale(engine::Vec3(v)); }
    float ScaleFloat() const { return Scale().x; }
    void SetScaleTween(const TweenBind<engine::Vec3>& v);
    TweenBind<engine::Vec3> ScaleTween() const;
    void SetScaleTweenFloat(const TweenBind<float>& v);
    TweenBind<float> ScaleTweenFloat() const;

    void Setup() override;
    void Cleanup() override;

    static void Reflect(engine::TypeBuilder<UIScaleBinding>& t);

private:
    void TweenTo(engine::Vec3 scale, bool tween, const std::function<void()>& onComplete);
};

class UISizeBinding : public UIBaseBinding {
public:
    float _tweenTime = 1;
    engine::Ease _easeType = engine::Ease::InOutQuad;

    void SetSize(engine::Vec2 v);
    engine::Vec2 Size() const;
    void SetSizeTween(const TweenBind<engine::Vec2>& v);
    TweenBind<engine::Vec2> SizeTween() const;

    void Setup() override;

    static void Reflect(engine::TypeBuilder<UISizeBinding>& t);

private:
    engine::Handle<engine::RectTransform> rect_;
};

class UIPivotSetter : public UIBaseBinding {
public:
    engine::Handle<engine::RectTransform> _rectTransform;  // own rectangle if not authored
    float _tweenTime = 0.5f;
    engine::Ease _easeType = engine::Ease::InOutQuad;
    bool _useTweenTime = true;
    bool _useTweenTimeAsScale = false;

    // Anchor minimum, anchor maximum and pivot all become p.
    void SetPivot(engine::Vec2 p);
    // Kills this binding's running pivot tweens first, so only the last write completes.
    void SetPivotTween(const TweenBind<engine::Vec2>& v);

    void Setup() override;
    void Cleanup() override;

    static void Reflect(engine::TypeBuilder<UIPivotSetter>& t);
};

}  // namespace com::kestrune::ui
