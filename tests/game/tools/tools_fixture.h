#pragma once

#include <string>

#include "game/vehicle/collision_event_forwarding.h"
#include "game/vehicle/vehicle_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace tools_test {

// A straight fixed road with the car on it and helpers that put tagged trigger boxes on the
// road: the world the autopilot's eyes and the run statistics work in.
class ToolsFixture : public vehicle_test::VehicleFixture {
protected:
    // The car with a trigger volume, a kinematic body and the forwarding of its contacts, a
    // road of `segments` straight 30-unit segments and the camera; parked at the start.
    void MakeToolsLevel(int segments) {
        road = &MakeFixedRoad(segments);
        car = &MakeCar();
        engine::GameObject& object = car->gameObject();
        auto& volume = object.AddComponent<engine::BoxCollider>(engine::Vec3(0, 0.9f, 0),
                                                                engine::Vec3(1.6f, 1.2f, 3.4f));
        volume.SetIsTrigger(true);
        object.AddComponent<engine::Rigidbody>();
        object.AddComponent<CollisionEventForwarding>();
        camera = &MakeCamera();
        Frames(1);
        car->NewSceneLoaded();
        Frames(5);
    }

    // A trigger box with the tag, `z` units down the road, centred `x` across it, standing on
    // the road like a placed object (its middle one unit up).
    engine::GameObject& Put(const std::string& tag, float x, float z,
                            engine::Vec3 size = engine::Vec3(2.4f, 2.0f, 2.0f)) {
        engine::GameObject& object = engine::GameObject::Create(tag + " box");
        object.SetTag(tag);
        object.transform().SetPosition({x, 1.0f, z});
        auto& box = object.AddComponent<engine::BoxCollider>(engine::Vec3(0), size);
        box.SetIsTrigger(true);
        return object;
    }

    void SetSegmentSolid(int index, bool solid) {
        engine::GameObject* segment = road->RoadPieces()[static_cast<std::size_t>(index)].Get();
        ASSERT_NE(segment, nullptr);
        segment->GetComponent<engine::MeshCollider>()->SetEnabled(solid);
    }
};

}  // namespace tools_test
