// Car unlocks on a clock the test sets: the timer, the strict hour limit, claims, launches,
// stored indices and an empty car list.

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "game/progression/car_progression_system.h"
#include "game/progression/trusted_clock.h"
#include "game/vehicle/vehicle_types.h"
#include "platform/core/game_object.h"
#include "platform/serialize/asset_database.h"
#include "platform/store/save_store.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

// The test clock counts milliseconds while the progression keeps its unlock time in whole seconds,
// hence the divisions by 1000 in the expectations.
constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kStartMs = 1'767'225'600'000;  // a whole second
// The countdown's answer when there is no unlock to wait for: no trusted time, no cars, or each
// car already claimed.
constexpr double kYearSeconds = 365.0 * 24 * 3600;

// UtcNow goes on giving a time when valid is false, so a system that skipped the validity question
// would be caught using it. Only UtcNow raises the read count; asking for validity doesn't.
struct FakeClock : ITrustedTime {
    bool valid = true;
    std::int64_t ms = kStartMs;
    int reads = 0;
    bool ServerTimeValid() override { return valid; }
    std::int64_t UtcNow() override {
        ++reads;
        return ms;
    }
};

// Hours run from the previous claim, not from the first launch. Car 0 has none because it is owned
// from the start, so the first wait is two hours, for car 1.
std::shared_ptr<GarageData> FiveCars() {
    auto garage = std::make_shared<GarageData>();
    const float hours[] = {0, 2, 4, 8, 12};
    const float bonus[] = {1, 1, 2, 2, 3};
    for (int i = 0; i < 5; ++i) {
        GarageData::CarDefinition car;
        car.unlockHours = hours[i];
        car.bounsScoreMultiplier = bonus[i];
        garage->_carDefinition.push_back(car);
    }
    return garage;
}

class CarProgressionTest : public testing_support::EngineFixture {
protected:
    // The store outlasts a single car progression, so it is emptied to keep one test's saved cars
    // out of the next.
    void SetUp() override { engine::SaveStore().DeleteAll(); }

    // A car progression as a launch of the game makes it: reads the store at creation.
    CarProgressionSystem& Launch(std::shared_ptr<GarageData> garage = FiveCars()) {
        // The former system goes first, so what the new one knows can come only from the store, as
        // after a real restart.
        if (cars)
            engine.DestroyImmediate(cars->gameObject());
        engine::GameObject& o = engine::GameObject::Create("cars");
        // Kept off until the garage and the clock are in place, because the system reads the store
        // and checks the list as it comes up.
        o.SetActive(false);
        cars = &o.AddComponent<CarProgressionSystem>();
        if (garage)
            cars->_garageData = engine::AssetRef<GarageData>(garage, "tuning/test_garage");
        cars->SetClock(&clock);
        o.SetActive(true);
        return *cars;
    }
    void At(std::int64_t ms) { clock.ms = ms; }

    FakeClock clock;
    CarProgressionSystem* cars = nullptr;
};

// The first check finds no start time (-1), sets it to now and offers nothing. At exactly two
// hours car 1 is still locked; one millisecond later it is offered, so the comparison must not
// round to whole seconds. The waiting car counts as unlocked at once, giving 2, but not yet as
// claimed.
TEST_F(CarProgressionTest, TheFirstCheckStartsTheTimerAndACarUnlocksOnlyStrictlyAfterItsHours) {
    CarProgressionSystem& c = Launch();
    EXPECT_EQ(c.LastUnlockTimeEpock(), -1);
    EXPECT_EQ(c.CheckNewVehicleUnlocked(), -1);
    EXPECT_EQ(c.LastUnlockTimeEpock(), kStartMs / 1000);
    At(kStartMs + 2 * kHourMs);
    EXPECT_EQ(c.CheckNewVehicleUnlocked(), -1) << "exactly two hours is not more than two";
    At(kStartMs + 2 * kHourMs + 1);
    EXPECT_EQ(c.CheckNewVehicleUnlocked(), 1);
    EXPECT_EQ(c.NumberOfCarUnlocked(), 2);
    EXPECT_FALSE(c.ClaimedUnlockedCar());
}

// Once a car waits, the offer comes from the system's own state, so it survives the loss of
// trusted time and leaves the read count alone. Claiming needs the time, as it restarts the timer:
// the claim at 3 h puts the four-hour car at 7 h, still locked at that moment and offered one
// second later.
TEST_F(CarProgressionTest, AWaitingCarIsOfferedWithoutReadingTheClockUntilClaimed) {
    CarProgressionSystem& c = Launch();
    c.CheckNewVehicleUnlocked();
    At(kStartMs + 3 * kHourMs);
    ASSERT_EQ(c.CheckNewVehicleUnlocked(), 1);
    clock.valid = false;
    const int reads = clock.reads;
    EXPECT_EQ(c.CheckNewVehicleUnlocked(), 1);
    EXPECT_EQ(clock.reads, reads);
    EXPECT_FALSE(c.ClaimCar()) << "no claim without trusted time";
    EXPECT_FALSE(c.ClaimedUnlockedCar());
    clock.valid = true;
    EXPECT_TRUE(c.ClaimCar());
    EXPECT_EQ(c.LastUnlockTimeEpock(), (kStartMs + 3 * kHourMs) / 1000) << "the timer restarts";
    EXPECT_EQ(c.Claims(), 1);
    // The next car (four hours) counts from the claim.
    At(kStartMs + 7 * kHourMs);
    EXPECT_EQ(c.CheckNewVehicleUnlocked(), -1);
    At(kStartMs + 7 * kHourMs + 1000);
    EXPECT_EQ(c.CheckNewVehicleUnlocked(), 2);
}

TEST_F(CarProgressionTest, ClaimingWithoutAWaitingCarIsAnErrorThatChangesNothing) {
    CarProgressionSystem& c = Launch();
    // Starts the timer but unlocks nothing, so there is no car to claim.
    c.CheckNewVehicleUnlocked();
    testing_support::LogCapture log;
    EXPECT_FALSE(c.ClaimCar());
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "Trying to claim car that is already claimed!"));
    EXPECT_EQ(c.LastUnlockTimeEpock(), kStartMs / 1000);
    EXPECT_EQ(c.Claims(), 0);
}

// The clock would show 1000 hours passed, far beyond each car's wait, but is marked invalid, so
// neither the check nor the countdown may use it or start the timer from it.
TEST_F(CarProgressionTest, WithoutTrustedTimeNothingUnlocksAndTheCountdownIsAYear) {
    clock.valid = false;
    CarProgressionSystem& c = Launch();
    At(kStartMs + 1000 * kHourMs);
    EXPECT_EQ(c.CheckNewVehicleUnlocked(), -1);
    EXPECT_EQ(c.LastUnlockTimeEpock(), -1) << "the timer does not start on untrusted time";
    EXPECT_DOUBLE_EQ(c.TimeUntilNextVehicleUnlock().TotalSeconds(), kYearSeconds);
}

// No check is made first, so the countdown itself must start the timer. It then gives 2 h, 1.5 h
// after thirty minutes, and -90 s once the unlock is 90 seconds overdue: the value isn't held at
// zero.
TEST_F(CarProgressionTest, TheCountdownRunsToTheUnlockAndBelowZero) {
    CarProgressionSystem& c = Launch();
    EXPECT_DOUBLE_EQ(c.TimeUntilNextVehicleUnlock().TotalSeconds(), 2 * 3600.0)
        << "the countdown starts the timer too";
    At(kStartMs + kHourMs / 2);
    EXPECT_DOUBLE_EQ(c.TimeUntilNextVehicleUnlock().TotalSeconds(), 1.5 * 3600);
    At(kStartMs + 2 * kHourMs + 90'000);
    EXPECT_DOUBLE_EQ(c.TimeUntilNextVehicleUnlock().TotalSeconds(), -90.0);
}

TEST_F(CarProgressionTest, WithEveryCarClaimedThereIsNothingToWaitFor) {
    CarProgressionSystem& c = Launch();
    std::int64_t now = kStartMs;
    c.CheckNewVehicleUnlocked();
    for (int car = 1; car < 5; ++car) {
        // One hour more than the longest wait, 12. As each claim restarts the timer, one such step
        // is enough for the next car and never unlocks two.
        now += 13 * kHourMs;
        At(now);
        ASSERT_EQ(c.CheckNewVehicleUnlocked(), car);
        ASSERT_TRUE(c.ClaimCar());
    }
    EXPECT_TRUE(c.AllCarUnlocked());
    At(now + 1000 * kHourMs);
    EXPECT_EQ(c.CheckNewVehicleUnlocked(), -1);
    EXPECT_DOUBLE_EQ(c.TimeUntilNextVehicleUnlock().TotalSeconds(), kYearSeconds);
    // The bonus follows the newest car owned, here the last one, with 3.
    EXPECT_FLOAT_EQ(c.BounsScoreMultiplier(), 3);
}

// Car 1 is waiting at 3 h when the game closes, and the next launch counts it as claimed. Unlike a
// claim made by the player, this leaves the timer at the first check, so the four-hour car comes
// just after 4 h and not after 7 h.
TEST_F(CarProgressionTest, ACarLeftWaitingAtCloseIsClaimedAtTheNextLaunchAndTheTimerKeepsItsStart) {
    Launch().CheckNewVehicleUnlocked();
    At(kStartMs + 3 * kHourMs);
    ASSERT_EQ(cars->CheckNewVehicleUnlocked(), 1);
    cars->OnApplicationQuit();
    CarProgressionSystem& next = Launch();
    EXPECT_EQ(next.NumberOfCarUnlocked(), 2);
    EXPECT_TRUE(next.ClaimedUnlockedCar());
    EXPECT_TRUE(next.SelectedCarIsClaimed());
    // The next car's four hours run from the previous claim, the first check.
    At(kStartMs + 4 * kHourMs + 1000);
    EXPECT_EQ(next.CheckNewVehicleUnlocked(), 2);
}

// SetCarSelected changes what is shown and CommitSelection what will be saved. Car 1 is committed,
// then locked car 4 is looked at, so Save must store 1 while the shown selection stays 4. The
// stored unlock time is that of the claim, in seconds.
TEST_F(CarProgressionTest, SaveWritesTheCommittedSelectionNotACarBrowsedOnTheTurntable) {
    CarProgressionSystem& c = Launch();
    c.CheckNewVehicleUnlocked();
    At(kStartMs + 3 * kHourMs);
    c.CheckNewVehicleUnlocked();
    c.ClaimCar();
    c.SetCarSelected(1);
    c.CommitSelection();
    c.SetCarSelected(4);  // a locked car, looked at only
    EXPECT_FALSE(c.SelectedCarIsUnlocked());
    c.Save();
    EXPECT_EQ(engine::SaveStore().GetInt(CarProgressionSystem::CAR_SELECTED_KEY, -1), 1);
    EXPECT_EQ(engine::SaveStore().GetInt(CarProgressionSystem::NUMBER_CAR_UNLOCKED_KEY, -1), 2);
    EXPECT_EQ(engine::SaveStore().GetInt(CarProgressionSystem::LAST_UNLOCK_TIME_KEY, 0),
              (kStartMs + 3 * kHourMs) / 1000);
    c.SetCarSelected(5);
    c.SetCarSelected(-1);
    EXPECT_EQ(c.CarSelected(), 4) << "selections outside the list are ignored";
}

struct StoredCase {
    const char* name;
    int unlocked, selected;
    int expectUnlocked, expectSelected;
};

class StoredIndices : public CarProgressionTest, public testing::WithParamInterface<StoredCase> {};

// The values are stored before Launch because they are read as the system comes up. The count is
// brought into 1 to 5 first, then the selection into the cars owned: 2 unlocked with car 4
// selected gives car 1, and 99 unlocked becomes 5, so car 3 may stay. A count of 0 becomes 1,
// since car 0 is always owned.
TEST_P(StoredIndices, AreClampedToTheListAndToAnOwnedCar) {
    const StoredCase& s = GetParam();
    engine::SaveStore().SetInt(CarProgressionSystem::NUMBER_CAR_UNLOCKED_KEY, s.unlocked);
    engine::SaveStore().SetInt(CarProgressionSystem::CAR_SELECTED_KEY, s.selected);
    CarProgressionSystem& c = Launch();
    EXPECT_EQ(c.NumberOfCarUnlocked(), s.expectUnlocked);
    EXPECT_EQ(c.CarSelected(), s.expectSelected);
    EXPECT_TRUE(c.SelectedCarIsClaimed());
    ASSERT_NE(c.CurrentDefinition(), nullptr);
    c.BounsScoreMultiplier();  // reads the newest car: in range
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredIndices,
                         testing::Values(StoredCase{"Fine", 3, 2, 3, 2},
                                         StoredCase{"AllCars", 5, 4, 5, 4},
                                         StoredCase{"NoCarUnlocked", 0, 0, 1, 0},
                                         StoredCase{"NegativeCount", -3, -1, 1, 0},
                                         StoredCase{"MoreCarsThanTheList", 99, 3, 5, 3},
                                         StoredCase{"SelectedALockedCar", 2, 4, 2, 1},
                                         StoredCase{"SelectedBeyondTheList", 1, INT_MAX, 1, 0},
                                         StoredCase{"SelectedNegative", 4, INT_MIN, 4, 0}),
                         testing_support::CaseName());

// Covers a garage with no cars and no garage at all. Both must report one error and then answer
// with harmless values: no car offered, a year to wait, a multiplier of 1. Only the first has an
// asset path for the message to name.
TEST_F(CarProgressionTest, AnEmptyCarListIsALoadErrorAndNothingIsRead) {
    for (const bool listGiven : {true, false}) {
        testing_support::LogCapture log;
        // A saved count that would be valid for a full list; it must be ignored, so the count ends
        // at 0.
        engine::SaveStore().SetInt(CarProgressionSystem::NUMBER_CAR_UNLOCKED_KEY, 3);
        CarProgressionSystem& c =
            Launch(listGiven ? std::make_shared<GarageData>() : std::shared_ptr<GarageData>());
        EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 1) << listGiven;
        if (listGiven) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                     "GarageData tuning/test_garage: the car list is empty"));
        }
        EXPECT_EQ(c.CheckNewVehicleUnlocked(), -1);
        EXPECT_DOUBLE_EQ(c.TimeUntilNextVehicleUnlock().TotalSeconds(), kYearSeconds);
        EXPECT_EQ(c.CurrentDefinition(), nullptr);
        EXPECT_FALSE(c.CurrentSeletctedCarModel().Get());
        EXPECT_FLOAT_EQ(c.BounsScoreMultiplier(), 1);
        c.SetCarSelected(0);
        // Unlocking all of an empty list must leave the count at 0.
        CarProgressionSystem::UnlockAllCars();
        EXPECT_EQ(c.NumberOfCarUnlocked(), 0);
    }
}

// The first call is ignored because no timer runs; the later three move the start back by 1 + 5 +
// 10 = 16 hours. That exceeds even the longest wait, yet one check offers just car 1.
TEST_F(CarProgressionTest, TheDeveloperHoursMoveTheTimerWithoutSaving) {
    CarProgressionSystem& c = Launch();
    CarProgressionSystem::PassOneHour();
    EXPECT_EQ(c.LastUnlockTimeEpock(), -1) << "nothing to move before the timer starts";
    c.CheckNewVehicleUnlocked();
    CarProgressionSystem::PassOneHour();
    CarProgressionSystem::PassFiveHours();
    CarProgressionSystem::PassTenHours();
    EXPECT_EQ(c.LastUnlockTimeEpock(), kStartMs / 1000 - 16 * 3600);
    EXPECT_EQ(c.CheckNewVehicleUnlocked(), 1);
    CarProgressionSystem::UnlockAllCars();
    EXPECT_EQ(c.NumberOfCarUnlocked(), 5);
    // The unlocks so far live in memory alone. The reset below does write to the store: one car,
    // and -1 for a timer not yet started.
    EXPECT_FALSE(engine::SaveStore().HasKey(CarProgressionSystem::NUMBER_CAR_UNLOCKED_KEY));
    c.ResetPlayerSavedData();
    EXPECT_EQ(engine::SaveStore().GetInt(CarProgressionSystem::NUMBER_CAR_UNLOCKED_KEY, 0), 1);
    EXPECT_EQ(engine::SaveStore().GetInt(CarProgressionSystem::LAST_UNLOCK_TIME_KEY, 0), -1);
}

TEST_F(CarProgressionTest, TheShippedGarageHasFiveCarsOnTheirTimers) {
    // The garage type must be known before the database can load an asset of it.
    RegisterVehicleTypes();
    engine::AssetDatabase assets(DRIFT_ASSETS);
    const engine::AssetRef<GarageData> garage = assets.Load<GarageData>("tuning/garage");
    ASSERT_TRUE(garage.Get());
    ASSERT_EQ(garage->CarDefinitions().size(), 5u);
    // One entry shorter than the bonus list: car 0 is owned from the start and its hours aren't
    // checked, so car i is compared with entry i - 1.
    const float hours[] = {2, 4, 8, 12};
    const float bonus[] = {1, 1, 2, 2, 3};
    for (std::size_t i = 0; i < 5; ++i) {
        if (i > 0) {
            EXPECT_FLOAT_EQ(garage->CarDefinitions()[i].unlockHours, hours[i - 1]);
        }
        EXPECT_FLOAT_EQ(garage->CarDefinitions()[i].bounsScoreMultiplier, bonus[i]);
    }
    EXPECT_TRUE(garage->CheckCars("tuning/garage", false));
}

}  // namespace
