#pragma once

// Tweens of transforms on the current engine's tween manager. Each belongs to the transform's
// game object (destroying the object stops it) and returns its handle for further settings:
//
//   engine::MoveXTo(model, holder_x + 7, 0.6f).SetEase(garage.switch_ease).OnComplete(...);
//
// Helpers for other components (canvas groups, rect transforms, graphics) follow the same
// pattern through TweenProperty, in a few lines each; see docs/tween.md.

#include <cstdint>
#include <utility>

#include "platform/core/object.h"
#include "platform/math/types.h"
#include "platform/tween/tween.h"

namespace engine {

class Transform;

// How an Euler-angle rotation tween turns: each angle the short way round, or by the whole
// difference between the end angle and the present one read in -180..180 (so 0 to 360 is a
// full turn, and 10 to 350 turns 340 degrees).
enum class RotateMode : std::uint8_t { Shortest, Beyond360 };

// A tween of one property of target on the current engine's manager, with target set. Without
// a manager it logs a warning and returns an empty handle, on which every call does nothing.
template <class G, class S>
Tween TweenProperty(const Object& target, G&& getter, S&& setter,
                    const tween_detail::GetterValue<G>& end, float duration) {
    TweenManager* tweens = TweenManager::Current();
    if (!tweens) {
        tween_detail::ReportNoManager();
        return {};
    }
    return tweens->To(std::forward<G>(getter), std::forward<S>(setter), end, duration)
        .SetTarget(target);
}

// World position, whole or one axis.
Tween MoveTo(Transform& transform, Vec3 position, float duration);
Tween MoveXTo(Transform& transform, float x, float duration);
Tween MoveYTo(Transform& transform, float y, float duration);
Tween MoveZTo(Transform& transform, float z, float duration);
// Local position, whole or one axis.
Tween LocalMoveTo(Transform& transform, Vec3 position, float duration);
Tween LocalMoveXTo(Transform& transform, float x, float duration);
Tween LocalMoveYTo(Transform& transform, float y, float duration);
Tween LocalMoveZTo(Transform& transform, float z, float duration);
// World or local rotation, by spherical interpolation (the short way).
Tween RotateTo(Transform& transform, Quat rotation, float duration);
Tween LocalRotateTo(Transform& transform, Quat rotation, float duration);
// World or local rotation through Euler angles in degrees (rotation.h's convention).
Tween RotateEulerTo(Transform& transform, Vec3 degrees, float duration,
                    RotateMode mode = RotateMode::Shortest);
Tween LocalRotateEulerTo(Transform& transform, Vec3 degrees, float duration,
                         RotateMode mode = RotateMode::Shortest);
// Local scale, per axis or uniform.
Tween ScaleTo(Transform& transform, Vec3 scale, float duration);
Tween ScaleTo(Transform& transform, float scale, float duration);
// Punches (see TweenManager::Punch) of the local position, local rotation (Euler degrees) and
// local scale; each ends where it began.
Tween PunchPosition(Transform& transform, Vec3 amount, float duration, int vibrato = 10,
                    float elasticity = 1);
Tween PunchRotation(Transform& transform, Vec3 degrees, float duration, int vibrato = 10,
                    float elasticity = 1);
Tween PunchScale(Transform& transform, Vec3 amount, float duration, int vibrato = 10,
                 float elasticity = 1);

}  // namespace engine
