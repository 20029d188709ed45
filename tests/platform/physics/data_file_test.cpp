// Colliders and rigidbodies authored in data files behave like ones built in code.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "physics_test_support.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"
#include "platform/serialize/asset_database.h"
#include "support/log_capture.h"

namespace physics_test {
namespace {

// Counts entries only, so a contact that is reported again while it lasts shows up as a number
// above one.
class Listener : public engine::Component {
public:
    void OnTriggerEnter(engine::Component&) override { ++enters; }
    int enters = 0;
};

class PhysicsDataFiles : public PhysicsFixture {
protected:
    // The physics types are registered before any template is loaded, since the files name their
    // components by type.
    void SetUp() override {
        engine::RegisterPhysicsTypes();
        // The process id keeps test programs that run at the same time out of each other's files,
        // and the directory is emptied first in case an earlier run left one with the same id.
        root_ = std::filesystem::temp_directory_path() /
                ("drift-physics-data-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "templates");
        assets = std::make_unique<engine::AssetDatabase>(root_.string());
    }
    void TearDown() override {
        // The engine is torn down while the asset database still exists; the database goes next
        // and its files last.
        EngineFixture::TearDown();
        assets.reset();
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a template is loaded from it.
        std::ofstream(root_ / (name + ".json")) << text;
    }

    std::unique_ptr<engine::AssetDatabase> assets;

private:
    std::filesystem::path root_;
};

TEST_F(PhysicsDataFiles, AuthoredTriggerAndBodyReportContacts) {
    Write("templates/car", R"({"object": {"name": "Car", "components": [
        {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [2, 1, 4],
                                           "isTrigger": true}},
        {"type": "Rigidbody", "fields": {"isKinematic": true}}]}})");
    Write("templates/rock", R"({"object": {"name": "Rock", "tag": "Obstacle", "components": [
        {"type": "SphereCollider", "fields": {"center": [0, 1, 0], "radius": 1.5,
                                              "isTrigger": true}}]}})");
    testing_support::LogCapture log;
    engine::GameObject* car_template = assets->LoadTemplate("templates/car");
    engine::GameObject* rock_template = assets->LoadTemplate("templates/rock");
    ASSERT_NE(car_template, nullptr);
    ASSERT_NE(rock_template, nullptr);
    // Catches a type or field that the loader complains about in the log while still returning a
    // template.
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);

    engine::GameObject& car = engine.Instantiate(*car_template);
    auto* box = car.GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->center(), Vec3(0, 0.5f, 0));
    EXPECT_EQ(box->size(), Vec3(2, 1, 4));
    ASSERT_NE(car.GetComponent<engine::Rigidbody>(), nullptr);
    auto& heard = car.AddComponent<Listener>();

    // The rock stands 10 units ahead; the car meets it only once moved there.
    engine::GameObject& rock =
        engine.Instantiate(*rock_template, Vec3(0, 0, 10), engine::Quat(1, 0, 0, 0));
    auto* sphere = rock.GetComponent<engine::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->radius(), 1.5f);
    // The car's box is 4 long and centred on z = 0, so it ends at z = 2, while the rock's sphere
    // starts at 10 - 1.5 = 8.5. They are apart and nothing may be reported.
    Steps(2);
    EXPECT_EQ(heard.enters, 0);
    // At z = 9 the box covers 7 to 11 and overlaps the sphere's 8.5 to 11.5; in height the box
    // covers 0 to 1 and the sphere is centred on 1.
    car.transform().SetPosition(Vec3(0, 0, 9));
    Steps(2);
    // Exactly one entry after two steps: the contact is reported when it begins, not once for each
    // step it lasts.
    EXPECT_EQ(heard.enters, 1);
}

}  // namespace
}  // namespace physics_test
