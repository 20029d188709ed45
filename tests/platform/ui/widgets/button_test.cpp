/*
 * Drives a button with simulated pointer and key input and checks its click event, selection state
 * and image tint. The fixture places one button on a canvas and counts its clicks, and input
 * helpers such as Press, Click and Key step the engine, so results can be read right after them. A
 * change made directly on the button shows at once, while one made through a canvas group needs a
 * further frame to show in the state. Tints jump to their target unless a test installs a tween
 * manager, in which case they fade.
 */
#include <gtest/gtest.h>

#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/widgets/button.h"
#include "widget_test_support.h"

namespace {

using engine::Button;
using engine::Vec2;

class ButtonTest : public widget_test::WidgetFixture {
protected:
    void SetUp() override {
        // The button covers x 100 to 300 and y 100 to 180, so the point (150, 120) used throughout
        // lies inside it and (500, 500) does not.
        button = &MakeWidget<Button>(canvas, "Button", 100, 100, 200, 80);
        button->onClick.AddListener([this] { ++clicks; });
        // Runs one frame before the first input, so the tests start with a button that has already
        // been through an update.
        IdleFrame();
    }
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, AClickRaisesOnClickOnce) {
    Click({150, 120});
    EXPECT_EQ(clicks, 1);
    // Further frames add nothing.
    IdleFrame();
    EXPECT_EQ(clicks, 1);
}

// A click needs both halves on the same button: the press alone raises nothing, and neither does a
// release after the pointer has left.
TEST_F(ButtonTest, PressWithoutReleaseOrReleaseElsewhereIsNoClick) {
    Press({150, 120});
    EXPECT_EQ(clicks, 0);
    MoveTo({500, 500});
    Release({500, 500});
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, SubmitOnTheSelectedButtonClicks) {
    // The Return key acts on the event system's selected object, so no pointer position is
    // involved.
    events->SetSelectedGameObject(&button->gameObject());
    Key(engine::Key::Return);
    EXPECT_EQ(clicks, 1);
}

// Each row but the first takes input away in a different way; none of them may click.
TEST_F(ButtonTest, NothingHappensWhenNotInteractable) {
    // The change is a plain function pointer, so its lambdas cannot capture and get the button and
    // the canvas as arguments.
    struct Case {
        const char* what;
        void (*apply)(Button&, engine::RectTransform& canvas);
        int clicks;  // a click and a submit
    };
    // The first row changes nothing and must give 2, one click and one submit. It proves that the
    // steps in the loop do reach a working button, without which the zeros would mean little.
    const Case cases[] = {
        {"interactable", [](Button&, engine::RectTransform&) {}, 2},
        {"flag off", [](Button& b, engine::RectTransform&) { b.SetInteractable(false); }, 0},
        {"group on the button",
         [](Button& b, engine::RectTransform&) {
             b.gameObject().AddComponent<engine::CanvasGroup>().SetInteractable(false);
         },
         0},
        {"group on the canvas",
         [](Button&, engine::RectTransform& c) {
             c.gameObject().AddComponent<engine::CanvasGroup>().SetInteractable(false);
         },
         0},
        {"disabled component", [](Button& b, engine::RectTransform&) { b.SetEnabled(false); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Placed clear of the fixture's own button, with (450, 350) at its centre.
        auto& rect = MakeRect(canvas, c.what, 400, 300, 100, 100);
        rect.gameObject().AddComponent<engine::Image>();
        Button& b = rect.gameObject().AddComponent<Button>();
        int count = 0;
        b.onClick.AddListener([&count] { ++count; });
        // Applied just before the input with no frame between, so the change must already count
        // for the very next click.
        c.apply(b, canvas);
        Click({450, 350});
        // Selected by hand, because a refused click cannot be relied on to select the button and
        // the submit path would go untested.
        events->SetSelectedGameObject(&b.gameObject());
        Key(engine::Key::Return);
        EXPECT_EQ(count, c.clicks);
        engine.DestroyImmediate(rect.gameObject());
        // The canvas outlives the row, so a group added to it must be removed. Otherwise the next
        // row would be blocked by the group and not by its own change.
        if (auto* group = canvas.gameObject().GetComponent<engine::CanvasGroup>())
            engine.DestroyImmediate(*group);
    }
}

TEST_F(ButtonTest, AButtonMadeNonInteractableShowsDisabledFromItsFirstFrame) {
    auto& rect = MakeRect(canvas, "Off", 400, 300, 100, 100);
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    // The object is inactive while the button is added and switched off, so its first activation
    // already finds it non-interactable and must not show the normal tint.
    rect.gameObject().SetActive(false);
    Button& b = rect.gameObject().AddComponent<Button>();
    b.SetInteractable(false);
    rect.gameObject().SetActive(true);
    IdleFrame();
    EXPECT_EQ(b.currentSelectionState(), engine::SelectionState::Disabled);
    EXPECT_EQ(image.tint(), b.colors().disabledColor);
}

TEST_F(ButtonTest, IgnoringParentGroupsRestoresInteraction) {
    canvas.gameObject().AddComponent<engine::CanvasGroup>().SetInteractable(false);
    // The nearer group stops the search upwards, so the canvas group's setting no longer reaches
    // the button.
    button->gameObject().AddComponent<engine::CanvasGroup>().SetIgnoreParentGroups(true);
    Click({150, 120});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TintFollowsTheState) {
    auto* image = button->gameObject().GetComponent<engine::Image>();
    engine::ColorBlock colors;
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    button->SetColors(colors);
    ASSERT_EQ(button->targetGraphic(), image);
    Press({150, 120});
    EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Pressed);
    // No tween manager is installed here, so the tint arrives in the same frame as the state.
    EXPECT_EQ(image->tint(), colors.pressedColor);
    Release({150, 120});
    // The pointer still rests on the button and the press selected it, so the check only demands
    // that Pressed has ended.
    EXPECT_NE(button->currentSelectionState(), engine::SelectionState::Pressed);
    button->SetInteractable(false);
    EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Disabled);
    EXPECT_EQ(image->tint(), colors.disabledColor);
    // A canvas group switching interaction off is noticed on the next frame.
    button->SetInteractable(true);
    canvas.gameObject().AddComponent<engine::CanvasGroup>().SetInteractable(false);
    IdleFrame();
    EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Disabled);
}

TEST_F(ButtonTest, WithTweensTheTintFadesOverTheFadeDuration) {
    auto tweens = engine::TweenManager::Install(engine);
    auto* image = button->gameObject().GetComponent<engine::Image>();
    engine::ColorBlock colors;
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    // Short enough that the tint is still between 1 and 0.5 after two frames, and has arrived
    // after the eight that follow.
    colors.fadeDuration = 0.1f;
    button->SetColors(colors);
    Press({150, 120});
    IdleFrame();
    EXPECT_GT(image->tint().r, 0.5f);
    EXPECT_LT(image->tint().r, 1.0f);
    for (int i = 0; i < 8; ++i)
        IdleFrame();
    EXPECT_EQ(image->tint(), colors.pressedColor);
}

TEST_F(ButtonTest, HoverHighlightsAndPressSelects) {
    MoveTo({150, 120});
    EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Highlighted);
    MoveTo({600, 500});
    EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Normal);
    Click({150, 120});
    EXPECT_EQ(events->currentSelectedGameObject(), &button->gameObject());
    // Leaving the button gave Normal earlier. After a click it gives Selected, because selection
    // outlasts the hover.
    MoveTo({600, 500});
    EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Selected);
    // A press on nothing selectable clears the selection.
    Click({600, 500});
    EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Normal);
}

TEST_F(ButtonTest, ACopyHasItsOwnListenersButKeepsAuthoredState) {
    button->SetInteractable(false);
    Button& copy = engine.Instantiate(*button);
    EXPECT_FALSE(copy.interactable());
    // Listeners added at run time stay with the original, so clicking a copy cannot call into the
    // original's owner.
    EXPECT_EQ(copy.onClick.ListenerCount(), 0u);
    // The reference must point to the copy's own image. If it still pointed to the original's, the
    // copy would tint the wrong button.
    EXPECT_EQ(copy.targetGraphic(), copy.gameObject().GetComponent<engine::Image>());
}

}  // namespace
