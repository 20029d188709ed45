/*
 * Drives Input with hand-made InputEvents, or with SDL events put through TranslateSdlEvent, and
 * reads the outcome back through Input's static queries. Those queries answer for the Input that
 * is alive, so the tests build their own and one test checks what they say when there is none.
 * BeginFrame is the border between frames: it ends the down and up reports, empties the frame's
 * text and lets queued events in, while held state carries over. Event positions count rows from
 * the top of the window, MousePosition from the bottom.
 */
#include "platform/input/input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/sdl_input.h"
#include "sdl_events.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::Key;
using input_test::Finger;
using input_test::KeyEvent;
using input_test::MouseButton;
using input_test::MouseMotion;
using input_test::TextEvent;
using input_test::WindowEvent;
using testing::ElementsAre;

// The size most tests here use. With a height of 800, window row y reads back as 799 - y.
constexpr int kWidth = 400;
constexpr int kHeight = 800;

// The way the window feeds Input: translate, then handle what was kept.
void Feed(Input& input, const SDL_Event& e) {
    // The size is asked of the live Input for each event, so a finger fed after a resize is placed
    // on the new size. An event the translation drops never reaches Input.
    InputEvent event;
    if (engine::TranslateSdlEvent(e, Input::ScreenWidth(), Input::ScreenHeight(), event))
        input.HandleEvent(event);
}

// Something that can be pressed and released, and the queries that report it.
struct Pressable {
    // Shown through SCOPED_TRACE, so a failure inside a loop says which entry it belongs to.
    const char* name;
    InputEvent press;
    InputEvent release;
    // These call static queries and capture nothing, so they read whichever Input is alive at the
    // time of the call. That lets one table serve the fresh Input of each loop pass.
    std::function<bool()> held, down, up;
};

// Lets the frame tests run the same steps over keys, mouse buttons and a touch. The finger is read
// through mouse button 0, because the first finger to land acts as the left button.
std::vector<Pressable> Pressables() {
    return {
        {"key A", InputEvent::KeyDown(Key::A), InputEvent::KeyUp(Key::A),
         [] { return Input::GetKey(Key::A); }, [] { return Input::GetKeyDown(Key::A); },
         [] { return Input::GetKeyUp(Key::A); }},
        {"key Back", InputEvent::KeyDown(Key::Back), InputEvent::KeyUp(Key::Back),
         [] { return Input::GetKey(Key::Back); }, [] { return Input::GetKeyDown(Key::Back); },
         [] { return Input::GetKeyUp(Key::Back); }},
        {"left button", InputEvent::MouseDown(0, {1, 1}), InputEvent::MouseUp(0, {1, 1}),
         [] { return Input::GetMouseButton(0); }, [] { return Input::GetMouseButtonDown(0); },
         [] { return Input::GetMouseButtonUp(0); }},
        {"side button", InputEvent::MouseDown(4, {1, 1}), InputEvent::MouseUp(4, {1, 1}),
         [] { return Input::GetMouseButton(4); }, [] { return Input::GetMouseButtonDown(4); },
         [] { return Input::GetMouseButtonUp(4); }},
        {"finger", InputEvent::TouchDown(3, {1, 1}), InputEvent::TouchUp(3, {1, 1}),
         [] { return Input::GetMouseButton(0); }, [] { return Input::GetMouseButtonDown(0); },
         [] { return Input::GetMouseButtonUp(0); }},
    };
}

// The three answers taken at one moment and compared together, so a right held state can't hide a
// wrong down or up.
struct Reading {
    bool held, down, up;
    bool operator==(const Reading&) const = default;
};
// gtest finds this operator by argument lookup and uses it to print both sides of a failed
// comparison with named flags.
std::ostream& operator<<(std::ostream& os, const Reading& r) {
    return os << "{held " << r.held << ", down " << r.down << ", up " << r.up << "}";
}
Reading Read(const Pressable& p) {
    return {p.held(), p.down(), p.up()};
}

// Down and up last only until the next BeginFrame, while held lasts from press to release. As
// held/down/up the readings go 0/0/0, then 1/1/0 on the press, 1/0/0 in later frames, 0/0/1 on the
// release and 0/0/0 again.
TEST(InputFrames, PressHoldAndReleaseAcrossFrames) {
    for (const Pressable& p : Pressables()) {
        SCOPED_TRACE(p.name);
        // A new Input for each entry, so nothing the last one left held or pressed carries into
        // this one.
        Input input(kWidth, kHeight);
        input.BeginFrame();
        EXPECT_EQ(Read(p), (Reading{false, false, false}));
        input.HandleEvent(p.press);
        EXPECT_EQ(Read(p), (Reading{true, true, false}));
        input.BeginFrame();
        EXPECT_EQ(Read(p), (Reading{true, false, false}));
        input.BeginFrame();
        EXPECT_EQ(Read(p), (Reading{true, false, false}));
        input.HandleEvent(p.release);
        EXPECT_EQ(Read(p), (Reading{false, false, true}));
        input.BeginFrame();
        EXPECT_EQ(Read(p), (Reading{false, false, false}));
    }
}

// A tap shorter than a frame must not be lost to code that asks once a frame. After a press and
// release in the same frame even held still reads true, and it turns false at the next BeginFrame.
// Compare the test above, where a release in a later frame ends held at once.
TEST(InputFrames, PressAndReleaseInOneFrameBothRegister) {
    for (const Pressable& p : Pressables()) {
        SCOPED_TRACE(p.name);
        Input input(kWidth, kHeight);
        input.BeginFrame();
        input.HandleEvent(p.press);
        input.HandleEvent(p.release);
        EXPECT_EQ(Read(p), (Reading{true, true, true}));
        input.BeginFrame();
        EXPECT_EQ(Read(p), (Reading{false, false, false}));

        // Released and pressed again within a frame: still held afterwards.
        input.HandleEvent(p.press);
        // Ends the down report of the press before it, so the down read below can come only from
        // the second press.
        input.BeginFrame();
        input.HandleEvent(p.release);
        input.HandleEvent(p.press);
        EXPECT_EQ(Read(p), (Reading{true, true, true}));
        input.BeginFrame();
        EXPECT_EQ(Read(p), (Reading{true, false, false}));
    }
}

// QueueEvent sets an event aside until the next BeginFrame, which ends the old frame's reports
// before the queued events take effect. Their down and up therefore show during the whole new
// frame, just as if they had been handled right after it began.
TEST(InputFrames, QueuedEventsArriveAtTheNextFrameStartAsIfTheWindowSentThem) {
    for (const Pressable& p : Pressables()) {
        SCOPED_TRACE(p.name);
        Input input(kWidth, kHeight);
        input.BeginFrame();
        input.QueueEvent(p.press);
        input.QueueEvent(p.release);
        // Nothing yet in this frame: whatever read the input already has its answer.
        EXPECT_EQ(Read(p), (Reading{false, false, false}));
        input.BeginFrame();
        EXPECT_EQ(Read(p), (Reading{true, true, true}));
        input.BeginFrame();
        EXPECT_EQ(Read(p), (Reading{false, false, false}));
        // A press queued in one frame and its release in the next: held across them.
        input.QueueEvent(p.press);
        input.BeginFrame();
        // Queued after BeginFrame has run, so this release waits one more frame and the press
        // still reads as held and down.
        input.QueueEvent(p.release);
        EXPECT_EQ(Read(p), (Reading{true, true, false}));
        input.BeginFrame();
        EXPECT_EQ(Read(p), (Reading{false, false, true}));
    }
}

// Down and up report a change of the held state, not the arrival of an event. A release with
// nothing held, a press while already held and a key repeat therefore leave all three answers as
// they were.
TEST(InputFrames, RepeatsAndStrayReleasesChangeNothing) {
    for (const Pressable& p : Pressables()) {
        SCOPED_TRACE(p.name);
        Input input(kWidth, kHeight);
        input.BeginFrame();
        input.HandleEvent(p.release);  // pressed before the window had focus
        EXPECT_EQ(Read(p), (Reading{false, false, false}));
        EXPECT_FALSE(Input::AnyKeyDown());

        // A second press while held (its release was lost) is not a new press.
        input.HandleEvent(p.press);
        input.BeginFrame();
        input.HandleEvent(p.press);
        EXPECT_EQ(Read(p), (Reading{true, false, false}));
        EXPECT_FALSE(Input::AnyKeyDown());
    }

    Input input(kWidth, kHeight);
    // Handled before the first BeginFrame, which then ends the down report but leaves Space held,
    // ready for the repeat below.
    input.HandleEvent(InputEvent::KeyDown(Key::Space));
    input.BeginFrame();
    input.HandleEvent(InputEvent::KeyDown(Key::Space, /*repeat=*/true));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_FALSE(Input::AnyKeyDown());
    EXPECT_TRUE(Input::GetKey(Key::Space));
    // A repeat never seen as a press (the press came before focus) is not a press either.
    input.HandleEvent(InputEvent::KeyDown(Key::Tab, /*repeat=*/true));
    EXPECT_FALSE(Input::GetKey(Key::Tab));
}

TEST(InputFrames, KeysAndButtonsAreIndependent) {
    Input input(kWidth, kHeight);
    input.BeginFrame();
    input.HandleEvent(InputEvent::KeyDown(Key::LeftShift));
    input.HandleEvent(InputEvent::MouseDown(1, {0, 0}));
    EXPECT_TRUE(Input::GetKey(Key::LeftShift));
    EXPECT_FALSE(Input::GetKey(Key::RightShift));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(2));
    // Out of range asks are answered, not trusted.
    EXPECT_FALSE(Input::GetMouseButton(-1));
    // The valid buttons run from 0 to kMouseButtonCount - 1, so this and the -1 above are the
    // nearest values outside the range.
    EXPECT_FALSE(Input::GetMouseButton(Input::kMouseButtonCount));
    EXPECT_FALSE(Input::GetKey(Key::Count));
}

// Motion and text must not count as a press. Each kind of press gets its own Input, so each is
// shown to raise AnyKeyDown by itself.
TEST(InputFrames, AnyKeyDownCountsKeysButtonsAndTheFingerOnlyInTheirFrame) {
    const InputEvent presses[] = {InputEvent::KeyDown(Key::Z), InputEvent::MouseDown(2, {0, 0}),
                                  InputEvent::TouchDown(1, {0, 0})};
    for (const InputEvent& press : presses) {
        Input input(kWidth, kHeight);
        input.BeginFrame();
        input.HandleEvent(InputEvent::MouseMove({5, 5}));
        input.HandleEvent(InputEvent::TextInput("q"));
        EXPECT_FALSE(Input::AnyKeyDown());
        input.HandleEvent(press);
        EXPECT_TRUE(Input::AnyKeyDown());
        input.BeginFrame();
        EXPECT_FALSE(Input::AnyKeyDown());  // still held, but not pressed this frame
    }
}

// BackPressed is true in the frame where either Escape or Back goes down. Return is fed first to
// show that other keys don't set it.
TEST(InputFrames, BackComesFromEscapeAndFromTheAndroidBackKey) {
    for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        SCOPED_TRACE(SDL_GetKeyName(sym));
        Input input(kWidth, kHeight);
        input.BeginFrame();
        Feed(input, KeyEvent(SDL_KEYDOWN, SDLK_RETURN));
        EXPECT_FALSE(Input::BackPressed());
        Feed(input, KeyEvent(SDL_KEYDOWN, sym));
        EXPECT_TRUE(Input::BackPressed());
        input.BeginFrame();
        Feed(input, KeyEvent(SDL_KEYDOWN, sym, /*repeat=*/1));
        EXPECT_FALSE(Input::BackPressed());  // once per press, not while held
        Feed(input, KeyEvent(SDL_KEYUP, sym));
        EXPECT_FALSE(Input::BackPressed());
    }
}

// ---- The pointer -------------------------------------------------------------------------

TEST(InputPointer, PositionsAreBottomLeftPixelsForMouseAndTouchAlike) {
    // Window rows count down from the top, but MousePosition counts up from the bottom row, so y
    // becomes height - 1 - y. Without the - 1 the top row would read as 800, one past the last row
    // of an 800 pixel screen.
    Input input(kWidth, kHeight);
    input.BeginFrame();
    struct Case {
        SDL_Event event;
        glm::vec2 position;
    };
    // Finger positions are fractions of the window: 0.25 * 400 = 100 across and 0.25 * 800 = 200
    // down, which flips to 599. A fraction of 1.0 is held to the last pixel, 399 and 799. The
    // cases are one stream fed to one Input, so finger 9 has to land before its moves can steer
    // the pointer.
    const Case cases[] = {
        {MouseMotion(0, 0), {0, kHeight - 1}},  // top-left pixel
        {Finger(SDL_FINGERDOWN, 9, 0.0f, 0.0f), {0, kHeight - 1}},
        {Finger(SDL_FINGERMOTION, 9, 0.25f, 0.25f), {100, kHeight - 1 - 200}},
        {Finger(SDL_FINGERMOTION, 9, 1.0f, 1.0f), {kWidth - 1, 0}},  // bottom-right pixel
        {Finger(SDL_FINGERUP, 9, 0.5f, 0.75f), {200, kHeight - 1 - 600}},
        {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 399, 799), {kWidth - 1, 0}},
        {MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20), {10, kHeight - 1 - 20}},
    };
    for (const Case& c : cases) {
        Feed(input, c.event);
        EXPECT_EQ(Input::MousePosition(), c.position) << "after SDL event " << c.event.type;
    }
}

// One touch reaches the program twice, as mouse events marked SDL_TOUCH_MOUSEID and as finger
// events. The translation drops the marked ones; otherwise the pointer would jump to window units,
// (50, 100) here, before the finger puts it at pixel (100, 200).
TEST(InputPointer, MouseEventsSdlMakesUpFromATouchAreNotCountedAgain) {
    // A tap as SDL delivers it on a 2x screen: its own mouse events in window units come first.
    Input input(kWidth, kHeight);
    input.BeginFrame();
    Feed(input, MouseMotion(50, 100, SDL_TOUCH_MOUSEID));
    Feed(input, MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 100, SDL_TOUCH_MOUSEID));
    Feed(input, Finger(SDL_FINGERDOWN, 4, 0.25f, 0.25f));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(100, kHeight - 1 - 200));

    input.BeginFrame();
    // Comes ahead of the finger's own lift, so letting it through would release the button too
    // early.
    Feed(input, MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 100, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(Input::GetMouseButton(0));  // the finger is still down
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Feed(input, Finger(SDL_FINGERUP, 4, 0.25f, 0.25f));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

// A finger becomes the pointer when it lands while no other finger is, and stays so until it
// lifts. Further fingers are counted by TouchCount but don't move the pointer, press button 0 or
// release it.
TEST(InputPointer, OnlyTheFirstFingerIsThePointer) {
    Input input(kWidth, kHeight);
    const glm::vec2 first(100, 100);
    input.BeginFrame();
    input.HandleEvent(InputEvent::TouchDown(1, first));
    input.BeginFrame();
    input.HandleEvent(InputEvent::TouchDown(2, {300, 300}));
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::AnyKeyDown());
    input.HandleEvent(InputEvent::TouchMove(2, {310, 310}));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(100, kHeight - 1 - 100));
    input.HandleEvent(InputEvent::TouchUp(2, {310, 310}));
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    input.HandleEvent(InputEvent::TouchMove(1, {120, 140}));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(120, kHeight - 1 - 140));

    // A finger already down when the pointer finger lifts does not take over...
    input.HandleEvent(InputEvent::TouchDown(5, {50, 50}));
    input.BeginFrame();
    // The lift carries a position too, and the pointer goes there: row 150 flips to 649. It then
    // rests at that point until another finger becomes the pointer.
    input.HandleEvent(InputEvent::TouchUp(1, {130, 150}));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(130, kHeight - 1 - 150));
    input.HandleEvent(InputEvent::TouchMove(5, {60, 60}));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(130, kHeight - 1 - 150));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // ...but the next finger to land does.
    input.BeginFrame();
    input.HandleEvent(InputEvent::TouchDown(6, {70, 80}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(70, kHeight - 1 - 80));
    // These are fingers 5 and 6. Both are tracked, though only 6 is the pointer.
    EXPECT_EQ(Input::TouchCount(), 2);
}

// Input tracks at most kMaxTouches fingers. One that lands when all places are taken is left out,
// and it isn't picked up later when a place comes free; it would have to land again.
TEST(InputPointer, FingersBeyondTheLimitAreIgnoredUntilOthersLift) {
    Input input(kWidth, kHeight);
    // Fingers 0 to kMaxTouches - 1 take the places, and the last three find none left.
    for (int finger = 0; finger < Input::kMaxTouches + 3; ++finger)
        input.HandleEvent(InputEvent::TouchDown(finger, {1, 1}));
    EXPECT_EQ(Input::TouchCount(), Input::kMaxTouches);
    input.BeginFrame();
    // Lifting an untracked finger, or one twice, must not lose a tracked one.
    input.HandleEvent(InputEvent::TouchUp(Input::kMaxTouches + 1, {1, 1}));
    input.HandleEvent(InputEvent::TouchUp(3, {1, 1}));
    input.HandleEvent(InputEvent::TouchUp(3, {1, 1}));
    EXPECT_EQ(Input::TouchCount(), Input::kMaxTouches - 1);
    input.HandleEvent(InputEvent::TouchDown(99, {1, 1}));
    EXPECT_EQ(Input::TouchCount(), Input::kMaxTouches);
    // The same finger landing twice (its lift was lost) is one finger.
    input.HandleEvent(InputEvent::TouchDown(99, {1, 1}));
    EXPECT_EQ(Input::TouchCount(), Input::kMaxTouches);
    // Lifts the fingers still tracked, 99 among them, along with many ids that aren't. Finger 0
    // landed first and is the pointer, so its lift is what ends button 0 and gives the up report
    // checked below.
    for (int finger = 0; finger < 100; ++finger)
        input.HandleEvent(InputEvent::TouchUp(finger, {1, 1}));
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

// ReleaseAll drops held keys, the pointer and the touches, yet gives no up report. Code that acts
// on a release, such as a button that fires when let go, is thus not set off by losing the input.
TEST(InputPointer, ReleaseAllLetsGoWithoutReportingReleases) {
    Input input(kWidth, kHeight);
    input.HandleEvent(InputEvent::KeyDown(Key::W));
    input.HandleEvent(InputEvent::TouchDown(1, {10, 10}));
    input.HandleEvent(InputEvent::TouchDown(2, {20, 20}));
    input.BeginFrame();
    input.ReleaseAll();  // the app went to the background; the lifts will never come
    EXPECT_FALSE(Input::GetKey(Key::W));
    EXPECT_FALSE(Input::GetKeyUp(Key::W));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::TouchCount(), 0);

    input.BeginFrame();
    // Finger 2 was down but not the pointer before ReleaseAll. Its old touch is forgotten, so
    // landing again makes it a new press, the pointer and the only touch.
    input.HandleEvent(InputEvent::TouchDown(2, {30, 30}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(30, kHeight - 1 - 30));
    EXPECT_EQ(Input::TouchCount(), 1);
}

// ---- Text and the screen -----------------------------------------------------------------

TEST(InputText, TextOfTheFrameAndListeners) {
    Input input(kWidth, kHeight);
    std::vector<std::string> field;
    // A listener gets each piece of text as its event is handled, while TextThisFrame joins the
    // pieces of the frame. A string_view owns no bytes, so each piece is copied into a std::string
    // to be checked after the call.
    input.AddTextListener([&](std::string_view t) { field.emplace_back(t); });

    input.BeginFrame();
    Feed(input, TextEvent("h\xC3\xA9"));
    Feed(input, KeyEvent(SDL_KEYDOWN, SDLK_l));  // keys are not text
    Feed(input, TextEvent("llo"));
    EXPECT_EQ(Input::TextThisFrame(), "h\xC3\xA9llo");
    EXPECT_THAT(field, ElementsAre("h\xC3\xA9", "llo"));

    input.BeginFrame();
    EXPECT_EQ(Input::TextThisFrame(), "");
    Feed(input, TextEvent("!"));
    EXPECT_EQ(Input::TextThisFrame(), "!");
}

// The set of listeners may change from inside a listener. One that removes itself finishes its
// call and isn't called for later events; one added during an event is first called for the next
// event.
TEST(InputText, ListenersMayComeAndGoWhileCalled) {
    Input input(kWidth, kHeight);
    std::vector<std::string> calls;
    // Has to exist before the lambda that captures it by reference. The listener reads it when
    // called, by which time AddTextListener has returned the id.
    Input::ListenerId first = 0;
    first = input.AddTextListener([&](std::string_view t) {
        calls.push_back("first " + std::string(t));
        input.RemoveTextListener(first);
        // This inner lambda uses only calls, a local of the test, so it doesn't depend on the
        // first listener, which has just been removed.
        input.AddTextListener(
            [&](std::string_view t2) { calls.push_back("added " + std::string(t2)); });
    });
    const Input::ListenerId second = input.AddTextListener(
        [&](std::string_view t) { calls.push_back("second " + std::string(t)); });

    input.HandleEvent(InputEvent::TextInput("a"));
    EXPECT_THAT(calls, ElementsAre("first a", "second a"));  // the added one waits for the next
    calls.clear();
    input.HandleEvent(InputEvent::TextInput("b"));
    // The second listener keeps its place, and the one added during "a" runs after it.
    EXPECT_THAT(calls, ElementsAre("second b", "added b"));
    calls.clear();
    input.RemoveTextListener(second);
    input.HandleEvent(InputEvent::TextInput("c"));
    EXPECT_THAT(calls, ElementsAre("added c"));
}

// The flip uses the height at the time of the question, not at the time of the event. Row 60 reads
// as 959 - 60 = 899 while the height is 960, and as 539 - 60 = 479 once it is 540, with no new
// motion in between.
TEST(InputScreen, ResizeSetsTheSizeAndTheFlipFollowsIt) {
    Input input;
    EXPECT_EQ(Input::ScreenWidth(), 0);
    // Feed passes a drawable size of 0 x 0 here, as Input has none yet, so the size has to come
    // from the event itself.
    Feed(input, WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 540, 960));
    EXPECT_EQ(Input::ScreenWidth(), 540);
    EXPECT_EQ(Input::ScreenHeight(), 960);
    Feed(input, MouseMotion(30, 60));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(30, 959 - 60));

    // Rotated to landscape: the same window point is now nearer the bottom.
    Feed(input, WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 960, 540));
    EXPECT_EQ(Input::ScreenWidth(), 960);
    EXPECT_EQ(Input::ScreenHeight(), 540);
    EXPECT_EQ(Input::MousePosition(), glm::vec2(30, 539 - 60));
    // Fingers are placed on the new size.
    Feed(input, Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // 0.5 * 960 = 480 across and 0.5 * 540 = 270 down, which flips to 269.
    EXPECT_EQ(Input::MousePosition(), glm::vec2(480, 539 - 270));
}

// ---- Without an Input --------------------------------------------------------------------

TEST(InputWithoutInstance, QueriesReportNothing) {
    {
        // Leave a pressed, sized Input behind, to show its state goes with it.
        Input input(kWidth, kHeight);
        input.HandleEvent(InputEvent::KeyDown(Key::Escape));
        input.HandleEvent(InputEvent::TouchDown(1, {10, 10}));
        input.HandleEvent(InputEvent::TextInput("x"));
        // Stops the test if the queries weren't tied to this Input, since the checks after the
        // scope would then prove nothing.
        ASSERT_EQ(Input::CurrentOrNull(), &input);
    }
    // The closing brace destroyed the Input, and nothing may go on pointing at it.
    EXPECT_EQ(Input::CurrentOrNull(), nullptr);
    for (int button = 0; button < Input::kMouseButtonCount; ++button) {
        EXPECT_FALSE(Input::GetMouseButton(button));
        EXPECT_FALSE(Input::GetMouseButtonDown(button));
        EXPECT_FALSE(Input::GetMouseButtonUp(button));
    }
    // The three queries share one check, so a failure gives the number of the key but not which
    // query answered true.
    for (int k = 0; k < engine::kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        EXPECT_FALSE(Input::GetKey(key) || Input::GetKeyDown(key) || Input::GetKeyUp(key)) << k;
    }
    EXPECT_FALSE(Input::AnyKeyDown());
    EXPECT_FALSE(Input::BackPressed());
    // Plain zero and not a flipped zero: with a height of 0 the flip would give 0 - 1 - 0 = -1.
    EXPECT_EQ(Input::MousePosition(), glm::vec2(0, 0));
    EXPECT_EQ(Input::ScreenWidth(), 0);
    EXPECT_EQ(Input::ScreenHeight(), 0);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::TextThisFrame(), "");
}

}  // namespace
