#pragma once

#include <cstdint>
#include <memory>

#include "game/ui/time_span.h"
#include "game/vehicle/car_model_selection.h"
#include "game/vehicle/garage_data.h"
#include "platform/core/component.h"
#include "platform/core/instance.h"
#include "platform/serialize/asset_ref.h"

namespace engine {
class Material;
}
class ITrustedTime;

// Which cars the player owns and drives. Cars unlock in list order, one at a time: each becomes
// available its `unlockHours` after the previous claim, measured on the trusted clock (never the
// device clock), and waits until the garage's gift claims it, which restarts the timer.
//
// Saved in three keys at the save points (destruction, quit, pause, reset); claims, unlocks and
// selections reach the store with the next save. Stored indices are clamped on load: the count to
// 1..cars, the selection to a claimed car. An empty car list is a load error: nothing unlocks and
// every index reads 0.
class CarProgressionSystem : public engine::Component, public CarModelSelection {
public:
    static constexpr const char* NUMBER_CAR_UNLOCKED_KEY = "CP_NCUK";
    static constexpr const char* CAR_SELECTED_KEY = "CP_CSK";
    static constexpr const char* LAST_UNLOCK_TIME_KEY = "CP_LUTK";

    // The car of the game's instance, for the developer operations.
    static CarProgressionSystem* Instance() { return instance_.Get(); }

    // Index of the car that is unlocked and waits to be claimed, or -1; unlocks the next car once
    // strictly more than its hours have passed since the last claim.
    int CheckNewVehicleUnlocked();
    // Claims the waiting car and restarts the timer. False (and nothing changes) without a
    // waiting car or without trusted time.
    bool ClaimCar();
    // Until the next car unlocks (negative once due); 365 days with none to come or no trusted
    // time.
    com::kestrune::ui::TimeSpan TimeUntilNextVehicleUnlock();
    void Save();
    void ResetPlayerSavedData();

    // Developer operations on the game's car progression; none of them saves.
    static void PassOneHour();
    static void PassFiveHours();
    static void PassTenHours();
    static void UnlockAllCars();

    // Properties.
    const GarageData* GarageDataSettings() const { return _garageData.Get(); }
    // Null when the car list is empty.
    const GarageData::CarDefinition* CurrentDefinition() const;
    // The selected car's model template; empty when it has none.
    engine::Handle<engine::GameObject> CurrentSeletctedCarModel() const override;
    int NumberOfCarUnlocked() const { return _numberOfCarUnlocked; }
    void SetNumberOfCarUnlocked(int count);
    int CarSelected() const override { return _carSelected; }
    // Ignored outside the list.
    void SetCarSelected(int index) override;
    bool AllCarUnlocked() const { return _numberOfCarUnlocked >= CarCount(); }
    bool SelectedCarIsUnlocked() const { return _carSelected < _numberOfCarUnlocked; }
    bool SelectedCarIsClaimed() const override;
    const std::shared_ptr<engine::Material>& GetCurrentMaterial() const;
    int LastUnlockTimeEpock() const { return _lastUnlockTimeEpoch; }
    void SetLastUnlockTimeEpock(int seconds) { _lastUnlockTimeEpoch = seconds; }
    float BounsScoreMultiplier() const;
    bool ClaimedUnlockedCar() const { return _claimedUnlockedCar; }
    int CarCount() const;

    // The selection `Save` writes: the last car chosen with `CommitSelection` (select, gift), not
    // a locked car browsed on the turntable.
    void CommitSelection() { committedSelection_ = _carSelected; }
    int CommittedSelection() const { return committedSelection_; }
    // Claims this session, for the run report.
    int Claims() const { return claims_; }

    // The clock to read; null: the trusted clock.
    void SetClock(ITrustedTime* clock) { clock_ = clock; }

    engine::AssetRef<GarageData> _garageData;
    std::shared_ptr<engine::Material> _unlockedMaterial;
    std::shared_ptr<engine::Material> _lockedMaterial;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void Reflect(engine::TypeBuilder<CarProgressionSystem>& t);

private:
    void Load();
    ITrustedTime& Clock();
    // Hours the car at `index` waits after the previous claim.
    double UnlockHours(int index) const;
    static void PassSeconds(int seconds);

    static inline engine::InstanceSlot<CarProgressionSystem> instance_;

    ITrustedTime* clock_ = nullptr;
    int _numberOfCarUnlocked = 1;
    int _carSelected = 0;
    bool _claimedUnlockedCar = true;
    int _lastUnlockTimeEpoch = -1;
    int committedSelection_ = 0;
    int claims_ = 0;
    bool loaded_ = false;
};
