#pragma once

// BaseTween<S>: a component that animates one property of its own object as a settings asset S
// describes, through the tween service. It plays by itself when enabled, can be played again
// with other settings, and goes back to its start value when done (unless told not to).
//
//   Play(settings)   make settings current and Play()
//   Play()           stop the running tween where it is, jump to the start value, tween to the end
//   KillTween(c)     stop the running tween (with c: at its end value, without the reset)
//   ClearTween()     forget the running tween without stopping it
//
// Derived tweens say how to reach their target: Reset (apply the start value) and StartTween
// (start the tween service's animation and return it, or an empty handle).

#include "platform/core/component.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/asset_ref.h"
#include "platform/tween/tween.h"

namespace com::kestrune::tween {

template <class S>
class BaseTween : public engine::Component {
public:
    using Settings = S;

    // Authored.
    float _delay = 0;
    bool _resetOnEnable = true;
    bool _playOnEnable = true;
    bool _resetOnComplete = true;
    engine::AssetRef<S> _tweenSettings;

    void Play(const engine::AssetRef<S>& settings) {
        _tweenSettings = settings;
        Play();
    }
    void Play() {
        KillTween(false);
        const S* settings = _tweenSettings.Get();
        if (!settings)
            return;
        Reset(*settings);
        _tweener = StartTween(*settings);
        if (!IsPlaying())
            return;
        _tweener.SetDelay(_delay).SetEase(settings->ease).OnComplete([this] {
            OnTweenCompleted();
        });
    }
    void KillTween(bool complete) {
        engine::Tween running = _tweener;
        ClearTween();
        // At shutdown the tween service may be gone before this component: nothing to stop.
        if (!engine::TweenManager::Current() || !running.IsActive())
            return;
        // Completing fires the completion call; ending at the end value means no reset then.
        killing_ = true;
        running.Kill(complete);
        killing_ = false;
    }
    void ClearTween() { _tweener = {}; }
    void OnTweenCompleted() {
        if (killing_)
            return;
        ClearTween();
        if (_resetOnComplete && _tweenSettings)
            Reset(*_tweenSettings);
    }
    bool IsPlaying() const { return engine::TweenManager::Current() && _tweener.IsActive(); }

    // Apply the start value to the target.
    virtual void Reset(const S& settings) = 0;
    // Start the animation towards the end value over the duration; an empty handle when the
    // target cannot be animated.
    virtual engine::Tween StartTween(const S& settings) = 0;

    void OnEnable() override {
        if (_resetOnEnable && _tweenSettings)
            Reset(*_tweenSettings);
        if (_playOnEnable)
            Play();
    }
    void OnDisable() override { KillTween(true); }
    // The completion call points at this component: it must never outlive it.
    void OnDestroy() override { KillTween(false); }

    static void Reflect(engine::TypeBuilder<BaseTween>& t) {
        t.Namespace("com.kestrune.tween");
        t.template Base<engine::Component>();
        t.Field("_delay", &BaseTween::_delay);
        t.Field("_resetOnEnable", &BaseTween::_resetOnEnable);
        t.Field("_playOnEnable", &BaseTween::_playOnEnable);
        t.Field("_resetOnComplete", &BaseTween::_resetOnComplete);
        t.Field("_tweenSettings", &BaseTween::_tweenSettings);
        t.Method("Play", static_cast<void (BaseTween::*)()>(&BaseTween::Play));
    }

protected:
    BaseTween() = default;
    // A copy (template instance) keeps the authored values, never the running tween.
    BaseTween(const BaseTween& other)
        : engine::Component(other),
          _delay(other._delay),
          _resetOnEnable(other._resetOnEnable),
          _playOnEnable(other._playOnEnable),
          _resetOnComplete(other._resetOnComplete),
          _tweenSettings(other._tweenSettings) {}

    engine::Tween _tweener;

private:
    bool killing_ = false;
};

}  // namespace com::kestrune::tween
