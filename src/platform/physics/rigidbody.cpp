/*
 * Passes pose reads and writes straight to the object's Transform, keeping no pose of its own, and
 * notifies the current physics world when the component is enabled or disabled.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"

namespace engine {

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Only a change from true to false warns, so a second false in a row logs nothing.
    if (!kinematic && is_kinematic_) {
        Log::Warning(
            "Rigidbody on '{0}' set to non-kinematic; there are no dynamics, it still moves only "
            "with its transform",
            gameObject().name());
    }
    is_kinematic_ = kinematic;
}

void Rigidbody::MovePosition(Vec3 position) {
    transform().SetPosition(position);
}

void Rigidbody::MoveRotation(Quat rotation) {
    transform().SetRotation(rotation);
}

Vec3 Rigidbody::position() const {
    return transform().Position();
}

Quat Rigidbody::rotation() const {
    return transform().Rotation();
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current())
        world->RigidbodyChanged(gameObject());
}

void Rigidbody::OnDisable() {
    // The world receives just the object, as in OnEnable, not which of the two happened; with no
    // current world nothing is sent.
    if (PhysicsWorld* world = PhysicsWorld::Current())
        world->RigidbodyChanged(gameObject());
}

}  // namespace engine
