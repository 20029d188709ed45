#pragma once

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace engine {

// Marks an object (and the colliders on it and its children) as a moving body. There are no
// dynamics in this engine: every body is kinematic and goes where its Transform goes, so
// isKinematic only documents intent; false is accepted with a warning. What a rigidbody
// changes is the trigger rule: an overlap is reported only when at least one of the two
// colliders has an attached rigidbody (see PhysicsWorld).
class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    static void Reflect(TypeBuilder<Rigidbody>& t);

    bool isKinematic() const { return is_kinematic_; }
    void SetIsKinematic(bool kinematic);

    // Kinematic moves: they set the object's world pose at once (no interpolation), and its
    // colliders follow at the next sync.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);
    Vec3 position() const;
    Quat rotation() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool is_kinematic_ = true;
};

}  // namespace engine
