/*
 * Runs one set of checks against both text field kinds, driving them with simulated clicks, keys
 * and text events and reading back the text, the focus and the callbacks. The fixture builds a
 * field with a label and a placeholder, and its listeners write each callback into one shared log,
 * so a test can check which callbacks came and in what order. A test normally focuses the field
 * first, because text that arrives without focus is dropped. The last test leaves widgets aside
 * and checks the UTF-8 helpers for counting, finding and accepting characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas_group.h"
#include "platform/ui/widgets/input_field.h"
#include "platform/ui/widgets/input_filter.h"
#include "widget_test_support.h"

namespace {

using engine::InputContentType;
using engine::InputField;
using engine::TextInputField;

// The label type follows the field type: InputField is paired with engine::Text and the other kind
// with engine::TextLabel, so the same test bodies compile for both.
template <class F>
class InputFieldTest : public widget_test::WidgetFixture {
protected:
    using Label =
        std::conditional_t<std::is_same_v<F, InputField>, engine::Text, engine::TextLabel>;

    // The label and placeholder share the field's rectangle. The listeners capture this and prefix
    // each value with the event's name, so "end hi" and "submit hi" stay apart in the log. The
    // closing idle frame lets the new widgets settle before a test sends input.
    void SetUp() override {
        field = &MakeWidget<F>(canvas, "Field", 100, 300, 300, 50);
        label = &MakeLabel<Label>(RectOf(*field), "Text");
        placeholder = &MakeLabel<Label>(RectOf(*field), "Placeholder");
        placeholder->SetText("Name...");
        field->SetTextComponent(label);
        field->SetPlaceholder(placeholder);
        field->onValueChanged.AddListener([this](std::string s) { log.push_back("changed " + s); });
        field->onEndEdit.AddListener([this](std::string s) { log.push_back("end " + s); });
        field->onSubmit.AddListener([this](std::string s) { log.push_back("submit " + s); });
        IdleFrame();
    }
    void Type(std::string_view text) { Frame(engine::InputEvent::TextInput(text)); }
    // The point lies inside the field, which spans x 100..400 and y 300..350. Moving the field in
    // SetUp means moving this click as well.
    void Focus() { Click({150, 320}); }

    F* field = nullptr;
    Label* label = nullptr;
    Label* placeholder = nullptr;
    // Callbacks in the order they fired. Tests clear it after typing when only the end of the edit
    // matters.
    std::vector<std::string> log;
};

using Kinds = testing::Types<InputField, TextInputField>;
TYPED_TEST_SUITE(InputFieldTest, Kinds);

TYPED_TEST(InputFieldTest, TypingWhileFocusedEditsTheText) {
    this->Type("ignored");  // not focused yet
    EXPECT_EQ(this->field->text(), "");
    this->Focus();
    EXPECT_TRUE(this->field->isFocused());
    // Focus alone does not hide the placeholder; it goes once there is text.
    EXPECT_TRUE(this->placeholder->enabled());
    this->Type("ab");
    this->Type("c");
    EXPECT_EQ(this->field->text(), "abc");
    EXPECT_EQ(this->label->text(), "abc");
    EXPECT_FALSE(this->placeholder->enabled());
    this->Key(engine::Key::Backspace);
    EXPECT_EQ(this->field->text(), "ab");
    // One entry per change, not per character: "ab" arrives as one event and reports once. Neither
    // the dropped text nor the click that focused the field reports anything.
    EXPECT_EQ(this->log, (std::vector<std::string>{"changed ab", "changed abc", "changed ab"}));
}

TYPED_TEST(InputFieldTest, ReturnEndsTheEditAndSubmits) {
    this->Focus();
    this->Type("hi");
    this->log.clear();
    this->Key(engine::Key::Return);
    EXPECT_FALSE(this->field->isFocused());
    // The order is part of the check: the end of the edit is reported before the submit, both with
    // the final text.
    EXPECT_EQ(this->log, (std::vector<std::string>{"end hi", "submit hi"}));
    // Typing after the edit ended changes nothing.
    this->Type("x");
    EXPECT_EQ(this->field->text(), "hi");
}

TYPED_TEST(InputFieldTest, PressingElsewhereEndsTheEditWithoutSubmit) {
    this->Focus();
    this->Type("hi");
    this->log.clear();
    // This point is outside the field, so the press takes the focus away. The text is kept and
    // reported, but no submit follows.
    this->Click({700, 50});
    EXPECT_FALSE(this->field->isFocused());
    EXPECT_EQ(this->log, std::vector<std::string>{"end hi"});
}

TYPED_TEST(InputFieldTest, LosingInteractionOrBeingHiddenEndsTheEdit) {
    this->Focus();
    this->canvas.gameObject().template AddComponent<engine::CanvasGroup>().SetInteractable(false);
    // The lost interaction is given one frame to take effect before the focus is checked.
    this->IdleFrame();
    EXPECT_FALSE(this->field->isFocused());
    // Nothing was typed, so the entry is the prefix followed by an empty text.
    EXPECT_EQ(this->log, std::vector<std::string>{"end "});
    // Not interactable: a click does not focus.
    this->Focus();
    EXPECT_FALSE(this->field->isFocused());
    this->canvas.gameObject().template GetComponent<engine::CanvasGroup>()->SetInteractable(true);
    this->Focus();
    ASSERT_TRUE(this->field->isFocused());
    this->field->gameObject().SetActive(false);
    // No frame runs in between: hiding the object has to end the edit within the SetActive call.
    EXPECT_FALSE(this->field->isFocused());
    // One "end" from the lost interaction and one from hiding; the refused click adds none.
    EXPECT_EQ(this->log.size(), 2u);
}

TYPED_TEST(InputFieldTest, CharacterLimitCountsCharacters) {
    this->field->SetCharacterLimit(3);
    this->Focus();
    this->Type("h\xC3\xA9llo");  // "héllo": é is two bytes, one character
    // Three characters but four bytes: h, the two bytes of é, and l. A limit counted in bytes
    // would already stop after é.
    EXPECT_EQ(this->field->text(), "h\xC3\xA9l");
    // The first Backspace removes l, the second both bytes of é. Removing a single byte would
    // leave a broken sequence behind "h".
    this->Key(engine::Key::Backspace);
    this->Key(engine::Key::Backspace);
    EXPECT_EQ(this->field->text(), "h");
}

TYPED_TEST(InputFieldTest, ContentTypesFilterTypedAndSetText) {
    struct Case {
        InputContentType type;
        const char* typed;
        const char* expected;
    };
    // A number keeps a minus only at its start and a decimal only its first point. So "-12a-3.4"
    // as an integer loses the a, the second minus and the point, which leaves "-1234".
    const Case cases[] = {
        {InputContentType::Standard, "a b-1.5\t", "a b-1.5"},
        {InputContentType::IntegerNumber, "-12a-3.4", "-1234"},
        {InputContentType::IntegerNumber, "5-", "5"},
        {InputContentType::DecimalNumber, "-1.5.2x", "-1.52"},
        {InputContentType::DecimalNumber, ".5", ".5"},
    };
    this->Focus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied first so that typing does not append to the previous case's result. Focus is
        // kept through the whole loop.
        this->field->SetTextWithoutNotify("");
        this->field->SetContentType(c.type);
        this->Type(c.typed);
        EXPECT_EQ(this->field->text(), c.expected);
        // SetText replaces the whole text and must pass through the same filter as typing, so both
        // paths share one expected value.
        this->field->SetText(c.typed);
        EXPECT_EQ(this->field->text(), c.expected);
    }
}

TYPED_TEST(InputFieldTest, SubmitKeyFocusesButDoesNotAlsoEndTheEdit) {
    // Selecting the object lets Return reach the field as a submit without a click. That one press
    // must start the edit and not be taken again as the key that ends it.
    this->events->SetSelectedGameObject(&this->field->gameObject());
    this->Key(engine::Key::Return);
    EXPECT_TRUE(this->field->isFocused());
    EXPECT_TRUE(this->log.empty());
    // Space while editing is text, not a submit.
    this->Type(" ");
    // The key press itself adds no character; the single space came from the text event before it.
    this->Key(engine::Key::Space);
    EXPECT_TRUE(this->field->isFocused());
    EXPECT_EQ(this->field->text(), " ");
}

TYPED_TEST(InputFieldTest, CaretBlinksAtTheEndOfTheText) {
    this->field->SetCaretBlinkRate(0.5f);
    this->Focus();
    engine::GameObject* caret = this->field->CaretObject();
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(this->field->CaretVisible());
    const float x_empty = caret->template GetComponent<engine::RectTransform>()->WorldRect().x;
    this->Type("wide text");
    this->IdleFrame();
    const float x_text = caret->template GetComponent<engine::RectTransform>()->WorldRect().x;
    // Without a font the text has no dependable width, so only this comparison is left out and the
    // blink checks still run.
    if (engine::TextEngine::Get().FontAvailable(engine::FontStyle::Normal)) {
        EXPECT_GT(x_text, x_empty + 20);
    }
    // Collects over many frames whether the caret was ever hidden, so the test does not depend on
    // the exact frame of the blink.
    bool hidden_once = false;
    for (int i = 0; i < 60; ++i) {
        this->IdleFrame();
        hidden_once = hidden_once || !this->field->CaretVisible();
    }
    EXPECT_TRUE(hidden_once);
    this->Key(engine::Key::Return);
    // Once the edit has ended the caret is hidden whatever the blink phase.
    EXPECT_FALSE(this->field->CaretVisible());
}

TEST(InputFilterTest, Utf8Helpers) {
    using namespace engine::input_filter;
    EXPECT_EQ(CharacterCount("a\xC3\xA9\xE2\x82\xAC"), 3u);  // a é €
    // The characters take 1, 2 and 3 bytes, so the last one starts at byte 1 + 2 = 3. The result
    // is a byte offset, not a character index.
    EXPECT_EQ(LastCharacterStart("a\xC3\xA9\xE2\x82\xAC"), 3u);
    EXPECT_EQ(LastCharacterStart(""), 0u);
    // A cut-off sequence counts byte by byte and is never accepted as text.
    EXPECT_EQ(CharacterCount("\xE2\x82"), 2u);
    std::string text;
    // A refused append returns false and must leave the target string as it was.
    EXPECT_FALSE(AppendFiltered(text, "\xE2\x82", InputContentType::Standard, 0));
    EXPECT_EQ(text, "");
}

}  // namespace
