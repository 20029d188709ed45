/*
 * Keeps what is pressed, touched, scrolled and typed in the current frame and answers the static
 * queries from it. Each key and button is one byte of held, down and up bits: BeginFrame clears
 * the two per-frame bits, then events set them again through Press and Release. Mouse and touch
 * events end in the same buttons_ and position_, so the queries cannot tell them apart. The
 * queries go through current_, which the constructor sets and the destructor clears, and give
 * neutral values when it is null. Text is both collected for the frame and passed to listeners,
 * whose list keeps its shape until the outermost delivery ends.
 */
#include "platform/input/input.h"

#include <cstdlib>

#include "platform/core/log.h"

namespace engine {

Input* Input::current_ = nullptr;

Input::Input(int screen_width, int screen_height) : width_(screen_width), height_(screen_height) {
    if (current_)
        Log::Error("A second Input was created; it replaces the current one");
    current_ = this;
    // Room for a burst of typing in one frame, so that steady typing never allocates.
    text_.reserve(256);
    listeners_.reserve(8);
    added_while_calling_.reserve(8);
}

// An Input that has been replaced must not clear the pointer of its successor. The one it replaced
// itself is not put back.
Input::~Input() {
    if (current_ == this)
        current_ = nullptr;
}

Input& Input::Current() {
    if (!current_) {
        Log::Error("No Input is running");
        std::abort();
    }
    return *current_;
}

// ---- Feeding -----------------------------------------------------------------------------

void Input::BeginFrame() {
    wheel_ = glm::vec2(0.0f);
    constexpr std::uint8_t kThisFrame = kDown | kUp;
    for (auto& k : keys_)
        k &= static_cast<std::uint8_t>(~kThisFrame);
    for (auto& b : buttons_)
        b &= static_cast<std::uint8_t>(~kThisFrame);
    any_down_ = false;
    text_.clear();
    // Queued events play after the clearing above; otherwise their down and up bits, wheel and
    // text would be wiped before the frame could read them.
    if (!queued_.empty()) {
        // Swapped out first: a listener may queue the next frame's events while these play.
        delivering_.swap(queued_);
        for (const InputEvent& event : delivering_)
            HandleEvent(event);
        // clear() keeps the capacity, and the next swap hands this buffer to queued_, so the two
        // buffers take turns.
        delivering_.clear();
    }
}

// A press while already held changes nothing, so a button cannot report a second down without a
// release in between.
void Input::Press(std::uint8_t& state) {
    if (state & kHeld)
        return;
    state |= kHeld | kDown;
    any_down_ = true;
}

void Input::Release(std::uint8_t& state) {
    if (!(state & kHeld))
        return;
    // Down stays set next to up. A press gives 1 | 2 = 3, a release in the same frame gives 2 | 4
    // = 6, and the next BeginFrame leaves 0.
    state = static_cast<std::uint8_t>((state & ~kHeld) | kUp);
}

void Input::HandleEvent(const InputEvent& event) {
    switch (event.type) {
        case InputEventType::PointerDown:
        case InputEventType::PointerUp:
        case InputEventType::PointerMove:
            HandlePointer(event);
            break;
        case InputEventType::KeyDown:
            // The bound keeps the index inside keys_. Key::Unknown has a slot there, but nothing
            // is ever pressed in it, so asking for it reads 0.
            if (event.key != Key::Unknown && event.key < Key::Count && !event.repeat)
                Press(keys_[static_cast<int>(event.key)]);
            break;
        case InputEventType::KeyUp:
            if (event.key != Key::Unknown && event.key < Key::Count)
                Release(keys_[static_cast<int>(event.key)]);
            break;
        case InputEventType::Text:
            HandleText(event.Text());
            break;
        case InputEventType::Resize:
            width_ = event.width;
            height_ = event.height;
            break;
        case InputEventType::Wheel:
            wheel_ += event.wheel;
            break;
    }
}

void Input::HandlePointer(const InputEvent& event) {
    if (event.source == PointerSource::Touch) {
        HandleTouch(event);
        return;
    }
    // Set before the button check, so a move or a button outside the tracked range still updates
    // the pointer position.
    position_ = event.position;
    if (event.type == InputEventType::PointerMove || event.button < 0 ||
        event.button >= kMouseButtonCount) {
        return;
    }
    if (event.type == InputEventType::PointerDown) {
        Press(buttons_[event.button]);
    } else {
        Release(buttons_[event.button]);
    }
}

int Input::FindTouch(std::int64_t finger) const {
    for (int i = 0; i < touch_count_; ++i) {
        if (touches_[i] == finger)
            return i;
    }
    return -1;
}

void Input::HandleTouch(const InputEvent& event) {
    const std::int64_t finger = event.pointer_id;
    // pointer_finger_ means something only while pointer_is_touch_ is set; its value alone cannot
    // say "no finger", since it starts as 0. Worked out before the switch, because PointerUp
    // clears the flag.
    const bool is_pointer = pointer_is_touch_ && pointer_finger_ == finger;
    switch (event.type) {
        case InputEventType::PointerDown:
            // A repeated down of a finger already listed must not take a second slot, or its
            // single release would leave TouchCount() too high.
            if (FindTouch(finger) < 0) {
                if (touch_count_ == kMaxTouches)
                    return;
                touches_[touch_count_++] = finger;
            }
            if (!pointer_is_touch_) {
                pointer_is_touch_ = true;
                pointer_finger_ = finger;
                position_ = event.position;
                Press(buttons_[0]);
            }
            break;
        case InputEventType::PointerUp: {
            const int index = FindTouch(finger);
            if (index < 0)
                return;
            // The last finger fills the gap, so the order is not kept: with 7, 8, 9 down, lifting
            // 7 leaves 9, 8. Lifting the last one copies it onto itself, which is harmless.
            touches_[index] = touches_[--touch_count_];
            if (is_pointer) {
                position_ = event.position;
                Release(buttons_[0]);
                pointer_is_touch_ = false;
            }
            break;
        }
        default:
            if (is_pointer)
                position_ = event.position;
            break;
    }
}

// Down and up bits already set this frame stay until BeginFrame. A release that does arrive later
// is ignored, because the held bit is gone and the finger is no longer listed.
void Input::ReleaseAll() {
    for (auto& k : keys_)
        k &= static_cast<std::uint8_t>(~kHeld);
    for (auto& b : buttons_)
        b &= static_cast<std::uint8_t>(~kHeld);
    touch_count_ = 0;
    pointer_is_touch_ = false;
}

// ---- Text --------------------------------------------------------------------------------

Input::ListenerId Input::AddTextListener(TextListener listener) {
    const ListenerId id = next_listener_++;
    // While listeners run, growing their list could move the one being called.
    (calling_ > 0 ? added_while_calling_ : listeners_).push_back({id, std::move(listener)});
    return id;
}

// Only marks the entry while callbacks run: erasing would shift the list under the loop in
// HandleText and could destroy the function being called. Both lists are searched, since a
// listener added during a delivery may be removed before it is merged. An unknown id does nothing.
void Input::RemoveTextListener(ListenerId id) {
    for (auto* list : {&listeners_, &added_while_calling_}) {
        for (auto& l : *list) {
            if (l.id == id)
                l.removed = true;
        }
    }
    if (calling_ == 0)
        std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
}

void Input::HandleText(std::string_view text) {
    if (text.empty())
        return;
    text_.append(text);
    // A count rather than a flag, because a listener may feed more text and enter HandleText
    // again; only the outermost call may tidy the lists.
    ++calling_;
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        if (!listeners_[i].removed)
            listeners_[i].callback(text);
    }
    if (--calling_ > 0)
        return;
    std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
    for (auto& l : added_while_calling_) {
        if (!l.removed)
            listeners_.push_back(std::move(l));
    }
    added_while_calling_.clear();
}

// ---- Queries -----------------------------------------------------------------------------

std::uint8_t Input::ButtonState(int button) {
    if (!current_ || button < 0 || button >= kMouseButtonCount)
        return 0;
    return current_->buttons_[button];
}

std::uint8_t Input::KeyState(Key key) {
    // Key is unsigned, so the upper bound is the only one to check.
    if (!current_ || key >= Key::Count)
        return 0;
    return current_->keys_[static_cast<int>(key)];
}

bool Input::GetMouseButton(int button) {
    return (ButtonState(button) & (kHeld | kDown)) != 0;
}

bool Input::GetMouseButtonDown(int button) {
    return (ButtonState(button) & kDown) != 0;
}

bool Input::GetMouseButtonUp(int button) {
    return (ButtonState(button) & kUp) != 0;
}

glm::vec2 Input::MousePosition() {
    if (!current_)
        return {0.0f, 0.0f};
    const Input& in = *current_;
    // Flips the stored top-left y to bottom-left using the current height: at height 720, row 0
    // becomes 719 and row 719 becomes 0.
    return {in.position_.x, static_cast<float>(in.height_ - 1) - in.position_.y};
}

bool Input::GetKey(Key key) {
    return (KeyState(key) & (kHeld | kDown)) != 0;
}

bool Input::GetKeyDown(Key key) {
    return (KeyState(key) & kDown) != 0;
}

bool Input::GetKeyUp(Key key) {
    return (KeyState(key) & kUp) != 0;
}

bool Input::AnyKeyDown() {
    return current_ && current_->any_down_;
}

bool Input::BackPressed() {
    return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back);
}

int Input::ScreenWidth() {
    return current_ ? current_->width_ : 0;
}

int Input::ScreenHeight() {
    return current_ ? current_->height_ : 0;
}

int Input::TouchCount() {
    return current_ ? current_->touch_count_ : 0;
}

// The reference is to the live buffer, which the next BeginFrame empties; copy the string to keep
// it longer.
const std::string& Input::TextThisFrame() {
    static const std::string kNone;
    return current_ ? current_->text_ : kNone;
}

glm::vec2 Input::MouseScrollDelta() {
    return current_ ? current_->wheel_ : glm::vec2(0.0f);
}

}  // namespace engine
