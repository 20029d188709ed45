/*
 * Runs a pooled road together with a pooled obstacle manager and checks that nothing leaks between
 * uses. Segments carry spawners, which take groups when a segment enters the road and give them
 * back when it leaves. The tests move the road on many times by reporting that its end was
 * reached, then compare what the spawners, the manager and the pool each count. Triggers left on a
 * segment and looks shown by placed objects are followed through the same cycle.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/road/road_fixture.h"
#include "game/track/obstacle_manager.h"
#include "game/track/obstacle_spawner.h"
#include "game/track/obstacle_theme_data.h"
#include "game/track/track_types.h"
#include "platform/math/random.h"

namespace {

using engine::GameObject;

// Marks look copies, so a test can count them.
class LookMarker : public engine::Component {};

// The road and the obstacle groups together: segments from a pool, each with spawners that
// take groups from the obstacle manager's pool.
class RoadLink : public road_test::RoadFixture {
protected:
    // The base set-up runs first, and the track types are added before a test creates obstacles or
    // spawners.
    void SetUp() override {
        RoadFixture::SetUp();
        RegisterTrackTypes();
    }

    // Builds two rocks, at grid x 0 and at the given length, so the argument becomes the length of
    // the group.
    Obstacle& MakeGroupTemplate(int length) {
        // The theme is made on the first call and shared by later templates, so both groups draw
        // on the same single look.
        if (!looks_) {
            looks_ = std::make_shared<ObstacleThemeData>();
            GameObject& look = GameObject::Create("look", &engine.TemplateScene());
            look.AddComponent<LookMarker>();
            // Gives the look a child of its own. The marker sits on the look's root alone, so a
            // copy still counts once.
            GameObject::Create("part", &engine.TemplateScene())
                .transform()
                .SetParent(&look.transform(), false);
            looks_->obstacleThemes.push_back({{engine::Handle<GameObject>(&look)}});
        }
        GameObject& root = GameObject::Create("Rocks", &engine.TemplateScene());
        auto& group = root.AddComponent<Obstacle>();
        for (int x : {0, length}) {
            GameObject& child = GameObject::Create("rock", &engine.TemplateScene());
            child.transform().SetParent(&root.transform(), false);
            auto& rock = child.AddComponent<GObject>();
            rock._gridPositionX = x;
            rock.themeData = engine::AssetRef<ObstacleThemeData>(looks_, "tuning/looks");
        }
        return group;
    }
    std::shared_ptr<ObstacleThemeData> looks_;

    // A pooled road whose segments carry `spawners` obstacle spawners each.
    RoadManager& MakeRoad(int spawners) {
        GameObject& holder = GameObject::Create("Road");
        // The holder stays inactive until the template and the pool are assigned, so the manager
        // wakes with its settings complete.
        holder.SetActive(false);
        auto& manager = holder.AddComponent<RoadManager>();
        GameObject& segment = MakeSegment("Segment", Straight(60), std::vector<float>(20, 3.0f));
        for (int i = 0; i < spawners; ++i) {
            GameObject& slot = GameObject::Create("slot", &engine.TemplateScene());
            slot.transform().SetParent(&segment.transform(), false);
            auto& spawner = slot.AddComponent<ObstacleSpawner>();
            // Two spawners stand at grid 4 and 10. The longer group covers 3 steps and ends at 7,
            // so neighbours on a segment do not overlap.
            spawner._gridPosition = 4 + 6 * i;
        }
        manager._splineTemplates.emplace_back(&segment);
        manager._usePooling = true;
        manager._roadPooling = &holder.AddComponent<PoolingSystem>();
        holder.SetActive(true);
        return manager;
    }

    // Makes two templates of lengths 2 and 3 with the given number of pooled copies of each, so an
    // amount of 12 fills the pool with 24 groups.
    ObstacleManager& MakeObstacles(int amount) {
        GameObject& object = GameObject::Create("Obstacles");
        object.SetActive(false);
        auto& manager = object.AddComponent<ObstacleManager>();
        manager._obstacles.emplace_back(&MakeGroupTemplate(2));
        manager._obstacles.emplace_back(&MakeGroupTemplate(3));
        manager._usePooling = true;
        manager._amountOfObstaclesToSpawn = amount;
        manager._obstaclePooling = &object.AddComponent<PoolingSystem>();
        object.SetActive(true);
        return manager;
    }

    // Counts from the road's side, by asking the spawners below each piece whether they hold a
    // group. The result can then be held against the manager's own count.
    static int PlacedGroups(RoadManager& road) {
        int placed = 0;
        for (auto& piece : road.RoadPieces()) {
            std::vector<ObstacleSpawner*> spawners;
            piece->GetComponentsInChildren(spawners);
            for (ObstacleSpawner* s : spawners)
                placed += s->PlacedObstacle() ? 1 : 0;
        }
        return placed;
    }
};

TEST_F(RoadLink, AReleasedSegmentTakesNoTriggersIntoItsNextUse) {
    RoadManager& road = MakeRoad(0);
    // Gives the road time to lay at least two pieces, so the front one can be released while
    // another remains.
    Frames(200);
    ASSERT_GE(road.RoadPieces().size(), 2u);
    GameObject* front = road.RoadPieces().front().Get();
    RoadMesh* mesh = front->GetComponent<RoadMesh>();
    mesh->AddTrigger(RoadTrigger(0.99f, [] {}));
    mesh->AddTrigger(RoadTrigger(1.0f, [] {}));
    // Releases the front piece. Its mesh can still be read afterwards because a pooled segment is
    // kept for reuse.
    road.UserReachedEndOfRoad();
    EXPECT_TRUE(mesh->Triggers().empty());
    // Passed segments come back from the pool without triggers, however often they are used.
    for (int i = 0; i < 20; ++i) {
        for (auto& piece : road.RoadPieces())
            piece->GetComponent<RoadMesh>()->AddTrigger(RoadTrigger(2.0f, [] {}));
        road.UserReachedEndOfRoad();
        // Leaves time for the road to lay new pieces. All live pieces were marked before the
        // release, so one that returns at the back without triggers was cleared on its way through
        // the pool.
        Frames(90);
        EXPECT_TRUE(road.RoadPieces().back()->GetComponent<RoadMesh>()->Triggers().empty());
    }
}

TEST_F(RoadLink, SegmentsPlaceGroupsAndGiveThemBackSoThePoolStaysWhole) {
    engine::SeedGlobalRandom(5);
    // Made before the road, so the spawners on the first segments already have a full pool to draw
    // from.
    ObstacleManager& obstacles = MakeObstacles(12);
    RoadManager& road = MakeRoad(2);
    Frames(240);
    PoolingSystem& pool = *obstacles._obstaclePooling.Get();
    // Adds groups in use and groups waiting for both templates. A lost copy would lower the sum,
    // and an extra one would raise it.
    auto total = [&] {
        return pool.ActiveCount(0) + pool.InactiveCount(0) + pool.ActiveCount(1) +
               pool.InactiveCount(1);
    };
    const int placed = PlacedGroups(road);
    EXPECT_EQ(placed, 2 * static_cast<int>(road.RoadPieces().size()));
    EXPECT_EQ(obstacles.GroupsInUse(), placed);
    EXPECT_EQ(total(), 24);
    std::vector<LookMarker*> looks;
    engine.FindObjectsOfType(looks, true);
    const std::size_t made = looks.size();
    // Waits of 100 and 20 frames alternate unevenly, and a reset follows rounds 0, 7, 14, 21 and
    // 28, so segments are released at varying stages of the road's refill.
    for (int i = 0; i < 30; ++i) {
        road.UserReachedEndOfRoad();
        Frames(i % 3 == 0 ? 100 : 20);
        if (i % 7 == 0)
            road.ResetLevel();
    }
    // Lets the road settle, so the counts below compare finished placements.
    Frames(240);
    EXPECT_EQ(total(), 24);
    EXPECT_EQ(obstacles.GroupsInUse(), PlacedGroups(road));
    EXPECT_EQ(pool.ActiveCount(0) + pool.ActiveCount(1), obstacles.GroupsInUse());
    // Replaced looks never pile up: the looks made at the start are all there are, each either
    // the display of a placed object or kept unseen for the next one.
    looks.clear();
    engine.FindObjectsOfType(looks, true);
    EXPECT_EQ(looks.size(), made);
    EXPECT_EQ(obstacles.Looks().FreshCopies(), 0);
    std::vector<GObject*> objects;
    engine.FindObjectsOfType(objects, true);
    const auto shown = std::count_if(objects.begin(), objects.end(),
                                     [](GObject* o) { return o->DisplayObject() != nullptr; });
    // Without this check the comparison of seen and shown looks could pass as 0 against 0.
    EXPECT_GT(shown, 0);
    // An object shows at most one look, so the looks active in the scene must match the objects
    // that have a display.
    const auto seen = std::count_if(looks.begin(), looks.end(), [](LookMarker* look) {
        return look->gameObject().activeInHierarchy();
    });
    EXPECT_EQ(static_cast<long>(seen), static_cast<long>(shown));
    // Groups waiting in the pool hold no looks, so the objects alive follow the road ahead.
    int waiting = 0;
    for (GObject* object : objects) {
        // An object may have no group, so the pointer is tested before the group's state is read.
        const Obstacle* group = object->ParentObstacle();
        if (group && !group->gameObject().activeInHierarchy()) {
            ++waiting;
            EXPECT_EQ(object->DisplayObject(), nullptr) << object->gameObject().name();
        }
    }
    // Proves that the loop met waiting groups, since its expectation would otherwise never have
    // run.
    EXPECT_GT(waiting, 0);
}

}  // namespace
