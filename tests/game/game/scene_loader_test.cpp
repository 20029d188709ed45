#include "game/game/scene_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/store/save_store.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using testing::ElementsAre;

// Records what the loader asks of the game and when, against the scenes loaded at that moment.
class RecordingHost : public LevelLoadHost {
public:
    explicit RecordingHost(engine::Engine& world) : world_(world) {}
    int HighestLevelVisited() const override { return highest; }
    void SetHighestLevelVisited(int level) override {
        highest = level;
        // Only the highest level is written to the store here. The host does not write
        // "currentLevel", so a test that finds it there knows it came from the loader.
        engine::SaveStore().SetInt("Highest_Level_Visited", level);
    }
    void SetCurrentLevelID(int level) override { current = level; }
    void ShowLoadingScreen() override {
        // The scene count is taken during the call, which shows whether the old level was still
        // loaded when the screen went up.
        calls.push_back("loading screen with " + std::to_string(world_.SceneCount()) + " scenes");
    }
    int highest = 0;
    int current = -1;
    std::vector<std::string> calls;

private:
    engine::Engine& world_;
};

class SceneLoading : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        engine::SaveStore().DeleteAll();
        auto config = std::make_shared<LevelConfig>();
        for (const char* name : {"LevelRock", "LevelDesert", "LevelNight"}) {
            config->_levelDefinitions.push_back({name, name});
            // The name is captured by value and points at a string literal, so the builder can run
            // long after this loop has ended.
            engine.RegisterScene(name, [name] {
                return engine::SceneBuilder::FromFunction([name](engine::Scene& s) {
                    // Each level holds one object named after it, by which a test can tell whether
                    // that level is loaded.
                    GameObject::Create(std::string("in ") + name, &s);
                });
            });
        }
        loader = &GameObject::Create("loader").AddComponent<SceneLoader>();
        loader->_levelConfig = engine::AssetRef<LevelConfig>(config);
        loader->SetHost(&host);
        loader->onSceneLoaded = [this] { host.calls.push_back("loaded " + ActiveName()); };
    }
    std::string ActiveName() { return engine.ActiveScene() ? engine.ActiveScene()->name() : ""; }
    void LoadAndWait(int index) {
        loader->LoadScene(index);
        // The wait stops after 10 frames, so a load that does not finish fails the checks instead
        // of hanging the test.
        for (int i = 0; i < 10 && loader->LoadingNewScene(); ++i)
            Frames(1);
    }

    // The engine belongs to the base class, so it exists before the host takes its reference and
    // outlives it.
    RecordingHost host{engine};
    SceneLoader* loader = nullptr;
};

TEST_F(SceneLoading, TheFirstLoadSkipsTheLoadingScreenAndLaterOnesShowItBeforeUnloading) {
    LoadAndWait(0);
    EXPECT_THAT(host.calls, ElementsAre("loaded LevelRock"));
    EXPECT_EQ(loader->CurrentScene(), "LevelRock");
    LoadAndWait(1);
    // Two scenes are the main one and LevelRock: the loading screen covers the old level before it
    // goes. The first load had no level to hide.
    EXPECT_THAT(host.calls, ElementsAre("loaded LevelRock", "loading screen with 2 scenes",
                                        "loaded LevelDesert"));
    EXPECT_EQ(engine.SceneCount(), 2);  // the main scene and one level
    EXPECT_EQ(engine.FindGameObject("in LevelRock"), nullptr);
    EXPECT_NE(engine.FindGameObject("in LevelDesert"), nullptr);
}

// From 1, loading level 2 raises the highest to 2. Loading level 0 then moves only the current
// level.
TEST_F(SceneLoading, TheHighestLevelVisitedOnlyRises) {
    host.highest = 1;
    LoadAndWait(2);
    EXPECT_EQ(host.highest, 2);
    EXPECT_EQ(engine::SaveStore().GetInt("Highest_Level_Visited"), 2);
    LoadAndWait(0);
    EXPECT_EQ(host.highest, 2);
    EXPECT_EQ(host.current, 0);
    EXPECT_EQ(engine::SaveStore().GetInt("currentLevel", -1), 0);
}

TEST_F(SceneLoading, RequestsWhileLoadingOrOutOfRangeAreDropped) {
    loader->LoadScene(1);
    loader->LoadScene(2);  // dropped: a load is running
    loader->LoadScene(7);
    loader->LoadScene(-1);
    for (int i = 0; i < 10 && loader->LoadingNewScene(); ++i)
        Frames(1);
    EXPECT_FALSE(loader->LoadingNewScene());
    EXPECT_EQ(loader->CurrentScene(), "LevelDesert");
    EXPECT_EQ(host.current, 1);
    // A single entry shows that the dropped requests were not queued to run after the first load.
    EXPECT_THAT(host.calls, ElementsAre("loaded LevelDesert"));
}

TEST_F(SceneLoading, LoadDefaultAlwaysLoadsTheFirstLevel) {
    // There is no level 5 in the list of three, yet level 0 is loaded: the argument does not
    // choose the level.
    loader->LoadDefault(5);
    for (int i = 0; i < 10 && loader->LoadingNewScene(); ++i)
        Frames(1);
    EXPECT_EQ(loader->CurrentScene(), "LevelRock");
}

TEST_F(SceneLoading, ALevelListWithoutLevelsIsAnErrorNamingItsFileAndEndsTheGame) {
    struct Case {
        engine::AssetRef<LevelConfig> config;
        const char* message;
    };
    // The first list exists but is empty, and its error starts with the asset's name. The second
    // ref holds no list and so has no name to give.
    const Case cases[] = {
        {engine::AssetRef<LevelConfig>(std::make_shared<LevelConfig>(), "tuning/levels"),
         "tuning/levels: the level list has no levels, so no level can start"},
        {engine::AssetRef<LevelConfig>(),
         "the level list: no level list loaded, so no level can start"},
    };
    for (const Case& c : cases) {
        SceneLoader& empty = GameObject::Create("empty loader").AddComponent<SceneLoader>();
        empty._levelConfig = c.config;
        // A new capture and a new loader for each case keep the count of one error per loader.
        testing_support::LogCapture log;
        empty.LoadScene(0);
        empty.LoadScene(0);  // said once
        EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message)) << c.message;
        EXPECT_TRUE(engine.QuitRequested());
        EXPECT_EQ(engine.ExitCode(), 1);
        EXPECT_FALSE(empty.LoadingNewScene());
    }
}

}  // namespace
