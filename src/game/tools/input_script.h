#pragma once

// Plays the game by a script of finger input: JSON steps that wait (with a time-out) for a UI
// object to become tappable, for a menu state or for a while, tap an object or a point, drag,
// press a key or save a screenshot. Taps and drags go through the engine's input layer as
// touches, so the UI's event system and the steering read them exactly as a player's.
//
//   {"steps": [
//     {"do": "wait_state", "state": "MainMenu", "timeout": 30},
//     {"do": "wait", "path": "MainMenu/SafeArea/Menu/Buttons/StartButton", "timeout": 5},
//     {"do": "screenshot", "file": "menu.png"},
//     {"do": "tap", "path": "MainMenu/SafeArea/Menu/Buttons/StartButton"},
//     {"do": "tap", "point": [0.5, 0.75]},
//     {"do": "drag", "from": [0.5, 0.75], "to": [0.2, 0.75], "seconds": 0.4},
//     {"do": "key", "key": "Space"},
//     {"do": "wait_visible", "path": "Hud/SafeArea/Hud/Tutorial", "timeout": 5},
//     {"do": "wait_hidden", "path": "MainMenu/SafeArea/Menu/Buttons/LevelButton", "timeout": 0},
//     {"do": "sleep", "seconds": 2}]}
//
// A top-level "safeAreaInset": [left, top, right, bottom] (fractions of the screen) narrows the
// safe area as a notch or rounded corners would. Points are fractions of the screen from its
// top-left corner. States: Loading (the loading
// screen shows), MainMenu, InGame, Running (in game and the car moving), DeathScreen. A step
// may carry a "name". Tapping an object that is hidden, disabled or covered, or a wait that
// times out, fails the script: the step is logged as an error, kept as FailedStep() and the game
// quits with exit code 1. After the last step the game quits with 0.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/math/types.h"

class InputScript {
public:
    enum class Kind {
        Wait,
        WaitVisible,
        WaitHidden,
        WaitState,
        Tap,
        Drag,
        KeyPress,
        Screenshot,
        Sleep
    };
    struct Step {
        Kind kind = Kind::Sleep;
        std::string label;  // "step 3 (tap MainMenu/...)" or its name
        std::string path;
        std::string state;
        std::string file;
        engine::Vec2 point{0.5f, 0.5f};
        engine::Vec2 to{0.5f, 0.5f};
        bool hasPoint = false;
        double timeout = 10;
        double seconds = 0;
        engine::Key key = engine::Key::Unknown;
    };

    // Reads a script; false with `error` naming the step and what is wrong.
    bool Parse(const std::string& json_text, std::string& error);
    bool Load(const std::string& file, std::string& error);

    // The safe area's inset asked for by the script, if any (left, top, right, bottom).
    bool hasSafeAreaInset = false;
    float safeAreaInset[4] = {0, 0, 0, 0};

    // Where screenshots go (a relative file name is taken from this folder), and how they are
    // saved (the runner's window).
    std::string screenshotFolder;
    std::function<bool(const std::string&)> saveScreenshot;

    // Once a frame, in the input phase; queues the touches for the next frame.
    void Frame();
    // At the end of the frame, after rendering: saves a screenshot asked for this frame.
    void EndOfFrame();

    const std::vector<Step>& Steps() const { return steps_; }
    std::size_t CurrentStep() const { return current_; }
    bool Finished() const { return finished_; }
    const std::string& FailedStep() const { return failed_; }
    // Why it failed ("cannot tap: disabled", ...).
    const std::string& Failure() const { return failure_; }
    std::int64_t Taps() const { return taps_; }
    std::int64_t Screenshots() const { return screenshots_; }

private:
    void Next();
    void Fail(const std::string& why);
    bool StateReached(const std::string& state) const;
    engine::Vec2 ToWindow(engine::Vec2 fraction) const;
    void Touch(engine::InputEvent event);

    std::vector<Step> steps_;
    std::size_t current_ = 0;
    double stepStart_ = -1;
    int phase_ = 0;
    bool finished_ = false;
    bool quitAsked_ = false;
    std::string failed_;
    std::string failure_;
    std::string pendingShot_;
    engine::Vec2 fingerAt_{0.0f, 0.0f};
    std::int64_t taps_ = 0;
    std::int64_t screenshots_ = 0;
};
