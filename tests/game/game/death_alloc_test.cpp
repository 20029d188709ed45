// The whole game without a window, from its own data files: once a few runs have ended, a
// crash, the death screen, the road laid afresh and the next run touch no heap.
#include <gtest/gtest.h>

#include <memory>

#include "game/game/game_types.h"
#include "game/tools/autopilot.h"
#include "game/vehicle/car.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_environment.h"
#include "platform/serialize/asset_database.h"
#include "platform/tween/tween.h"
#include "support/allocation_counter.h"

namespace {

class RunningGame {
public:
    RunningGame()
        : physics_(engine::PhysicsWorld::Install(world_)),
          tweens_(engine::TweenManager::Install(world_)),
          input_(540, 960),
          assets_(DRIFT_SOURCE_ASSETS) {
        engine::AssetDatabase::Install(&assets_);
        engine::RegisterRenderTypes();
        engine::RegisterPhysicsTypes();
        RegisterGameTypes();
        assets_.RegisterScene(world_, "Main");
        assets_.RegisterScene(world_, "LevelRock");
        world_.LoadScene(0);
        engine::GameObject& driver = engine::GameObject::Create("Autopilot");
        world_.DontDestroyOnLoad(driver);
        engine::Handle<Autopilot> autopilot(&driver.AddComponent<Autopilot>());
        world_.AddHook(engine::FramePhase::Input, [autopilot] {
            if (Autopilot* a = autopilot.Get())
                a->Drive();
        });
    }
    ~RunningGame() { engine::AssetDatabase::Install(nullptr); }

    void Frame() {
        input_.BeginFrame();
        world_.Step(1.0f / 60.0f);
    }
    // A crash now, and the frames until the next run drives; false if it never does.
    bool DieAndDriveAgain() {
        Car* car = Car::Instance();
        if (!car || !car->GameStarted())
            return false;
        car->Die(true);
        for (int frame = 0; frame < 60 * 10; ++frame) {
            Frame();
            if (Car::Instance() && Car::Instance()->GameStarted())
                return true;
        }
        return false;
    }

private:
    engine::Engine world_;
    std::unique_ptr<engine::PhysicsWorld> physics_;
    std::unique_ptr<engine::TweenManager> tweens_;
    engine::Input input_;
    engine::AssetDatabase assets_;
};

TEST(DeathAndReset, OnceWarmADeathAndTheNextRunAllocateNothing) {
    RunningGame game;
    for (int i = 0; i < 60 * 20; ++i)
        game.Frame();
    // The first run ends: its journal lines, saves and screens reach their working sizes.
    for (int death = 0; death < 3; ++death)
        ASSERT_TRUE(game.DieAndDriveAgain()) << "warm-up death " << death;
    testing_support::AllocationWindow window;
    for (int death = 0; death < 3; ++death) {
        ASSERT_TRUE(game.DieAndDriveAgain()) << "death " << death;
        for (int i = 0; i < 60 * 3; ++i)
            game.Frame();
    }
    EXPECT_EQ(window.Allocations(), 0u);
}

}  // namespace
