/*
 * Checks how obstacle groups are measured, chosen, placed on a road segment and handed back. A
 * test typically builds inert group templates, a manager that numbers them, a segment, and a
 * spawner below that segment. Enabling the spawner picks a fitting template and fetches a copy
 * through the manager; the frames that follow move the copy's children onto the road one at a
 * time. Disabling the spawner gives the copy back, so tests with a small pool depend on that
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/track/obstacle_particle_system.h"
#include "platform/math/random.h"
#include "support/log_capture.h"
#include "track_fixture.h"

namespace {

using engine::Vec3;
using testing_support::LogCapture;
using track_test::TrackFixture;

using Piece = TrackFixture::Piece;
constexpr GObjectType kRock = GObjectType::Obstacle;
constexpr GObjectType kCrown = GObjectType::Crown;

class Obstacles : public TrackFixture {};

struct FirstLastCase {
    const char* name;
    std::vector<Piece> pieces;
    // Both indices count in the order of the pieces, because MakeGroup attaches one child per
    // piece in that order.
    int first;  // child index
    int last;
    // Grid x of the last child minus grid x of the first, so the rocks in any order give 6 - (-1)
    // = 7.
    int length;
};

// Rocks set the ends by lowest and highest grid x, whatever their place in the list. In the final
// case the crown at 1 stays first, the rock at 5 becomes last, and the crowns listed after it at 9
// and -2 change nothing, which gives 5 - 1 = 4.
TEST_F(Obstacles, FirstAndLastFollowTheRuleAndGiveTheLength) {
    const FirstLastCase cases[] = {
        {"one rock", {{kRock, 3}}, 0, 0, 0},
        {"rocks in any order", {{kRock, 2}, {kRock, 6}, {kRock, -1}, {kRock, 4}}, 2, 1, 7},
        {"crowns beyond the last rock do not count",
         {{kRock, 0}, {kRock, 3}, {kCrown, 5}, {kCrown, 8}},
         0,
         1,
         3},
        {"crowns before the first rock do not count either",
         {{kRock, 2}, {kCrown, -3}, {kRock, 4}},
         0,
         2,
         2},
        {"a crown line alone", {{kCrown, 0}, {kCrown, 2}, {kCrown, 4}}, 0, 2, 4},
        {"crowns lead while the last is a crown, then a rock takes over",
         {{kCrown, 1}, {kCrown, 3}, {kRock, 5}, {kCrown, 9}, {kCrown, -2}},
         0,
         2,
         4},
    };
    for (const FirstLastCase& c : cases) {
        Obstacle& group = MakeGroup(c.pieces);
        // Ends the test on a wrong child count, because the checks below index into the children.
        ASSERT_EQ(group.Children().size(), c.pieces.size()) << c.name;
        EXPECT_EQ(group.First(), group.Children()[static_cast<std::size_t>(c.first)].Get())
            << c.name;
        EXPECT_EQ(group.Last(), group.Children()[static_cast<std::size_t>(c.last)].Get()) << c.name;
        EXPECT_EQ(group.GetLength(), c.length) << c.name;
    }
    // A group without children has no first child to measure from, and its length is 0 rather than
    // an error.
    Obstacle& empty = MakeGroup({});
    EXPECT_EQ(empty.First(), nullptr);
    EXPECT_EQ(empty.GetLength(), 0);
}

// The candidates are pairs of template index and template, so the order given to MakeManager
// decides the numbers expected here. Both size limits are inclusive: lengths 2 and 4 pass a range
// of 2 to 4, while 1 and 5 fail. The banned group has a fitting kind and length 3, so the ban list
// alone keeps it out.
TEST_F(Obstacles, SpawnersTakeOnlyTheirKindsSizesAndNoBannedGroup) {
    Obstacle& staticTwo = MakeGroup({{kRock, 0}, {kRock, 2}}, ObstacleType::Static);
    Obstacle& rampFour = MakeGroup({{kRock, 0}, {kRock, 4}}, ObstacleType::Ramp);
    Obstacle& traffic = MakeGroup({{kRock, 0}, {kRock, 3}}, ObstacleType::Traffic);
    Obstacle& tooLong = MakeGroup({{kRock, 0}, {kRock, 5}}, ObstacleType::Static);
    Obstacle& tooShort = MakeGroup({{kRock, 0}, {kRock, 1}}, ObstacleType::Static);
    Obstacle& banned = MakeGroup({{kRock, 0}, {kRock, 3}}, ObstacleType::Static);
    Obstacle& crowns = MakeGroup({{kCrown, 0}, {kCrown, 3}}, ObstacleType::Crowns);
    MakeManager({&staticTwo, &rampFour, &traffic, &tooLong, &tooShort, &banned, &crowns});
    RoadMesh& segment = MakeSegment();
    ObstacleSpawner& spawner = MakeSpawner(segment, ObstacleType::Static | ObstacleType::Ramp);
    spawner._minSize = 2;
    spawner._maxSize = 4;
    spawner._banList.emplace_back(&banned);
    // The limits and the ban list changed after the spawner went live, so its candidate list has
    // to be worked out again.
    spawner.UpdatePossibleObstaclesToSpawn();
    std::vector<int> picked;
    std::vector<Obstacle*> groups;
    for (const auto& [index, group] : spawner.PossibleObstaclesToSpawn()) {
        picked.push_back(index);
        groups.push_back(group.Get());
    }
    EXPECT_EQ(picked, (std::vector<int>{0, 1}));
    EXPECT_EQ(groups, (std::vector<Obstacle*>{&staticTwo, &rampFour}));

    // The limits stay at 2 to 4 and both remaining kinds have length 3. Getting just 2 and 6 also
    // shows that an update replaces the old candidates instead of adding to them.
    spawner._obstacleType = ObstacleType::Traffic | ObstacleType::Crowns;
    spawner.UpdatePossibleObstaclesToSpawn();
    picked.clear();
    for (const auto& candidate : spawner.PossibleObstaclesToSpawn())
        picked.push_back(candidate.first);
    EXPECT_EQ(picked, (std::vector<int>{2, 6}));
}

TEST_F(Obstacles, ASpawnerWokenBeforeItsManagerStillPlacesAGroup) {
    RoadMesh& segment = MakeSegment();
    ObstacleSpawner& spawner = MakeSpawner(segment, ObstacleType::Static);
    EXPECT_TRUE(spawner.PossibleObstaclesToSpawn().empty());
    Obstacle& rocks = MakeGroup({{kRock, 0}, {kRock, 2}});
    MakeManager({&rocks});
    // Enabling looks for candidates again when the earlier search found no manager, so creation
    // order between segments and managers does not matter.
    spawner.DoEnable();
    ASSERT_NE(spawner.PlacedObstacle(), nullptr);
    EXPECT_EQ(spawner.PossibleObstaclesToSpawn().size(), 1u);
    EXPECT_TRUE(spawner.PlacedObstacle()->transform().IsChildOf(spawner.transform()));
}

// Covers two empty outcomes in turn: first no manager exists, then one exists but its single group
// is of another kind. The log capture spans both, and also the disable of a spawner that holds
// nothing.
TEST_F(Obstacles, NoManagerOrNoCandidatePlacesNothingQuietly) {
    RoadMesh& segment = MakeSegment();
    ObstacleSpawner& spawner = MakeSpawner(segment, ObstacleType::Ramp);
    LogCapture log;
    spawner.DoEnable();
    EXPECT_EQ(spawner.PlacedObstacle(), nullptr);
    Obstacle& rocks = MakeGroup({{kRock, 0}, {kRock, 2}});
    MakeManager({&rocks});
    spawner.DoEnable();
    EXPECT_EQ(spawner.PlacedObstacle(), nullptr) << "a ramp slot takes no rocks";
    spawner.DoDisable();
    EXPECT_TRUE(log.Entries().empty());
}

// A grid step is 3 units in both directions. Grid position 10 puts the group at 30 of 150 units, a
// fraction of 0.2. The child at grid (2, 0) then lands at z = 30 + 2 * 3 = 36 in the middle, and
// grid y of -1 or 1 shifts a child to x = -3 or 3.
TEST_F(Obstacles, AGroupPlacesOneChildPerFrameAtItsGridPosition) {
    Obstacle& rocks = MakeGroup({{kRock, 0, -1}, {kRock, 2, 0}, {kRock, 4, 1}});
    MakeManager({&rocks});
    RoadMesh& segment = MakeSegment(150);
    ObstacleSpawner& spawner = MakeSpawner(segment, ObstacleType::Static, 10);
    spawner.DoEnable();
    Obstacle* group = spawner.PlacedObstacle();
    ASSERT_NE(group, nullptr);
    EXPECT_NEAR(group->Percent(), 30.0 / 150.0, 1e-6);
    EXPECT_NEAR(glm::distance(group->transform().Position(), Vec3(0, 0, 30)), 0, 1e-3f);
    EXPECT_TRUE(group->Placing());
    const Vec3 expected[] = {{-3, 1, 30}, {0, 1, 36}, {3, 1, 42}};
    // Counts the children already within a thousandth of their final position, so the count should
    // rise by one per frame.
    auto placed = [&] {
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            const GObject* child = group->Children()[static_cast<std::size_t>(i)].Get();
            n += glm::distance(child->transform().Position(), expected[i]) < 1e-3f ? 1 : 0;
        }
        return n;
    };
    // The group itself moves as soon as the spawner is enabled, but its children wait for the
    // frames.
    EXPECT_EQ(placed(), 0) << "nothing before the end of the first frame";
    for (int frame = 1; frame <= 3; ++frame) {
        Frames(1);
        EXPECT_EQ(placed(), frame) << "frame " << frame;
    }
    EXPECT_FALSE(group->Placing());
}

// One roll decides for all three crowns together. Separate rolls at 0.5 would give a mixed result
// in about three uses out of four and fail the check inside the loop.
TEST_F(Obstacles, CrownsOfAGroupAreAllShownOrAllHidden) {
    Obstacle& crowns = MakeGroup({{kRock, 0}, {kCrown, 1}, {kCrown, 2}, {kCrown, 3}});
    crowns._chanceOfCoins = 0.5f;
    MakeManager({&crowns}, 1);
    RoadMesh& segment = MakeSegment();
    ObstacleSpawner& spawner = MakeSpawner(segment, ObstacleType::Static);
    engine::SeedGlobalRandom(7);
    int shown = 0;
    constexpr int kUses = 200;
    for (int use = 0; use < kUses; ++use) {
        spawner.DoEnable();
        Obstacle* group = spawner.PlacedObstacle();
        ASSERT_NE(group, nullptr);
        // Four children need four frames, so five leave the whole group placed before the crowns
        // are counted.
        Frames(5);
        int active = 0;
        for (const auto& child : group->Children())
            active += child->ObjectType() == kCrown && child->gameObject().activeSelf() ? 1 : 0;
        EXPECT_TRUE(active == 0 || active == 3) << "use " << use << ": " << active;
        shown += active == 3 ? 1 : 0;
        // The pool holds a single copy, so it must go back before the next round can fetch it.
        spawner.DoDisable();
    }
    // About 100 of 200 uses should show the crowns. The bounds of 70 and 130 lie more than four
    // standard deviations away, and the fixed seed makes the result repeatable.
    EXPECT_GT(shown, kUses * 35 / 100);
    EXPECT_LT(shown, kUses * 65 / 100);
}

TEST_F(Obstacles, WithNoChanceOfCoinsTheCrownsStayHidden) {
    Obstacle& crowns = MakeGroup({{kCrown, 0}, {kCrown, 2}}, ObstacleType::Crowns);
    crowns._chanceOfCoins = 0;
    MakeManager({&crowns}, 1);
    RoadMesh& segment = MakeSegment();
    ObstacleSpawner& spawner = MakeSpawner(segment, ObstacleType::Crowns);
    for (int use = 0; use < 20; ++use) {
        spawner.DoEnable();
        Frames(3);
        for (const auto& child : spawner.PlacedObstacle()->Children())
            EXPECT_FALSE(child->gameObject().activeSelf());
        spawner.DoDisable();
    }
}

// With one pooled copy the first spawner leaves none for the second. That failure is not final:
// once the first spawner gives its group back, enabling the second again succeeds.
TEST_F(Obstacles, AnExhaustedPoolLogsBothMessagesAndTheNextUseTriesAgain) {
    Obstacle& rocks = MakeGroup({{kRock, 0}, {kRock, 2}});
    ObstacleManager& manager = MakeManager({&rocks}, 1);
    RoadMesh& segment = MakeSegment();
    ObstacleSpawner& first = MakeSpawner(segment, ObstacleType::Static, 5);
    ObstacleSpawner& second = MakeSpawner(segment, ObstacleType::Static, 20);
    first.DoEnable();
    ASSERT_NE(first.PlacedObstacle(), nullptr);
    EXPECT_EQ(manager.GroupsInUse(), 1);
    // Opened after the first spawner has succeeded, so the messages found come from the second
    // attempt.
    LogCapture log;
    second.DoEnable();
    EXPECT_EQ(second.PlacedObstacle(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can not Fetch Obstacle index 0"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not spawning obstacle at position"));
    first.DoDisable();
    EXPECT_EQ(first.PlacedObstacle(), nullptr);
    EXPECT_EQ(manager.GroupsInUse(), 0);
    second.DoEnable();
    EXPECT_NE(second.PlacedObstacle(), nullptr);
}

TEST_F(Obstacles, PooledGroupsComeBackInactiveAndAreReused) {
    Obstacle& rocks = MakeGroup({{kRock, 0}, {kRock, 2}});
    ObstacleManager& manager = MakeManager({&rocks}, 2);
    PoolingSystem& pool = *manager._obstaclePooling.Get();
    EXPECT_EQ(pool.InactiveCount(0), 2);
    RoadMesh& segment = MakeSegment();
    ObstacleSpawner& spawner = MakeSpawner(segment, ObstacleType::Static);
    spawner.DoEnable();
    Obstacle* used = spawner.PlacedObstacle();
    EXPECT_EQ(pool.ActiveCount(0), 1);
    EXPECT_EQ(used->Children().size(), 2u) << "a copy carries its own children";
    EXPECT_TRUE(used->Children()[0]->transform().IsChildOf(used->transform()));
    spawner.DoDisable();
    EXPECT_FALSE(used->gameObject().activeSelf());
    // The returned copy is detached from the spawner, so it no longer depends on the segment it
    // stood on.
    EXPECT_EQ(used->transform().Parent(), nullptr);
    EXPECT_EQ(pool.InactiveCount(0), 2);
}

TEST_F(Obstacles, ASmashedRockIsBackWhenItsPooledGroupIsUsedAgain) {
    Obstacle& rocks = MakeGroup({{kRock, 0}, {kRock, 2}});
    MakeManager({&rocks}, 1);
    RoadMesh& segment = MakeSegment();
    ObstacleSpawner& spawner = MakeSpawner(segment, ObstacleType::Static);
    spawner.DoEnable();
    Frames(4);
    Obstacle* group = spawner.PlacedObstacle();
    ASSERT_NE(group, nullptr);
    GObject* rock = group->Children()[0].Get();
    ASSERT_NE(rock, nullptr);
    // Turns false if the rock is destroyed, so it is tested before the raw pointer is used again.
    engine::Handle<GObject> handle(rock);
    // Smashed the way a car or a bullet smashes it: through a burst on its look.
    engine::GameObject& look = engine::GameObject::Create("look");
    // The parent link is what ties this look to the rock, so it must be set before the burst
    // plays.
    look.transform().SetParent(&rock->transform(), false);
    look.AddComponent<ObstacleParticleSystem>().PlayParticleSystem(-1);
    Frames(1);
    ASSERT_TRUE(handle) << "a rock of a pooled group is switched off, not destroyed";
    EXPECT_FALSE(rock->gameObject().activeSelf());
    spawner.DoDisable();
    spawner.DoEnable();
    Frames(4);
    ASSERT_EQ(spawner.PlacedObstacle(), group);  // the one pooled copy again
    ASSERT_TRUE(handle);
    EXPECT_TRUE(rock->gameObject().activeInHierarchy()) << "the road shows it again";
    EXPECT_FALSE(rock->OutOfPlay());
}

// An amount of 0 leaves pooling off. Index 3 lies past the single template and yields null with an
// error, while index 0 yields a copy distinct from the template.
TEST_F(Obstacles, WithoutPoolingGroupsAreFreshCopiesDestroyedOnReturn) {
    Obstacle& rocks = MakeGroup({{kRock, 0}, {kRock, 2}});
    ObstacleManager& manager = MakeManager({&rocks});
    LogCapture log;
    EXPECT_EQ(manager.FetchObstacle(3), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can not Fetch Obstacle index 3"));
    Obstacle* group = manager.FetchObstacle(0);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group, &rocks);
    engine::Handle<Obstacle> handle(group);
    manager.ReturnObstacle(group);
    // The handle is checked after a frame has run, which gives the destruction time to take
    // effect.
    Frames(1);
    EXPECT_FALSE(handle);
}

// Both templates start with the number 9, so reading 0 and 1 afterwards proves that the manager
// overwrites old numbers with list positions.
TEST_F(Obstacles, TheManagerNumbersItsTemplatesAndIsTheInstance) {
    Obstacle& a = MakeGroup({{kRock, 0}});
    Obstacle& b = MakeGroup({{kRock, 0}});
    a.SetGroupID(9);
    b.SetGroupID(9);
    ObstacleManager& manager = MakeManager({&a, &b});
    EXPECT_EQ(ObstacleManager::Instance(), &manager);
    EXPECT_EQ(a.GetGroupID(), 0);
    EXPECT_EQ(b.GetGroupID(), 1);
}

// The pool has one copy, so the second use gets the very group that lost its crown. Placement must
// pass over the gap and still finish.
TEST_F(Obstacles, ObjectsGoneDuringAUseAreSkippedNextTime) {
    Obstacle& rocks = MakeGroup({{kRock, 0}, {kCrown, 1}, {kRock, 2}});
    MakeManager({&rocks}, 1);
    RoadMesh& segment = MakeSegment();
    ObstacleSpawner& spawner = MakeSpawner(segment, ObstacleType::Static);
    spawner.DoEnable();
    Frames(4);
    Obstacle* group = spawner.PlacedObstacle();
    engine.Destroy(group->Children()[1]->gameObject());  // the crown was collected
    Frames(1);
    spawner.DoDisable();
    spawner.DoEnable();
    EXPECT_EQ(spawner.PlacedObstacle(), group);
    Frames(4);
    // The lost child keeps its slot as an empty handle, so the indices of the other children do
    // not shift.
    EXPECT_FALSE(group->Children()[1]);
    EXPECT_FALSE(group->Placing());
}

}  // namespace
