/*
 * Builds a small running level: one bent segment, a pooled obstacle manager with a mixed and a
 * traffic template, and spawners that place copies of them. The constructor sets up looks, road
 * and manager in that order and then adds the groups, because each stage uses the one before.
 * Frames must run afterwards, since children are placed over time. Traffic is added separately and
 * is driven by the caller's chosen speed.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/road/pooling_system.h"
#include "game/road/road_mesh.h"
#include "game/road/road_types.h"
#include "game/track/gem.h"
#include "game/track/hover_visual.h"
#include "game/track/obstacle_manager.h"
#include "game/track/obstacle_spawner.h"
#include "game/track/obstacle_theme_data.h"
#include "game/track/placed_objects.h"
#include "game/track/track_types.h"
#include "game/track/traffic.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/spline/spline_computer.h"
#include "platform/spline/spline_follower.h"

namespace track_test {

// A segment with spawners that place pooled groups of ten objects each (rocks and trees with
// themed looks, spinning crowns), as a running level holds them, and oncoming traffic cars;
// shared by the allocation test and the benchmark.
class TrackWorld {
public:
    // Ten objects are four static obstacles, three trees and three crowns, so four groups hold
    // forty objects.
    static constexpr int kObjectsPerGroup = 10;

    explicit TrackWorld(engine::Engine& engine, int groups = 4) : engine_(engine) {
        RegisterRoadTypes();
        RegisterTrackTypes();
        // The looks and the gem data come first, because MakeTemplate hands them to the objects it
        // builds.
        looks_ = std::make_shared<ObstacleThemeData>();
        ObstacleList list;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& look =
                engine::GameObject::Create("look" + std::to_string(i), &engine.TemplateScene());
            look.SetTag("Obstacle");
            look.AddComponent<engine::BoxCollider>(engine::Vec3(0), engine::Vec3(2))
                .SetIsTrigger(true);
            list.list.emplace_back(&look);
        }
        looks_->obstacleThemes.push_back(list);
        gem_data_ = std::make_shared<GemData>();
        gem_data_->scaleTime = 0.3f;

        engine::GameObject& road = engine::GameObject::Create("Segment");
        road.SetActive(false);
        auto& spline = road.AddComponent<engine::SplineComputer>();
        // The road swings 20 units to the side and back, so its length is a little over 150: two
        // straight halves of about 77.6 already give 155.
        spline.SetPoints({{{0, 0, 0}, {0, 1, 0}, 1, engine::Color::White},
                          {{20, 0, 75}, {0, 1, 0}, 1, engine::Color::White},
                          {{0, 0, 150}, {0, 1, 0}, 1, engine::Color::White}});
        segment = &road.AddComponent<RoadMesh>();
        road.SetActive(true);

        engine::GameObject& holder = engine::GameObject::Create("Obstacles");
        holder.SetActive(false);
        manager = &holder.AddComponent<ObstacleManager>();
        manager->_usePooling = true;
        // Each template gets one copy more than the number of groups. With four groups there are
        // five traffic copies, just enough for AddTraffic(5).
        manager->_amountOfObstaclesToSpawn = groups + 1;
        manager->_obstaclePooling = &holder.AddComponent<PoolingSystem>();
        manager->_obstacles.emplace_back(&MakeTemplate());
        manager->_obstacles.emplace_back(&MakeTrafficTemplate());
        // Switched on after both templates and the pool are set, because the manager numbers the
        // templates and fills the pool when it wakes.
        holder.SetActive(true);
        AddGroups(groups);
    }

    // Traffic groups of one car each, placed far enough along the segment for their wake-up
    // trigger, then woken so they drive toward the segment's start at `speed`.
    void AddTraffic(int cars, float speed) {
        for (int i = 0; i < cars; ++i) {
            // Five cars start at grid 36, 38, 40, 42 and 44, which is 108 to 132 units along the
            // road at 3 units per step. These spawners are not added to the spawners list, so they
            // neither shift the next group nor count in PlacedObjects().
            ObstacleSpawner& spawner = AddSpawner(ObstacleType::Traffic, 36 + 2 * i);
            spawner.DoEnable();
        }
        // One step is enough for any number of cars, since each group has a single child and
        // groups place one child per frame.
        engine_.Step(1.0f / 60.0f);  // the placement routine places the car
        std::vector<Traffic*> traffic;
        engine_.FindObjectsOfType(traffic);
        // The search covers the whole engine, so a second call also gives earlier cars the new
        // speed and triggers them again. The speed is set first, so a car has it when it wakes.
        for (Traffic* car : traffic) {
            car->_speed = speed;
            car->Triggered();
        }
    }

    // More spawners on the segment, 12 grid steps apart, each placing one group now.
    void AddGroups(int count) {
        for (int i = 0; i < count; ++i) {
            // The next position comes from the number of spawners so far: 2, 14, 26 and 38 for
            // four groups. A group spans 9 steps, so 3 stay free between neighbours, and the
            // fourth ends at 47, or 141 units.
            ObstacleSpawner& spawner =
                AddSpawner(ObstacleType::Static, 2 + 12 * static_cast<int>(spawners.size()));
            spawners.push_back(&spawner);
            spawner.DoEnable();
        }
    }

    int WokenTraffic() const {
        std::vector<Traffic*> traffic;
        engine_.FindObjectsOfType(traffic);
        int n = 0;
        for (Traffic* car : traffic)
            n += car->Woken() ? 1 : 0;
        return n;
    }

    // Counts children that still exist and skips the empty handles of destroyed ones. A child
    // counts from the moment its group is fetched, even before it has reached its place, so the
    // total does not tell whether placement has finished.
    int PlacedObjects() const {
        int n = 0;
        for (ObstacleSpawner* s : spawners) {
            if (Obstacle* group = s->PlacedObstacle()) {
                for (const auto& child : group->Children())
                    n += child ? 1 : 0;
            }
        }
        return n;
    }

    // These pointers refer to objects that the engine holds, and this class never deletes them.
    RoadMesh* segment = nullptr;
    ObstacleManager* manager = nullptr;
    std::vector<ObstacleSpawner*> spawners;

private:
    // Leaves the group unplaced for the caller, who enables the spawner explicitly. Kind, position
    // and mesh are set while the slot is inactive, so it wakes ready to choose.
    ObstacleSpawner& AddSpawner(ObstacleType kind, int grid) {
        engine::GameObject& slot = engine::GameObject::Create("slot");
        slot.SetActive(false);
        slot.transform().SetParent(&segment->transform(), false);
        auto& spawner = slot.AddComponent<ObstacleSpawner>();
        spawner._obstacleType = kind;
        spawner._gridPosition = grid;
        spawner._minSize = 0;
        spawner._maxSize = 100;
        spawner.SetMesh(segment);
        slot.SetActive(true);
        return spawner;
    }

    // Builds two things: a car that serves as the look, and a group whose single child shows that
    // car through its theme data. Type and kind are both set to traffic, so the spawners for
    // static groups pass this template over.
    Obstacle& MakeTrafficTemplate() {
        engine::Scene* store = &engine_.TemplateScene();
        engine::GameObject& look = engine::GameObject::Create("TrafficCar", store);
        look.SetTag("Obstacle");
        auto& follower = look.AddComponent<engine::SplineFollower>();
        // Cars run against the spline's direction, toward the segment's start. The follower's
        // speed of 0 keeps a placed car still until it is triggered.
        follower.direction = engine::SplineDirection::Backward;
        follower.followSpeed = 0;
        look.AddComponent<engine::BoxCollider>(engine::Vec3(0, 0.5f, 0), engine::Vec3(2))
            .SetIsTrigger(true);
        look.AddComponent<engine::Rigidbody>();
        engine::GameObject& body = engine::GameObject::Create("Body", store);
        body.transform().SetParent(&look.transform(), false);
        look.AddComponent<Traffic>()._mesh = &body;
        traffic_looks_ = std::make_shared<ObstacleThemeData>();
        traffic_looks_->obstacleThemes.push_back({{engine::Handle<engine::GameObject>(&look)}});

        engine::GameObject& root = engine::GameObject::Create("Traffic", store);
        auto& group = root.AddComponent<Obstacle>();
        group._obstacleType = ObstacleType::Traffic;
        engine::GameObject& child = engine::GameObject::Create("traffic", store);
        child.transform().SetParent(&root.transform(), false);
        auto& placed = child.AddComponent<GObject>();
        placed._type = GObjectType::Traffic;
        placed.themeData = engine::AssetRef<ObstacleThemeData>(traffic_looks_, "tuning/traffic");
        return group;
    }

    Obstacle& MakeTemplate() {
        engine::Scene* store = &engine_.TemplateScene();
        engine::GameObject& root = engine::GameObject::Create("Mixed", store);
        auto& group = root.AddComponent<Obstacle>();
        // A chance of 1 keeps the crowns in every use, so the load stays the same from run to run.
        group._chanceOfCoins = 1;
        for (int i = 0; i < kObjectsPerGroup; ++i) {
            engine::GameObject& child = engine::GameObject::Create("piece", store);
            child.transform().SetParent(&root.transform(), false);
            GObject* object = nullptr;
            // The remainder picks the kind: 2, 5 and 8 become crowns, 1, 4 and 7 trees, and 0, 3,
            // 6 and 9 static obstacles.
            if (i % 3 == 2) {
                child.SetTag("Gem");
                child.AddComponent<engine::SphereCollider>(engine::Vec3(0), 1.0f)
                    .SetIsTrigger(true);
                Gem& gem = child.AddComponent<Gem>();
                gem.SetData(engine::AssetRef<GemData>(gem_data_, "tuning/gem"));
                object = &gem;
                // A crown brings its own spinning child as its visible part, which is why it gets
                // no theme data below.
                engine::GameObject& look = engine::GameObject::Create("spin", store);
                look.transform().SetParent(&child.transform(), false);
                auto& hover = look.AddComponent<HoverVisual>();
                hover._move = true;
                hover._rotateTime = 1.5f;
            } else if (i % 3 == 1) {
                Tree& tree = child.AddComponent<Tree>();
                engine::GameObject& pivot = engine::GameObject::Create("pivot", store);
                pivot.transform().SetParent(&child.transform(), false);
                tree._pivotPoint = &pivot;
                object = &tree;
            } else {
                object = &child.AddComponent<StaticObstacle>();
            }
            // Grid x runs from 0 to 9, one object per step, and AddGroups spaces its spawners to
            // fit that span.
            object->_gridPositionX = i;
            object->_placementFlag = PlacementPosition::LeftLane | PlacementPosition::RightLane;
            // The type is not assigned in this function; it comes from the component that was
            // added, and here it separates crowns from the themed objects.
            if (object->ObjectType() != GObjectType::Crown)
                object->themeData = engine::AssetRef<ObstacleThemeData>(looks_, "tuning/looks");
        }
        return group;
    }

    // Held by reference, so the engine must outlive this object.
    engine::Engine& engine_;
    std::shared_ptr<ObstacleThemeData> looks_;
    std::shared_ptr<ObstacleThemeData> traffic_looks_;
    std::shared_ptr<GemData> gem_data_;
};

}  // namespace track_test
