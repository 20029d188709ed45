#pragma once

// The game as the runner starts it, without a window: the main scene with its screens and the
// Rock level, driven by the autopilot (which taps the start buttons), stepped at 60 Hz. Used by
// the whole-game allocation test and the game frame benchmark.

#include <memory>

#include "game/game/game.h"
#include "game/game/game_types.h"
#include "game/screens/screen_bindings.h"
#include "game/tools/autopilot.h"
#include "game/vehicle/car.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_environment.h"
#include "platform/serialize/asset_database.h"
#include "platform/store/save_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets/widget_types.h"

namespace testing_support {

class WindowlessGame {
public:
    explicit WindowlessGame(const char* assets_root, float skill = 1.0f)
        : physics_(engine::PhysicsWorld::Install(world_)),
          tweens_(engine::TweenManager::Install(world_)),
          events_(engine::EventSystem::Install(world_)),
          input_(540, 960),
          assets_(assets_root) {
        engine::AssetDatabase::Install(&assets_);
        engine::RegisterRenderTypes();
        engine::RegisterPhysicsTypes();
        engine::RegisterUiTypes();
        engine::RegisterUiWidgetTypes();
        RegisterGameTypes();
        RegisterScreenBindingTypes();
        // The first-run tutorial is its own test's business: runs here start at once.
        engine::SaveStore().SetInt(Game::First_Time_Playing, 0);
        assets_.RegisterScene(world_, "Main");
        assets_.RegisterScene(world_, "LevelRock");
        world_.LoadScene(0);
        engine::GameObject& driver = engine::GameObject::Create("Autopilot");
        world_.DontDestroyOnLoad(driver);
        Autopilot& pilot = driver.AddComponent<Autopilot>();
        pilot.skill = skill;
        engine::Handle<Autopilot> autopilot(&pilot);
        world_.AddHook(engine::FramePhase::Input, [autopilot] {
            if (Autopilot* a = autopilot.Get())
                a->Drive();
        });
    }
    ~WindowlessGame() { engine::AssetDatabase::Install(nullptr); }
    WindowlessGame(const WindowlessGame&) = delete;
    WindowlessGame& operator=(const WindowlessGame&) = delete;

    void Frame() {
        input_.BeginFrame();
        world_.Step(1.0f / 60.0f);
    }
    // Loads, starts a run and drives until every pooled segment has been used once.
    void WarmUp() {
        for (int i = 0; i < 60 * 20; ++i)
            Frame();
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
    const engine::Engine& World() const { return world_; }

private:
    engine::Engine world_;
    std::unique_ptr<engine::PhysicsWorld> physics_;
    std::unique_ptr<engine::TweenManager> tweens_;
    std::unique_ptr<engine::EventSystem> events_;
    engine::Input input_;
    engine::AssetDatabase assets_;
};

}  // namespace testing_support
