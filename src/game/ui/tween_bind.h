#pragma once

// A value carried through a holder together with an animation request. A holder of TweenBind<T>
// is an ordinary holder of that value type; the components that receive it decide how to
// animate. Nothing here depends on the tween service.

#include <functional>
#include <utility>

#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

template <class T>
struct TweenBind {
    T value{};
    // Animate towards value (true) or apply it at once (false).
    bool tween = false;
    // Seconds, where the receiving component uses it.
    float length = 1;
    // Called when the animation completes.
    std::function<void()> onComplete;
    // Called with each animated value (only some receivers use it).
    std::function<void(T)> onUpdate;

    TweenBind() = default;
    // A plain value: applied at once, length 1, no callbacks.
    TweenBind(T v) : value(std::move(v)) {}  // NOLINT(google-explicit-constructor)
    operator T() const { return value; }     // NOLINT(google-explicit-constructor)

    static TweenBind Get(T value, bool tween, float length = 1,
                         std::function<void()> onComplete = {},
                         std::function<void(T)> onUpdate = {}) {
        TweenBind bind(std::move(value));
        bind.tween = tween;
        bind.length = length;
        bind.onComplete = std::move(onComplete);
        bind.onUpdate = std::move(onUpdate);
        return bind;
    }

    static void Reflect(engine::TypeBuilder<TweenBind>& t) {
        t.Namespace("com.kestrune.ui");
        t.template Template<TweenBind>();
        t.Field("value", &TweenBind::value).Field("tween", &TweenBind::tween);
        t.Field("length", &TweenBind::length);
    }
};

// Builders offered on any value.
struct BindUtils {
    template <class T>
    static ::com::kestrune::ui::TweenBind<T> TweenBind(T value, bool tween, float length = 1,
                                                       std::function<void()> onComplete = {},
                                                       std::function<void(T)> onUpdate = {}) {
        return ::com::kestrune::ui::TweenBind<T>::Get(std::move(value), tween, length,
                                                      std::move(onComplete), std::move(onUpdate));
    }
};

}  // namespace com::kestrune::ui
