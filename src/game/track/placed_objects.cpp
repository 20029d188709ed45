/*
 * Reflects the authored fields of the tree and the falling rock, and readies a pooled tree for its
 * next use.
 */
#include "game/track/placed_objects.h"

#include "platform/core/log.h"
#include "platform/math/rotation.h"
#include "platform/tween/tween.h"

void Tree::Reflect(engine::TypeBuilder<Tree>& t) {
    t.Name("Tree").Base<GObject>();
    t.Field("_pivotPoint", &Tree::_pivotPoint);
    t.Field("_ease", &Tree::_ease);
    t.Field("_rotation", &Tree::_rotation);
}

void FallingRock::Reflect(engine::TypeBuilder<FallingRock>& t) {
    t.Name("FallingRock").Base<GObject>();
    t.Field("_ease", &FallingRock::_ease);
    t.Field("_height", &FallingRock::_height);
    t.Field("_wantedPosition", &FallingRock::_wantedPosition);
}

void Tree::Awake() {
    GObject::Awake();
    gameObject().SetName("Tree");
}

void Tree::Reset() {
    engine::Log::Info("resetting tree!");
    if (engine::GameObject* pivot = _pivotPoint.Get()) {
        // Tweens stop before the rotation is cleared; one still running could turn the pivot away
        // from upright again. Without a pivot, only the base reset runs.
        if (engine::TweenManager* tweens = engine::TweenManager::Current())
            tweens->Kill(pivot->transform());
        pivot->transform().SetLocalRotation(engine::QuatIdentity());
    }
    GObject::Reset();
}
