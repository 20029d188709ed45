/*
 * Builds InputEvent values for each kind of input. Every factory starts from a default event and
 * sets the fields its type needs, so the others keep their defaults. The pointer factories share
 * one helper, and text is copied into the event itself, so an event can be queued after the
 * caller's string is gone.
 */
#include "platform/input/input_event.h"

#include <algorithm>

namespace engine {

namespace {

InputEvent Pointer(InputEventType type, PointerSource source, int button, std::int64_t id,
                   glm::vec2 position) {
    InputEvent e;
    e.type = type;
    e.source = source;
    e.button = button;
    e.pointer_id = id;
    e.position = position;
    return e;
}

// In UTF-8 the second and later bytes of a character have the form 10xxxxxx: 0xA9 & 0xC0 is 0x80,
// while 'a' (0x61) gives 0x40.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

InputEvent InputEvent::MouseDown(int button, glm::vec2 position) {
    return Pointer(InputEventType::PointerDown, PointerSource::Mouse, button, 0, position);
}

InputEvent InputEvent::MouseUp(int button, glm::vec2 position) {
    return Pointer(InputEventType::PointerUp, PointerSource::Mouse, button, 0, position);
}

// The button is only a filler here; Input does not look at it for moves.
InputEvent InputEvent::MouseMove(glm::vec2 position) {
    return Pointer(InputEventType::PointerMove, PointerSource::Mouse, 0, 0, position);
}

InputEvent InputEvent::TouchDown(std::int64_t finger, glm::vec2 position) {
    return Pointer(InputEventType::PointerDown, PointerSource::Touch, 0, finger, position);
}

InputEvent InputEvent::TouchUp(std::int64_t finger, glm::vec2 position) {
    return Pointer(InputEventType::PointerUp, PointerSource::Touch, 0, finger, position);
}

InputEvent InputEvent::TouchMove(std::int64_t finger, glm::vec2 position) {
    return Pointer(InputEventType::PointerMove, PointerSource::Touch, 0, finger, position);
}

InputEvent InputEvent::KeyDown(Key key, bool repeat) {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = key;
    e.repeat = repeat;
    return e;
}

InputEvent InputEvent::KeyUp(Key key) {
    InputEvent e;
    e.type = InputEventType::KeyUp;
    e.key = key;
    return e;
}

InputEvent InputEvent::TextInput(std::string_view utf8) {
    InputEvent e;
    e.type = InputEventType::Text;
    std::size_t length = std::min(utf8.size(), kMaxTextBytes);
    // Cutting inside a character would leave a broken sequence; drop that character whole.
    if (length < utf8.size()) {
        // utf8[length] is the first byte left out; if it continues a character, the cut moves back
        // to that character's start. With 31 letters and a two-byte character, length goes from 32
        // to 31.
        while (length > 0 && IsContinuationByte(utf8[length]))
            --length;
    }
    std::copy_n(utf8.data(), length, e.text_.data());
    e.text_length_ = static_cast<std::uint8_t>(length);
    return e;
}

InputEvent InputEvent::Resized(int width, int height) {
    InputEvent e;
    e.type = InputEventType::Resize;
    e.width = width;
    e.height = height;
    return e;
}

InputEvent InputEvent::MouseWheel(glm::vec2 notches) {
    InputEvent e;
    e.type = InputEventType::Wheel;
    e.source = PointerSource::Mouse;
    e.wheel = notches;
    return e;
}

}  // namespace engine
