#pragma once

// UIBaseTweenBinding<T, V>: a bool plays the component tween T on its own object with one of two
// settings assets V (_tweenTrue for true, _tweenFalse for false). The concrete bindings:
//   UIColorTweenBinding     ColorTween
//   UIPositionTweenBinding  PositionTween
//   UIRotationTweenBinding  RotationTween
//   UIScaleTweenBinding     ScaleTween
// A binding whose object lacks its tween logs an error when set up; its writes then do nothing.

#include <string>

#include "game/tween/component_tweens.h"
#include "game/ui/ui_base_binding.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/asset_ref.h"

namespace com::kestrune::ui {

template <class T, class V>
class UIBaseTweenBinding : public UIBaseBinding {
public:
    engine::AssetRef<V> _tweenTrue;
    engine::AssetRef<V> _tweenFalse;

    void SetValue(bool v) {
        if (T* tween = _tween.Get())
            tween->Play(v ? _tweenTrue : _tweenFalse);
    }
    T* Tween() const { return _tween.Get(); }

    void Setup() override {
        _tween = GetComponent<T>();
        if (!_tween.Get()) {
            const std::string binding(Type().Name());
            const std::string tween(engine::TypeOf<T>().Name());
            engine::Log::Error(
                "{0} on '{1}' has no {2} on its object: add the {2} there, which {0} requires",
                binding, gameObject().name(), tween);
        }
    }

    static void Reflect(engine::TypeBuilder<UIBaseTweenBinding>& t) {
        t.Namespace("com.kestrune.ui");
        t.template Base<UIBaseBinding>();
        t.Field("_tweenTrue", &UIBaseTweenBinding::_tweenTrue);
        t.Field("_tweenFalse", &UIBaseTweenBinding::_tweenFalse);
        t.WriteOnlyProperty("Value", &UIBaseTweenBinding::SetValue)
            .template Marker<UIBindablePropertyAttribute>();
    }

private:
    engine::Handle<T> _tween;
};

class UIColorTweenBinding
    : public UIBaseTweenBinding<tween::ColorTween, tween::ColorTweenSettings> {
public:
    static void Reflect(engine::TypeBuilder<UIColorTweenBinding>& t);
};

class UIPositionTweenBinding
    : public UIBaseTweenBinding<tween::PositionTween, tween::PositionTweenSettings> {
public:
    static void Reflect(engine::TypeBuilder<UIPositionTweenBinding>& t);
};

class UIRotationTweenBinding
    : public UIBaseTweenBinding<tween::RotationTween, tween::RotationTweenSettings> {
public:
    static void Reflect(engine::TypeBuilder<UIRotationTweenBinding>& t);
};

class UIScaleTweenBinding
    : public UIBaseTweenBinding<tween::ScaleTween, tween::ScaleTweenSettings> {
public:
    static void Reflect(engine::TypeBuilder<UIScaleTweenBinding>& t);
};

}  // namespace com::kestrune::ui
