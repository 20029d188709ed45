// Boxes reaching the road: spawners drawing by weight as their segment loads and handing the
// box back as it unloads, mystery places in groups, the autopilot heading for boxes, and the
// report's watcher.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "game/powerups/mystery_power_up.h"
#include "game/powerups/powerup_spawner.h"
#include "game/tools/autopilot.h"
#include "game/tools/lane_scanner.h"
#include "game/tools/powerup_report.h"
#include "game/track/obstacle.h"
#include "game/track/obstacle_manager.h"
#include "platform/math/random.h"
#include "powerup_fixture.h"
#include "support/log_capture.h"

namespace powerup_test {
namespace {

using Type = PowerUp::PowerUpType;

// Spawner tests need a manager and a segment but no car or road, so no level is built here. The
// segment stands away from the origin: with a spawner at (3, 0, 20) inside it, a box belongs at
// (8, 0, 60), and one left at the origin or placed by local position alone would miss the distance
// check.
class Placement : public PowerUpFixture {
protected:
    void SetUp() override {
        PowerUpFixture::SetUp();
        MakeManager();
        segment = &engine::GameObject::Create("Segment");
        segment->transform().SetPosition(engine::Vec3(5, 0, 40));
    }
    // The weights go in after the component is added, so a test calls DoEnable itself to make the
    // spawner draw from them, and DoDisable to end its use. The segment is the parent, as for a
    // spawner on a real piece of road.
    PowerupSpawner& MakeSpawner(std::vector<PowerupSpawner::PowerupConfig> configs) {
        engine::GameObject& object = engine::GameObject::Create("Spawner");
        object.transform().SetParent(&segment->transform(), false);
        object.transform().SetLocalPosition(engine::Vec3(3, 0, 20));
        auto& spawner = object.AddComponent<PowerupSpawner>();
        spawner._powerupConfigs = std::move(configs);
        return spawner;
    }
    engine::GameObject* segment = nullptr;
};

// Each case runs one spawner through many enable and disable rounds and compares the share of each
// kind with its weight over the sum of weights: 1 and 3 give 0.25 and 0.75. None carries a weight
// in the second case but takes no part in the sum, so Shield with weight 1 against 50 still gets
// every box.
TEST_F(Placement, SpawnersDrawBoxesByWeight) {
    struct Case {
        const char* name;
        std::vector<PowerupSpawner::PowerupConfig> configs;
        std::map<Type, double> share;  // expected share of the boxes placed
    };
    const Case cases[] = {
        {"one to three",
         {{Type::Shield, 1}, {Type::Turret, 3}},
         {{Type::Shield, 0.25}, {Type::Turret, 0.75}}},
        {"a heavy nothing weighs nothing",
         {{Type::None, 50}, {Type::Shield, 1}},
         {{Type::Shield, 1.0}}},
        {"the shipped weights",
         {{Type::Shield, 3}, {Type::CoinMagnet, 3}, {Type::Turret, 2}, {Type::Invinsibility, 2}},
         {{Type::Shield, 0.3},
          {Type::CoinMagnet, 0.3},
          {Type::Turret, 0.2},
          {Type::Invinsibility, 0.2}}},
    };
    // With 2000 draws the standard deviation of a 0.3 share is about 0.01, so the 0.03 tolerance
    // below is roughly three deviations. Fewer draws would need a wider tolerance.
    constexpr int kDraws = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded anew for each case, so the draws of one case don't depend on how many the cases
        // before it made.
        engine::SeedGlobalRandom(7);
        PowerupSpawner& spawner = MakeSpawner(c.configs);
        std::map<Type, int> placed;
        for (int i = 0; i < kDraws; ++i) {
            spawner.DoEnable();
            PowerUpBox* box = spawner.PlacedBox();
            // Fatal, because the lines after it read through the pointer.
            ASSERT_NE(box, nullptr);
            ++placed[box->PowerUpType()];
            EXPECT_EQ(box->transform().Parent(), &spawner.transform());
            EXPECT_LT(glm::distance(box->transform().Position(), spawner.transform().Position()),
                      1e-4f);
            // The box must go back on each round; PlacedBox is null afterwards, so the next
            // DoEnable starts with no box of its own.
            spawner.DoDisable();
            EXPECT_EQ(spawner.PlacedBox(), nullptr);
        }
        Frames(1);
        // The search passes over boxes the manager keeps switched off, so finding none means that
        // none is left in play.
        EXPECT_EQ(engine::FindObjectOfType<PowerUpBox>(), nullptr) << "every box handed back";
        int total = 0;
        for (const auto& [type, share] : c.share) {
            // Indexing the map adds a zero for a kind that was never drawn, so a missing kind
            // fails on its share here.
            EXPECT_NEAR(placed[type] / static_cast<double>(kDraws), share, 0.03)
                << PowerUp::TypeName(type);
            total += placed[type];
        }
        // Equal only if no box of a kind outside the expected list was placed.
        EXPECT_EQ(total, kDraws);
        // Removed before the next case, which builds its own spawner under the same segment.
        engine.DestroyImmediate(spawner.gameObject());
    }
}

// Three ways to place nothing: only None has weight, the list is empty, the manager is gone. The
// manager is destroyed last, so the first two cases show that the weights alone stop the spawner.
// The tally was reset in the base SetUp, so the zero at the end covers all three.
TEST_F(Placement, ASpawnerWithoutManagerOrWeightsPlacesNothing) {
    PowerupSpawner& weightless = MakeSpawner({{Type::None, 5}});
    weightless.DoEnable();
    EXPECT_EQ(weightless.PlacedBox(), nullptr);
    PowerupSpawner& empty = MakeSpawner({});
    empty.DoEnable();
    EXPECT_EQ(empty.PlacedBox(), nullptr);
    engine.DestroyImmediate(manager->gameObject());
    PowerupSpawner& orphan = MakeSpawner({{Type::Shield, 1}});
    orphan.DoEnable();
    EXPECT_EQ(orphan.PlacedBox(), nullptr);
    EXPECT_EQ(PowerUpTally::Get().boxesPlaced, 0);
}

// Builds a road segment and a group template holding one mystery place, but not the obstacle
// manager: a test may still change the template before it calls MakeObstacles, which fills the
// pool from it. The power-up manager must exist before the template is filled in, because its box
// templates become the place's possible kinds.
class Mystery : public PowerUpFixture {
protected:
    void SetUp() override {
        PowerUpFixture::SetUp();
        RegisterRoadTypes();
        MakeManager();
        road_segment = &MakeStraight();
        // A pooled group of a rock and a mystery place.
        engine::GameObject& root = engine::GameObject::Create("Group", &engine.TemplateScene());
        Obstacle& group = root.AddComponent<Obstacle>();
        engine::GameObject& place = engine::GameObject::Create("Mystery", &engine.TemplateScene());
        place.transform().SetParent(&root.transform(), false);
        mystery_template = &place.AddComponent<MysteryPowerUp>();
        // Two grid steps beyond the group's own position; Place puts the group at 10, so the box
        // belongs at step 12.
        mystery_template->_gridPositionX = 2;
        mystery_template->_parent = &group;
        for (const auto& box : manager->_powerupBoxTemplates)
            mystery_template->_possiblePowerUps.emplace_back(&box->gameObject());
        group.UpdateData();
        group_template = &group;
    }
    // The manager, its pool filled from the group as it stands now.
    void MakeObstacles() {
        engine::GameObject& holder = engine::GameObject::Create("Obstacles");
        // Switched off until the list and the pool are set, so the manager doesn't wake up with
        // nothing to fill its pool from.
        holder.SetActive(false);
        obstacles = &holder.AddComponent<ObstacleManager>();
        obstacles->_obstacles.emplace_back(group_template);
        obstacles->_usePooling = true;
        obstacles->_amountOfObstaclesToSpawn = 1;
        obstacles->_obstaclePooling = &holder.AddComponent<PoolingSystem>();
        holder.SetActive(true);
        Frames(2);
    }
    RoadMesh& MakeStraight() {
        engine::GameObject& object = engine::GameObject::Create("Segment");
        object.SetActive(false);
        auto& spline = object.AddComponent<engine::SplineComputer>();
        // Straight along z from 0 to 150, so a distance along the road can be checked directly as
        // a world z.
        spline.SetPoints({{{0, 0, 0}, {0, 1, 0}, 1, engine::Color::White},
                          {{0, 0, 150}, {0, 1, 0}, 1, engine::Color::White}});
        auto& mesh = object.AddComponent<RoadMesh>();
        object.SetActive(true);
        return mesh;
    }
    // Places the group on the segment, as a spawner does, and lets it finish placing.
    Obstacle& Place() {
        Obstacle* group = obstacles->FetchObstacle(0);
        EXPECT_NE(group, nullptr);
        group->gameObject().SetActive(true);
        group->SetMesh(road_segment);
        group->SetGridPosition(10);
        group->Reset();
        Frames(4);
        return *group;
    }
    RoadMesh* road_segment = nullptr;
    Obstacle* group_template = nullptr;
    MysteryPowerUp* mystery_template = nullptr;
    ObstacleManager* obstacles = nullptr;
};

// Places the same group three times and hands it back each time. The kind is drawn afresh per use,
// so whether one repeats is up to the draw; the kept count is checked on each use and must hold
// either way.
TEST_F(Mystery, ItsBoxStandsAtItsPlaceInItsGroupAndGoesWithTheGroup) {
    MakeObstacles();
    std::map<PowerUp::PowerUpType, engine::GameObject*> earlier;
    ASSERT_NE(PowerupManager::Instance(), nullptr);
    // Read after MakeObstacles, so boxes made while the level starts belong to the baseline and
    // only copies made during the uses would raise it.
    const int kept = PowerupManager::Instance()->KeptBoxCount();  // made at level start
    EXPECT_GT(kept, 0);
    for (int use = 0; use < 3; ++use) {
        SCOPED_TRACE(use);
        Obstacle& group = Place();
        auto* place = group.gameObject().GetComponentInChildren<MysteryPowerUp>();
        ASSERT_NE(place, nullptr);
        engine::GameObject* box = place->CurrentCopy();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->GetComponent<PowerUpBox>(), nullptr);
        // A kind drawn again comes back as the box kept from before, not as another copy.
        const auto kind = box->GetComponent<PowerUpBox>()->PowerUpType();
        if (auto seen = earlier.find(kind); seen != earlier.end()) {
            EXPECT_EQ(seen->second, box);
        }
        earlier[kind] = box;
        // The box hangs under the group, not under the mystery place, yet takes the place's
        // position.
        EXPECT_EQ(box->transform().Parent(), &group.transform());
        // At the place's pose on the road: 10 + 2 grid steps along the segment.
        EXPECT_LT(glm::distance(box->transform().Position(), place->transform().Position()), 1e-4f);
        // Step 12 lies at z 36, which makes a grid step 3 units long.
        EXPECT_NEAR(box->transform().Position().z, 36.0f, 0.01f);
        // Taken before the group goes back: a handle turns false if its object is destroyed, so
        // the check below can be made whether the box was destroyed or just switched off.
        engine::Handle<engine::GameObject> handle(box);
        obstacles->ReturnObstacle(&group);
        Frames(1);
        // Gone from play with its group: kept switched off by the manager, and the one box
        // is handed out again on the next use instead of another copy.
        EXPECT_TRUE(!handle || !handle->activeInHierarchy());
        EXPECT_EQ(engine::FindObjectOfType<PowerUpBox>(), nullptr) << "none piles up";
        ASSERT_NE(PowerupManager::Instance(), nullptr);
        EXPECT_EQ(PowerupManager::Instance()->KeptBoxCount(), kept) << "no further copies";
    }
    // One box per use, three uses; a reused box counts again.
    EXPECT_EQ(PowerUpTally::Get().boxesPlaced, 3);
}

TEST_F(Mystery, AnEmptyListCopiesNothingWithAWarning) {
    // Must come before MakeObstacles, since the pool is filled from the template as it is at that
    // moment.
    mystery_template->_possiblePowerUps.clear();
    MakeObstacles();
    // Starts after the pool is filled, so the single warning expected below comes from placing the
    // group.
    testing_support::LogCapture log;
    Obstacle& group = Place();
    EXPECT_EQ(group.gameObject().GetComponentInChildren<MysteryPowerUp>()->CurrentCopy(), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<PowerUpBox>(), nullptr);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 1);
}

// Three lanes with their offsets set from the scanner's own table, so the pilot gets them in the
// order a real scan uses; the test fills in what each lane shows.
std::array<LaneView, 3> Lanes() {
    std::array<LaneView, 3> lanes{};
    for (int i = 0; i < 3; ++i)
        lanes[static_cast<std::size_t>(i)].offset = LaneScanner::kLaneOffsets[i];
    return lanes;
}

// The pilot starts in lane 1, the middle, with lane 0 on its left and 2 on its right; numbers are
// distances ahead. A rock at 20 in front of a box at 30 keeps it in lane 1, but once invincible it
// goes to lane 2 for the same box. With a hazard at 8 and both sides clear it picks lane 0. A gap
// still counts while invincible, so one at 10 also sends it to 0.
TEST(AutopilotPowerUps, HeadsForABoxInASafeLaneAndDrivesThroughHazardsWhileInvincible) {
    constexpr float kNothing = LaneView::kNothing;
    struct Case {
        const char* name;
        // Per lane: hazard, gap, box.
        std::array<std::array<float, 3>, 3> seen;
        bool invincible;
        int expected;
    };
    const Case cases[] = {
        {"a box ahead on the right",
         {{{kNothing, kNothing, kNothing},
           {kNothing, kNothing, kNothing},
           {kNothing, kNothing, 30}}},
         false,
         2},
        {"a box behind a rock stays untaken",
         {{{kNothing, kNothing, kNothing}, {kNothing, kNothing, kNothing}, {20, kNothing, 30}}},
         false,
         1},
        {"invincible, a rock is no danger",
         {{{kNothing, kNothing, kNothing}, {10, kNothing, kNothing}, {20, kNothing, 30}}},
         true,
         2},
        {"invincible, traffic ahead is no danger",
         {{{kNothing, kNothing, kNothing},
           {8, kNothing, kNothing},
           {kNothing, kNothing, kNothing}}},
         true,
         1},
        {"not invincible, it dodges",
         {{{kNothing, kNothing, kNothing},
           {8, kNothing, kNothing},
           {kNothing, kNothing, kNothing}}},
         false,
         0},
        {"invincible, a gap still is",
         {{{kNothing, kNothing, kNothing},
           {kNothing, 10, kNothing},
           {kNothing, kNothing, kNothing}}},
         true,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pilot per case, so no earlier choice can sway the next.
        Autopilot pilot;
        auto lanes = Lanes();
        for (std::size_t i = 0; i < 3; ++i) {
            lanes[i].hazard = c.seen[i][0];
            lanes[i].gap = c.seen[i][1];
            lanes[i].powerUp = c.seen[i][2];
        }
        EXPECT_EQ(pilot.ChooseLane(lanes, 1, c.invincible), c.expected);
    }
}

class Look : public PowerUpFixture {};

TEST_F(Look, TheLaneLookSeesABoxInItsLane) {
    MakePowerUpLevel();
    MakeManager();
    PowerUpBox* box = manager->FetchPowerupBox(Type::Shield);
    ASSERT_NE(box, nullptr);
    const engine::Transform& t = car->transform();
    // Built from the car's own axes, so the box is 20 ahead and 3 to the right whichever way the
    // car faces on the road.
    box->transform().SetPosition(t.Position() + t.Forward() * 20.0f + t.Right() * 3.0f);
    LaneScanner scanner;
    const auto& lanes = scanner.Scan(*car);
    // The tolerance leaves room for measuring to another point than the box's centre; the near
    // face of its 1.6 wide collider, for one, is at 19.2.
    EXPECT_NEAR(lanes[2].powerUp, 20.0f, 2.5f);
    EXPECT_EQ(lanes[0].powerUp, LaneView::kNothing);
    EXPECT_EQ(lanes[1].powerUp, LaneView::kNothing);
    // A box must not show up as a hazard too, or the pilot would keep out of the very lane it
    // should take.
    EXPECT_EQ(lanes[2].hazard, LaneView::kNothing);
}

class Report : public PowerUpFixture {};

// Two runs on one watcher. The first ends with two power-ups running and no invincibility, so it
// sets the maximum to 2 and leaves the death count at 0. The second ends while invincible and adds
// one death; with a single power-up running it must not lower the maximum. The short frame runs
// give the watcher time to see each change.
TEST_F(Report, ADeathWhileInvincibleIsCountedAndMostRunningAtOnceKept) {
    MakePowerUpLevel();
    MakeManager();
    auto& stats = engine::GameObject::Create("Stats").AddComponent<PowerUpStatistics>();
    StartRun();
    PickUp(Type::Shield);
    PickUp(Type::Turret);
    Frames(2);
    EXPECT_EQ(stats.MostRunning(), 2);
    car->Die(false);
    Frames(2);
    EXPECT_EQ(stats.DeathsWhileInvincible(), 0);
    // Longer than the 2 s a death takes to reset the road and the power-ups, so the shield and the
    // turret are gone before the second run.
    Seconds(2.5);
    StartRun();
    PickUp(Type::Invinsibility);
    Frames(2);
    car->Die(true);  // a fall that began before the power-up
    Frames(2);
    EXPECT_EQ(stats.DeathsWhileInvincible(), 1);
    EXPECT_EQ(stats.MostRunning(), 2);
}

// The option and its value are taken out of the argument list in place and the rest keeps its
// order: five arguments become three. An unknown kind or a missing value gives None with an error
// text, and what was read is still removed. Without the option the list stays as it was and there
// is no error.
TEST(ForcedPowerUpOptionTest, TakesItsKindOutOfTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        Type type;
        bool error;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {{"--headless", "--powerup", "Turret", "--seed", "3"},
         Type::Turret,
         false,
         {"--headless", "--seed", "3"}},
        {{"--headless"}, Type::None, false, {"--headless"}},
        {{"--powerup", "Rocket"}, Type::None, true, {}},
        {{"--powerup"}, Type::None, true, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        const ForcedPowerUpOption option = ExtractForcedPowerUp(args);
        EXPECT_EQ(option.type, c.type);
        EXPECT_EQ(!option.error.empty(), c.error);
        EXPECT_EQ(args, c.left);
    }
}

}  // namespace
}  // namespace powerup_test
