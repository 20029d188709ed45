// The prototype's own scene as `drift --prototype` opens it, driven through the input a player
// would give: a held arrow key drifts the car and the trails and smoke follow, leaving the road
// restarts the scene, the testing keys act on the scene's car.
#include <gtest/gtest.h>

#include <string>

#include "game/game/game_types.h"
#include "game/prototype/car_testing_tool.h"
#include "game/prototype/car_visuals.h"
#include "game/prototype/drift_player.h"
#include "game/prototype/prototype_types.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_environment.h"
#include "platform/render/trail_renderer.h"
#include "platform/serialize/asset_database.h"
#include "platform/store/save_store.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::InputEvent;
using engine::Key;
using engine::LogLevel;
using engine::Vec3;

class PrototypeScene : public testing_support::EngineFixture {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        engine::RegisterRenderTypes();
        engine::RegisterPhysicsTypes();
        RegisterGameTypes();
        RegisterPrototypeTypes();
        engine::AssetDatabase::Install(&assets);
        assets.RegisterScene(engine, "Prototype");
        engine.LoadScene(0);
        Frames(40);  // the scene builds over a few frames
        ASSERT_NE(Car(), nullptr);
    }
    void TearDown() override {
        engine::SaveStore().DeleteKey("recording");
        EngineFixture::TearDown();
        engine::AssetDatabase::Install(nullptr);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.Step(kFrame);
            input.BeginFrame();
        }
    }
    DriftPlayer* Car() { return engine::FindObjectOfType<DriftPlayer>(); }

    engine::AssetDatabase assets{DRIFT_SOURCE_ASSETS};
    std::unique_ptr<engine::PhysicsWorld> physics_ = engine::PhysicsWorld::Install(engine);
    engine::Input input{540, 960};
};

TEST_F(PrototypeScene, AHeldArrowDriftsTheCarAndTheTrailsAndSmokeFollow) {
    DriftPlayer* car = Car();
    CarVisuals* visuals = car->GetComponent<CarVisuals>();
    ASSERT_NE(visuals, nullptr);
    ASSERT_NE(visuals->_driftSmokeA.Get(), nullptr);
    ASSERT_NE(visuals->_skidA.Get(), nullptr);
    EXPECT_LT(car->Drift(), 0.05f);
    EXPECT_EQ(visuals->_driftSmokeA->settings().rate_over_time, 0.0f);
    input.HandleEvent(InputEvent::KeyDown(Key::Left));
    float most = 0;
    float smoke = 0;
    float skid = 0;
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        if (car->Drift() > most) {
            most = car->Drift();
            smoke = visuals->_driftSmokeA->settings().rate_over_time;
            skid = visuals->_skidA->settings().start_color.a;
        }
    }
    EXPECT_GT(most, 0.3f);
    EXPECT_GT(smoke, 10.0f);
    EXPECT_GT(skid, 0.3f);
    EXPECT_GT(visuals->_skidA->pointCount(), 5);
    EXPECT_GT(visuals->_driftSmokeA->particleCount(), 0);
}

TEST_F(PrototypeScene, LeavingTheRoadRestartsTheScene) {
    testing_support::LogCapture log;
    engine::Handle<DriftPlayer> first(Car());
    // Nobody steers: the car runs straight off the first bend, falls, and the scene restarts.
    bool fell = false;
    float crowns = 0;
    for (int i = 0; i < 600 && first; ++i) {
        Frames(1);
        if (DriftPlayer* car = first.Get()) {
            fell = fell || car->InAir();
            crowns = car->GemCount();
        }
    }
    EXPECT_TRUE(fell);
    EXPECT_EQ(crowns, 4.0f);  // the line of four down the middle of the first straight
    EXPECT_FALSE(first);      // the old car went with the old scene
    DriftPlayer* again = nullptr;
    for (int i = 0; i < 40 && !again; ++i) {
        Frames(1);
        again = Car();
    }
    ASSERT_NE(again, nullptr);
    // Back at the start, just set off.
    EXPECT_NEAR(again->transform().Position().z, -10.0f, 3.0f);
    EXPECT_FALSE(again->InAir());
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

TEST_F(PrototypeScene, RRestartsAndTheOtherKeysActOnTheScenesCar) {
    testing_support::LogCapture log;
    DriftPlayer* car = Car();
    const float z = car->transform().Position().z;
    input.HandleEvent(InputEvent::KeyDown(Key::Period));
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "move forward 10%"));
    EXPECT_GT(car->transform().Position().z, z + 10.0f);
    input.HandleEvent(InputEvent::KeyDown(Key::B));
    Frames(3);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "player stopped"));
    EXPECT_EQ(car->Speed(), 0.0f);

    engine::Handle<DriftPlayer> before(car);
    input.HandleEvent(InputEvent::KeyDown(Key::R));
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "restarting"));
    Frames(40);
    EXPECT_FALSE(before);
    ASSERT_NE(Car(), nullptr);
    EXPECT_FALSE(Car()->GetComponent<CarTestingTool>()->IsStopped());
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

}  // namespace
