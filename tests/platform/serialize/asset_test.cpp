/*
 * Writes small JSON assets through the fixture and loads them by name and type, checking what Load
 * returns and what it logs. A refused load gives an empty reference and an error rather than
 * throwing.
 */
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "support/log_capture.h"

namespace data_test {
namespace {

using engine::LogLevel;

class Assets : public DataFixture {};

TEST_F(Assets, LoadedOnceSharedAndTyped) {
    Write("tuning/race", R"({"type": "RaceTuning", "fields": {"maxSpeed": 30, "laps": 7,
        "speedRamp": [{"time": 0, "value": 0}, {"time": 10, "value": 1}]}})");
    auto a = assets->Load<RaceTuning>("tuning/race");
    auto b = assets->Load<CarTuning>("tuning/race");  // a base type is fine
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(a->laps, 7);
    // The cast lets the two pointers be compared as the same base type; equal addresses mean that
    // the second Load returned the object of the first.
    EXPECT_EQ(static_cast<CarTuning*>(a.Get()), b.Get());
    EXPECT_FLOAT_EQ(b->speedRamp.Evaluate(5), 0.5f);
    EXPECT_EQ(a.Name(), "tuning/race");
}

TEST_F(Assets, WrongTypeUnknownTypeAndBadNamesAreRefused) {
    Write("tuning/car", R"({"type": "CarTuning"})");
    Write("tuning/odd", R"({"type": "Spaceship"})");
    testing_support::LogCapture log;
    // The file holds the base type, which cannot stand in for the derived one; only the other
    // direction works.
    EXPECT_FALSE(assets->Load<RaceTuning>("tuning/car"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Asset tuning/car is a CarTuning, not a RaceTuning"));
    EXPECT_FALSE(assets->Load<CarTuning>("tuning/odd"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "tuning/odd: unknown asset type 'Spaceship'"));
    for (const char* name : {"../secret", "/etc/passwd", "tuning//car", "tuning/car.json", "",
                             "tuning/", "tuning/c a r"}) {
        EXPECT_FALSE(engine::AssetDatabase::IsValidName(name)) << name;
        EXPECT_FALSE(assets->Load<CarTuning>(name)) << name;
    }
    EXPECT_TRUE(engine::AssetDatabase::IsValidName("tuning/car_free-2"));
}

TEST_F(Assets, ABrokenAssetIsReportedOnce) {
    Write("tuning/broken", "not json");
    testing_support::LogCapture log;
    EXPECT_FALSE(assets->Load<CarTuning>("tuning/broken"));
    // The failure is remembered, so the second Load fails without logging again.
    EXPECT_FALSE(assets->Load<CarTuning>("tuning/broken"));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
}

}  // namespace
}  // namespace data_test
