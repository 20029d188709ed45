/*
 * Polls the keyboard in Update and turns key presses into flipped flags or direct actions. The
 * flags are only stored here: DriftPlayer reads them back while driving, on obstacle hits and when
 * drawing its debug text. The track moves and the tuning swap instead go through the car handle
 * that Awake looks up, and do nothing while that handle is empty.
 */
#include "game/prototype/car_testing_tool.h"

#include "game/prototype/drift_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"

void CarTestingTool::Reflect(engine::TypeBuilder<CarTestingTool>& t) {
    t.Name("CarTestingTool").Base<engine::Component>();
    t.Property("IsInvinsible", &CarTestingTool::IsInvinsible, &CarTestingTool::SetIsInvinsible);
    t.ReadOnlyProperty("IsStopped", &CarTestingTool::IsStopped);
    t.ReadOnlyProperty("IsLockedToTrack", &CarTestingTool::IsLockedToTrack);
    t.Property("DebugInfo", &CarTestingTool::DebugInfo, &CarTestingTool::SetDebugInfo);
}

void CarTestingTool::Awake() {
    _car = GetComponent<DriftPlayer>();
}

void CarTestingTool::Update() {
    using engine::Input;
    using engine::Key;
    if (Input::GetKeyDown(Key::R)) {
        engine::Log::Info("restarting");
        engine::Engine& world = engine::Engine::Current();
        if (const engine::Scene* active = world.ActiveScene())
            world.LoadScene(active->buildIndex());
    }
    if (Input::GetKeyDown(Key::B)) {
        engine::Log::Info("player stopped");
        // Drive zeroes the speed after its own acceleration as long as this is set; once cleared,
        // the car picks up again from zero.
        _isStopped = !_isStopped;
    }
    if (Input::GetKeyDown(Key::I)) {
        engine::Log::Info("invincible");
        _isInvinsible = !_isInvinsible;
    }
    if (Input::GetKeyDown(Key::L)) {
        engine::Log::Info("locks the player to the track");
        _isLockedToTrack = !_isLockedToTrack;
    }
    if (Input::GetKeyDown(Key::Comma)) {
        engine::Log::Info("move back 10%");
        if (DriftPlayer* car = _car.Get())
            car->MoveOnTrack(false);
    }
    if (Input::GetKeyDown(Key::Period)) {
        engine::Log::Info("move forward 10%");
        if (DriftPlayer* car = _car.Get())
            car->MoveOnTrack(true);
    }
    if (Input::GetKeyDown(Key::D)) {
        engine::Log::Info("debug toggle");
        _debugInfo = !_debugInfo;
    }
    if (Input::GetKeyDown(Key::S)) {
        engine::Log::Info("change car data");
        // The car needs no notice of the swap, because DriftPlayer::CarData reads this flag on
        // each call.
        if (DriftPlayer* car = _car.Get()) {
            if (SettingsData* settings = car->_settings.Get())
                settings->usePrimaryControl = !settings->usePrimaryControl;
        }
    }
}
