/*
 * Applies bound position, rotation, scale, size and pivot values to transforms, either at once or
 * as a tween. Each tween setter takes a TweenBind: with its tween flag off, the value is written
 * directly; otherwise a tween is started with the authored easing. Position, rotation, scale and
 * pivot tweens carry an id made from their binding, and Cleanup uses that id to stop them. The
 * getters of the tween properties report the current state with the tween flag off.
 */
#include "game/ui/ui_transform_bindings.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"

namespace com::kestrune::ui {

namespace {

// Kills by id, so it stops what this owner started and leaves tweens that other bindings run on
// the same object. Without a tween manager there is nothing to stop.
void KillOwnTweens(const engine::Object& owner) {
    if (engine::TweenManager* tweens = engine::TweenManager::Current())
        tweens->Kill(engine::TweenId::Of(owner));
}

}  // namespace

float TweenDuration(bool useTweenTime, bool useTweenTimeAsScale, float tweenTime, float length) {
    if (useTweenTime)
        return tweenTime;
    return useTweenTimeAsScale ? length * tweenTime : length;
}

// ---- UIPositionBinding -----------------------------------------------------------------------

void UIPositionBinding::Reflect(engine::TypeBuilder<UIPositionBinding>& t) {
    t.Name("UIPositionBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_randomOffset", &UIPositionBinding::_randomOffset);
    t.Field("_useLocal", &UIPositionBinding::_useLocal);
    t.Field("_tweenTime", &UIPositionBinding::_tweenTime);
    t.Field("_easeType", &UIPositionBinding::_easeType);
    t.Field("_useTweenTime", &UIPositionBinding::_useTweenTime);
    t.Field("_useTweenTimeAsScale", &UIPositionBinding::_useTweenTimeAsScale);
    t.Field("_speedBased", &UIPositionBinding::_speedBased);
    t.Field("_onTweenComplete", &UIPositionBinding::_onTweenComplete);
    t.Field("_onTweenStart", &UIPositionBinding::_onTweenStart);
    t.Property("Position", &UIPositionBinding::Position, &UIPositionBinding::SetPosition)
        .Marker<UIBindablePropertyAttribute>();
    t.Property("Rotation", &UIPositionBinding::Rotation, &UIPositionBinding::SetRotation)
        .Marker<UIBindablePropertyAttribute>();
    t.Property("PositionTween", &UIPositionBinding::PositionTween,
               &UIPositionBinding::SetPositionTween)
        .Marker<UIBindablePropertyAttribute>();
    t.Property("RotationTween", &UIPositionBinding::RotationTween,
               &UIPositionBinding::SetRotationTween)
        .Marker<UIBindablePropertyAttribute>();
}

void UIPositionBinding::Setup() {
    CachedGO();
}

void UIPositionBinding::Cleanup() {
    // Position tweens may hold callbacks that capture this, so they must not run on after the
    // binding is cleaned up.
    KillOwnTweens(*this);
}

engine::Transform& UIPositionBinding::CachedTransform() {
    return CachedGO().transform();
}

engine::RectTransform* UIPositionBinding::Rect() const {
    return GetComponent<engine::RectTransform>();
}

// Yields one of three coordinate kinds: world position, anchored position with z set to 0, or
// local position. SetPosition makes the same choice, so a value read here can be written back
// unchanged.
engine::Vec3 UIPositionBinding::Current() const {
    if (!_useLocal)
        return transform().Position();
    if (const engine::RectTransform* rect = Rect())
        return engine::Vec3(rect->anchoredPosition(), 0.0f);
    return transform().LocalPosition();
}

void UIPositionBinding::SetPosition(engine::Vec3 v) {
    if (!_useLocal) {
        CachedTransform().SetPosition(v);
        return;
    }
    if (engine::RectTransform* rect = Rect()) {
        // An anchored position is two-dimensional, so v.z is dropped: (10, 20, 5) is stored as
        // (10, 20).
        rect->SetAnchoredPosition(engine::Vec2(v.x, v.y));
        return;
    }
    CachedTransform().SetLocalPosition(v);
}

// The random offset is added on reading only, so with a non-zero _randomOffset two reads in a row
// can differ while the object stands still. With an offset of 10, the result lies within 10 units
// of the real position.
engine::Vec3 UIPositionBinding::Position() const {
    // An anchored position has no depth, so the offset is drawn from a disc there and from a
    // sphere otherwise.
    const bool flat = _useLocal && Rect();
    const engine::Vec3 offset =
        flat ? engine::Vec3(random_.InsideUnitCircle(), 0.0f) : random_.InsideUnitSphere();
    return Current() + offset * _randomOffset;
}

void UIPositionBinding::SetRotation(engine::Quat q) {
    if (_useLocal) {
        CachedTransform().SetLocalRotation(q);
    } else {
        CachedTransform().SetRotation(q);
    }
}

engine::Quat UIPositionBinding::Rotation() const {
    if (_useLocal && !Rect())
        return transform().LocalRotation();
    return transform().Rotation();
}

// A value without the tween flag is set at once, and v.onComplete is not called on that path.
void UIPositionBinding::SetPositionTween(const TweenBind<engine::Vec3>& v) {
    if (!v.tween) {
        SetPosition(v.value);
        return;
    }
    const float duration = TweenDuration(_useTweenTime, _useTweenTimeAsScale, _tweenTime, v.length);
    engine::Tween tween;
    // The rect is looked up only in local mode; in world mode even a RectTransform is moved by its
    // world position.
    engine::RectTransform* rect = _useLocal ? Rect() : nullptr;
    if (rect) {
        tween = engine::AnchorPosTo(*rect, engine::Vec2(v.value.x, v.value.y), duration);
    } else if (_useLocal) {
        tween = engine::LocalMoveTo(CachedTransform(), v.value, duration);
    } else {
        tween = engine::MoveTo(CachedTransform(), v.value, duration);
    }
    // The id is what lets Cleanup find this tween; without it the callbacks below could outlive
    // the binding they capture.
    tween.SetEase(_easeType).SetSpeedBased(_speedBased).SetId(engine::TweenId::Of(*this));
    if (_onTweenStart.HasAuthoredListeners())
        tween.OnStart([this] { _onTweenStart.Invoke(); });
    if (_onTweenComplete.HasAuthoredListeners() || v.onComplete) {
        // The callback is copied because v is only a reference, which may be gone when the tween
        // ends. Authored listeners run first, then the caller's callback.
        tween.OnComplete([this, done = v.onComplete] {
            // Checked again because v.onComplete alone is enough to register this handler.
            if (_onTweenComplete.HasAuthoredListeners())
                _onTweenComplete.Invoke();
            if (done)
                done();
        });
    }
}

TweenBind<engine::Vec3> UIPositionBinding::PositionTween() const {
    // Reads Current() rather than Position(), so the random offset is not included.
    return TweenBind<engine::Vec3>::Get(Current(), false, _tweenTime);
}

void UIPositionBinding::SetRotationTween(const TweenBind<engine::Quat>& v) {
    if (!v.tween) {
        SetRotation(v.value);
        return;
    }
    const float duration = _useTweenTime ? _tweenTime : v.length;
    engine::Tween tween = _useLocal ? engine::LocalRotateTo(CachedTransform(), v.value, duration)
                                    : engine::RotateTo(CachedTransform(), v.value, duration);
    // Shares its id with the position tween, so Cleanup stops both. The authored start and
    // complete events belong to position tweens; here only the bind's own callback is attached.
    tween.SetEase(_easeType).SetSpeedBased(_speedBased).SetId(engine::TweenId::Of(*this));
    if (v.onComplete)
        tween.OnComplete([done = v.onComplete] { done(); });
}

TweenBind<engine::Quat> UIPositionBinding::RotationTween() const {
    const engine::Quat q =
        _useLocal && !Rect() ? transform().LocalRotation() : transform().Rotation();
    return TweenBind<engine::Quat>::Get(q, false, _tweenTime);
}

// ---- UIScaleBinding --------------------------------------------------------------------------

void UIScaleBinding::Reflect(engine::TypeBuilder<UIScaleBinding>& t) {
    t.Name("UIScaleBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_tweenTime", &UIScaleBinding::_tweenTime);
    t.Field("_easeType", &UIScaleBinding::_easeType);
    t.Field("_delay", &UIScaleBinding::_delay);
    t.Property("Scale", &UIScaleBinding::Scale, &UIScaleBinding::SetScale)
        .Marker<UIBindablePropertyAttribute>();
    t.Property("ScaleFloat", &UIScaleBinding::ScaleFloat, &UIScaleBinding::SetScaleFloat)
        .Marker<UIBindablePropertyAttribute>();
    t.Property("ScaleTween", &UIScaleBinding::ScaleTween, &UIScaleBinding::SetScaleTween)
        .Marker<UIBindablePropertyAttribute>();
    t.Property("ScaleTweenFloat", &UIScaleBinding::ScaleTweenFloat,
               &UIScaleBinding::SetScaleTweenFloat)
        .Marker<UIBindablePropertyAttribute>();
}

void UIScaleBinding::Setup() {
    CachedGO();
}

void UIScaleBinding::Cleanup() {
    KillOwnTweens(*this);
}

void UIScaleBinding::SetScale(engine::Vec3 v) {
    CachedGO().transform().SetLocalScale(v);
}

engine::Vec3 UIScaleBinding::Scale() const {
    return transform().LocalScale();
}

// Shared by the vector and the single-number setter. The duration is the authored _tweenTime; the
// length carried by the bind is not passed in.
void UIScaleBinding::TweenTo(engine::Vec3 scale, bool tween,
                             const std::function<void()>& onComplete) {
    if (!tween) {
        SetScale(scale);
        return;
    }
    engine::Tween t = engine::ScaleTo(CachedGO().transform(), scale, _tweenTime);
    t.SetEase(_easeType).SetId(engine::TweenId::Of(*this));
    // A zero or negative _delay leaves the tween without a delay.
    if (_delay > 0)
        t.SetDelay(_delay);
    if (onComplete)
        t.OnComplete([done = onComplete] { done(); });
}

void UIScaleBinding::SetScaleTween(const TweenBind<engine::Vec3>& v) {
    TweenTo(v.value, v.tween, v.onComplete);
}

void UIScaleBinding::SetScaleTweenFloat(const TweenBind<float>& v) {
    // One number drives the three axes alike: 1.5 scales to (1.5, 1.5, 1.5).
    TweenTo(engine::Vec3(v.value), v.tween, v.onComplete);
}

TweenBind<engine::Vec3> UIScaleBinding::ScaleTween() const {
    return TweenBind<engine::Vec3>::Get(Scale(), false, 1);
}

TweenBind<float> UIScaleBinding::ScaleTweenFloat() const {
    // Reads the x axis only, which stands for the whole scale when it is uniform; a scale of (2,
    // 1, 1) reads as 2.
    return TweenBind<float>::Get(Scale().x, false, 1);
}

// ---- UISizeBinding ---------------------------------------------------------------------------

void UISizeBinding::Reflect(engine::TypeBuilder<UISizeBinding>& t) {
    t.Name("UISizeBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_tweenTime", &UISizeBinding::_tweenTime);
    t.Field("_easeType", &UISizeBinding::_easeType);
    t.Property("Size", &UISizeBinding::Size, &UISizeBinding::SetSize)
        .Marker<UIBindablePropertyAttribute>();
    t.Property("SizeTween", &UISizeBinding::SizeTween, &UISizeBinding::SetSizeTween)
        .Marker<UIBindablePropertyAttribute>();
}

void UISizeBinding::Setup() {
    // The other methods work through this handle, so while it is empty, Size reads as zero and the
    // setters do nothing.
    rect_ = GetComponent<engine::RectTransform>();
}

void UISizeBinding::SetSize(engine::Vec2 v) {
    if (engine::RectTransform* rect = rect_.Get())
        rect->SetSizeDelta(v);
}

engine::Vec2 UISizeBinding::Size() const {
    const engine::RectTransform* rect = rect_.Get();
    return rect ? rect->sizeDelta() : engine::Vec2(0.0f);
}

void UISizeBinding::SetSizeTween(const TweenBind<engine::Vec2>& v) {
    engine::RectTransform* rect = rect_.Get();
    if (!rect)
        return;
    if (!v.tween) {
        rect->SetSizeDelta(v.value);
        return;
    }
    engine::SizeDeltaTo(*rect, v.value, _tweenTime).SetEase(_easeType);
}

TweenBind<engine::Vec2> UISizeBinding::SizeTween() const {
    return TweenBind<engine::Vec2>::Get(Size(), false, _tweenTime);
}

// ---- UIPivotSetter ---------------------------------------------------------------------------

void UIPivotSetter::Reflect(engine::TypeBuilder<UIPivotSetter>& t) {
    t.Name("UIPivotSetter").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_rectTransform", &UIPivotSetter::_rectTransform);
    t.Field("_tweenTime", &UIPivotSetter::_tweenTime);
    t.Field("_easeType", &UIPivotSetter::_easeType);
    t.Field("_useTweenTime", &UIPivotSetter::_useTweenTime);
    t.Field("_useTweenTimeAsScale", &UIPivotSetter::_useTweenTimeAsScale);
    t.WriteOnlyProperty("Pivot", &UIPivotSetter::SetPivot).Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("PivotTween", &UIPivotSetter::SetPivotTween)
        .Marker<UIBindablePropertyAttribute>();
}

void UIPivotSetter::Setup() {
    // An authored target wins; otherwise the component's own RectTransform is used. The choice is
    // stored in the field, so a later Setup keeps it while it is alive.
    if (!_rectTransform.Get())
        _rectTransform = GetComponent<engine::RectTransform>();
}

void UIPivotSetter::Cleanup() {
    KillOwnTweens(*this);
}

void UIPivotSetter::SetPivot(engine::Vec2 p) {
    engine::RectTransform* rect = _rectTransform.Get();
    if (!rect)
        return;
    // Both anchors and the pivot get the same point. With p = (0, 1) the anchors coincide at (0,
    // 1), so the rect does not stretch with its parent.
    rect->SetAnchorMin(p);
    rect->SetAnchorMax(p);
    rect->SetPivot(p);
}

void UIPivotSetter::SetPivotTween(const TweenBind<engine::Vec2>& v) {
    engine::RectTransform* rect = _rectTransform.Get();
    if (!rect)
        return;
    // Done before either branch, since a tween still running would overwrite a value set directly
    // and would compete with the new tweens.
    KillOwnTweens(*this);
    if (!v.tween) {
        SetPivot(v.value);
        return;
    }
    const float duration = TweenDuration(_useTweenTime, _useTweenTimeAsScale, _tweenTime, v.length);
    const engine::TweenId id = engine::TweenId::Of(*this);
    // The three tweens share value, duration and easing, so the pivot and both anchors move in
    // step and end where SetPivot would put them.
    engine::PivotTo(*rect, v.value, duration).SetEase(_easeType).SetId(id);
    engine::AnchorMinTo(*rect, v.value, duration).SetEase(_easeType).SetId(id);
    engine::Tween last = engine::AnchorMaxTo(*rect, v.value, duration);
    last.SetEase(_easeType).SetId(id);
    // Attached to one of the three tweens only, so the caller is notified once rather than three
    // times.
    if (v.onComplete)
        last.OnComplete([done = v.onComplete] { done(); });
}

}  // namespace com::kestrune::ui
