#pragma once

#include <string>
#include <vector>

#include "game/track/gobject.h"
#include "game/track/obstacle_particle_system.h"
#include "game/track/track_types.h"
#include "game/track/traffic.h"
#include "game/track/traffic_particle_system.h"
#include "game/vehicle/collision_event_forwarding.h"
#include "game/vehicle/vehicle_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/spline/spline_follower.h"

namespace traffic_test {

// A fixed chain of straight segments laid end to end along +z, the player's car at the start
// of the first, and traffic cars built as the traffic template is authored: a placed object
// (type Traffic) holding the display object with the follower, the trigger volume tagged
// "Obstacle", the burst and the Traffic component, and a hidden body below it.
class TrafficFixture : public vehicle_test::VehicleFixture {
protected:
    static constexpr float kPieceLength = 10.0f;

    struct TrafficCar {
        GObject* placed = nullptr;
        Traffic* traffic = nullptr;
        engine::SplineFollower* follower = nullptr;
        engine::GameObject* body = nullptr;
    };

    void SetUp() override {
        VehicleFixture::SetUp();
        RegisterTrackTypes();
    }

    // Segments of the given lengths (multiples of kPieceLength), linked in chain order, with the
    // car parked at percent 0 of the first; with `carVolume` the car has its trigger volume and
    // hears its contacts.
    void MakeChain(const std::vector<float>& lengths, bool carVolume = false) {
        engine::GameObject& holder = engine::GameObject::Create("Road");
        holder.SetActive(false);
        auto& manager = holder.AddComponent<RoadManager>();
        manager.generateOnAwake = false;
        float z = 0;
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const int pieces = static_cast<int>(lengths[i] / kPieceLength);
            engine::GameObject& copy = engine.Instantiate(
                MakeSegment("Segment" + std::to_string(i), Straight(lengths[i]),
                            std::vector<float>(static_cast<std::size_t>(pieces), kPieceLength)),
                glm::vec3(0, 0, z), glm::quat(1, 0, 0, 0));
            copy.SetName("Segment" + std::to_string(i));
            manager._roadPieces.emplace_back(&copy);
            segments.push_back(copy.GetComponent<RoadMesh>());
            z += lengths[i];
        }
        holder.SetActive(true);
        road = &manager;
        car = &MakeCar();
        if (carVolume) {
            engine::GameObject& object = car->gameObject();
            object
                .AddComponent<engine::BoxCollider>(engine::Vec3(0, 0.5f, 0), engine::Vec3(1, 1, 2))
                .SetIsTrigger(true);
            object.AddComponent<engine::Rigidbody>();
            object.AddComponent<CollisionEventForwarding>();
        }
        Frames(1);
        car->NewSceneLoaded();
    }

    RoadMesh& Segment(int index) { return *segments.at(static_cast<std::size_t>(index)); }

    // Percent `distance` world units into a segment.
    double PercentAt(int segment, double distance) {
        return Segment(segment).Spline()->Travel(0.0, distance);
    }
    // World units from a segment's start to a percent of it.
    double DistanceAt(const RoadMesh& segment, double percent) {
        return segment.Spline()->CalculateLength(0.0, percent);
    }

    TrafficCar MakeTrafficCar(float speed = 10, bool withBody = true) {
        TrafficCar out;
        engine::GameObject& slot = engine::GameObject::Create("TrafficSlot");
        out.placed = &slot.AddComponent<GObject>();
        out.placed->_type = GObjectType::Traffic;
        engine::GameObject& display = engine::GameObject::Create("TrafficCar");
        display.SetTag("Obstacle");
        display.transform().SetParent(&slot.transform(), false);
        out.follower = &display.AddComponent<engine::SplineFollower>();
        out.follower->direction = engine::SplineDirection::Backward;
        out.follower->followSpeed = 0;
        auto& volume =
            display.AddComponent<engine::BoxCollider>(engine::Vec3(0, 0.5f, 0), engine::Vec3(2));
        volume.SetIsTrigger(true);
        display.AddComponent<engine::Rigidbody>();
        display.AddComponent<TrafficParticleSystem>();
        if (withBody) {
            out.body = &engine::GameObject::Create("Body");
            out.body->transform().SetParent(&display.transform(), false);
        }
        display.SetActive(false);
        out.traffic = &display.AddComponent<Traffic>();
        out.traffic->_speed = speed;
        out.traffic->_mesh = out.body;
        display.SetActive(true);
        out.placed->_displayObject = &display;
        return out;
    }

    // Hands a traffic car its place `distance` units into a segment, as its placed object does.
    void Place(TrafficCar& t, int segment, double distance, float lateral = 0) {
        t.traffic->PlaceOnRoad(Segment(segment).Spline(), t.placed, &Segment(segment),
                               PercentAt(segment, distance),
                               engine::Vec2(lateral * RoadManager::ROAD_SIZE, 0));
    }

    // Parks the player's car `distance` units into the first segment, moving at `speed`.
    void SetPlayer(double distance, float speed) {
        engine::SplineFollower* follower = car->Follower();
        follower->SetPercent(PercentAt(0, distance));
        follower->followSpeed = speed;
    }

    // A rock as obstacle groups hold it: a placed object with a trigger volume tagged
    // "Obstacle" whose display object carries the burst.
    GObject& MakeRock(const engine::Vec3& position) {
        engine::GameObject& slot = engine::GameObject::Create("Rock");
        slot.SetTag("Obstacle");
        slot.transform().SetPosition(position);
        auto& rock = slot.AddComponent<GObject>();
        auto& volume =
            slot.AddComponent<engine::BoxCollider>(engine::Vec3(0, 0.5f, 0), engine::Vec3(2));
        volume.SetIsTrigger(true);
        engine::GameObject& display = engine::GameObject::Create("RockDisplay");
        display.transform().SetParent(&slot.transform(), false);
        display.AddComponent<ObstacleParticleSystem>()._particleSystem = &BurstTemplate();
        rock._displayObject = &display;
        return rock;
    }

    // A particle template with one burst of 30, made once per test.
    engine::GameObject& BurstTemplate() {
        if (!burst_template_) {
            engine::GameObject& object =
                engine::GameObject::Create("Burst", &engine.TemplateScene());
            engine::ParticleSettings settings;
            settings.looping = false;
            settings.duration = 0.5f;
            settings.bursts.push_back({0, 30});
            object.AddComponent<engine::ParticleSystem>(settings);
            burst_template_ = &object;
        }
        return *burst_template_;
    }

    // Copies of the burst template alive in the scene, with their first burst counts.
    std::vector<int> LiveBursts() {
        std::vector<engine::ParticleSystem*> found;
        engine.FindObjectsOfType(found);
        std::vector<int> counts;
        for (auto* particles : found)
            counts.push_back(
                particles->settings().bursts.empty() ? -1 : particles->settings().bursts[0].count);
        return counts;
    }

    std::vector<RoadMesh*> segments;

private:
    engine::GameObject* burst_template_ = nullptr;
};

}  // namespace traffic_test
