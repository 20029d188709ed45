// What the run report counts: deaths by cause, crowns, jumps, and the world at run starts.
#include "game/tools/run_statistics.h"

#include <gtest/gtest.h>

#include "game/road/pooling_system.h"
#include "game/track/gobject.h"
#include "game/track/traffic.h"
#include "tools_fixture.h"

namespace tools_test {
namespace {

class Statistics : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        MakeToolsLevel(6);
        stats = &engine::GameObject::Create("stats").AddComponent<RunStatistics>();
        Frames(1);
    }
    // Starts a run and drives until the death event or `seconds` have passed.
    void Run(float seconds) {
        car->StartGame();
        const int before = stats->TotalDeaths();
        for (int i = 0; i < static_cast<int>(seconds * 60) && stats->TotalDeaths() == before; ++i)
            Frames(1);
        Frames(40);  // the car resets half a second after the death event
    }
    RunStatistics* stats = nullptr;
};

TEST_F(Statistics, EachDeathIsPutDownToItsCause) {
    Put("Obstacle", 0, 20);
    Run(4);
    EXPECT_EQ(stats->Deaths(RunStatistics::Cause::Obstacle), 1);

    // Traffic: the collider sits on a child of the object with the traffic component.
    engine::GameObject& traffic = engine::GameObject::Create("Traffic car");
    traffic.AddComponent<Traffic>();
    engine::GameObject& body = Put("Obstacle", 0, 25);
    body.transform().SetParent(&traffic.transform(), true);
    Run(4);
    EXPECT_EQ(stats->Deaths(RunStatistics::Cause::Traffic), 1);

    SetSegmentSolid(0, false);
    SetSegmentSolid(1, false);
    Run(4);
    EXPECT_EQ(stats->Deaths(RunStatistics::Cause::Fall), 1);
    EXPECT_EQ(stats->Deaths(RunStatistics::Cause::Obstacle), 1);
    EXPECT_EQ(stats->Deaths(RunStatistics::Cause::Traffic), 1);
    EXPECT_EQ(stats->Deaths(RunStatistics::Cause::Other), 0);
    EXPECT_EQ(stats->TotalDeaths(), 3);
    EXPECT_EQ(stats->RunsStarted(), 3);
}

TEST_F(Statistics, AnInvincibleHitIsNoDeathCause) {
    car->SetInvinsibilityEnabled(true);
    Put("Obstacle", 0, 12);
    car->StartGame();
    Frames(60);
    car->SetInvinsibilityEnabled(false);
    // The later fall is put down to the fall, not to the rock the car drove through.
    SetSegmentSolid(0, false);
    SetSegmentSolid(1, false);
    SetSegmentSolid(2, false);
    Frames(180);
    EXPECT_EQ(stats->Deaths(RunStatistics::Cause::Fall), 1);
    EXPECT_EQ(stats->TotalDeaths(), 1);
}

TEST_F(Statistics, CrownsAndJumpsAreCounted) {
    Put("Gem", 0, 10);
    Put("Gem", 0, 16);
    Put("Jump", 0, 40);
    car->StartGame();
    Frames(120);
    EXPECT_EQ(stats->CrownsCollected(), 2);
    EXPECT_EQ(stats->Jumps(), 1);
    EXPECT_EQ(stats->TotalDeaths(), 0);
}

TEST_F(Statistics, PoolsAreSplitIntoRoadAndObjects) {
    engine::GameObject& tpl = engine::GameObject::Create("Group", &engine.TemplateScene());
    engine::GameObject& holder = engine::GameObject::Create("Obstacles");
    auto& pool = holder.AddComponent<PoolingSystem>();
    pool.PopulatePools({PoolingSystem::PoolingDefinition{0, &tpl, 5},
                        PoolingSystem::PoolingDefinition{1, &tpl, 3}});
    pool.ActivateGO(0);
    pool.ActivateGO(1);
    pool.ActivateGO(1);
    const RunStatistics::PoolCounts counts = stats->CountPools();
    EXPECT_EQ(counts.objectsInUse, 3);
    EXPECT_EQ(counts.objectsAvailable, 5);
    // The fixed road has no pool of its own.
    EXPECT_EQ(counts.roadInUse, 0);
    EXPECT_EQ(counts.roadAvailable, 0);
}

TEST_F(Statistics, PlacedObjectsAreTheActiveOnes) {
    engine::GameObject& group = engine::GameObject::Create("Group");
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& rock = engine::GameObject::Create("Rock");
        rock.transform().SetParent(&group.transform(), false);
        rock.AddComponent<GObject>();
    }
    EXPECT_EQ(stats->CountPlacedObjects(), 3);
    group.SetActive(false);  // a group back in its pool
    EXPECT_EQ(stats->CountPlacedObjects(), 0);
}

TEST_F(Statistics, EveryRunIsSampledOnceAfterItsDelay) {
    stats->sampleDelay = 2.0f;
    Put("Obstacle", 0, 100);  // 3.3 s into the run at 30 units a second
    car->StartGame();
    Frames(60);  // 0.5 s to start, then 0.5 s of driving: not yet
    EXPECT_TRUE(stats->Samples().empty());
    Frames(120);
    ASSERT_EQ(stats->Samples().size(), 1u);
    Frames(180);  // the crash, the death event and the reset
    EXPECT_EQ(stats->TotalDeaths(), 1);
    EXPECT_EQ(stats->Samples().size(), 1u);
    // A run cut short before its sample gives none.
    stats->sampleDelay = 30.0f;
    car->StartGame();
    Frames(120);
    car->Die(false);
    Frames(180);
    EXPECT_EQ(stats->Samples().size(), 1u);
    EXPECT_EQ(stats->RunsStarted(), 2);
    EXPECT_GT(stats->Samples()[0].objectsAlive, 0);
}

}  // namespace
}  // namespace tools_test
