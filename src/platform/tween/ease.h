#pragma once

// Ease curves: how a tween's progress (0 at the start, 1 at the end) maps to the share of the
// change applied. Every curve gives 0 at 0 and 1 at 1; Back and Elastic overshoot in between.

#include <cmath>
#include <cstdint>

#include "platform/math/scalar.h"
#include "platform/reflect/reflect.h"

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Curve,   // a keyed curve, set with SetEase(const AnimationCurve&)
    Custom,  // a plain function, set with SetEase(EaseFunction)
};

using EaseFunction = float (*)(float t);

// Back's default overshoot (about 10 % past the end for OutBack).
inline constexpr float kDefaultOvershoot = 1.70158f;
// Elastic's default period: 0.3 of the tween for In and Out, 0.45 for InOut.
inline constexpr float kDefaultElasticPeriod = 0.3f;

// The curve at t (0..1). `shape` is Back's overshoot or Elastic's amplitude (<= 0: the default,
// 1.70158 or 1), `period` is Elastic's period as a share of the tween, or of each half for InOut
// (<= 0: the default).
// Curve and Custom evaluate as Linear here; the tween supplies their curve or function.
// Inline below: the tween update evaluates one per tween per frame.
float EvaluateEase(Ease ease, float t, float shape = 0, float period = 0);

// Data files name eases by their enumerator ("OutQuad").
void Reflect(TypeBuilder<Ease>& t);

// ---- Definitions ----------------------------------------------------------------------------

namespace ease_detail {

constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

inline float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Penner's elastic: an exponentially decaying sine. amplitude below 1 is raised to 1.
inline float OutElastic(float t, float amplitude, float period) {
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    float a = amplitude > 1.0f ? amplitude : 1.0f;
    const float s = period / kTwoPi * std::asin(1.0f / a);
    return a * std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
}

inline float InElastic(float t, float amplitude, float period) {
    return 1.0f - OutElastic(1.0f - t, amplitude, period);
}

inline float Power(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i)
        r *= t;
    return r;
}

inline float InPower(float t, int n) {
    return Power(t, n);
}
inline float OutPower(float t, int n) {
    return 1.0f - Power(1.0f - t, n);
}
inline float InOutPower(float t, int n) {
    return t < 0.5f ? 0.5f * Power(2.0f * t, n) : 1.0f - 0.5f * Power(2.0f - 2.0f * t, n);
}

}  // namespace ease_detail

inline float EvaluateEase(Ease ease, float t, float shape, float period) {
    using namespace ease_detail;
    switch (ease) {
        case Ease::Linear:
        case Ease::Curve:
        case Ease::Custom:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(kPi * t));
        case Ease::InQuad:
            return InPower(t, 2);
        case Ease::OutQuad:
            return OutPower(t, 2);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return InPower(t, 3);
        case Ease::OutCubic:
            return OutPower(t, 3);
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return InPower(t, 4);
        case Ease::OutQuart:
            return OutPower(t, 4);
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return InPower(t, 5);
        case Ease::OutQuint:
            return OutPower(t, 5);
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InExpo:
            return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f)
                return 0.0f;
            if (t >= 1.0f)
                return 1.0f;
            return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
        case Ease::InCirc:
            return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
        case Ease::OutCirc:
            return std::sqrt(std::fmax(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
        case Ease::InOutCirc: {
            const float u = 2.0f * t;
            return t < 0.5f ? 0.5f * (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - u * u)))
                            : 0.5f * (1.0f + std::sqrt(std::fmax(0.0f, 1.0f - (u - 2) * (u - 2))));
        }
        case Ease::InBack: {
            const float s = shape > 0 ? shape : kDefaultOvershoot;
            return t * t * ((s + 1.0f) * t - s);
        }
        case Ease::OutBack: {
            const float s = shape > 0 ? shape : kDefaultOvershoot;
            const float u = t - 1.0f;
            return 1.0f + u * u * ((s + 1.0f) * u + s);
        }
        case Ease::InOutBack: {
            const float s = (shape > 0 ? shape : kDefaultOvershoot) * 1.525f;
            const float u = 2.0f * t;
            if (u < 1.0f)
                return 0.5f * u * u * ((s + 1.0f) * u - s);
            const float v = u - 2.0f;
            return 0.5f * (v * v * ((s + 1.0f) * v + s) + 2.0f);
        }
        case Ease::InElastic:
            return InElastic(t, shape, period > 0 ? period : kDefaultElasticPeriod);
        case Ease::OutElastic:
            return OutElastic(t, shape, period > 0 ? period : kDefaultElasticPeriod);
        case Ease::InOutElastic: {
            // Each half is a whole In or Out curve squeezed into half the time.
            const float p = period > 0 ? period : kDefaultElasticPeriod * 1.5f;
            return t < 0.5f ? 0.5f * InElastic(2.0f * t, shape, p)
                            : 0.5f + 0.5f * OutElastic(2.0f * t - 1.0f, shape, p);
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                            : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    }
    return t;
}

}  // namespace engine
