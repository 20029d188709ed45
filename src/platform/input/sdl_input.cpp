/*
 * Translates SDL events into the engine's InputEvent without keeping any state between calls.
 * TranslateSdlEvent picks a path by event type, and the helpers filter the event, convert its
 * coordinates or codes and build the result. A false return leaves the output event untouched.
 * Mouse positions and window sizes are scaled from window units to drawable pixels, while finger
 * positions are fractions and are multiplied by the drawable size directly.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

// Drawable pixels per window unit for the window with this id (1 where they are the same, or when
// the window is unknown, as in tests that build events by hand).
glm::vec2 PixelsPerWindowUnit(Uint32 window_id, int pixel_width, int pixel_height) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || pixel_width <= 0 || pixel_height <= 0)
        return {1.0f, 1.0f};
    SDL_Window* window = SDL_GetWindowFromID(window_id);
    if (!window)
        return {1.0f, 1.0f};
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // Guards the divisions below against a window that reports no size.
    if (w <= 0 || h <= 0)
        return {1.0f, 1.0f};
    // Each axis has its own scale. An 800 x 600 window with a 1600 x 1200 drawable gives 2 and 2,
    // so a mouse at (100, 50) lands on pixel (200, 100).
    return {static_cast<float>(pixel_width) / static_cast<float>(w),
            static_cast<float>(pixel_height) / static_cast<float>(h)};
}

glm::vec2 WindowUnitsToPixels(Uint32 window_id, Sint32 x, Sint32 y, int pixel_width,
                              int pixel_height) {
    return glm::vec2(static_cast<float>(x), static_cast<float>(y)) *
           PixelsPerWindowUnit(window_id, pixel_width, pixel_height);
}

// A finger at the far edge, 1.0 of 800 pixels, would give 800, one past the last pixel, so it is
// clamped to 799. The early return also keeps the clamp's upper bound from falling below its lower
// one.
float FingerToPixels(float normalised, int pixels) {
    if (pixels <= 0)
        return 0.0f;
    return std::clamp(normalised * static_cast<float>(pixels), 0.0f,
                      static_cast<float>(pixels - 1));
}

bool IsTrackpad(SDL_TouchID touch) {
    // Asking about a device SDL does not know makes it reset its touch state, and without the
    // video system running it has none to ask; events built by hand count as touchscreens.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetNumTouchDevices() == 0)
        return false;
    bool known = false;
    for (int i = 0; i < SDL_GetNumTouchDevices() && !known; ++i)
        known = SDL_GetTouchDevice(i) == touch;
    if (!known)
        return false;
    // Both indirect kinds count as trackpads; a direct touchscreen or an invalid type does not.
    const SDL_TouchDeviceType type = SDL_GetTouchDeviceType(touch);
    return type == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || type == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
}

// SDL numbers the middle button 2 and the right one 3, while the engine has right as 1 and middle
// as 2, so subtracting one would swap them. Buttons with no engine index give -1, and the caller
// drops the event.
int MouseButtonIndex(Uint8 sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

// The three ranges rely on SDL's codes being consecutive and on Key listing letters, digits and
// function keys in the same order: SDLK_c is two past SDLK_a and gives Key::A + 2, which is
// Key::C. Inserting or reordering entries inside those runs of Key would break the mapping.
Key KeyFromSdl(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_RCTRL:
            return Key::RightCtrl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_COMMA:
            return Key::Comma;
        case SDLK_PERIOD:
            return Key::Period;
        default:
            return Key::Unknown;
    }
}

bool TranslateMouseButton(const SDL_MouseButtonEvent& b, int pw, int ph, InputEvent& out) {
    if (b.which == SDL_TOUCH_MOUSEID)
        return false;
    const int button = MouseButtonIndex(b.button);
    if (button < 0)
        return false;
    const glm::vec2 at = WindowUnitsToPixels(b.windowID, b.x, b.y, pw, ph);
    // Only button down and button up events are sent here, so whatever is not a down is an up.
    out = b.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(button, at)
                                        : InputEvent::MouseUp(button, at);
    return true;
}

bool TranslateFinger(const SDL_TouchFingerEvent& f, int pw, int ph, InputEvent& out) {
    if (f.touchId == SDL_MOUSE_TOUCHID || IsTrackpad(f.touchId))
        return false;
    const glm::vec2 at(FingerToPixels(f.x, pw), FingerToPixels(f.y, ph));
    switch (f.type) {
        case SDL_FINGERDOWN:
            out = InputEvent::TouchDown(f.fingerId, at);
            return true;
        case SDL_FINGERUP:
            out = InputEvent::TouchUp(f.fingerId, at);
            return true;
        // Motion is the one finger type left, given the cases that lead here from
        // TranslateSdlEvent.
        default:
            out = InputEvent::TouchMove(f.fingerId, at);
            return true;
    }
}

bool TranslateKey(const SDL_KeyboardEvent& k, InputEvent& out) {
    const Key key = KeyFromSdl(k.keysym.sym);
    if (key == Key::Unknown)
        return false;
    // Repeats are passed on with their flag rather than dropped; Input::HandleEvent is what
    // ignores them.
    out = k.type == SDL_KEYDOWN ? InputEvent::KeyDown(key, k.repeat != 0) : InputEvent::KeyUp(key);
    return true;
}

}  // namespace

bool TranslateSdlEvent(const SDL_Event& event, int window_pixel_width, int window_pixel_height,
                       InputEvent& out) {
    const int pw = window_pixel_width;
    const int ph = window_pixel_height;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return TranslateMouseButton(event.button, pw, ph, out);
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                return false;
            out = InputEvent::MouseMove(
                WindowUnitsToPixels(event.motion.windowID, event.motion.x, event.motion.y, pw, ph));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return TranslateFinger(event.tfinger, pw, ph, out);
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID)
                return false;
            // "Natural" scrolling reports flipped amounts; the engine's are as the wheel turned.
            const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            const glm::vec2 notches(static_cast<float>(event.wheel.x) * sign,
                                    static_cast<float>(event.wheel.y) * sign);
            // Flipping a zero gives -0.0f, which still compares equal to 0.0f, so an event with no
            // movement is dropped either way.
            if (notches.x == 0.0f && notches.y == 0.0f)
                return false;
            out = InputEvent::MouseWheel(notches);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return TranslateKey(event.key, out);
        case SDL_TEXTINPUT: {
            const char* text = event.text.text;
            // The search stops at the end of SDL's fixed array, so text that fills it without a
            // terminator is not read past. sizeof gives the element count here because the
            // elements are chars.
            const auto length = static_cast<std::size_t>(
                std::find(text, text + sizeof(event.text.text), '\0') - text);
            if (length == 0)
                return false;
            out = InputEvent::TextInput({text, length});
            return true;
        }
        case SDL_WINDOWEVENT: {
            // SDL sends SIZE_CHANGED for every change of size, whether from the user or from a
            // call, and RESIZED only in addition to it for outside changes. Handling this one
            // alone covers both without reporting a resize twice.
            if (event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED)
                return false;
            const glm::vec2 size = WindowUnitsToPixels(event.window.windowID, event.window.data1,
                                                       event.window.data2, pw, ph);
            // The cast truncates, so adding 0.5 rounds to the nearest pixel. Without it a product
            // such as 1599.9999 would lose a pixel and become 1599.
            out = InputEvent::Resized(static_cast<int>(size.x + 0.5f),
                                      static_cast<int>(size.y + 0.5f));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine
