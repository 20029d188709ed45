/*
 * Keeps the count of unlocked cars, the selected car and the time of the last claim, and moves
 * them through unlock, claim and save. Awake loads the state and must run before the rest is used.
 * CheckNewVehicleUnlocked raises the count and marks the car as waiting; ClaimCar clears that mark
 * and restarts the timer. Unlocked cars are always the first ones in the list, so the count is
 * also the index of the next car to unlock. Times are kept in epoch seconds, with -1 for a timer
 * not yet started.
 */
#include "game/progression/car_progression_system.h"

#include <algorithm>
#include <climits>

#include "game/progression/trusted_clock.h"
#include "platform/core/log.h"
#include "platform/store/save_store.h"

namespace {

constexpr std::int64_t kMsPerHour = 3'600'000;
constexpr std::int64_t kTicksPerMs = com::kestrune::ui::TimeSpan::kTicksPerSecond / 1000;

// Epoch seconds as the store's 32-bit int holds them (saturating past 2038).
int EpochSeconds(std::int64_t utcMs) {
    // Rounds down for negative times too, where plain division would round towards zero: -1500 ms
    // gives -(2499 / 1000) = -2.
    const std::int64_t seconds = utcMs >= 0 ? utcMs / 1000 : -((-utcMs + 999) / 1000);
    return static_cast<int>(std::clamp<std::int64_t>(seconds, INT_MIN, INT_MAX));
}

}  // namespace

void CarProgressionSystem::Reflect(engine::TypeBuilder<CarProgressionSystem>& t) {
    t.Name("CarProgressionSystem").Namespace("com.kestrune.driftgame");
    t.Base<engine::Component>();
    t.Field("_garageData", &CarProgressionSystem::_garageData);
}

void CarProgressionSystem::Awake() {
    instance_.Set(this);
    Load();
}

int CarProgressionSystem::CarCount() const {
    const GarageData* garage = _garageData.Get();
    return garage ? static_cast<int>(garage->CarDefinitions().size()) : 0;
}

void CarProgressionSystem::Load() {
    loaded_ = true;
    const GarageData* garage = _garageData.Get();
    if (!garage)
        engine::Log::Error("CarProgressionSystem: no garage data; no car unlocks");
    else
        garage->CheckCars(_garageData.Name().empty() ? "garage data" : _garageData.Name(), false);
    const int count = CarCount();
    engine::KeyValueStore& store = engine::SaveStore();
    // A fresh store gives one owned car, the first one selected and a timer not started.
    const int unlocked = store.GetInt(NUMBER_CAR_UNLOCKED_KEY, 1);
    const int selected = store.GetInt(CAR_SELECTED_KEY, 0);
    _lastUnlockTimeEpoch = store.GetInt(LAST_UNLOCK_TIME_KEY, -1);
    // Indices from the store are clamped: the count to 1..cars, the selection to an owned car
    // (every unlocked car counts as claimed at launch).
    _numberOfCarUnlocked = count == 0 ? 0 : std::clamp(unlocked, 1, count);
    // Needs the clamped count from the line above as its upper bound. With 5 cars, saved values of
    // 9 and 7 become 5 and 4. The zero case is separate because std::clamp needs a low bound no
    // greater than the high one.
    _carSelected = count == 0 ? 0 : std::clamp(selected, 0, _numberOfCarUnlocked - 1);
    if (count > 0 && (unlocked != _numberOfCarUnlocked || selected != _carSelected)) {
        engine::Log::Warning(
            "CarProgressionSystem: saved cars unlocked {0} and selected {1} do not fit {2} cars; "
            "reading {3} and {4}",
            unlocked, selected, count, _numberOfCarUnlocked, _carSelected);
    }
    committedSelection_ = _carSelected;
    _claimedUnlockedCar = true;
}

ITrustedTime& CarProgressionSystem::Clock() {
    if (clock_)
        return *clock_;
    return TrustedClock::Instance();
}

// The index is not checked here. Both callers return early on AllCarUnlocked, which is also true
// when there is no garage data, so the count they pass is a valid index.
double CarProgressionSystem::UnlockHours(int index) const {
    return static_cast<double>(
        _garageData->CarDefinitions()[static_cast<std::size_t>(index)].unlockHours);
}

int CarProgressionSystem::CheckNewVehicleUnlocked() {
    // Comes before the all-unlocked check, so that the last car in the list is still reported
    // while it waits. Repeated calls return the same index until the claim.
    if (!_claimedUnlockedCar)
        return _numberOfCarUnlocked - 1;
    if (AllCarUnlocked())
        return -1;
    ITrustedTime& clock = Clock();
    if (!clock.ServerTimeValid())
        return -1;
    const std::int64_t now = clock.UtcNow();
    // The first check with valid time starts the timer, so the first wait counts from here and not
    // from the epoch.
    if (_lastUnlockTimeEpoch == -1)
        _lastUnlockTimeEpoch = EpochSeconds(now);
    const std::int64_t elapsedMs = now - static_cast<std::int64_t>(_lastUnlockTimeEpoch) * 1000;
    // Strictly more than the car's hours.
    if (static_cast<double>(elapsedMs) >
        UnlockHours(_numberOfCarUnlocked) * static_cast<double>(kMsPerHour)) {
        _claimedUnlockedCar = false;
        ++_numberOfCarUnlocked;
        return _numberOfCarUnlocked - 1;
    }
    return -1;
}

bool CarProgressionSystem::ClaimCar() {
    if (_claimedUnlockedCar) {
        engine::Log::Error("Trying to claim car that is already claimed!");
        return false;
    }
    ITrustedTime& clock = Clock();
    if (!clock.ServerTimeValid())
        return false;
    // Counts from the claim, not from the unlock, so time a car spends waiting does not shorten
    // the wait for the next one.
    _lastUnlockTimeEpoch = EpochSeconds(clock.UtcNow());
    _claimedUnlockedCar = true;
    ++claims_;
    return true;
}

// Not a pure query: like the unlock check, it starts the timer when trusted time is valid and no
// start is recorded.
com::kestrune::ui::TimeSpan CarProgressionSystem::TimeUntilNextVehicleUnlock() {
    com::kestrune::ui::TimeSpan result{365LL * 24 * 3600 *
                                       com::kestrune::ui::TimeSpan::kTicksPerSecond};
    if (AllCarUnlocked())
        return result;
    ITrustedTime& clock = Clock();
    if (!clock.ServerTimeValid())
        return result;
    const std::int64_t now = clock.UtcNow();
    if (_lastUnlockTimeEpoch == -1)
        _lastUnlockTimeEpoch = EpochSeconds(now);
    const double unlockAt = static_cast<double>(_lastUnlockTimeEpoch) * 1000.0 +
                            UnlockHours(_numberOfCarUnlocked) * static_cast<double>(kMsPerHour);
    // With the last claim at 1,000 s and 2 hours to wait, unlockAt is 8,200,000 ms; at 1,900,000
    // ms there are 6,300,000 ms left, or 1 h 45 min.
    const std::int64_t leftMs = static_cast<std::int64_t>(unlockAt) - now;
    result.ticks = leftMs * kTicksPerMs;
    return result;
}

void CarProgressionSystem::Save() {
    engine::KeyValueStore& store = engine::SaveStore();
    store.SetInt(NUMBER_CAR_UNLOCKED_KEY, _numberOfCarUnlocked);
    // Writes the committed choice, so a car merely browsed when the game pauses or quits is not
    // the one restored.
    store.SetInt(CAR_SELECTED_KEY, committedSelection_);
    store.SetInt(LAST_UNLOCK_TIME_KEY, _lastUnlockTimeEpoch);
    if (!store.Flush() && !store.Path().empty())
        engine::Log::Error("CarProgressionSystem: cars could not be written to {0}", store.Path());
}

void CarProgressionSystem::ResetPlayerSavedData() {
    _numberOfCarUnlocked = CarCount() == 0 ? 0 : 1;
    _carSelected = 0;
    committedSelection_ = 0;
    _lastUnlockTimeEpoch = -1;
    Save();
}

void CarProgressionSystem::OnDestroy() {
    // Without a load the fields still hold their defaults, and saving those would overwrite the
    // player's progress.
    if (loaded_)
        Save();
    // Clears the slot only if it still holds this object, so a newer instance stays registered.
    if (instance_.Peek() == this)
        instance_.Clear();
}

void CarProgressionSystem::OnApplicationPause(bool paused) {
    if (paused)
        Save();
}

void CarProgressionSystem::OnApplicationQuit() {
    Save();
}

const GarageData::CarDefinition* CarProgressionSystem::CurrentDefinition() const {
    if (_carSelected < 0 || _carSelected >= CarCount())
        return nullptr;
    return &_garageData->CarDefinitions()[static_cast<std::size_t>(_carSelected)];
}

engine::Handle<engine::GameObject> CarProgressionSystem::CurrentSeletctedCarModel() const {
    const GarageData::CarDefinition* car = CurrentDefinition();
    return car ? car->carModelTemplate : engine::Handle<engine::GameObject>();
}

void CarProgressionSystem::SetNumberOfCarUnlocked(int count) {
    const int cars = CarCount();
    _numberOfCarUnlocked = cars == 0 ? 0 : std::clamp(count, 1, cars);
}

void CarProgressionSystem::SetCarSelected(int index) {
    if (index < 0 || index >= CarCount())
        return;
    // Locked cars are accepted, which lets them be browsed; the saved choice changes only through
    // CommitSelection.
    _carSelected = index;
}

bool CarProgressionSystem::SelectedCarIsClaimed() const {
    // Only the newest unlocked car can be waiting. With 3 unlocked and one unclaimed, indices 0
    // and 1 are claimed and index 2 is not.
    return _carSelected < _numberOfCarUnlocked &&
           (_numberOfCarUnlocked != _carSelected + 1 || _claimedUnlockedCar);
}

const std::shared_ptr<engine::Material>& CarProgressionSystem::GetCurrentMaterial() const {
    return SelectedCarIsClaimed() ? _unlockedMaterial : _lockedMaterial;
}

// Taken from the newest unlocked car, whichever car is selected; 1 when the count points at no
// car.
float CarProgressionSystem::BounsScoreMultiplier() const {
    if (_numberOfCarUnlocked < 1 || _numberOfCarUnlocked > CarCount())
        return 1;
    return _garageData->CarDefinitions()[static_cast<std::size_t>(_numberOfCarUnlocked - 1)]
        .bounsScoreMultiplier;
}

void CarProgressionSystem::PassSeconds(int seconds) {
    CarProgressionSystem* cars = Instance();
    if (!cars)
        return;
    // Before the timer starts there is nothing to move on (-1 is "not started", not a time).
    if (cars->_lastUnlockTimeEpoch == -1)
        return;
    // Moving the last claim back has the same effect as time passing, and leaves the clock alone.
    // The subtraction is done in 64 bits and stops at INT_MIN, so repeated calls cannot wrap
    // around.
    cars->_lastUnlockTimeEpoch = static_cast<int>(
        std::max<std::int64_t>(INT_MIN, std::int64_t{cars->_lastUnlockTimeEpoch} - seconds));
}

void CarProgressionSystem::PassOneHour() {
    PassSeconds(3600);
}
void CarProgressionSystem::PassFiveHours() {
    PassSeconds(18000);
}
void CarProgressionSystem::PassTenHours() {
    PassSeconds(36000);
}

void CarProgressionSystem::UnlockAllCars() {
    if (CarProgressionSystem* cars = Instance())
        cars->_numberOfCarUnlocked = cars->CarCount();
}
