#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

// Keys the game can ask about. Letters and digits follow the keyboard layout (the key that types
// "a" is Key::A); Back is the Android back button.
// clang-format off
enum class Key : std::uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Left, Right, Up, Down,
    Space, Return, Escape, Backspace, Tab,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Back,
    Comma, Period,
    Count
};
// clang-format on

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

enum class InputEventType : std::uint8_t {
    PointerDown,
    PointerUp,
    PointerMove,
    KeyDown,
    KeyUp,
    Text,
    Resize,
    Wheel,
};

enum class PointerSource : std::uint8_t { Mouse, Touch };

// One thing the player did, in the engine's own terms. Made from SDL events by
// TranslateSdlEvent, or directly with the factories below (tests, replays).
struct InputEvent {
    // Bytes of UTF-8 one text event holds (as many as SDL delivers at once).
    static constexpr std::size_t kMaxTextBytes = 32;

    InputEventType type = InputEventType::PointerMove;

    // Pointer events. Positions are in pixels with the origin at the top-left, as the window
    // reports them; Input turns them into bottom-left coordinates.
    PointerSource source = PointerSource::Mouse;
    int button = 0;  // mouse: 0 left, 1 right, 2 middle, 3 and 4 the side buttons; touch: 0
    std::int64_t pointer_id = 0;  // the finger of a touch; 0 for the mouse
    glm::vec2 position{0.0f, 0.0f};

    // Key events. A repeat is the key sending again while held down.
    Key key = Key::Unknown;
    bool repeat = false;

    // Wheel: notches turned (trackpads send fractions); +y away from the player (up), +x right.
    glm::vec2 wheel{0.0f, 0.0f};

    // Resize: the new drawable size in pixels.
    int width = 0;
    int height = 0;

    // Text: what was typed, as UTF-8.
    std::string_view Text() const { return {text_.data(), text_length_}; }

    static InputEvent MouseDown(int button, glm::vec2 position);
    static InputEvent MouseUp(int button, glm::vec2 position);
    static InputEvent MouseMove(glm::vec2 position);
    static InputEvent TouchDown(std::int64_t finger, glm::vec2 position);
    static InputEvent TouchUp(std::int64_t finger, glm::vec2 position);
    static InputEvent TouchMove(std::int64_t finger, glm::vec2 position);
    static InputEvent KeyDown(Key key, bool repeat = false);
    static InputEvent KeyUp(Key key);
    // Text longer than kMaxTextBytes is cut at the last whole character that fits.
    static InputEvent TextInput(std::string_view utf8);
    static InputEvent Resized(int width, int height);
    static InputEvent MouseWheel(glm::vec2 notches);

private:
    std::array<char, kMaxTextBytes> text_{};
    std::uint8_t text_length_ = 0;
};

}  // namespace engine
