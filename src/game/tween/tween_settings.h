#pragma once

// Settings assets of the component tweens (tuning assets, "tuning/ui/pop_scale"): how long, with
// which curve, from where to where, and for position, rotation and scale whether to punch.
//
//   BaseTweenSettings<>             duration, ease
//   BaseTweenSettings<T>            + startValue, endValue
//   BaseTweenSettingsWithPunch<T>   + usePunch, punchVibrato, punchElasticity

#include "platform/math/types.h"
#include "platform/reflect/reflect.h"
#include "platform/tween/ease.h"

namespace com::kestrune::tween {

template <class T = void>
class BaseTweenSettings;

// What every settings asset has. BaseTweenSettings<> in code, "BaseTweenSettings" in data.
template <>
class BaseTweenSettings<void> {
public:
    virtual ~BaseTweenSettings() = default;

    float duration = 0.3f;  // seconds
    engine::Ease ease = engine::Ease::Linear;

    static void Reflect(engine::TypeBuilder<BaseTweenSettings>& t) {
        t.Name("BaseTweenSettings").Namespace("com.kestrune.tween");
        t.Field("duration", &BaseTweenSettings::duration);
        t.Field("ease", &BaseTweenSettings::ease);
    }
};

template <class T>
class BaseTweenSettings : public BaseTweenSettings<void> {
public:
    T startValue{};
    T endValue{};

    static void Reflect(engine::TypeBuilder<BaseTweenSettings>& t) {
        t.Namespace("com.kestrune.tween");
        t.template Base<BaseTweenSettings<void>>();
        t.Field("startValue", &BaseTweenSettings::startValue);
        t.Field("endValue", &BaseTweenSettings::endValue);
    }
};

template <class T>
class BaseTweenSettingsWithPunch : public BaseTweenSettings<T> {
public:
    // Push the property by endValue and let it spring back instead of moving it to endValue.
    bool usePunch = false;
    int punchVibrato = 10;         // swings within the duration
    float punchElasticity = 1.0f;  // 0..1: how far each swing goes back past the rest value

    static void Reflect(engine::TypeBuilder<BaseTweenSettingsWithPunch>& t) {
        t.Namespace("com.kestrune.tween");
        t.template Base<BaseTweenSettings<T>>();
        t.Field("usePunch", &BaseTweenSettingsWithPunch::usePunch);
        t.Field("punchVibrato", &BaseTweenSettingsWithPunch::punchVibrato);
        t.Field("punchElasticity", &BaseTweenSettingsWithPunch::punchElasticity);
    }
};

class AlphaTweenSettings : public BaseTweenSettings<float> {
public:
    static void Reflect(engine::TypeBuilder<AlphaTweenSettings>& t);
};

class ColorTweenSettings : public BaseTweenSettings<engine::Color> {
public:
    static void Reflect(engine::TypeBuilder<ColorTweenSettings>& t);
};

class PositionTweenSettings : public BaseTweenSettingsWithPunch<engine::Vec3> {
public:
    static void Reflect(engine::TypeBuilder<PositionTweenSettings>& t);
};

// Euler angles in degrees.
class RotationTweenSettings : public BaseTweenSettingsWithPunch<engine::Vec3> {
public:
    static void Reflect(engine::TypeBuilder<RotationTweenSettings>& t);
};

class ScaleTweenSettings : public BaseTweenSettingsWithPunch<engine::Vec3> {
public:
    static void Reflect(engine::TypeBuilder<ScaleTweenSettings>& t);
};

}  // namespace com::kestrune::tween
