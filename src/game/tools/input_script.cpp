/*
 * Turns a JSON script into a list of steps and plays it, at most one step action a frame. Load
 * reads the file and hands the text to Parse, which stops at the first bad step. Frame then works
 * on the current step, with stepStart_ and phase_ holding its progress until Next moves on or Fail
 * ends the script. Touches and keys are queued in the engine's input, while a screenshot is merely
 * noted in pendingShot_, so EndOfFrame has to follow Frame within the same frame to save it.
 */
#include "game/tools/input_script.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/game/drift_ui_binding.h"
#include "game/tools/ui_path.h"
#include "game/vehicle/car.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace {

// Taps and drags share this finger id, so that the down, move and up events belong to one touch.
constexpr std::int64_t kFinger = 0;
// Upper limit for both "timeout" and "seconds"; the limit itself is still accepted.
constexpr double kMaxTimeout = 3600;

struct KeyName {
    const char* name;
    engine::Key key;
};
// The names a "key" step may use. The comparison is exact, so "space" in lower case is refused.
constexpr KeyName kKeys[] = {{"Space", engine::Key::Space},   {"Return", engine::Key::Return},
                             {"Escape", engine::Key::Escape}, {"Back", engine::Key::Back},
                             {"Left", engine::Key::Left},     {"Right", engine::Key::Right},
                             {"Up", engine::Key::Up},         {"Down", engine::Key::Down}};

bool ReadPoint(const nlohmann::json& j, engine::Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        return false;
    const float x = j[0].get<float>();
    const float y = j[1].get<float>();
    // The edges 0 and 1 are allowed. Written as a negated range so that a NaN would be refused
    // too; `out` is not touched on failure.
    if (!(x >= 0 && x <= 1 && y >= 0 && y <= 1))
        return false;
    out = {x, y};
    return true;
}

// An absent key counts as success and leaves `out` alone, so the default in Step stands: 10 for
// the timeout, 0 for the seconds.
bool ReadSeconds(const nlohmann::json& step, const char* key, double& out) {
    if (!step.contains(key))
        return true;
    if (!step[key].is_number())
        return false;
    const double v = step[key].get<double>();
    if (!(v >= 0 && v <= kMaxTimeout))
        return false;
    out = v;
    return true;
}

}  // namespace

bool InputScript::Load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the input script " + file;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!Parse(text.str(), error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

bool InputScript::Parse(const std::string& json_text, std::string& error) {
    steps_.clear();
    // With exceptions turned off by the last argument, malformed JSON comes back as a discarded
    // value, which the next test turns into an error message.
    const nlohmann::json root = nlohmann::json::parse(json_text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("steps") ||
        !root["steps"].is_array()) {
        error = "expected {\"steps\": [...]}";
        return false;
    }
    hasSafeAreaInset = false;
    if (root.contains("safeAreaInset")) {
        const nlohmann::json& inset = root["safeAreaInset"];
        bool ok = inset.is_array() && inset.size() == 4;
        for (std::size_t i = 0; ok && i < 4; ++i) {
            // The upper bound is exclusive: two opposite insets stay below 0.8 together, so part
            // of the screen is left between them. Values before a bad one are already stored by
            // then, but hasSafeAreaInset stays false.
            ok = inset[i].is_number() && inset[i].get<float>() >= 0 && inset[i].get<float>() < 0.4f;
            if (ok)
                safeAreaInset[i] = inset[i].get<float>();
        }
        if (!ok) {
            error =
                "safeAreaInset: expected four fractions from 0 to 0.4 (left, top, right, bottom)";
            return false;
        }
        hasSafeAreaInset = true;
    }
    int index = 0;
    for (const nlohmann::json& j : root["steps"]) {
        // Raised before use, so messages count from 1.
        ++index;
        const std::string where = "step " + std::to_string(index);
        if (!j.is_object() || !j.contains("do") || !j["do"].is_string()) {
            error = where + ": expected an object with \"do\"";
            return false;
        }
        Step step;
        const std::string what = j["do"].get<std::string>();
        // Refuses a missing, a non-string and an empty value alike, so an empty field in a
        // finished Step means that the step doesn't use it. The label below relies on this.
        auto text = [&](const char* key, std::string& out) {
            if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
                return false;
            out = j[key].get<std::string>();
            return true;
        };
        // Both durations are checked whatever the kind, so a bad "timeout" makes even a tap fail
        // to load.
        bool ok =
            ReadSeconds(j, "timeout", step.timeout) && ReadSeconds(j, "seconds", step.seconds);
        if (what == "wait") {
            step.kind = Kind::Wait;
            ok = ok && text("path", step.path);
        } else if (what == "wait_visible") {
            step.kind = Kind::WaitVisible;
            ok = ok && text("path", step.path);
        } else if (what == "wait_hidden") {
            step.kind = Kind::WaitHidden;
            ok = ok && text("path", step.path);
        } else if (what == "wait_state") {
            step.kind = Kind::WaitState;
            ok = ok && text("state", step.state);
            // Keep this list in line with StateReached: its last branch treats whatever name is
            // left over as Running, so a state added only here would be waited for as Running.
            static constexpr const char* kStates[] = {"Loading", "MainMenu", "InGame", "Running",
                                                      "DeathScreen"};
            ok = ok &&
                 std::find(std::begin(kStates), std::end(kStates), step.state) != std::end(kStates);
        } else if (what == "tap") {
            step.kind = Kind::Tap;
            // A "point" wins over a "path"; the path is then neither read nor shown in the label.
            if (j.contains("point")) {
                step.hasPoint = true;
                ok = ok && ReadPoint(j["point"], step.point);
            } else {
                ok = ok && text("path", step.path);
            }
        } else if (what == "drag") {
            step.kind = Kind::Drag;
            // Replaces the general default of 0, and with it any value read above, which is why
            // "seconds" is read a second time below.
            step.seconds = 0.3;
            ok = ok && j.contains("from") && j.contains("to") && ReadPoint(j["from"], step.point) &&
                 ReadPoint(j["to"], step.to) && ReadSeconds(j, "seconds", step.seconds);
        } else if (what == "key") {
            step.kind = Kind::KeyPress;
            std::string name;
            ok = ok && text("key", name);
            // A name that matches nothing leaves Key::Unknown, which the check after the loop
            // refuses.
            for (const KeyName& k : kKeys) {
                if (name == k.name)
                    step.key = k.key;
            }
            ok = ok && step.key != engine::Key::Unknown;
        } else if (what == "screenshot") {
            step.kind = Kind::Screenshot;
            ok = ok && text("file", step.file);
        } else if (what == "sleep") {
            // Without "seconds" the sleep is 0 long and ends in the frame it starts.
            step.kind = Kind::Sleep;
        } else {
            error = where + ": unknown step \"" + what + "\"";
            return false;
        }
        if (!ok) {
            error = where + " (" + what + "): a value is missing or out of range";
            return false;
        }
        // The label shows the path, else the state, else the file: a third step tapping "A/B"
        // becomes "step 3 (tap A/B)", and a key press just "step 3 (key)". A "name" replaces
        // everything within the brackets.
        std::string detail = step.path.empty() ? step.state : step.path;
        if (detail.empty())
            detail = step.file;
        step.label = where + " (" + what + (detail.empty() ? "" : " " + detail) + ")";
        if (j.contains("name") && j["name"].is_string())
            step.label = where + " (" + j["name"].get<std::string>() + ")";
        steps_.push_back(std::move(step));
    }
    return true;
}

// Scales by the current screen size: (0.5, 0.75) on a 1000 by 800 screen gives (500, 600), with y
// counted downwards from the top.
engine::Vec2 InputScript::ToWindow(engine::Vec2 fraction) const {
    return {fraction.x * static_cast<float>(engine::Input::ScreenWidth()),
            fraction.y * static_cast<float>(engine::Input::ScreenHeight())};
}

// Carries key events as well as touches. Without a current input the event is dropped, and the
// step goes on as if it had been sent.
void InputScript::Touch(engine::InputEvent event) {
    if (engine::Input* input = engine::Input::CurrentOrNull())
        input->QueueEvent(event);
}

bool InputScript::StateReached(const std::string& state) const {
    const DriftUIBinding* menu = DriftUIBinding::Instance();
    if (!menu)
        return false;
    using S = DriftUIBinding::MenuState;
    // The loading screen takes precedence: while it shows, no other state counts as reached,
    // whatever the menu state says.
    if (state == "Loading")
        return menu->LoadingScreenVisible();
    if (menu->LoadingScreenVisible())
        return false;
    if (state == "MainMenu")
        return menu->CurrentMenuState() == S::MainMenu;
    if (state == "DeathScreen")
        return menu->CurrentMenuState() == S::DeathScreen;
    if (state == "InGame")
        return menu->CurrentMenuState() == S::InGame;
    // What remains is Running, which needs a car that has started on top of the InGame menu state.
    const Car* car = Car::Instance();
    return menu->CurrentMenuState() == S::InGame && car && car->GameStarted();
}

// A negative stepStart_ means "not begun": Frame stamps it when it first meets the step, so the
// time spent on earlier steps doesn't count against its time-out.
void InputScript::Next() {
    ++current_;
    stepStart_ = -1;
    phase_ = 0;
}

// Takes the label from current_, so it has to be called before Next. Setting finished_ stops Frame
// from then on, even when there is no engine to quit.
void InputScript::Fail(const std::string& why) {
    const Step& step = steps_[current_];
    failed_ = step.label;
    failure_ = why;
    engine::Log::Error("Input script {0} failed: {1}", step.label, why);
    finished_ = true;
    if (engine::Engine* world = engine::Engine::CurrentOrNull())
        world->Quit(1);
}

void InputScript::Frame() {
    if (finished_) {
        return;
    }
    // A script with no steps also ends here, on the second call, with exit code 0.
    if (current_ >= steps_.size()) {
        // One more frame after the last step, so its screenshot or tap lands.
        if (quitAsked_) {
            finished_ = true;
            if (engine::Engine* world = engine::Engine::CurrentOrNull())
                world->Quit(0);
        }
        quitAsked_ = true;
        return;
    }
    const Step& step = steps_[current_];
    const double now = engine::Time::UnscaledTime();
    if (stepStart_ < 0)
        stepStart_ = now;
    const double waited = now - stepStart_;
    switch (step.kind) {
        case Kind::Wait: {
            // An empty whyNot means tappable. Success is tested before the time-out, and waited is
            // 0 in the step's first frame, so a time-out of 0 still gets one look.
            const TapTarget target = CheckTappable(step.path);
            if (target.whyNot.empty())
                Next();
            else if (waited > step.timeout)
                Fail("not tappable after " + std::to_string(step.timeout) + " s: " + target.whyNot);
            break;
        }
        case Kind::WaitVisible: {
            // A path that isn't found is simply waited for here, since the object may be created
            // later; WaitHidden fails on it at once.
            const engine::GameObject* object = FindUiPath(step.path);
            if (object && object->activeInHierarchy())
                Next();
            else if (waited > step.timeout)
                Fail("not shown after " + std::to_string(step.timeout) + " s");
            break;
        }
        case Kind::WaitHidden: {
            // A path that names nothing is a mistake in the script, not a hidden object.
            const engine::GameObject* object = FindUiPath(step.path);
            if (!object)
                Fail("no such object");
            else if (!object->activeInHierarchy())
                Next();
            else if (waited > step.timeout)
                Fail("still shown after " + std::to_string(step.timeout) + " s");
            break;
        }
        case Kind::WaitState:
            if (StateReached(step.state))
                Next();
            else if (waited > step.timeout)
                Fail("state not reached after " + std::to_string(step.timeout) + " s");
            break;
        case Kind::Tap:
            // A tap takes two frames: down in the first, up in the second. The position is kept in
            // fingerAt_, so the finger rises where it went down even if the object has moved
            // meanwhile.
            if (phase_ == 0) {
                if (step.hasPoint) {
                    fingerAt_ = ToWindow(step.point);
                } else {
                    const TapTarget target = CheckTappable(step.path);
                    // A tap doesn't wait, and its "timeout" has no effect: an object that isn't
                    // tappable in this very frame fails the script. Put a "wait" step before it
                    // when the object may need time.
                    if (!target.whyNot.empty()) {
                        Fail("cannot tap: " + target.whyNot);
                        break;
                    }
                    // The target's y is counted from the bottom and a touch's from the top, hence
                    // the flip: 200 on a screen 800 high becomes 600.
                    fingerAt_ = {
                        target.screen.x,
                        static_cast<float>(engine::Input::ScreenHeight()) - target.screen.y};
                }
                Touch(engine::InputEvent::TouchDown(kFinger, fingerAt_));
                ++taps_;
                phase_ = 1;
            } else {
                Touch(engine::InputEvent::TouchUp(kFinger, fingerAt_));
                Next();
            }
            break;
        case Kind::Drag: {
            // Both ends are worked out anew each frame, so they follow a change of the screen size
            // during the drag.
            const engine::Vec2 from = ToWindow(step.point);
            const engine::Vec2 to = ToWindow(step.to);
            if (phase_ == 0) {
                Touch(engine::InputEvent::TouchDown(kFinger, from));
                phase_ = 1;
                break;
            }
            // The first frame only puts the finger down; from then on the position follows the
            // elapsed time, not the frame count. Dragging x from 0.5 to 0.2 in 0.4 s, t is 0.5
            // after 0.2 s and the finger is at 0.35. With 0 seconds there is no division, and the
            // finger jumps to the end in the second frame.
            const double t = step.seconds > 0 ? std::min(1.0, waited / step.seconds) : 1.0;
            fingerAt_ = from + (to - from) * static_cast<float>(t);
            Touch(engine::InputEvent::TouchMove(kFinger, fingerAt_));
            // The last move is queued before the release, so the finger has reached the end point
            // when it rises.
            if (t >= 1.0) {
                Touch(engine::InputEvent::TouchUp(kFinger, fingerAt_));
                Next();
            }
            break;
        }
        case Kind::KeyPress:
            // The key goes down in one frame and up in the next, so it is held across a frame.
            if (phase_ == 0) {
                Touch(engine::InputEvent::KeyDown(step.key));
                phase_ = 1;
            } else {
                Touch(engine::InputEvent::KeyUp(step.key));
                Next();
            }
            break;
        case Kind::Screenshot: {
            std::filesystem::path file(step.file);
            // An absolute path is used as it stands. With the folder "shots", the file "menu.png"
            // goes to "shots/menu.png".
            if (file.is_relative() && !screenshotFolder.empty())
                file = std::filesystem::path(screenshotFolder) / file;
            pendingShot_ = file.string();
            Next();
            break;
        }
        case Kind::Sleep:
            if (waited >= step.seconds)
                Next();
            break;
    }
}

void InputScript::EndOfFrame() {
    if (pendingShot_.empty())
        return;
    // A missing saveScreenshot callback counts as a failure to save.
    if (saveScreenshot && saveScreenshot(pendingShot_)) {
        ++screenshots_;
        engine::Log::Info("Input script: screenshot {0}", pendingShot_);
    } else if (!finished_) {
        // Fail can't be used here: Next has already moved current_ past the screenshot step, so it
        // would name the following step or, after the last one, read beyond the list.
        failed_ = "screenshot " + pendingShot_;
        failure_ = "could not be saved";
        engine::Log::Error("Input script: the screenshot {0} could not be saved", pendingShot_);
        finished_ = true;
        if (engine::Engine* world = engine::Engine::CurrentOrNull())
            world->Quit(1);
    }
    // Cleared after success and failure alike, so one request is tried once.
    pendingShot_.clear();
}
