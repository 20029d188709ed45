#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/road/road_fixture.h"
#include "game/vehicle/car.h"
#include "game/vehicle/car_camera.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/contact_services.h"
#include "game/vehicle/vehicle_types.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace vehicle_test {

// Stands in for the car's power-up holder.
class PowerUpsStandIn : public engine::Component, public CarPowerUpState, public PowerUpCollector {
public:
    bool HasSteadyInvincibility() const override { return steady; }
    void ResetPowerUps() override { ++resets; }
    void HitPowerUp(PowerUpPickup& box) override {
        ++boxes;
        last_box = &box;
    }
    bool steady = false;
    int resets = 0;
    int boxes = 0;
    PowerUpPickup* last_box = nullptr;
};

// A level as the car sees it: a road of straight 30-unit segments, the car with its steering,
// the chase camera, physics for the ground probe and an input the test drives.
class VehicleFixture : public road_test::RoadFixture {
protected:
    static constexpr float kSegmentLength = 30.0f;
    static constexpr float kSpeed = 30.0f;  // one segment per second
    static constexpr int kScreenWidth = 1000;
    static constexpr int kScreenHeight = 2000;

    void SetUp() override {
        RoadFixture::SetUp();
        RegisterVehicleTypes();
    }

    // A generating road whose first piece and templates are straight segments.
    RoadManager& MakeRoad() {
        engine::GameObject& holder = engine::GameObject::Create("Road");
        holder.SetActive(false);
        auto& manager = holder.AddComponent<RoadManager>();
        manager._splineTemplates.emplace_back(
            &MakeSegment("Segment", Straight(kSegmentLength), std::vector<float>(10, 3.0f)));
        manager._firstPiece =
            &MakeSegment("First", Straight(kSegmentLength), std::vector<float>(10, 3.0f));
        holder.SetActive(true);
        return manager;
    }

    // A road of `count` straight segments laid by hand, end to end, that never grows.
    RoadManager& MakeFixedRoad(int count) {
        engine::GameObject& holder = engine::GameObject::Create("Road");
        holder.SetActive(false);
        auto& manager = holder.AddComponent<RoadManager>();
        manager.generateOnAwake = false;
        for (int i = 0; i < count; ++i) {
            engine::GameObject& copy = engine.Instantiate(
                MakeSegment("Fixed" + std::to_string(i), Straight(kSegmentLength),
                            std::vector<float>(10, 3.0f)),
                glm::vec3(0, 0, kSegmentLength * static_cast<float>(i)), glm::quat(1, 0, 0, 0));
            manager._roadPieces.emplace_back(&copy);
        }
        holder.SetActive(true);
        return manager;
    }

    static std::shared_ptr<CarData> DefaultCarData() {
        auto data = std::make_shared<CarData>();
        data->speed = engine::AnimationCurve::Constant(0, 1, kSpeed);
        data->acceleration = 10000;
        data->deceleration = 10000;
        data->sensitivity = 1;
        data->lerpingSpeed = 0.1f;
        data->rotationSensitivity = 10;
        return data;
    }

    Car& MakeCar() {
        engine::GameObject& object = engine::GameObject::Create("Car");
        object.SetActive(false);
        object.AddComponent<engine::SplineFollower>();
        Car& car = object.AddComponent<DriftCar>();
        powerups = &object.AddComponent<PowerUpsStandIn>();
        auto& controller = object.AddComponent<CarController>();
        free_data = DefaultCarData();
        lane_data = DefaultCarData();
        controller._carSettings = engine::AssetRef<CarData>(free_data, "tuning/car_free");
        controller._carDataLaneBased = engine::AssetRef<CarData>(lane_data, "tuning/car_lane");
        engine::GameObject& body = engine::GameObject::Create("Body");
        body.transform().SetParent(&object.transform(), false);
        car._carObject = &body;
        object.SetActive(true);
        return car;
    }

    CarCamera& MakeCamera() {
        engine::GameObject& object = engine::GameObject::Create("Main Camera");
        object.SetTag("MainCamera");
        object.AddComponent<engine::Camera>();
        auto& camera = object.AddComponent<CarCamera>();
        camera_settings = std::make_shared<CameraSettings>();
        camera_settings->distance = 6;
        camera_settings->height = 3;
        camera_settings->lookAtHeight = 1;
        camera_settings->offsetLerp = 20;
        camera_settings->normalFOV = 60;
        camera_settings->invinsibilityFOV = 80;
        camera_settings->screenShakeTime = 0.5f;
        camera_settings->garageCameraDistance = 4;
        camera_settings->garageCameraHeight = 1;
        camera._cameraSettings = engine::AssetRef<CameraSettings>(camera_settings, "free");
        camera._laneBasedSettings = engine::AssetRef<CameraSettings>(camera_settings, "lane");
        return camera;
    }

    // Road, car and camera, with the car placed at the start of the first segment and the
    // chain grown to its minimum.
    void MakeLevel() {
        road = &MakeRoad();
        car = &MakeCar();
        camera = &MakeCamera();
        Frames(1);
        car->NewSceneLoaded();
        Frames(150);
    }

    // Starts a run and waits until the car moves.
    void StartRun() {
        car->StartGame();
        Frames(30);
    }

    // One frame with the given pointer events.
    void Frame(std::initializer_list<engine::InputEvent> events = {}) {
        input.BeginFrame();
        for (const auto& e : events)
            input.HandleEvent(e);
        engine.Step(kFrame);
    }

    // A horizontal swipe: press at x0, move in `frames` steps to x1, release.
    void Swipe(float x0, float x1, int frames = 4) {
        Frame({engine::InputEvent::MouseDown(0, {x0, 500})});
        for (int i = 1; i <= frames; ++i) {
            const float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(frames);
            Frame({engine::InputEvent::MouseMove({x, 500})});
        }
        Frame({engine::InputEvent::MouseUp(0, {x1, 500})});
    }

    std::unique_ptr<engine::PhysicsWorld> physics = engine::PhysicsWorld::Install(engine);
    engine::Input input{kScreenWidth, kScreenHeight};
    std::shared_ptr<CarData> free_data;
    std::shared_ptr<CarData> lane_data;
    std::shared_ptr<CameraSettings> camera_settings;
    RoadManager* road = nullptr;
    Car* car = nullptr;
    PowerUpsStandIn* powerups = nullptr;
    CarCamera* camera = nullptr;
};

}  // namespace vehicle_test
