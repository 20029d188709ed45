/*
 * Builds tweens over one property of a Transform by pairing a getter and a setter lambda and
 * handing them to the current engine's tween manager. Whole values go straight to TweenProperty,
 * single axes go through MoveAxisTo, and the punches call the manager's Punch themselves, since
 * they give an amount and not an end value. The lambdas hold a raw pointer to the transform, so
 * each tween's target is the transform's game object: once that is gone the manager no longer runs
 * them.
 */
#include "platform/tween/transform_tweens.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"

namespace engine {
namespace {

// Euler angles read in -180..180, so that a rotation read as 359.9999 (rounding about 0)
// does not make a Beyond360 tween spin a whole turn.
Vec3 SignedEulerAngles(Quat q) {
    const Vec3 a = EulerAngles(q);
    return Vec3(DeltaAngle(0, a.x), DeltaAngle(0, a.y), DeltaAngle(0, a.z));
}

// One axis of a position, through a getter and a setter of the whole vector.
template <int Axis, bool Local>
Tween MoveAxisTo(Transform& transform, float value, float duration) {
    // The lambdas run on later frames, long after this call has returned, so they copy a pointer
    // to the transform.
    Transform* t = &transform;
    return TweenProperty(
        transform.gameObject(),
        [t] { return Local ? t->LocalPosition()[Axis] : t->Position()[Axis]; },
        [t](float v) {
            // The whole vector is read again at each write, so the other two axes keep whatever
            // they hold now. An x tween and a y tween can therefore run on one transform together.
            Vec3 p = Local ? t->LocalPosition() : t->Position();
            p[Axis] = v;
            if (Local)
                t->SetLocalPosition(p);
            else
                t->SetPosition(p);
        },
        value, duration);
}

// Punches the local scale or the local position. Both choose the same manager call with different
// lambdas, and the target is set once for either.
Tween PunchOf(Transform& transform, bool scale, Vec3 amount, float duration, int vibrato,
              float elasticity) {
    TweenManager* tweens = TweenManager::Current();
    if (!tweens) {
        tween_detail::ReportNoManager();
        return {};
    }
    Transform* t = &transform;
    Tween tween =
        scale ? tweens->Punch([t] { return t->LocalScale(); }, [t](Vec3 v) { t->SetLocalScale(v); },
                              amount, duration, vibrato, elasticity)
              : tweens->Punch([t] { return t->LocalPosition(); },
                              [t](Vec3 v) { t->SetLocalPosition(v); }, amount, duration, vibrato,
                              elasticity);
    return tween.SetTarget(transform.gameObject());
}

}  // namespace

Tween MoveTo(Transform& transform, Vec3 position, float duration) {
    Transform* t = &transform;
    return TweenProperty(
        transform.gameObject(), [t] { return t->Position(); }, [t](Vec3 v) { t->SetPosition(v); },
        position, duration);
}
Tween MoveXTo(Transform& transform, float x, float duration) {
    return MoveAxisTo<0, false>(transform, x, duration);
}
Tween MoveYTo(Transform& transform, float y, float duration) {
    return MoveAxisTo<1, false>(transform, y, duration);
}
Tween MoveZTo(Transform& transform, float z, float duration) {
    return MoveAxisTo<2, false>(transform, z, duration);
}

Tween LocalMoveTo(Transform& transform, Vec3 position, float duration) {
    Transform* t = &transform;
    return TweenProperty(
        transform.gameObject(), [t] { return t->LocalPosition(); },
        [t](Vec3 v) { t->SetLocalPosition(v); }, position, duration);
}
Tween LocalMoveXTo(Transform& transform, float x, float duration) {
    return MoveAxisTo<0, true>(transform, x, duration);
}
Tween LocalMoveYTo(Transform& transform, float y, float duration) {
    return MoveAxisTo<1, true>(transform, y, duration);
}
Tween LocalMoveZTo(Transform& transform, float z, float duration) {
    return MoveAxisTo<2, true>(transform, z, duration);
}

// The end is an orientation only, so whole turns are lost: a goal of 360 degrees equals standing
// still. RotateEulerTo with Beyond360 can make such turns.
Tween RotateTo(Transform& transform, Quat rotation, float duration) {
    Transform* t = &transform;
    return TweenProperty(
        transform.gameObject(), [t] { return t->Rotation(); }, [t](Quat q) { t->SetRotation(q); },
        rotation, duration);
}
Tween LocalRotateTo(Transform& transform, Quat rotation, float duration) {
    Transform* t = &transform;
    return TweenProperty(
        transform.gameObject(), [t] { return t->LocalRotation(); },
        [t](Quat q) { t->SetLocalRotation(q); }, rotation, duration);
}

// The getter gives signed angles and the setter builds a rotation from all three. With y at 10 and
// a goal of 350 the change is 340 degrees; Shortest folds it to -20, which ends at -10, the same
// orientation.
Tween RotateEulerTo(Transform& transform, Vec3 degrees, float duration, RotateMode mode) {
    Transform* t = &transform;
    return TweenProperty(
               transform.gameObject(), [t] { return SignedEulerAngles(t->Rotation()); },
               [t](Vec3 v) { t->SetRotation(Euler(v)); }, degrees, duration)
        .SetShortestAngles(mode == RotateMode::Shortest);
}
Tween LocalRotateEulerTo(Transform& transform, Vec3 degrees, float duration, RotateMode mode) {
    Transform* t = &transform;
    return TweenProperty(
               transform.gameObject(), [t] { return SignedEulerAngles(t->LocalRotation()); },
               [t](Vec3 v) { t->SetLocalRotation(Euler(v)); }, degrees, duration)
        .SetShortestAngles(mode == RotateMode::Shortest);
}

Tween ScaleTo(Transform& transform, Vec3 scale, float duration) {
    Transform* t = &transform;
    return TweenProperty(
        transform.gameObject(), [t] { return t->LocalScale(); },
        [t](Vec3 v) { t->SetLocalScale(v); }, scale, duration);
}
Tween ScaleTo(Transform& transform, float scale, float duration) {
    return ScaleTo(transform, Vec3(scale), duration);
}

Tween PunchPosition(Transform& transform, Vec3 amount, float duration, int vibrato,
                    float elasticity) {
    return PunchOf(transform, false, amount, duration, vibrato, elasticity);
}
Tween PunchScale(Transform& transform, Vec3 amount, float duration, int vibrato, float elasticity) {
    return PunchOf(transform, true, amount, duration, vibrato, elasticity);
}
// Works like PunchOf, but the value is a quaternion while the amount is in Euler degrees. The
// manager multiplies the start rotation by the scaled angles, so the swing is about the axes of
// the start rotation.
Tween PunchRotation(Transform& transform, Vec3 degrees, float duration, int vibrato,
                    float elasticity) {
    TweenManager* tweens = TweenManager::Current();
    if (!tweens) {
        tween_detail::ReportNoManager();
        return {};
    }
    Transform* t = &transform;
    return tweens
        ->Punch([t] { return t->LocalRotation(); }, [t](Quat q) { t->SetLocalRotation(q); },
                degrees, duration, vibrato, elasticity)
        .SetTarget(transform.gameObject());
}

}  // namespace engine
