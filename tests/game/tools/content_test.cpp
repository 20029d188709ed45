// The authored track content as the game loads it: every obstacle group leaves a lane open,
// every spawner on every segment has groups to choose from, and both themes have display lists.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/game/game_types.h"
#include "game/game/theme.h"
#include "game/track/gobject.h"
#include "game/track/obstacle.h"
#include "game/track/obstacle_manager.h"
#include "game/track/obstacle_particle_system.h"
#include "game/track/obstacle_spawner.h"
#include "game/track/obstacle_theme_data.h"
#include "game/track/traffic.h"
#include "game/vehicle/car_data.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_types.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_environment.h"
#include "platform/render/shape_renderer.h"
#include "platform/serialize/asset_database.h"
#include "platform/spline/spline_computer.h"
#include "shipped_assets_fixture.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace tools_test {
namespace {

class Content : public ShippedAssetsFixture {
protected:
    // The obstacle groups the levels' managers hand out, loaded from their templates.
    std::vector<Obstacle*> LoadGroups() {
        std::vector<Obstacle*> groups;
        for (const char* name : kGroups) {
            engine::GameObject* root =
                assets->LoadTemplate(std::string("templates/track/groups/") + name);
            EXPECT_NE(root, nullptr) << name;
            if (!root)
                continue;
            Obstacle* group = root->GetComponent<Obstacle>();
            EXPECT_NE(group, nullptr) << name;
            if (group) {
                group->UpdateData();
                groups.push_back(group);
            }
        }
        return groups;
    }

    static constexpr const char* kGroups[] = {
        "rock_pair_left",    "rock_pair_right",    "rock_gate",         "rock_slalom",
        "rock_slalom_back",  "tree_cluster_right", "tree_cluster_left", "tree_avenue",
        "crate_wall",        "crate_wall_rocks",   "ramp_middle",       "ramp_left",
        "ramp_right",        "ramp_over_rocks",    "ramp_row",          "crown_line_left",
        "crown_line_middle", "crown_line_right",   "crown_zigzag",      "traffic_one_left",
        "traffic_one_right", "traffic_two"};
    static constexpr const char* kSegments[] = {"first_piece",  "straight_long", "left_gentle",
                                                "right_gentle", "s_bend",        "crest",
                                                "dip",          "narrows",       "ramp_gap"};
};

bool Lethal(const GObject& object) {
    return object.gameObject().CompareTag("Obstacle") ||
           object.ObjectType() == GObjectType::Traffic;
}

TEST_F(Content, EveryGroupLoadsCleanlyAndLeavesALaneOpen) {
    testing_support::LogCapture log;
    const std::vector<Obstacle*> groups = LoadGroups();
    EXPECT_EQ(groups.size(), std::size(kGroups));
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
    for (Obstacle* group : groups) {
        SCOPED_TRACE(group->gameObject().name());
        ASSERT_FALSE(group->Children().empty());
        std::array<bool, 3> blocked{};
        for (const auto& handle : group->Children()) {
            const GObject* child = handle.Get();
            ASSERT_NE(child, nullptr);
            // Lanes come from grid Y alone: a lane drawn at random could close the last gap.
            EXPECT_EQ(child->PlacementFlag(), PlacementPosition::None);
            ASSERT_GE(child->GridPositionY(), -1);
            ASSERT_LE(child->GridPositionY(), 1);
            EXPECT_EQ(child->ParentObstacle(), group);
            // A mystery place shows a box of its own, not a themed look.
            if (child->ObjectType() != GObjectType::PowerUp) {
                EXPECT_TRUE(child->themeData) << child->gameObject().name();
            }
            if (Lethal(*child))
                blocked[static_cast<std::size_t>(child->GridPositionY() + 1)] = true;
        }
        EXPECT_FALSE(blocked[0] && blocked[1] && blocked[2]);
        EXPECT_LE(group->GetLength(), 5);
    }
}

TEST_F(Content, EverySpawnerHasGroupsThatFitItsSegment) {
    const std::vector<Obstacle*> groups = LoadGroups();
    for (const char* name : kSegments) {
        SCOPED_TRACE(name);
        engine::GameObject* segment = assets->LoadTemplate(std::string("templates/road/") + name);
        ASSERT_NE(segment, nullptr);
        const auto* spline = segment->GetComponent<engine::SplineComputer>();
        ASSERT_NE(spline, nullptr);
        const float length = static_cast<float>(spline->CalculateLength());
        std::vector<ObstacleSpawner*> spawners;
        segment->GetComponentsInChildren(spawners, true);
        EXPECT_FALSE(spawners.empty());
        int previous_end = -1000;
        for (ObstacleSpawner* spawner : spawners) {
            int candidates = 0;
            int longest = 0;
            for (Obstacle* group : groups) {
                bool banned = false;
                for (const auto& ban : spawner->_banList)
                    banned = banned || ban.Get() == group;
                const int size = group->GetLength();
                if (HasFlag(spawner->_obstacleType, group->GetObstacleType()) && !banned &&
                    size >= spawner->MinSize() && size <= spawner->MaxSize()) {
                    ++candidates;
                    longest = std::max(longest, size);
                }
            }
            EXPECT_GT(candidates, 0) << spawner->gameObject().name();
            // Groups stay on their segment and apart from the one before (crowns may reach a
            // step beyond a group's length, hence the margin).
            const int start = spawner->_gridPosition - 1;
            const int end = spawner->_gridPosition + longest + 1;
            EXPECT_GT(start, previous_end);
            EXPECT_LE(static_cast<float>(end) * 3.0f, length);
            previous_end = end;
        }
    }
}

TEST_F(Content, OncomingTrafficHasRoadForItsLeadOnItsOwnSegment) {
    // A traffic car wakes as the player reaches its trigger and jumps ahead by the distance it
    // drives while the player covers the trigger distance: longest at the slowest run speed.
    // The segment after its own may not be laid yet then, and a ramp on its way back ends it,
    // so its place plus that lead must lie on its own segment with no ramp in between.
    engine::GameObject* car = assets->LoadTemplate("templates/track/display/traffic_blue");
    ASSERT_NE(car, nullptr);
    const Traffic* traffic = car->GetComponentInChildren<Traffic>(true);
    ASSERT_NE(traffic, nullptr);
    const auto data = assets->Load<CarData>("tuning/car/car_lanes");
    ASSERT_TRUE(data);
    const float slowest = data->speed.Evaluate(0);
    ASSERT_GT(slowest, 0);
    const float lead = traffic->_speed * traffic->_distanceToTrigger / slowest;
    int with_traffic = 0;
    for (const char* name : kSegments) {
        SCOPED_TRACE(name);
        engine::GameObject* segment = assets->LoadTemplate(std::string("templates/road/") + name);
        ASSERT_NE(segment, nullptr);
        const float length =
            static_cast<float>(segment->GetComponent<engine::SplineComputer>()->CalculateLength());
        std::vector<ObstacleSpawner*> spawners;
        segment->GetComponentsInChildren(spawners, true);
        for (const ObstacleSpawner* spawner : spawners) {
            if (!HasFlag(spawner->_obstacleType, ObstacleType::Traffic))
                continue;
            ++with_traffic;
            const float place = spawner->_gridPosition * RoadMesh::GRID_LENGTH;
            EXPECT_LE(place + lead, length) << spawner->gameObject().name();
            for (const ObstacleSpawner* other : spawners) {
                const float at = other->_gridPosition * RoadMesh::GRID_LENGTH;
                if (HasFlag(other->_obstacleType, ObstacleType::Ramp) && at > place &&
                    at <= place + lead) {
                    ADD_FAILURE() << other->gameObject().name() << " may put a ramp in the way";
                }
            }
        }
    }
    // Traffic often enough to matter: on most kinds of segment.
    EXPECT_GE(with_traffic, static_cast<int>(std::size(kSegments)) - 2);
}

TEST_F(Content, BothThemesHaveDisplayTemplatesForEveryKind) {
    for (const char* list : {"rocks", "trees", "crates", "ramps", "crowns", "traffic"}) {
        SCOPED_TRACE(list);
        auto data = assets->Load<ObstacleThemeData>(std::string("tuning/track/") + list);
        ASSERT_TRUE(data);
        for (Theme theme : {Theme::Rock, Theme::Desert}) {
            const auto* templates = data->ObstacleTheme(theme);
            ASSERT_NE(templates, nullptr);
            ASSERT_FALSE(templates->empty());
            for (const auto& display : *templates) {
                ASSERT_TRUE(display.Get());
                std::vector<engine::ShapeRenderer*> shapes;
                display->GetComponentsInChildren(shapes, true);
                EXPECT_FALSE(shapes.empty()) << display->name();
                // What breaks has a burst to show it: one burst of particles, played once.
                if (auto* burst = display->GetComponent<ObstacleParticleSystem>()) {
                    engine::GameObject* fx = burst->_particleSystem.Get();
                    ASSERT_NE(fx, nullptr) << display->name();
                    auto* particles = fx->GetComponent<engine::ParticleSystem>();
                    ASSERT_NE(particles, nullptr);
                    EXPECT_FALSE(particles->settings().looping);
                    ASSERT_EQ(particles->settings().bursts.size(), 1u);
                    EXPECT_GT(particles->settings().bursts[0].count, 0);
                }
            }
        }
    }
}

}  // namespace
}  // namespace tools_test
