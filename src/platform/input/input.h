#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/input_event.h"

namespace engine {

// What the player is pressing, touching and typing, frame by frame. The app owns one and feeds it:
// BeginFrame() once at the start of each frame, then HandleEvent() for every event of that frame,
// then the frame runs and game code asks the static queries below.
//
// "Down" and "Up" are true only in the frame the press or release happened; a key or button is
// "held" from its press until its release, and also in the frame it was pressed, so a press and
// release within one frame reads as down, held and up in that frame and as nothing afterwards.
// Releases of keys or buttons that were never seen going down are ignored (the press happened
// before the window had focus), and so are key repeats.
//
// The mouse and the first finger on the screen are one pointer, reported as mouse button 0.
// Fingers that land while the pointer finger is down count in TouchCount() but do not move or
// press the pointer; once the pointer finger lifts, the next finger to land takes over.
//
// Positions are in pixels with the origin at the bottom-left of the screen (as GL draws), from
// (0, 0) to (ScreenWidth() - 1, ScreenHeight() - 1); a mouse dragged outside the window reads
// beyond that.
//
// With no Input alive (tests of other modules), the queries report nothing pressed, no text and a
// 0 x 0 screen.
class Input {
public:
    static constexpr int kMouseButtonCount = 5;
    // Fingers tracked at once; more are ignored until some lift.
    static constexpr int kMaxTouches = 10;

    // The new Input becomes the current one.
    explicit Input(int screen_width = 0, int screen_height = 0);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The current Input; logs an error and aborts when there is none.
    static Input& Current();
    static Input* CurrentOrNull() { return current_; }

    // Forgets the previous frame's presses, releases and text.
    void BeginFrame();
    // Applies one event to this frame.
    void HandleEvent(const InputEvent& event);
    // Holds an event for the next frame: BeginFrame delivers it as if the window had sent it,
    // so everything that reads the input (the UI's event system first) sees it in that frame.
    // Replays and scripted players use this; the list keeps its room, so steady use does not
    // allocate.
    void QueueEvent(const InputEvent& event) { queued_.push_back(event); }
    // Lets go of every key, button and finger without reporting releases: for when the app loses
    // focus or goes to the background and the releases may never arrive.
    void ReleaseAll();

    // Called with each piece of text as it is typed (for input fields). Listeners may add or
    // remove listeners while called; the change applies from the next text.
    using TextListener = std::function<void(std::string_view utf8)>;
    using ListenerId = int;
    ListenerId AddTextListener(TextListener listener);
    void RemoveTextListener(ListenerId id);

    // Mouse button 0 (left, or the pointer finger), 1 (right), 2 (middle), 3 and 4 (side).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 MousePosition();
    // Wheel notches turned this frame (summed): +y away from the player (up), +x right.
    static glm::vec2 MouseScrollDelta();

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // A key, mouse button or the pointer finger went down this frame.
    static bool AnyKeyDown();
    // Escape or the Android back button went down this frame.
    static bool BackPressed();

    static int ScreenWidth();
    static int ScreenHeight();
    // Fingers on the screen now.
    static int TouchCount();
    // Everything typed this frame, as UTF-8.
    static const std::string& TextThisFrame();

private:
    enum : std::uint8_t { kHeld = 1, kDown = 2, kUp = 4 };
    struct Listener {
        ListenerId id;
        TextListener callback;
        bool removed = false;
    };

    // State bits of a button or key, 0 when out of range or without a current Input.
    static std::uint8_t ButtonState(int button);
    static std::uint8_t KeyState(Key key);
    void Press(std::uint8_t& state);
    static void Release(std::uint8_t& state);
    void HandlePointer(const InputEvent& event);
    void HandleTouch(const InputEvent& event);
    void HandleText(std::string_view text);
    int FindTouch(std::int64_t finger) const;

    static Input* current_;

    std::array<std::uint8_t, kKeyCount> keys_{};
    std::array<std::uint8_t, kMouseButtonCount> buttons_{};
    bool any_down_ = false;
    glm::vec2 position_{0.0f, 0.0f};  // top-left origin, as events carry it
    glm::vec2 wheel_{0.0f, 0.0f};
    int width_ = 0;
    int height_ = 0;

    std::array<std::int64_t, kMaxTouches> touches_{};
    int touch_count_ = 0;
    bool pointer_is_touch_ = false;
    std::int64_t pointer_finger_ = 0;

    std::string text_;
    std::vector<Listener> listeners_;
    std::vector<InputEvent> queued_;
    std::vector<InputEvent> delivering_;
    std::vector<Listener> added_while_calling_;
    ListenerId next_listener_ = 1;
    int calling_ = 0;
};

}  // namespace engine
