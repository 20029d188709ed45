#pragma once

namespace engine {

// Makes the colliders and the rigidbody known to data files: BoxCollider (center, size,
// isTrigger), SphereCollider (center, radius, isTrigger) and Rigidbody (isKinematic).
void RegisterPhysicsTypes();

}  // namespace engine
