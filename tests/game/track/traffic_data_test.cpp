// A traffic car authored in a data file, as the traffic templates are written.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/physics/physics_types.h"
#include "platform/render/render_environment.h"
#include "platform/serialize/asset_database.h"
#include "support/log_capture.h"
#include "traffic_fixture.h"

namespace traffic_test {
namespace {

// The file tests run from this text: it is written to disk, loaded as a template and copied under
// a placed object. It lists no SplineFollower, though the test expects one facing backward on the
// copy, so the follower has to come from outside the data. The `_mesh` ref is a path from the root
// object's name to its child, so renaming either object means changing the ref too.
constexpr const char* kTrafficTemplate = R"({"object": {
  "name": "TrafficCar", "tag": "Obstacle",
  "components": [
    {"type": "BoxCollider", "fields": {"center": [0, 0.8, 0], "size": [2.2, 1.6, 4.4],
                                       "isTrigger": true}},
    {"type": "Rigidbody", "fields": {"isKinematic": true}},
    {"type": "TrafficParticleSystem", "fields": {"_particleSystem": null,
                                                 "_particleSystem2": null}},
    {"type": "Traffic", "fields": {"_speed": 12, "_distanceToTrigger": 100,
                                   "_distanceFromCarToDestroyRocks": 50,
                                   "_mesh": {"ref": "TrafficCar/Body"}}}
  ],
  "children": [
    {"name": "Body", "components": [
      {"type": "ShapeRenderer", "fields": {"shape": "Box", "size": [2, 1.4, 4],
                                           "color": "#C0392B"}}]}
  ]}})";

class TrafficDataFile : public TrafficFixture {
protected:
    void SetUp() override {
        TrafficFixture::SetUp();
        engine::RegisterPhysicsTypes();
        engine::RegisterRenderTypes();
        root_ = std::filesystem::temp_directory_path() /
                ("drift-traffic-data-" + std::to_string(::getpid()));
        // The process id keeps test processes running at once apart; ids get reused, so leftovers
        // from an earlier run are cleared first.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "templates");
        // The unnamed stream closes at the end of this statement, so the whole file is on disk
        // before the database is created.
        std::ofstream(root_ / "templates/traffic.json") << kTrafficTemplate;
        assets = std::make_unique<engine::AssetDatabase>(root_.string());
    }
    void TearDown() override {
        TrafficFixture::TearDown();
        // The database goes before its directory is deleted, and after the base fixture has been
        // torn down.
        assets.reset();
        std::filesystem::remove_all(root_);
    }

    std::unique_ptr<engine::AssetDatabase> assets;

private:
    std::filesystem::path root_;
};

TEST_F(TrafficDataFile, TheAuthoredTrafficCarWaitsHiddenAndWakesUp) {
    MakeChain({100, 300});
    // Capturing starts before the load, so a template that loads but logs a warning or error still
    // fails.
    testing_support::LogCapture log;
    engine::GameObject* original = assets->LoadTemplate("templates/traffic");
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 0);

    // Copied in as a placed object's display object.
    engine::GameObject& slot = engine::GameObject::Create("TrafficSlot");
    GObject& placed = slot.AddComponent<GObject>();
    placed._type = GObjectType::Traffic;
    engine::GameObject& display = engine.Instantiate(*original, &slot.transform());
    Traffic* traffic = display.GetComponent<Traffic>();
    ASSERT_NE(traffic, nullptr);
    EXPECT_EQ(traffic->_speed, 12.0f);
    EXPECT_EQ(traffic->_distanceToTrigger, 100.0f);
    EXPECT_EQ(traffic->_distanceFromCarToDestroyRocks, 50.0f);
    ASSERT_NE(traffic->_mesh.Get(), nullptr);
    EXPECT_EQ(traffic->_mesh->name(), "Body");
    // The reference must point at the copy's own body, not at the template's.
    EXPECT_EQ(traffic->_mesh->transform().Parent(), &display.transform());
    // The data doesn't mark Body inactive, so hiding it is left to the code.
    EXPECT_FALSE(traffic->_mesh->activeSelf());
    EXPECT_TRUE(display.CompareTag("Obstacle"));
    EXPECT_NE(display.GetComponent<TrafficParticleSystem>(), nullptr);
    ASSERT_NE(traffic->Follower(), nullptr);
    EXPECT_EQ(traffic->Follower()->direction, engine::SplineDirection::Backward);

    // 150 units in, less the trigger distance of 100, puts the trigger at 50, still on segment 1.
    traffic->PlaceOnRoad(Segment(1).Spline(), &placed, &Segment(1), PercentAt(1, 150),
                         engine::Vec2(0));
    ASSERT_EQ(Segment(1).Triggers().size(), 1u);
    // The speed must be above zero, since a standing player gives no lead.
    SetPlayer(0, 24);
    Segment(1).Triggers()[0].action();
    EXPECT_TRUE(traffic->Woken());
    EXPECT_TRUE(traffic->_mesh->activeSelf());
    // 12 against 24 over 100 units: 50 ahead.
    EXPECT_NEAR(DistanceAt(Segment(1), traffic->Follower()->GetPercent()), 200, 0.01);
}

}  // namespace
}  // namespace traffic_test
