// What data files may say about colliders and rigidbodies.
#include "platform/physics/physics_types.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/serialize/component_registry.h"

namespace engine {

// isTrigger is described only here; the box and the sphere name Collider as their base for it.
void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Name("Collider").Namespace("engine").Base<Component>();
    t.Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Name("BoxCollider").Namespace("engine").Base<Collider>();
    // Bound to the setter, not the field, so that a write on a registered collider also rebuilds
    // its Bullet shape.
    t.Property("center", &BoxCollider::center, &BoxCollider::SetCenter);
    t.Property("size", &BoxCollider::size, &BoxCollider::SetSize);
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Name("SphereCollider").Namespace("engine").Base<Collider>();
    t.Property("center", &SphereCollider::center, &SphereCollider::SetCenter);
    t.Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Name("Rigidbody").Namespace("engine").Base<Component>();
    t.Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic);
}

// Collider itself is left out: its constructors are protected and it serves as a base. Capsule and
// mesh colliders are not registered here and have no Reflect of their own.
void RegisterPhysicsTypes() {
    RegisterComponent<BoxCollider>();
    RegisterComponent<SphereCollider>();
    RegisterComponent<Rigidbody>();
}

}  // namespace engine
