#pragma once

#include <string_view>

#include "platform/math/types.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Plays a copy of the burst template `original` at the pose of `at`, outliving the object that
// asked for it. With an obstacle manager the copy is one of its kept looks, given back after
// the burst's main duration (a smash in play then costs no heap once a burst of that template
// has been shown); without one it is a fresh copy at the scene root, destroyed after it.
// `count` (-1: the template's own) sets the first burst's particle count.
void PlayBurstCopy(const engine::GameObject& original, const engine::Transform& at, int count = -1);
