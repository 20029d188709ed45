/*
 * Provides the building blocks for track tests: segments, obstacle groups, managers, spawners and
 * theme data. Objects that must wake with their settings in place are created inactive,
 * configured, and switched on last. Groups are usually templates handed to a manager, which
 * fetches copies for a spawner below a segment. The helpers return references to engine objects,
 * so a test can still change fields afterwards, but lists worked out on waking then need a fresh
 * update.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/road/road_types.h"
#include "game/track/gobject.h"
#include "game/track/level_theme.h"
#include "game/track/obstacle.h"
#include "game/track/obstacle_manager.h"
#include "game/track/obstacle_spawner.h"
#include "game/track/obstacle_theme_data.h"
#include "game/track/track_types.h"
#include "platform/spline/spline_computer.h"
#include "support/engine_fixture.h"

namespace track_test {

// The level's theme, as the track objects ask for it.
class ThemeStandIn : public engine::Component, public LevelThemeSource {
public:
    // Reads the public field on every call, so a test can switch the theme in the middle of a run.
    Theme LevelTheme() const override { return theme; }
    Theme theme = Theme::Rock;
};

// Live segments, group templates and managers for the track tests.
class TrackFixture : public testing_support::EngineFixture {
public:
    // An aggregate with defaults, so {kRock, 3} sets type and grid x and leaves grid y at 0 with
    // no placement flags.
    struct Piece {
        GObjectType type = GObjectType::Obstacle;
        int gridX = 0;
        int gridY = 0;
        PlacementPosition flags = PlacementPosition::None;
    };

protected:
    // Registers the road and track types before the test body runs, ahead of any helper that adds
    // such components.
    void SetUp() override {
        RegisterRoadTypes();
        RegisterTrackTypes();
    }

    // A live segment whose spline runs `length` units straight along +z from `origin`.
    RoadMesh& MakeSegment(float length = 150, engine::Vec3 origin = engine::Vec3(0)) {
        engine::GameObject& object = engine::GameObject::Create("Segment");
        object.SetActive(false);
        // The origin is set while the segment is still inactive, so the mesh wakes at its final
        // position.
        object.transform().SetPosition(origin);
        auto& spline = object.AddComponent<engine::SplineComputer>();
        spline.SetPoints({{{0, 0, 0}, {0, 1, 0}, 1, engine::Color::White},
                          {{0, 0, length}, {0, 1, 0}, 1, engine::Color::White}});
        auto& mesh = object.AddComponent<RoadMesh>();
        object.SetActive(true);
        return mesh;
    }

    // A segment bending a quarter circle of radius r to the right.
    RoadMesh& MakeCurvedSegment(float r = 40) {
        engine::GameObject& object = engine::GameObject::Create("Curve");
        object.SetActive(false);
        auto& spline = object.AddComponent<engine::SplineComputer>();
        std::vector<engine::SplinePoint> points;
        // Nine points split 90 degrees into steps of 11.25. The circle's centre lies at (r, 0, 0),
        // so with r = 40 the first point is (0, 0, 0), the fifth about (11.7, 0, 28.3) and the
        // last (40, 0, 40). The road starts along +z and leaves along +x.
        for (int i = 0; i < 9; ++i) {
            const float a = 1.5707964f * static_cast<float>(i) / 8.0f;
            points.push_back(
                {{r - r * std::cos(a), 0, r * std::sin(a)}, {0, 1, 0}, 1, engine::Color::White});
        }
        spline.SetPoints(points);
        auto& mesh = object.AddComponent<RoadMesh>();
        object.SetActive(true);
        return mesh;
    }

    // A group: a root with an Obstacle and one child per piece, in the template store (inert)
    // or live and inactive.
    Obstacle& MakeGroup(const std::vector<Piece>& pieces, ObstacleType kind = ObstacleType::Static,
                        bool asTemplate = true, const std::string& name = "Group") {
        // A null scene creates the objects among the live ones, which is why the root is then
        // switched off before it gets its component.
        engine::Scene* scene = asTemplate ? &engine.TemplateScene() : nullptr;
        engine::GameObject& root = engine::GameObject::Create(name, scene);
        if (!asTemplate)
            root.SetActive(false);
        auto& group = root.AddComponent<Obstacle>();
        group._obstacleType = kind;
        int n = 0;
        for (const Piece& piece : pieces) {
            engine::GameObject& child =
                engine::GameObject::Create("piece" + std::to_string(n++), scene);
            // Children are attached in the order of the pieces, and tests rely on that when they
            // index into Children().
            child.transform().SetParent(&root.transform(), false);
            auto& object = child.AddComponent<GObject>();
            object._type = piece.type;
            object._gridPositionX = piece.gridX;
            object._gridPositionY = piece.gridY;
            object._placementFlag = piece.flags;
            object._parent = &group;
        }
        // Must follow the loop, because the first child, the last child and the length come from
        // the finished set of children.
        group.UpdateData();
        return group;
    }

    // A manager over `templates`, pooled with `amount` copies each when amount > 0.
    ObstacleManager& MakeManager(const std::vector<Obstacle*>& templates, int amount = 0) {
        engine::GameObject& object = engine::GameObject::Create("Obstacles");
        // Waking numbers the templates, makes this manager the current instance and fills the
        // pool, so the list and the pool settings must be complete before the object is switched
        // on.
        object.SetActive(false);
        auto& manager = object.AddComponent<ObstacleManager>();
        for (Obstacle* t : templates)
            manager._obstacles.emplace_back(t);
        // An amount of 0 leaves pooling off; fetched groups are then fresh copies that are
        // destroyed when returned.
        if (amount > 0) {
            manager._usePooling = true;
            manager._amountOfObstaclesToSpawn = amount;
            manager._obstaclePooling = &object.AddComponent<PoolingSystem>();
        }
        object.SetActive(true);
        return manager;
    }

    // A spawner below `segment` at grid position `grid`.
    ObstacleSpawner& MakeSpawner(RoadMesh& segment, ObstacleType kinds, int grid = 10,
                                 int minSize = 0, int maxSize = 100) {
        engine::GameObject& object = engine::GameObject::Create("Spawner");
        object.SetActive(false);
        // The parent is the segment, so the spawner and the group it places hang below the road
        // they belong to.
        object.transform().SetParent(&segment.transform(), false);
        auto& spawner = object.AddComponent<ObstacleSpawner>();
        spawner._obstacleType = kinds;
        spawner._gridPosition = grid;
        // The default range of 0 to 100 leaves the choice to the kind, unless a test narrows it.
        spawner._minSize = minSize;
        spawner._maxSize = maxSize;
        // The mesh is assigned before the spawner wakes, since its grid position is measured along
        // that segment.
        spawner.SetMesh(&segment);
        object.SetActive(true);
        return spawner;
    }

    // Theme data whose lists hold templates named "<theme>-<index>".
    std::shared_ptr<ObstacleThemeData> MakeThemeData(const std::vector<int>& listSizes) {
        // Sizes {2, 0, 1} give the looks "0-0" and "0-1", then an empty list, then "2-0".
        auto data = std::make_shared<ObstacleThemeData>();
        for (std::size_t t = 0; t < listSizes.size(); ++t) {
            ObstacleList list;
            for (int i = 0; i < listSizes[t]; ++i) {
                engine::GameObject& look = engine::GameObject::Create(
                    std::to_string(t) + "-" + std::to_string(i), &engine.TemplateScene());
                list.list.emplace_back(&look);
            }
            // A list is added even when it is empty, so a theme's index still matches its place in
            // the sizes.
            data->obstacleThemes.push_back(std::move(list));
        }
        return data;
    }
};

}  // namespace track_test
