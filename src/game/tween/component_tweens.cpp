/*
 * Gives each component tween its two halves: putting the start value on the target, and starting
 * the animation towards the end value. BaseTween drives them: Play calls Reset and then StartTween
 * with the same settings, and puts delay, ease and the completion call on the handle it gets back,
 * so none of those are set here. Alpha and colour tweens find their target through a lookup that
 * may yield nothing; Reset then does nothing and StartTween returns an empty handle, which Play
 * takes as not playing. The other three work on their own object and choose between a plain tween
 * and a punch by usePunch.
 */
#include "game/tween/component_tweens.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/tween/transform_tweens.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"

namespace com::kestrune::tween {

namespace {

// T::Settings is the alias from BaseTween, so each tween is tied to the very base instantiation it
// derives from, whose description holds shared fields such as _delay and _tweenSettings.
template <class T>
void DescribeTween(engine::TypeBuilder<T>& t, const char* name) {
    t.Name(name).Namespace("com.kestrune.tween").template Base<BaseTween<typename T::Settings>>();
}

}  // namespace

// ---- AlphaTween ------------------------------------------------------------------------------

void AlphaTween::Reflect(engine::TypeBuilder<AlphaTween>& t) {
    DescribeTween(t, "AlphaTween");
}

// The group is looked up only here; Reset and StartTween use the stored handle and do not search
// again.
void AlphaTween::Awake() {
    _canvasGroup = GetComponent<engine::CanvasGroup>();
}

// One Play asks for the target twice, in Reset and in StartTween, so reported_ keeps the error
// from being logged again on each call.
engine::CanvasGroup* AlphaTween::Target() {
    engine::CanvasGroup* group = _canvasGroup.Get();
    if (!group && !reported_) {
        reported_ = true;
        engine::Log::Error("AlphaTween on '{0}' has no CanvasGroup on its object: it cannot play",
                           gameObject().name());
    }
    return group;
}

void AlphaTween::Reset(const AlphaTweenSettings& settings) {
    if (engine::CanvasGroup* group = Target())
        group->SetAlpha(settings.startValue);
}

engine::Tween AlphaTween::StartTween(const AlphaTweenSettings& settings) {
    engine::CanvasGroup* group = Target();
    if (!group)
        return {};
    // Only the end is passed on; the start is the alpha that Reset has just applied.
    return engine::FadeTo(*group, settings.endValue, settings.duration);
}

// ---- ColorTween ------------------------------------------------------------------------------

void ColorTween::Reflect(engine::TypeBuilder<ColorTween>& t) {
    DescribeTween(t, "ColorTween");
    t.Field("_graphic", &ColorTween::_graphic);
}

// The handle is read on each call, so a graphic assigned after the error was logged is still used.
engine::Graphic* ColorTween::Target() {
    engine::Graphic* graphic = _graphic.Get();
    if (!graphic && !reported_) {
        reported_ = true;
        engine::Log::Error("ColorTween on '{0}' has no graphic (_graphic): it cannot play",
                           gameObject().name());
    }
    return graphic;
}

void ColorTween::Reset(const ColorTweenSettings& settings) {
    if (engine::Graphic* graphic = Target())
        graphic->SetColor(settings.startValue);
}

engine::Tween ColorTween::StartTween(const ColorTweenSettings& settings) {
    engine::Graphic* graphic = Target();
    if (!graphic)
        return {};
    return engine::ColorTo(*graphic, settings.endValue, settings.duration);
}

// ---- PositionTween ---------------------------------------------------------------------------
// A UI rectangle is placed by its anchored position, not by its transform's position, so on a
// rectangle the local position is the anchored position (x, y).

void PositionTween::Reflect(engine::TypeBuilder<PositionTween>& t) {
    DescribeTween(t, "PositionTween");
}

// On a rectangle the z of the start value is dropped: (10, 20, 5) gives the anchored position (10,
// 20).
void PositionTween::Reset(const PositionTweenSettings& settings) {
    if (engine::RectTransform* rect = GetComponent<engine::RectTransform>()) {
        rect->SetAnchoredPosition(engine::Vec2(settings.startValue.x, settings.startValue.y));
        return;
    }
    transform().SetLocalPosition(settings.startValue);
}

// The choice between rectangle and transform must match the one in Reset, or the tween would run
// on a property that was never put at its start value.
engine::Tween PositionTween::StartTween(const PositionTweenSettings& settings) {
    const engine::Vec3 end = settings.endValue;
    if (engine::RectTransform* rect = GetComponent<engine::RectTransform>()) {
        if (settings.usePunch) {
            return engine::PunchAnchorPos(*rect, engine::Vec2(end.x, end.y), settings.duration,
                                          settings.punchVibrato, settings.punchElasticity);
        }
        return engine::AnchorPosTo(*rect, engine::Vec2(end.x, end.y), settings.duration);
    }
    if (settings.usePunch) {
        return engine::PunchPosition(transform(), end, settings.duration, settings.punchVibrato,
                                     settings.punchElasticity);
    }
    return engine::LocalMoveTo(transform(), end, settings.duration);
}

// ---- RotationTween ---------------------------------------------------------------------------

void RotationTween::Reflect(engine::TypeBuilder<RotationTween>& t) {
    DescribeTween(t, "RotationTween");
}

void RotationTween::Reset(const RotationTweenSettings& settings) {
    transform().SetLocalRotation(engine::Euler(settings.startValue));
}

// The end value is handed over as Euler angles, while Reset turns its start value into a rotation
// first.
engine::Tween RotationTween::StartTween(const RotationTweenSettings& settings) {
    if (settings.usePunch) {
        return engine::PunchRotation(transform(), settings.endValue, settings.duration,
                                     settings.punchVibrato, settings.punchElasticity);
    }
    return engine::LocalRotateEulerTo(transform(), settings.endValue, settings.duration);
}

// ---- ScaleTween ------------------------------------------------------------------------------

void ScaleTween::Reflect(engine::TypeBuilder<ScaleTween>& t) {
    DescribeTween(t, "ScaleTween");
}

void ScaleTween::Reset(const ScaleTweenSettings& settings) {
    transform().SetLocalScale(settings.startValue);
}

engine::Tween ScaleTween::StartTween(const ScaleTweenSettings& settings) {
    if (settings.usePunch) {
        return engine::PunchScale(transform(), settings.endValue, settings.duration,
                                  settings.punchVibrato, settings.punchElasticity);
    }
    return engine::ScaleTo(transform(), settings.endValue, settings.duration);
}

}  // namespace com::kestrune::tween
