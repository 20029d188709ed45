/*
 * Replays one scripted frame of SDL events through TranslateSdlEvent and Input 121 times and
 * checks that the last 120 make no counted allocation. The first replay runs before the
 * AllocationWindow exists, so buffers that grow on first use stay out of the count. The queries
 * are static and answer for the Input made in the test, which therefore has to live through each
 * replay.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "sdl_events.h"
#include "support/allocation_counter.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::Key;

// A busy frame as the window delivers it: mouse, two fingers, keys and typing.
int PlayOneFrame(Input& input, const SDL_Event* events, int count, std::string& typed) {
    int answers = 0;
    input.BeginFrame();
    for (int i = 0; i < count; ++i) {
        InputEvent event;
        if (engine::TranslateSdlEvent(events[i], 400, 800, event))
            input.HandleEvent(event);
    }
    // The sum goes back to the test, which checks that it is positive; the screen width alone adds
    // 400.
    answers += Input::GetMouseButton(0) + Input::GetMouseButtonDown(0) + Input::GetKey(Key::A) +
               Input::GetKeyUp(Key::A) + Input::AnyKeyDown() + Input::BackPressed() +
               Input::TouchCount() + static_cast<int>(Input::MousePosition().y) +
               static_cast<int>(Input::TextThisFrame().size()) + Input::ScreenWidth();
    typed.clear();
    return answers;
}

TEST(InputAllocation, RunningFramesAllocateNothing) {
    using namespace input_test;
    Input input(400, 800);
    std::string typed;
    typed.reserve(64);
    int listened = 0;
    input.AddTextListener([&](std::string_view t) { listened += static_cast<int>(t.size()); });

    // Each press here has its release, so every replay starts with nothing held and takes the same
    // path.
    const SDL_Event frame[] = {
        MouseMotion(10, 10),
        MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10),
        MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 10),
        Finger(SDL_FINGERDOWN, 1, 0.2f, 0.3f),
        Finger(SDL_FINGERDOWN, 2, 0.6f, 0.3f),
        Finger(SDL_FINGERMOTION, 1, 0.25f, 0.35f),
        Finger(SDL_FINGERUP, 2, 0.6f, 0.3f),
        Finger(SDL_FINGERUP, 1, 0.25f, 0.35f),
        KeyEvent(SDL_KEYDOWN, SDLK_a),
        KeyEvent(SDL_KEYDOWN, SDLK_a, 1),
        KeyEvent(SDL_KEYUP, SDLK_a),
        KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK),
        KeyEvent(SDL_KEYUP, SDLK_AC_BACK),
        TextEvent("a longer piece of typed text!"),
        TextEvent("\xE2\x82\xAC"),
        WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 800),
    };
    const int count = static_cast<int>(std::size(frame));
    PlayOneFrame(input, frame, count, typed);  // warm up

    int answers = 0;
    testing_support::AllocationWindow window;
    for (int i = 0; i < 120; ++i)
        answers += PlayOneFrame(input, frame, count, typed);
    EXPECT_EQ(window.Allocations(), 0u);
    EXPECT_GT(answers, 0);
    // The listener also heard the warm-up frame, hence 121 frames and not 120: 121 * 32 = 3872
    // bytes.
    EXPECT_EQ(listened, 121 * 32);  // 29 + 3 bytes a frame reached the listener
}

}  // namespace
