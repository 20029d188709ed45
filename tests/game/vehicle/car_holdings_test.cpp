// What the car holds for the power-ups and the garage: the running power-ups it lists, and the
// garage tuning a data file gives it.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/vehicle/garage_data.h"
#include "platform/serialize/asset_database.h"
#include "support/log_capture.h"
#include "vehicle_fixture.h"

namespace vehicle_test {
namespace {

// A power-up as the power-up code will make one: a component that is also a RunningPowerUp.
class TestPowerUp : public engine::Component, public RunningPowerUp {
public:
    int PowerKind() const override { return kind; }
    bool Fading() const override { return false; }
    int kind = 1;
};

class CarHoldings : public VehicleFixture {};

TEST_F(CarHoldings, RunningPowerUpsAreListedFoundByKindAndNotCarriedIntoACopy) {
    Car& car = MakeCar();
    EXPECT_TRUE(car.CurrentPowerUps().empty());
    engine::GameObject& shield_object = engine::GameObject::Create("Shield");
    auto& shield = shield_object.AddComponent<TestPowerUp>();
    shield.kind = 1;
    engine::GameObject& magnet_object = engine::GameObject::Create("Magnet");
    auto& magnet = magnet_object.AddComponent<TestPowerUp>();
    magnet.kind = 3;
    car.CurrentPowerUps().emplace_back(&shield);
    car.CurrentPowerUps().emplace_back(&magnet);
    EXPECT_EQ(car.RunningPowerUpOfKind(3), &magnet);
    EXPECT_EQ(car.RunningPowerUpOfKind(1), &shield);
    EXPECT_EQ(car.RunningPowerUpOfKind(4), nullptr);

    // A copy of the car (a template made from it, say) starts with none running.
    engine::GameObject& copy = engine.Instantiate(car.gameObject());
    Car* copied = copy.GetComponent<Car>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->CurrentPowerUps().empty());

    // A power-up destroyed without removing itself is no longer found.
    engine.DestroyImmediate(magnet_object);
    EXPECT_EQ(car.RunningPowerUpOfKind(3), nullptr);
    EXPECT_EQ(car.RunningPowerUpOfKind(1), &shield);
}

TEST_F(CarHoldings, TheGarageTuningComesFromTheCarsDataFile) {
    const auto root =
        std::filesystem::temp_directory_path() / ("drift-garage-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "tuning");
    std::filesystem::create_directories(root / "templates");
    std::ofstream(root / "tuning/garage.json") << R"({"type": "GarageData", "fields": {
        "carGarageRotation": 200, "rotateCarEase": "OutBack",
        "_carDefinition": [{"unlockHours": 6}, {"bounsScoreMultiplier": 1.5}]}})";
    std::ofstream(root / "templates/car.json") << R"({"object": {"name": "Car",
        "components": [{"type": "DriftCar", "fields": {"_garageData": "tuning/garage"}}]}})";
    auto assets = std::make_unique<engine::AssetDatabase>(root.string());
    engine::AssetDatabase::Install(assets.get());
    testing_support::LogCapture log;
    engine::GameObject* car_object = assets->LoadTemplate("templates/car");
    ASSERT_NE(car_object, nullptr);
    const Car* car = car_object->GetComponent<Car>();
    ASSERT_NE(car, nullptr);
    const GarageData* garage = car->GetGarageData();
    ASSERT_NE(garage, nullptr);
    EXPECT_FLOAT_EQ(garage->carGarageRotation, 200);
    EXPECT_EQ(garage->rotateCarEase, engine::Ease::OutBack);
    EXPECT_FLOAT_EQ(garage->carGarageTimeToRotate, 0.5f) << "unset values keep their defaults";
    ASSERT_EQ(garage->CarDefinitions().size(), 2u);
    EXPECT_FLOAT_EQ(garage->CarDefinitions()[0].unlockHours, 6);
    EXPECT_FLOAT_EQ(garage->CarDefinitions()[1].unlockHours, 4);
    EXPECT_FLOAT_EQ(garage->CarDefinitions()[1].bounsScoreMultiplier, 1.5f);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
    engine::AssetDatabase::Install(nullptr);
    assets.reset();
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace vehicle_test
