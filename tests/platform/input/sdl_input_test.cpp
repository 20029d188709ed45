/*
 * Checks TranslateSdlEvent event by event: which SDL events become an InputEvent, with which
 * fields, and which are dropped, shown by a false return. Positions come out in drawable pixels
 * counted from the top left; turning them bottom-up is left to Input. The wheel test also hands
 * its results to an Input, and another test looks at how InputEvent shortens long text. The
 * fixture at the end opens an SDL window, because scaling from window units to pixels needs one.
 */
#include "platform/input/sdl_input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/input/input.h"
#include "sdl_events.h"

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::Key;
using engine::PointerSource;
using engine::TranslateSdlEvent;
using input_test::Finger;
using input_test::KeyEvent;
using input_test::MouseButton;
using input_test::MouseMotion;
using input_test::TextEvent;
using input_test::WindowEvent;

constexpr int kWidth = 400;
constexpr int kHeight = 800;

// Translates with a 400 x 800 drawable; fails the test if the event is dropped.
InputEvent Translated(const SDL_Event& e) {
    InputEvent out;
    // EXPECT_TRUE doesn't end the test, so after a dropped event the caller goes on with whatever
    // out holds and may report more mismatches.
    EXPECT_TRUE(TranslateSdlEvent(e, kWidth, kHeight, out)) << "event type " << e.type;
    return out;
}

// Looks only at the return value; what a dropped event leaves in out is not checked.
bool Dropped(const SDL_Event& e) {
    InputEvent out;
    return !TranslateSdlEvent(e, kWidth, kHeight, out);
}

// The two numberings differ by more than an offset: SDL counts left, middle, right as 1, 2, 3,
// while the engine counts left, right, middle as 0, 1, 2.
TEST(SdlTranslation, MouseButtonsBecomeEngineButtonsAtTheirPixel) {
    struct Case {
        Uint8 sdl_button;
        int button;
    };
    const Case cases[] = {{SDL_BUTTON_LEFT, 0},
                          {SDL_BUTTON_RIGHT, 1},
                          {SDL_BUTTON_MIDDLE, 2},
                          {SDL_BUTTON_X1, 3},
                          {SDL_BUTTON_X2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SDL button " << int(c.sdl_button));
        const InputEvent down = Translated(MouseButton(SDL_MOUSEBUTTONDOWN, c.sdl_button, 12, 34));
        EXPECT_EQ(down.type, InputEventType::PointerDown);
        EXPECT_EQ(down.source, PointerSource::Mouse);
        EXPECT_EQ(down.button, c.button);
        EXPECT_EQ(down.position, glm::vec2(12, 34));
        const InputEvent up = Translated(MouseButton(SDL_MOUSEBUTTONUP, c.sdl_button, 5, 799));
        EXPECT_EQ(up.type, InputEventType::PointerUp);
        EXPECT_EQ(up.button, c.button);
        EXPECT_EQ(up.position, glm::vec2(5, 799));
    }
    // One past SDL_BUTTON_X2, the last button that has an engine number.
    EXPECT_TRUE(Dropped(MouseButton(SDL_MOUSEBUTTONDOWN, 6, 1, 1)));

    // Mouse positions are passed on even outside the window, unlike finger positions, which are
    // held to the drawable. The event has window id 0, so there is no window to scale by and the
    // numbers stay as they are.
    const InputEvent move = Translated(MouseMotion(-3, 900));  // dragged outside the window
    EXPECT_EQ(move.type, InputEventType::PointerMove);
    EXPECT_EQ(move.source, PointerSource::Mouse);
    EXPECT_EQ(move.position, glm::vec2(-3, 900));
}

TEST(SdlTranslation, FingersBecomePixelsOfTheDrawable) {
    struct Case {
        float x, y;
        glm::vec2 pixels;
    };
    // Each fraction is multiplied by the size and held between 0 and size - 1. So 0.25 * 400 gives
    // 100, 1.0 * 400 = 400 is cut to 399, -0.1 * 400 = -40 is raised to 0 and 1.2 * 800 = 960 is
    // cut to 799.
    const Case cases[] = {
        {0.0f, 0.0f, {0, 0}},
        {0.25f, 0.5f, {100, 400}},
        {1.0f, 1.0f, {399, 799}},  // the far edge is the last pixel, as for the mouse
        {-0.1f, 1.2f, {0, 799}},   // some drivers report slightly outside the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "finger at " << c.x << ", " << c.y);
        EXPECT_EQ(Translated(Finger(SDL_FINGERDOWN, 7, c.x, c.y)).position, c.pixels);
    }

    // Needs more than 32 bits, so an id narrowed on its way into pointer_id would no longer match.
    const SDL_FingerID finger = 0x1234'5678'9abcLL;
    struct Kind {
        Uint32 sdl_type;
        InputEventType type;
    };
    for (const Kind k : {Kind{SDL_FINGERDOWN, InputEventType::PointerDown},
                         Kind{SDL_FINGERMOTION, InputEventType::PointerMove},
                         Kind{SDL_FINGERUP, InputEventType::PointerUp}}) {
        const InputEvent e = Translated(Finger(k.sdl_type, finger, 0.5f, 0.5f));
        EXPECT_EQ(e.type, k.type);
        EXPECT_EQ(e.source, PointerSource::Touch);
        EXPECT_EQ(e.pointer_id, finger);
        EXPECT_EQ(e.button, 0);
    }
}

// SDL can imitate a mouse from touches and a touch from the mouse, and marks such events with
// SDL_TOUCH_MOUSEID or SDL_MOUSE_TOUCHID. Both kinds are dropped, or one action would arrive as if
// from two devices.
TEST(SdlTranslation, EventsSdlMakesUpForTheOtherDeviceAreDropped) {
    EXPECT_TRUE(
        Dropped(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID)));
    EXPECT_TRUE(Dropped(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID)));
    EXPECT_TRUE(Dropped(MouseMotion(1, 1, SDL_TOUCH_MOUSEID)));
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERUP})
        EXPECT_TRUE(Dropped(Finger(type, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)));
    // A real mouse and a real touchscreen still come through.
    EXPECT_FALSE(Dropped(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, 0)));
    EXPECT_FALSE(Dropped(Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, 0)));
}

TEST(SdlTranslation, KeysMapToOurKeysAndBackIsTheAndroidBackButton) {
    struct Case {
        SDL_Keycode sym;
        Key key;
    };
    // The rows for letters, digits and function keys include both ends of each run, where a
    // mapping that is off by one would show. Escape and Back stay separate keys here; it is
    // Input::BackPressed that treats them alike.
    const Case cases[] = {
        {SDLK_a, Key::A},
        {SDLK_m, Key::M},
        {SDLK_z, Key::Z},
        {SDLK_0, Key::Digit0},
        {SDLK_9, Key::Digit9},
        {SDLK_F1, Key::F1},
        {SDLK_F12, Key::F12},
        {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},
        {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},
        {SDLK_SPACE, Key::Space},
        {SDLK_RETURN, Key::Return},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_TAB, Key::Tab},
        {SDLK_LSHIFT, Key::LeftShift},
        {SDLK_RSHIFT, Key::RightShift},
        {SDLK_LCTRL, Key::LeftCtrl},
        {SDLK_RCTRL, Key::RightCtrl},
        {SDLK_LALT, Key::LeftAlt},
        {SDLK_RALT, Key::RightAlt},
        {SDLK_AC_BACK, Key::Back},
        {SDLK_COMMA, Key::Comma},
        {SDLK_PERIOD, Key::Period},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        const InputEvent down = Translated(KeyEvent(SDL_KEYDOWN, c.sym));
        EXPECT_EQ(down.type, InputEventType::KeyDown);
        EXPECT_EQ(down.key, c.key);
        EXPECT_FALSE(down.repeat);
        const InputEvent up = Translated(KeyEvent(SDL_KEYUP, c.sym));
        EXPECT_EQ(up.type, InputEventType::KeyUp);
        EXPECT_EQ(up.key, c.key);
    }
    // A repeat is kept and marked, not dropped; it is Input that refuses to count it as a new
    // press.
    EXPECT_TRUE(Translated(KeyEvent(SDL_KEYDOWN, SDLK_b, 1)).repeat);

    // Neighbours of the ranges above, and keys we have no use for.
    const SDL_Keycode unused[] = {SDLK_F13,     SDLK_KP_1, SDLK_VOLUMEUP, SDLK_AC_HOME,
                                  SDLK_UNKNOWN, 'a' - 1,   'z' + 1,       '0' - 1};
    // 'a' - 1, 'z' + 1, '0' - 1 and F13 lie right beside the mapped runs, so a range check that is
    // one too wide would turn them into some key.
    for (SDL_Keycode sym : unused) {
        SCOPED_TRACE(testing::Message() << "keycode " << sym);
        EXPECT_TRUE(Dropped(KeyEvent(SDL_KEYDOWN, sym)));
    }
}

TEST(SdlTranslation, TextInputKeepsItsUtf8) {
    EXPECT_EQ(Translated(TextEvent("h\xC3\xA9!")).Text(), "h\xC3\xA9!");  // "hé!"
    EXPECT_TRUE(Dropped(TextEvent("")));

    // SDL fills the buffer to its end; nothing past it may be read.
    SDL_Event full = TextEvent("");
    // Leaves no ending null in the buffer, so the length has to be limited by the buffer's size
    // and not found by searching for a null.
    std::memset(full.text.text, 'x', sizeof(full.text.text));
    const InputEvent e = Translated(full);
    EXPECT_EQ(e.type, InputEventType::Text);
    EXPECT_EQ(e.Text(), std::string(sizeof(full.text.text), 'x'));
}

// Only one of the two size events may pass, or a single change would give two Resize events. With
// no window behind the event, the size is the event's own 1080 x 1920 and not the 400 x 800 passed
// to the translation.
TEST(SdlTranslation, OnlyTheSizeChangeOfTheWindowIsKept) {
    const InputEvent e = Translated(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1080, 1920));
    EXPECT_EQ(e.type, InputEventType::Resize);
    EXPECT_EQ(e.width, 1080);
    EXPECT_EQ(e.height, 1920);
    // SDL sends RESIZED before SIZE_CHANGED for the same change.
    EXPECT_TRUE(Dropped(WindowEvent(SDL_WINDOWEVENT_RESIZED, 1080, 1920)));
    EXPECT_TRUE(Dropped(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(Dropped(quit));
}

// SDL_MOUSEWHEEL_FLIPPED says that SDL's values run opposite to the wheel, so they are negated: a
// y of 1 comes out as -1. An event in which neither axis moved is dropped, as it would add nothing
// to the sum.
TEST(SdlTranslation, TheWheelBecomesNotchesAsTurnedAndTouchMadeWheelsAreDropped) {
    struct Case {
        int x, y;
        Uint32 direction, which;
        bool kept;
        glm::vec2 notches;
    };
    const Case cases[] = {
        {0, 1, SDL_MOUSEWHEEL_NORMAL, 0, true, {0, 1}},
        {0, -2, SDL_MOUSEWHEEL_NORMAL, 0, true, {0, -2}},
        {1, 0, SDL_MOUSEWHEEL_NORMAL, 0, true, {1, 0}},
        {0, 1, SDL_MOUSEWHEEL_FLIPPED, 0, true, {0, -1}},
        {0, 1, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID, false, {0, 0}},
        {0, 0, SDL_MOUSEWHEEL_NORMAL, 0, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " dir " << c.direction);
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.x = c.x;
        wheel.wheel.y = c.y;
        wheel.wheel.direction = c.direction;
        wheel.wheel.which = c.which;
        InputEvent out;
        // An ASSERT, because after a wrong result the checks below would read an event that was
        // never filled in.
        ASSERT_EQ(TranslateSdlEvent(wheel, 800, 600, out), c.kept);
        if (!c.kept)
            continue;
        EXPECT_EQ(out.type, engine::InputEventType::Wheel);
        EXPECT_EQ(out.wheel, c.notches);
        // The frame's amount is the sum of its events, gone the next frame.
        engine::Input input(800, 600);
        input.BeginFrame();
        input.HandleEvent(out);
        // The same event a second time, so the case with y = -2 has to add up to -4.
        input.HandleEvent(out);
        EXPECT_EQ(engine::Input::MouseScrollDelta(), 2.0f * c.notches);
        input.BeginFrame();
        EXPECT_EQ(engine::Input::MouseScrollDelta(), glm::vec2(0.0f));
    }
}

// TextInput keeps at most 32 bytes and ends on a whole UTF-8 character. Sixteen 2-byte characters
// fill the 32 exactly, but with 3-byte signs it goes back to 30, since bytes 31 and 32 would be
// only part of the 11th.
TEST(InputEventText, LongTextIsCutBetweenCharacters) {
    std::string e_acute;
    for (int i = 0; i < 20; ++i)
        e_acute += "\xC3\xA9";  // 40 bytes; 32 is a character boundary
    EXPECT_EQ(InputEvent::TextInput(e_acute).Text(), e_acute.substr(0, 32));

    std::string euro;
    for (int i = 0; i < 11; ++i)
        euro += "\xE2\x82\xAC";  // 33 bytes; the 11th sign would be split at 32
    EXPECT_EQ(InputEvent::TextInput(euro).Text(), euro.substr(0, 30));

    EXPECT_EQ(InputEvent::TextInput("short").Text(), "short");
}

// With a real window SDL reports the mouse and window sizes in window units, which on high-DPI
// screens are larger than pixels. SDL's offscreen driver gives a window without a display.
class SdlWindowTranslation : public testing::Test {
protected:
    void SetUp() override {
        // Has to come before the video subsystem starts, as that is when SDL picks its driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // Where SDL video can't start, the test is skipped and not failed.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no SDL video: " << SDL_GetError();
        window_ = SDL_CreateWindow("input test", 0, 0, 200, 100, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
    }
    // gtest runs this even when SetUp skipped or failed, so window_ may still be null. The window
    // goes first, while the video subsystem it belongs to is still up.
    void TearDown() override {
        if (window_)
            SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window_ = nullptr;
};

// The scale is the drawable size over the window size, 400 / 200 = 2 across and 200 / 100 = 2
// down. The window is found through the event's windowID, so each event below is given the id;
// with 0 the values would pass unscaled, as in the tests above.
TEST_F(SdlWindowTranslation, WindowUnitsAreScaledToDrawablePixels) {
    const Uint32 id = SDL_GetWindowID(window_);
    // A drawable of twice the window's size, as on a 2x screen.
    auto translate = [](SDL_Event e, InputEvent& out) {
        return TranslateSdlEvent(e, 400, 200, out);
    };
    InputEvent out;
    SDL_Event motion = MouseMotion(50, 25);
    motion.motion.windowID = id;
    ASSERT_TRUE(translate(motion, out));
    EXPECT_EQ(out.position, glm::vec2(100, 50));

    SDL_Event press = MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 199, 99);
    press.button.windowID = id;
    ASSERT_TRUE(translate(press, out));
    // 199 * 2 = 398 and 99 * 2 = 198, so the last window unit lands one short of the last pixel,
    // (399, 199).
    EXPECT_EQ(out.position, glm::vec2(398, 198));

    SDL_Event resized = WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 200, 100);
    resized.window.windowID = id;
    ASSERT_TRUE(translate(resized, out));
    // A resize also comes out in pixels, since Input takes this as the screen size it flips
    // positions by.
    EXPECT_EQ(out.width, 400);
    EXPECT_EQ(out.height, 200);

    // Fingers are already relative to the window; an unknown touch device is a touchscreen.
    SDL_Event finger = Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, 12345);
    finger.tfinger.windowID = id;
    ASSERT_TRUE(translate(finger, out));
    // 0.5 * 400 = 200 and 0.5 * 200 = 100. The window's scale must not be applied on top, which
    // would give (400, 200).
    EXPECT_EQ(out.position, glm::vec2(200, 100));
}

}  // namespace
