/*
 * Prepares the clock and the car unlocks for one run of the game. Options from the run may replace
 * the clock's servers or shift the device time, and both are applied before the trusted clock is
 * first asked for here. An end-of-frame hook then looks for new cars as the menu changes state,
 * and a report provider gives the state of clock and cars.
 */
#include "game/progression/clock_run.h"

#include <memory>

#include "game/game/drift_ui_binding.h"
#include "game/progression/car_progression_system.h"
#include "game/progression/offline_clock.h"
#include "game/progression/trusted_clock.h"
#include "platform/app/application.h"
#include "platform/core/device_time.h"

namespace {

void AddClockAndCarReport(engine::RunReport& report) {
    report.AddProvider([](engine::RunReport& r) {
        if (TrustedClock* clock = TrustedClock::Existing()) {
            const std::int64_t device = engine::DeviceTime().UtcMilliseconds();
            r.Set("clock.valid", clock->ServerTimeValid());
            r.Set("clock.source", std::string(clock->SourceName()));
            // Positive when the device is ahead of the trusted clock; whole seconds only, so 5,400
            // ms gives 5 and 999 ms gives 0.
            r.Set("clock.offset_s", (device - clock->UtcNow()) / 1000);
            r.Set("clock.offline_offset_s", clock->TimeOffset());
            r.Set("clock.reboot_detected", OfflineClock::UsingDeviceTime());
        }
        if (CarProgressionSystem* cars = CarProgressionSystem::Instance()) {
            r.Set("cars.unlocked", cars->NumberOfCarUnlocked());
            r.Set("cars.selected", cars->CarSelected());
            r.Set("cars.waiting", !cars->ClaimedUnlockedCar());
            r.Set("cars.claims", cars->Claims());
            // Negative once the next car is due; reading it can also start the unlock timer.
            r.Set("cars.next_unlock_s",
                  static_cast<std::int64_t>(cars->TimeUntilNextVehicleUnlock().TotalSeconds()));
        }
    });
}

}  // namespace

void SetUpClockAndCarsForRun(engine::AppContext& context) {
    const engine::RunOptions& options = context.options;
    // The demo scenes have no clock and no cars.
    if (options.demo || options.ui_demo)
        return;
    if (!options.time_server.empty() || !options.date_url.empty()) {
        TrustedClockConfig config;
        const engine::AssetRef<TrustedClockConfig> asset =
            context.assets.Load<TrustedClockConfig>("tuning/clock");
        // Copied, so the options below change this run's configuration and not the loaded asset;
        // settings without an option keep the asset's values, or the defaults if there is none.
        if (asset.Get())
            config = *asset;
        if (!options.time_server.empty())
            config.ntpServer = options.time_server;
        if (!options.date_url.empty())
            config.dateUrl = options.date_url;
        TrustedClock::Configure(config);
    }
    if (options.device_clock_shift) {
        // Lives to the process's end: the clock's query thread may still read it at exit.
        static const engine::SystemDeviceTime system;
        static engine::ShiftedDeviceTime shifted(system, *options.device_clock_shift);
        engine::InstallDeviceTime(&shifted);
        const double at = options.device_clock_shift_at;
        if (at <= 0) {
            shifted.Activate(true);
        } else {
            engine::Engine& world = context.engine;
            world.AddHook(engine::FramePhase::Input, [&world, at] {
                // Checked every frame, but the Active test lets the shift be switched on once:
                // with a start of 10, in the first frame whose time is 10 or more.
                if (!shifted.Active() && world.clock().time >= at)
                    shifted.Activate(true);
            });
        }
    }
    TrustedClock::Instance();
    // The menu checks for a new car when the main menu or the results open.
    auto last = std::make_shared<DriftUIBinding::MenuState>(DriftUIBinding::MenuState::None);
    context.engine.AddHook(engine::FramePhase::EndOfFrame, [last] {
        DriftUIBinding* menu = DriftUIBinding::Instance();
        CarProgressionSystem* cars = CarProgressionSystem::Instance();
        // Returns without recording the state, so a change behind the loading screen is still
        // noticed once that screen is gone.
        if (!menu || !cars || menu->LoadingScreenVisible())
            return;
        const DriftUIBinding::MenuState state = menu->CurrentMenuState();
        if (state == *last)
            return;
        *last = state;
        if (state == DriftUIBinding::MenuState::MainMenu ||
            state == DriftUIBinding::MenuState::DeathScreen) {
            // The result can be dropped: an unlocked car stays waiting, and later calls return its
            // index again until it is claimed.
            cars->CheckNewVehicleUnlocked();
        }
    });
    AddClockAndCarReport(context.report);
}
