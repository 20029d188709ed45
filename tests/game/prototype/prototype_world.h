/*
 * Gives the prototype tests a small world built in code: physics, input, road slabs and a fully
 * wired car, so that no scene or asset file is loaded. A test lays its slabs and fills the save
 * store first, then calls Car, then feeds input events and runs frames with Steps. Settings and
 * tunings live in the fixture and are handed to the car when it is built. The save store outlives
 * a single fixture, so the stored recording is cleared before and after a test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/prototype/car_physics.h"
#include "game/prototype/car_spline.h"
#include "game/prototype/car_testing_tool.h"
#include "game/prototype/car_visuals.h"
#include "game/prototype/drift_player.h"
#include "game/prototype/recorder.h"
#include "game/road/road_types.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/spline/spline_computer.h"
#include "platform/store/save_store.h"
#include "support/engine_fixture.h"

namespace prototype_test {

using engine::GameObject;
using engine::Vec3;

// An engine with physics and input, one physics step per frame, and flat road slabs on the
// layer "road" for the prototype car to drive on.
class PrototypeWorld : public testing_support::EngineFixture {
protected:
    // Fifty steps make one second of game time, so Steps(110) covers 2.2 s.
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        // Has to come before the first Slab call, which looks the layer up by its name.
        RegisterRoadTypes();  // the layer "road"
        engine::SaveStore().DeleteKey(Recorder::kStoreKey);
    }
    void TearDown() override {
        engine::SaveStore().DeleteKey(Recorder::kStoreKey);
        EngineFixture::TearDown();
    }

public:
    // One frame with one physics step; what was fed to the input before it counts in it.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            engine.Step(kStep);
            // Comes after the step: the other way round, a key press fed since the last frame
            // would be cleared before the car could see it.
            input.BeginFrame();
        }
    }
    void Feed(const engine::InputEvent& event) { input.HandleEvent(event); }

protected:
    // A slab centred on `centre`, `length` long along z and 12 wide, its top at y = 0, with a
    // path along its middle unless told otherwise.
    GameObject& Slab(const char* name, Vec3 centre, float length, const char* tag = "road",
                     bool with_path = true) {
        GameObject& slab = GameObject::Create(name);
        slab.SetTag(tag);
        slab.SetLayer(engine::Layers::NameToLayer("road"));
        slab.transform().SetPosition(centre);
        auto& box = slab.AddComponent<engine::BoxCollider>();
        // The box is 1 high, so lowering its centre by half of that makes it span -1 to 0 and puts
        // its top level with the object's own position. The car can then be placed at the same y
        // as the slab.
        box.SetCenter(Vec3(0, -0.5f, 0));
        box.SetSize(Vec3(12, 1, length));
        if (with_path) {
            auto& path = slab.AddComponent<engine::SplineComputer>();
            // The points are relative to the slab: with a length of 400 and a centre at z = 200
            // the path runs from z = 0 to z = 400 in the world.
            path.SetPoints({{Vec3(0, 0, -length / 2), {0, 1, 0}, 1, engine::Color::White},
                            {Vec3(0, 0, length / 2), {0, 1, 0}, 1, engine::Color::White}});
        }
        return slab;
    }

    // Tests fill this by position, as in {Vec3(5, 0, 5), 0, false, 20, true}, so the order of the
    // fields is part of its use; a new field belongs at the end.
    struct CarOptions {
        Vec3 position{0};
        float yaw = 0;
        bool record = false;
        int arraySize = 20;
        bool replay = false;
        bool restartOffRoad = false;
    };

    // The prototype car with its companions and in-code tuning.
    DriftPlayer& Car(const CarOptions& options) {
        GameObject& car = GameObject::Create("PrototypeCar");
        // Inactive while it is put together, so that no component starts up before its companions
        // exist and its fields are set.
        car.SetActive(false);
        car.transform().SetPosition(options.position);
        car.transform().SetRotation(engine::Euler(0, options.yaw, 0));
        car.AddComponent<engine::Rigidbody>();
        auto& box = car.AddComponent<engine::BoxCollider>();
        box.SetCenter(Vec3(0, 0.9f, 0));
        box.SetSize(Vec3(1.6f, 1.2f, 3.4f));
        // With a centre at 0.9 and a height of 1.2 the box reaches from 0.3 to 1.5 above the car's
        // origin. As a trigger it reports overlaps but does not push against the slabs.
        box.SetIsTrigger(true);
        car.AddComponent<CarSpline>();
        car.AddComponent<CarVisuals>();
        car.AddComponent<CarPhysics>();
        auto& recorder = car.AddComponent<Recorder>();
        recorder._record = options.record;
        recorder._arraySize = options.arraySize;
        car.AddComponent<CarTestingTool>();
        auto& player = car.AddComponent<DriftPlayer>();
        player._settings = engine::AssetRef<SettingsData>(settings);
        player._carData = engine::AssetRef<CarPrototypeData>(primary);
        player._carDataSecondary = engine::AssetRef<CarPrototypeData>(secondary);
        player._replay = options.replay;
        player._restartOffRoad = options.restartOffRoad;
        GameObject& body = GameObject::Create("Body");
        body.transform().SetParent(&car.transform(), false);
        player._carObject = &body;
        // Start-up happens here, with the recorder's and player's fields already filled. Tests
        // rely on it: right after Car returns they read the loaded entries or the logged error
        // without running a frame.
        car.SetActive(true);
        return player;
    }

    static std::shared_ptr<CarPrototypeData> Tuning(float road, float grass) {
        auto data = std::make_shared<CarPrototypeData>();
        data->roadVelocity = road;
        data->grassVelocity = grass;
        data->rotationStrength = 300;
        data->lerpSpeed.AddKey(0, 1.0f);
        data->lerpReset.AddKey(0, 3.0f);
        return data;
    }

    // Built on the base fixture's engine and, being a member of the derived class, released before
    // that engine goes.
    std::unique_ptr<engine::PhysicsWorld> physics_ = engine::PhysicsWorld::Install(engine);
    engine::Input input{540, 960};
    std::shared_ptr<SettingsData> settings = std::make_shared<SettingsData>();
    // The two tunings share no velocity, so a test can tell from the wanted speed alone which one
    // drives the car: 60 on the road for this one, 30 for the secondary.
    std::shared_ptr<CarPrototypeData> primary = Tuning(60, 80);
    std::shared_ptr<CarPrototypeData> secondary = Tuning(30, 40);
};

}  // namespace prototype_test
