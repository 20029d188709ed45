// The authored power-up content as the game loads it: boxes and kinds as the look asks for
// them, no power-up volume that reports to the car, spawners on five segments where no group
// reaches, mystery boxes in two groups and a manager in each level.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/powerups/coin_magnet.h"
#include "game/powerups/mystery_power_up.h"
#include "game/powerups/power_up_box.h"
#include "game/powerups/powerup_manager.h"
#include "game/powerups/powerup_spawner.h"
#include "game/powerups/powerup_types.h"
#include "game/powerups/shield.h"
#include "game/powerups/turret_power_up.h"
#include "game/track/hover_visual.h"
#include "game/track/obstacle.h"
#include "game/track/obstacle_spawner.h"
#include "game/vehicle/car.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/render/shape_renderer.h"
#include "platform/spline/spline_computer.h"
#include "shipped_assets_fixture.h"
#include "support/log_capture.h"

namespace tools_test {
namespace {

using Type = PowerUp::PowerUpType;

// Reads the shipped power-up templates, road segments, obstacle groups and level scenes and
// compares them with numbers written out in the tests, so retuning the content means changing the
// matching number here too. Most tests load templates by name and inspect components without
// running a frame; the last one loads whole scenes and steps frames until they are ready. Tables
// of cases and names drive the loops, and a trace names the entry that failed. Each test loads
// what it needs itself, so none relies on another having run.
class PowerUpContent : public ShippedAssetsFixture {
protected:
    // A missing template is recorded as a failure and null is still returned: gtest's ASSERT
    // macros return nothing, so they cannot be used in a function that returns a pointer. A test
    // that must stop there needs its own ASSERT_NE on the result.
    engine::GameObject* Load(const std::string& name) {
        engine::GameObject* root = assets->LoadTemplate("templates/powerups/" + name);
        EXPECT_NE(root, nullptr) << name;
        return root;
    }
    // Template names under templates/road/. The expected number of segments with a spawner is
    // counted over this list, so a new segment that carries one has to be added here and to that
    // count.
    static constexpr const char* kSegments[] = {"first_piece",  "straight_long", "left_gentle",
                                                "right_gentle", "s_bend",        "crest",
                                                "dip",          "narrows",       "ramp_gap"};
};

TEST_F(PowerUpContent, BoxesAreRoundedCubesOfTheirKindsHueHoveringOverTheRoad) {
    struct Case {
        const char* name;
        Type type;
        const char* hue;
    };
    const Case cases[] = {{"box_shield", Type::Shield, "#3FA9F5"},
                          {"box_turret", Type::Turret, "#E84A4A"},
                          {"box_magnet", Type::CoinMagnet, "#B45CF2"},
                          {"box_invincibility", Type::Invinsibility, "#F5E03F"}};
    // Created before the first load, so that messages logged while the templates load are counted
    // at the end of the test.
    testing_support::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* root = Load(std::string("boxes/") + c.name);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->CompareTag("PowerUp"));
        auto* box = root->GetComponent<PowerUpBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->PowerUpType(), c.type);
        auto* trigger = root->GetComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        // The trigger is 0.2 wider than the 1.4 cube on each axis, which leaves 0.1 around every
        // face when their centres agree.
        EXPECT_EQ(trigger->size(), engine::Vec3(1.6f));
        auto* hover = root->GetComponentInChildren<HoverVisual>(true);
        ASSERT_NE(hover, nullptr);
        EXPECT_TRUE(hover->_move);
        const engine::GameObject& visual = hover->gameObject();
        // 0.8 clear of the road under a 1.4 cube; the trigger around it.
        EXPECT_NEAR(visual.transform().LocalPosition().y, 1.5f, 1e-4f);
        EXPECT_NEAR(trigger->center().y, 1.5f, 1e-4f);
        std::vector<engine::ShapeRenderer*> shapes;
        visual.GetComponentsInChildren(shapes, true);
        // Fatal because shapes[0] is read next. The checks below also rely on the cube coming
        // first in the collected list, ahead of the symbol.
        ASSERT_GE(shapes.size(), 2u) << "a cube and a symbol";
        EXPECT_EQ(shapes[0]->shape, engine::ShapeRenderer::Shape::RoundedBox);
        EXPECT_EQ(shapes[0]->size, engine::Vec3(1.4f));
        EXPECT_EQ(shapes[0]->color, engine::Color::FromHex(c.hue));
    }
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 0);
}

TEST_F(PowerUpContent, KindsRunTheirTimesAndFlashTheirVisuals) {
    struct Case {
        const char* name;
        Type type;
        float duration;
    };
    const Case cases[] = {{"shield", Type::Shield, 8},
                          {"turret", Type::Turret, 6},
                          {"magnet", Type::CoinMagnet, 10},
                          {"invincibility", Type::Invinsibility, 6}};
    testing_support::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* root = Load(c.name);
        ASSERT_NE(root, nullptr);
        auto* kind = root->GetComponent<PowerUp>();
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->PowerType(), c.type);
        // Exact comparison works here because 8, 6, 10, 1.5 and 0.5 all have exact float values.
        EXPECT_EQ(kind->_duration, c.duration);
        EXPECT_EQ(kind->_fadeOutTime, 1.5f);
        EXPECT_EQ(kind->_flashTime, 0.5f);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(kind->_renderers.empty());
        for (const auto& r : kind->_renderers)
            EXPECT_TRUE(r.Get());
    }
    auto* turret = Load("turret")->GetComponent<TurretPowerUp>();
    // At a steady 25 units a second for 2.5 seconds a bullet covers at most 62.5 units, so speed
    // and lifetime together set how far the turret reaches.
    EXPECT_EQ(turret->_timeBetweenBullets, 0.35f);
    EXPECT_EQ(turret->_bulletSpeed, 25.0f);
    EXPECT_EQ(turret->_bulletLifeTime, 2.5f);
    EXPECT_EQ(turret->_bulletHealth, 3);
    ASSERT_TRUE(turret->_bullet.Get());
    const TurretBullet& bullet = *turret->_bullet.Get();
    EXPECT_EQ(bullet._trailTime, 0.4f);
    auto* sphere = bullet.gameObject().GetComponent<engine::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    // The collider is larger than the drawn ball, 0.5 against 0.35, so a bullet touches things
    // 0.15 outside its visible edge.
    EXPECT_EQ(sphere->radius(), 0.5f);
    auto* look = bullet.gameObject().GetComponent<engine::ShapeRenderer>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->radius, 0.35f);
    ASSERT_TRUE(bullet._explosion.Get());
    auto* burst = bullet._explosion->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->settings().duration, 0.6f);
    // Fatal, since bursts[0] is read on the next line and an empty list has no such element.
    ASSERT_EQ(burst->settings().bursts.size(), 1u);
    EXPECT_EQ(burst->settings().bursts[0].count, 24);

    auto* magnet = Load("magnet")->GetComponent<CoinMagnet>();
    ASSERT_TRUE(magnet->_volume.Get());
    const engine::GameObject& volume = magnet->_volume->gameObject();
    auto* reach = volume.GetComponent<engine::SphereCollider>();
    ASSERT_NE(reach, nullptr);
    EXPECT_EQ(reach->radius(), 8.0f);
    // The volume's place plus the collider's own offset puts the centre 3 units along z. With a
    // radius of 8 the sphere spans z from -5 to 11, reaching further ahead than behind. Moving
    // either the object or the collider's centre changes this sum.
    EXPECT_NEAR(volume.transform().Position().z + reach->center().z, 3.0f, 1e-4f);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
}

TEST_F(PowerUpContent, NoPowerUpColliderReportsToTheCar) {
    // A collider without a body of its own on its object would report its contacts to the
    // car's body above it: the car would crash into, or grab, what it touches.
    for (const char* name : {"shield", "turret", "magnet", "invincibility", "bullet"}) {
        // A template with no colliders passes, because the rule is only about those that exist.
        SCOPED_TRACE(name);
        engine::GameObject* root = Load(name);
        ASSERT_NE(root, nullptr);
        std::vector<engine::Collider*> colliders;
        root->GetComponentsInChildren(colliders, true);
        for (const engine::Collider* collider : colliders) {
            // The body has to sit on the collider's own object; one on a parent does not satisfy
            // this lookup.
            EXPECT_NE(collider->gameObject().GetComponent<engine::Rigidbody>(), nullptr)
                << collider->gameObject().name();
            EXPECT_TRUE(collider->isTrigger());
            // Apart from the road's triangles.
            EXPECT_EQ(collider->gameObject().layer(), kPowerUpLayer);
        }
    }
}

TEST_F(PowerUpContent, FiveSegmentsPlaceABoxInALaneWhereNoGroupReaches) {
    int with_spawner = 0;
    for (const char* name : kSegments) {
        SCOPED_TRACE(name);
        engine::GameObject* segment = assets->LoadTemplate(std::string("templates/road/") + name);
        ASSERT_NE(segment, nullptr);
        const auto* spline = segment->GetComponent<engine::SplineComputer>();
        std::vector<PowerupSpawner*> spawners;
        segment->GetComponentsInChildren(spawners, true);
        // Segments without a spawner are allowed; the total after the loop catches one that lost
        // its spawner or gained one.
        if (spawners.empty())
            continue;
        ++with_spawner;
        ASSERT_EQ(spawners.size(), 1u);
        const PowerupSpawner& spawner = *spawners[0];
        std::vector<std::pair<Type, float>> weights;
        for (const auto& config : spawner._powerupConfigs)
            weights.emplace_back(config.type, config.percentage);
        // The weights add up to 10, not 100. Vectors compare element by element, so the order of
        // the configs matters as well as their values.
        const std::vector<std::pair<Type, float>> expected = {
            {Type::Shield, 3}, {Type::CoinMagnet, 3}, {Type::Turret, 2}, {Type::Invinsibility, 2}};
        EXPECT_EQ(weights, expected);
        // On the road surface, in a lane.
        const engine::Vec3 at = spawner.transform().Position();
        // The nearest point on the spline splits the spawner's offset into a height along the
        // normal and a sideways distance along the right vector, so the checks hold on bends and
        // slopes too.
        const engine::SplineSample sample = spline->Project(at);
        const engine::Vec3 off = at - sample.position;
        EXPECT_LT(std::abs(glm::dot(off, sample.normal)), 0.05f);
        const float lateral = glm::dot(off, sample.right);
        // Lanes lie at -3, 0 and 3, and the nearest one counts: a lateral of -2.98 is 0.02 off the
        // left lane and passes, while 1.5 lies between two lanes and fails.
        EXPECT_LT(std::min({std::abs(lateral + 3), std::abs(lateral), std::abs(lateral - 3)}),
                  0.05f);
        // Clear of every group's stretch (a group reaches its length, at most 5 steps, and a
        // step either side).
        const double along = spline->CalculateLength(0.0, sample.percent);
        // The grid position must agree with where the object really stands, measured along the
        // curve from the segment's start; otherwise the two could drift apart when one is edited.
        EXPECT_NEAR(along, spawner._gridPosition * RoadMesh::GRID_LENGTH, 0.1);
        std::vector<ObstacleSpawner*> groups;
        segment->GetComponentsInChildren(groups, true);
        for (const ObstacleSpawner* group : groups) {
            // A group spawner at grid position 10 claims steps 9 to 16: one before it, five for
            // the longest group and one after. The 5 matches the group length limit checked in
            // content_test.cpp, so raising that limit means raising it here.
            const double from = (group->_gridPosition - 1) * RoadMesh::GRID_LENGTH;
            const double to = (group->_gridPosition + 5 + 1) * RoadMesh::GRID_LENGTH;
            // The extra 1.5 units on either side leave room for the box itself, whose trigger
            // reaches 0.8 from its centre.
            EXPECT_TRUE(along < from - 1.5 || along > to + 1.5) << group->gameObject().name();
        }
    }
    EXPECT_EQ(with_spawner, 5);
}

TEST_F(PowerUpContent, TwoGroupsHoldAMysteryBoxOfAnyKind) {
    int with_mystery = 0;
    for (const char* name :
         {"rock_pair_left",    "rock_pair_right",    "rock_gate",         "rock_slalom",
          "rock_slalom_back",  "tree_cluster_right", "tree_cluster_left", "tree_avenue",
          "crate_wall",        "crate_wall_rocks",   "ramp_middle",       "ramp_left",
          "ramp_right",        "ramp_over_rocks",    "ramp_row",          "crown_line_left",
          "crown_line_middle", "crown_line_right",   "crown_zigzag",      "traffic_one_left",
          "traffic_one_right", "traffic_two"}) {
        SCOPED_TRACE(name);
        engine::GameObject* root =
            assets->LoadTemplate(std::string("templates/track/groups/") + name);
        ASSERT_NE(root, nullptr);
        std::vector<MysteryPowerUp*> places;
        root->GetComponentsInChildren(places, true);
        if (places.empty())
            continue;
        ++with_mystery;
        for (const MysteryPowerUp* place : places) {
            EXPECT_EQ(place->ParentObstacle(), root->GetComponent<Obstacle>());
            // A set, so a kind listed twice counts once: the four expected below must be four
            // different kinds, though a place may list more boxes than that.
            std::set<Type> kinds;
            for (const auto& box : place->_possiblePowerUps) {
                ASSERT_TRUE(box.Get());
                auto* b = box->GetComponent<PowerUpBox>();
                ASSERT_NE(b, nullptr);
                kinds.insert(b->PowerUpType());
            }
            EXPECT_EQ(kinds.size(), 4u);
            // Standing on the road, like a spawner's box.
            EXPECT_EQ(place->HeightFromGround(), -1.0f);
        }
    }
    EXPECT_EQ(with_mystery, 2);
}

TEST_F(PowerUpContent, EachLevelHasAManagerOfEveryKindAndTheCarItsAttachPoint) {
    for (const char* level : {"LevelRock", "LevelDesert"}) {
        SCOPED_TRACE(level);
        // Scenes are loaded by name further down, so each is registered under its name first.
        assets->RegisterScene(engine, level);
    }
    assets->RegisterScene(engine, "Main");
    for (const char* level : {"LevelRock", "LevelDesert"}) {
        SCOPED_TRACE(level);
        auto load = engine.LoadSceneAsync(level);
        // Loading moves on as frames run. The limit of 600 frames turns a load that never finishes
        // into a failed assertion instead of a hang.
        for (int i = 0; i < 600 && !load->IsDone(); ++i)
            Frames(1);
        ASSERT_TRUE(load->IsDone());
        PowerupManager* manager = engine::FindObjectOfType<PowerupManager>();
        ASSERT_NE(manager, nullptr);
        // Starts at 1, so the type with value 0 is not asked for; a kind added below kTypeCount is
        // checked without touching this test.
        for (int t = 1; t < PowerUp::kTypeCount; ++t) {
            const auto type = static_cast<Type>(t);
            EXPECT_NE(manager->GetPowerupTemplate(type), nullptr) << PowerUp::TypeName(type);
            EXPECT_NE(manager->GetPowerupBoxTemplate(type), nullptr) << PowerUp::TypeName(type);
        }
        // The level goes before the next one loads, because the search by type above could
        // otherwise find the previous level's manager and hide a missing one.
        auto unload = engine.UnloadSceneAsync(level);
        for (int i = 0; i < 600 && !unload->IsDone(); ++i)
            Frames(1);
    }
    engine::GameObject* main = nullptr;
    auto load = engine.LoadSceneAsync("Main");
    for (int i = 0; i < 600 && !load->IsDone(); ++i)
        Frames(1);
    main = engine.FindGameObject("Car");
    ASSERT_NE(main, nullptr);
    Car* car = main->GetComponent<Car>();
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->PowerupAttachPoint(), nullptr);
    // A local position, so it is measured from the attach point's parent and does not depend on
    // where the car stands in the scene.
    EXPECT_EQ(car->PowerupAttachPoint()->LocalPosition(), engine::Vec3(0, 1.2f, 0));
}

}  // namespace
}  // namespace tools_test
