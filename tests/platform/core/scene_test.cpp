/*
 * Drives scene loading and unloading through a real engine and checks the results frame by frame.
 * The fixture registers two scenes whose builders create one object per step, and a probe on each
 * object writes its lifecycle calls into a shared journal. Tests ask the engine for a load or
 * unload, run a counted number of frames, then compare the journal, the scene list and object
 * lookups. The frame counts matter, because a request takes effect during later frames and a build
 * uses one frame for each step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/lifecycle_probe.h"
#include "platform/core/time.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::Routine;
using engine::Scene;
using testing::ElementsAre;
using testing_support::Probe;

// Builds one object per step so a load spans several frames.
class SteppedBuilder : public engine::SceneBuilder {
public:
    // The journal is borrowed and must outlive the builder and the probes it creates.
    SteppedBuilder(std::vector<std::string>* journal, std::string name, int steps)
        : journal_(journal), name_(std::move(name)), steps_(steps) {}
    // Returns true on the step that completes the scene. With steps 3, done_ goes 0, 1, 2 before
    // the increments, giving objects named 0 to 2, and the third call returns 3 >= 3.
    bool BuildStep(Scene& scene) override {
        GameObject& o = GameObject::Create(name_ + std::to_string(done_), &scene);
        o.AddComponent<Probe>(journal_, name_ + std::to_string(done_));
        return ++done_ >= steps_;
    }
    // The cast comes before the division, so one step of three gives about 0.33 and not an integer
    // 0.
    float Progress() const override { return static_cast<float>(done_) / steps_; }

private:
    std::vector<std::string>* journal_;
    std::string name_;
    int steps_;
    int done_ = 0;
};

struct Loader : engine::Component {
    std::vector<std::string>* journal = nullptr;
};

class Scenes : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        // Registration order sets the build index: "Main" is 0, which is what LoadScene(0) refers
        // to, and "Level" is 1.
        engine.RegisterScene(
            "Main", [this] { return std::make_unique<SteppedBuilder>(&journal, "main", 1); });
        engine.RegisterScene(
            "Level", [this] { return std::make_unique<SteppedBuilder>(&journal, "level", 3); });
    }

public:
    std::vector<std::string> journal;
};

TEST_F(Scenes, AdditiveLoadSpreadsOverFramesAndStartsBeforeWaitersResume) {
    auto& loader = GameObject::Create("loader").AddComponent<Loader>();
    loader.journal = &journal;
    // The lambda captures nothing and takes what it needs as arguments. A coroutine copies its
    // parameters into its frame, but captures would stay in the temporary closure, which is gone
    // once this statement ends.
    loader.StartRoutine([](Scenes* self, engine::Engine& world) -> Routine {
        auto op = world.LoadSceneAsync("Level");
        co_await op;
        self->journal.push_back("resumed, scenes=" + std::to_string(world.SceneCount()));
    }(this, engine));
    // Two of the three build steps are done here, so the scene is still unfinished.
    Frames(2);
    EXPECT_TRUE(journal.empty());  // objects of a scene being built are inert
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
    Frames(1);
    EXPECT_THAT(journal,
                ElementsAre("level0.Awake", "level0.OnEnable", "level1.Awake", "level1.OnEnable",
                            "level2.Awake", "level2.OnEnable", "level0.Start", "level1.Start",
                            "level2.Start", "resumed, scenes=2"));
    EXPECT_NEAR(engine::Time::TimeSinceLevelLoad(), 0, 1e-9);
    // Six frames add up to 0.1 s, which is 1/60 s for each frame.
    Frames(6);
    EXPECT_NEAR(engine::Time::TimeSinceLevelLoad(), 0.1, 1e-6);
}

TEST_F(Scenes, UnloadDestroysOnlyThatSceneAndActiveSceneFallsBack) {
    auto first = engine.LoadSceneAsync("Main");
    auto second = engine.LoadSceneAsync("Level");
    Frames(5);
    ASSERT_TRUE(first->IsDone());
    ASSERT_TRUE(second->IsDone());
    // Index 0 is the scene the engine started with and "Main" is 1, so "Level" is 2.
    Scene* level = engine.GetSceneAt(2);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->name(), "Level");
    // Making the doomed scene active forces the unload to pick another active scene.
    EXPECT_TRUE(engine.SetActiveScene(level));
    journal.clear();
    auto unload = engine.UnloadSceneAsync("Level");
    EXPECT_FALSE(unload->IsDone());
    Frames(1);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(journal.size(), 6u);  // three objects, each disabled then destroyed
    EXPECT_EQ(engine.GetSceneByName("Level"), nullptr);
    EXPECT_NE(engine.ActiveScene(), nullptr);
    EXPECT_NE(engine.ActiveScene()->name(), "Level");
    EXPECT_NE(engine.FindGameObject("main0"), nullptr);
}

TEST_F(Scenes, SingleReloadRecreatesEverythingButSurvivors) {
    engine.LoadScene(0);
    Frames(1);
    GameObject& keeper = GameObject::Create("keeper");
    engine.DontDestroyOnLoad(keeper);
    engine.LoadSceneAsync("Level");
    Frames(4);
    // Only "Main" and "Level" are counted; the place where the keeper now lives is not.
    EXPECT_EQ(engine.SceneCount(), 2);
    GameObject* old_main = engine.FindGameObject("main0");
    ASSERT_NE(old_main, nullptr);
    // The name alone cannot tell the old object from its replacement, since both are "main0". The
    // handle reads empty once the old one is destroyed.
    engine::Handle<GameObject> old_handle(old_main);

    engine.LoadScene(0);
    Frames(1);
    EXPECT_FALSE(old_handle);
    EXPECT_EQ(engine.SceneCount(), 1);
    EXPECT_EQ(engine.ActiveScene()->name(), "Main");
    EXPECT_NE(engine.FindGameObject("main0"), nullptr);
    EXPECT_NE(engine.FindGameObject("keeper"), nullptr);
    EXPECT_EQ(engine.FindGameObject("level0"), nullptr);
}

TEST_F(Scenes, ReloadsAndUnloadsFreeTheScenesTheyLeaveBehind) {
    engine.LoadScene(0);
    Frames(1);
    // Taken after one load has settled, so each round of the loop should return to this same
    // number.
    const int held = engine.HeldSceneCount();
    for (int i = 0; i < 20; ++i) {
        engine.LoadScene(0);
        Frames(1);
        auto level = engine.LoadSceneAsync("Level");
        Frames(4);
        ASSERT_TRUE(level->IsDone());
        auto unload = engine.UnloadSceneAsync("Level");
        Frames(1);
        ASSERT_TRUE(unload->IsDone());
        auto single = engine.LoadSceneAsync("Main", engine::LoadSceneMode::Single);
        Frames(2);
        ASSERT_TRUE(single->IsDone());
    }
    EXPECT_EQ(engine.HeldSceneCount(), held);
    EXPECT_EQ(engine.SceneCount(), 1);
    EXPECT_NE(engine.FindGameObject("main0"), nullptr);
}

TEST_F(Scenes, AnAdditiveLoadAskedForAfterASingleLoadFollowsIt) {
    engine.LoadScene(0);
    auto level = engine.LoadSceneAsync("Level");
    // One frame for "Main" and three for "Level", run one after the other.
    Frames(4);
    ASSERT_TRUE(level->IsDone());
    EXPECT_EQ(engine.SceneCount(), 2);
    EXPECT_EQ(engine.GetSceneAt(0)->name(), "Main");
    EXPECT_EQ(engine.GetSceneAt(1)->name(), "Level");
}

struct Spawner : engine::Component {
    // No scene is passed, so the engine has to choose one while the start-up is running.
    void Start() override { made = &GameObject::Create("made during start"); }
    GameObject* made = nullptr;
};

TEST_F(Scenes, ObjectsMadeByASceneStartUpJoinThatScene) {
    engine.RegisterScene("Spawning", [] {
        return engine::SceneBuilder::FromFunction(
            [](Scene& scene) { GameObject::Create("spawner", &scene).AddComponent<Spawner>(); });
    });
    Scene* before = engine.ActiveScene();
    engine.LoadSceneAsync("Spawning");
    Frames(1);
    Scene* spawning = engine.GetSceneByName("Spawning");
    ASSERT_NE(spawning, nullptr);
    auto* spawner = engine.FindObjectOfType<Spawner>();
    ASSERT_NE(spawner->made, nullptr);
    EXPECT_EQ(spawner->made->scene(), spawning);
    EXPECT_EQ(engine.ActiveScene(), before);  // the active scene is the caller's to change
}

TEST_F(Scenes, UnknownScenesAreReported) {
    testing_support::LogCapture log;
    EXPECT_EQ(engine.LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(engine.UnloadSceneAsync("Nowhere"), nullptr);
    // Only indices 0 and 1 are registered. This call returns nothing to check, so the log is the
    // evidence.
    engine.LoadScene(7);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Scene 'Nowhere' is not registered"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "Cannot unload scene 'Nowhere': it is not loaded"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "Scene with build index 7 is not registered"));
}

}  // namespace
