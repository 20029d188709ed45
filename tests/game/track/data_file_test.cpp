/*
 * Writes small JSON templates, tuning files and scenes into a temporary folder, loads them through
 * an asset database and checks that the live track components hold what was written. The fixture
 * owns the folder and the installed database, and each test writes its files before it asks for
 * them. One test follows references between templates, tuning data and objects. The other loads a
 * level scene beside an active main scene and checks the obstacle pool that wakes in it.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "game/track/gem.h"
#include "game/track/placed_objects.h"
#include "platform/serialize/asset_database.h"
#include "support/log_capture.h"
#include "track_fixture.h"

namespace {

using testing_support::LogCapture;

// Track objects written the way the authored content writes them.
class TrackData : public track_test::TrackFixture {
protected:
    // The engine comes up first, then the folder, then the database that reads from it. Installing
    // it makes it the database in force, so TearDown has to take it out again.
    void SetUp() override {
        TrackFixture::SetUp();
        // The process id and the test's name go into the folder name, so tests running at the same
        // time in separate processes don't overwrite or delete each other's files.
        root_ = std::filesystem::temp_directory_path() /
                ("drift-track-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_);
        assets = std::make_unique<engine::AssetDatabase>(root_.string());
        engine::AssetDatabase::Install(assets.get());
    }
    // The base fixture is torn down while the database is still installed. The database is
    // uninstalled before it is freed, so the installed pointer never dangles, and the folder goes
    // last.
    void TearDown() override {
        TrackFixture::TearDown();
        engine::AssetDatabase::Install(nullptr);
        assets.reset();
        std::filesystem::remove_all(root_);
    }
    // The name is an asset path without its extension: "templates/looks/rock" ends up as
    // templates/looks/rock.json under the root, with missing folders made on the way. The stream
    // is a temporary, so the file is flushed and closed before the next statement can load it.
    void Write(const std::string& name, const std::string& text) {
        const auto path = root_ / (name + ".json");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    std::unique_ptr<engine::AssetDatabase> assets;

private:
    std::filesystem::path root_;
};

TEST_F(TrackData, AGroupTemplateLoadsWithItsPlacedObjectsAndLooks) {
    Write("templates/looks/rock", R"({"object": {"name": "RockLook"}})");
    Write("tuning/rock_looks", R"({"type": "ObstacleThemeData", "fields": {
        "obstacleThemes": [{"list": [{"template": "templates/looks/rock"}]}, {"list": []}]}})");
    Write("tuning/gem", R"({"type": "GemData", "fields": {
        "initialMoveSpeed": 2, "acceleration": 0.5, "scaleTime": 0.3,
        "scale": {"keys": [[0, 1, 0, 0], [1, 0, 0, 0]]}}})");
    // The rock names its group through `_parent`, while the crown has no such link, so both ways
    // of joining a group are covered. Flag fields are written as names joined by a bar.
    Write("templates/obstacles/rocks_and_crowns", R"({"object": {
        "name": "RocksAndCrowns",
        "components": [{"type": "Obstacle", "fields": {
            "_obstacleType": "Static", "_obstacleLength": "medium", "_chanceOfCoins": 0.5}}],
        "children": [
            {"name": "Rock", "tag": "Obstacle", "components": [{"type": "StaticObstacle", "fields": {
                "_gridPositionX": 0, "_gridPositionY": -1, "_placementFlag": "LeftLane|Middle",
                "_heightFromGround": 0.5, "_parent": {"ref": "RocksAndCrowns"},
                "themeData": "tuning/rock_looks"}}]},
            {"name": "Crown", "tag": "Gem", "components": [{"type": "Gem", "fields": {
                "_type": "Crown", "_gridPositionX": 3, "_data": "tuning/gem"}}]},
            {"name": "Ramp", "tag": "Jump", "components": [{"type": "Jump", "fields": {
                "_gridPositionX": 2, "_gridPositionY": 1}}]}
        ]}})");
    Write("templates/obstacles/slot", R"({"object": {"name": "Slot", "components": [
        {"type": "ObstacleSpawner", "fields": {"_obstacleType": "Static|Ramp", "_gridPosition": 12,
         "_minSize": 1, "_maxSize": 3,
         "_banList": [{"template": "templates/obstacles/rocks_and_crowns"}]}}]}})");
    // Capturing starts before the two loads so that their messages are seen.
    LogCapture log;
    engine::GameObject* root = assets->LoadTemplate("templates/obstacles/rocks_and_crowns");
    ASSERT_NE(root, nullptr);
    engine::GameObject* slot = assets->LoadTemplate("templates/obstacles/slot");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
    // Any captured entry fails the test, not just errors, and its text is printed to show which
    // field or reference was at fault.
    for (const auto& e : log.Entries())
        ADD_FAILURE() << e.message;

    auto* group = root->GetComponent<Obstacle>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetObstacleType(), ObstacleType::Static);
    EXPECT_EQ(group->ObstacleLength(), ObstacleDistance::medium);
    EXPECT_EQ(group->_chanceOfCoins, 0.5f);
    // The child list, the length and the crown's parent are all checked after this call, not
    // straight after the load.
    group->UpdateData();
    ASSERT_EQ(group->Children().size(), 3u);
    EXPECT_EQ(group->GetLength(), 2)
        << "rock at 0, ramp at 2; the crown at 3 lies beyond an obstacle";

    auto* rock = root->transform().GetChild(0)->gameObject().GetComponent<StaticObstacle>();
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->GridPositionY(), -1);
    EXPECT_EQ(rock->PlacementFlag(), PlacementPosition::LeftLane | PlacementPosition::Middle);
    EXPECT_EQ(rock->HeightFromGround(), 0.5f);
    EXPECT_EQ(rock->ParentObstacle(), group);
    ASSERT_TRUE(rock->themeData);
    EXPECT_EQ(rock->themeData->obstacleThemes.size(), 2u);
    // Reaching this name takes two hops: from the rock to its tuning file, and from there to the
    // look's template.
    EXPECT_EQ(rock->themeData->obstacleThemes[0].list[0]->name(), "RockLook");

    auto* crown = root->transform().GetChild(1)->gameObject().GetComponent<Gem>();
    ASSERT_NE(crown, nullptr);
    EXPECT_EQ(crown->ObjectType(), GObjectType::Crown);
    EXPECT_EQ(crown->ParentObstacle(), group) << "the group claims an unlinked child";
    ASSERT_TRUE(crown->_data);
    EXPECT_EQ(crown->_data->initialMoveSpeed, 2);
    // The curve falls from 1 at time 0 to 0 at time 1, so halfway it should be near 0.5; the
    // tolerance leaves room for the interpolation.
    EXPECT_NEAR(crown->_data->scale.Evaluate(0.5f), 0.5f, 0.1f);

    auto* spawner = slot->GetComponent<ObstacleSpawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->_obstacleType, ObstacleType::Static | ObstacleType::Ramp);
    EXPECT_EQ(spawner->_gridPosition, 12);
    ASSERT_EQ(spawner->_banList.size(), 1u);
    EXPECT_EQ(spawner->_banList[0].Get(), group) << "the same template, loaded once";
}

// The pair has children at grid positions 0 and 2, which is where the expected length of 2 comes
// from.
TEST_F(TrackData, AManagerAndItsPoolLoadFromAScene) {
    Write("templates/obstacles/pair", R"({"object": {"name": "Pair",
        "components": [{"type": "Obstacle"}],
        "children": [
            {"name": "a", "components": [{"type": "StaticObstacle", "fields": {"_gridPositionX": 0}}]},
            {"name": "b", "components": [{"type": "Tree", "fields": {"_gridPositionX": 2}}]}]}})");
    Write("scenes/Level", R"({"objects": [
        {"name": "ObstacleManager", "components": [
            {"type": "PoolingSystem"},
            {"type": "ObstacleManager", "fields": {"_usePooling": true,
             "_obstaclePooling": {"ref": "ObstacleManager", "component": "PoolingSystem"},
             "_obstacles": [{"template": "templates/obstacles/pair"}],
             "_amountOfObstaclesToSpawn": 3}}]}]})");
    Write("scenes/Main", R"({"objects": [{"name": "Game"}]})");
    assets->RegisterScene(engine, "Main");
    assets->RegisterScene(engine, "Level");
    LogCapture log;
    // The level loads beside a main scene that stays the active one while it wakes.
    auto main = engine.LoadSceneAsync("Main");
    // Loading moves on as frames run. The limit of ten makes a load that never finishes fail the
    // checks below instead of hanging the test.
    for (int i = 0; i < 10 && !main->IsDone(); ++i)
        Frames(1);
    // Main has to be active before Level starts to load; otherwise the last check couldn't tell
    // the level's own scene from the active one.
    ASSERT_TRUE(engine.SetActiveScene(engine.GetSceneByName("Main")));
    auto load = engine.LoadSceneAsync("Level");
    for (int i = 0; i < 10 && !load->IsDone(); ++i)
        Frames(1);
    ASSERT_TRUE(load->IsDone());
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
    ObstacleManager* manager = ObstacleManager::Instance();
    ASSERT_NE(manager, nullptr);
    PoolingSystem* pool = manager->_obstaclePooling.Get();
    ASSERT_NE(pool, nullptr);
    // Counted before a group is fetched: one template with a spawn amount of 3 gives three waiting
    // copies at index 0.
    EXPECT_EQ(pool->InactiveCount(0), 3);
    Obstacle* group = manager->FetchObstacle(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetLength(), 2);
    EXPECT_EQ(engine.ActiveScene(), engine.GetSceneByName("Main"));
    EXPECT_EQ(group->gameObject().scene(), engine.GetSceneByName("Level"))
        << "pooled groups go with their level";
}

}  // namespace
