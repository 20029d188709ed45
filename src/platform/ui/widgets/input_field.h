#pragma once

// Single-line text entry. A click focuses the field (it becomes the selected object); while
// focused it takes typed text from the input layer's text events, Backspace removes the last
// character, and Return ends the edit. Pressing elsewhere (the selection moves away), the field
// becoming non-interactable or being disabled also ends the edit.
//
//   onValueChanged(string)  after every change of the text (typing, backspace, SetText)
//   onEndEdit(string)       when an edit ends, whatever ended it
//   onSubmit(string)        when Return ended it (after onEndEdit)
//
// characterLimit (0: none) counts characters, not bytes; contentType filters what can be typed:
// Standard takes anything printable, IntegerNumber digits with a leading minus, DecimalNumber
// also one decimal point. Text set from code is filtered the same way, so the field never holds
// what the player could not type. The placeholder graphic shows while the text is empty; a thin
// caret blinks after the text while focused.
//
// Two kinds: InputField (the toolkit's, Text components) and TextInputField (the text
// package's, TextLabel components).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/serialize/authored_event.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets/selectable.h"

namespace engine {

enum class InputContentType : std::uint8_t { Standard, IntegerNumber, DecimalNumber };
void Reflect(TypeBuilder<InputContentType>& t);

class InputFieldBase : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    InputFieldBase(const InputFieldBase& other);
    ~InputFieldBase() override;

    const std::string& text() const { return text_; }
    // Filtered by content type and limit; raises onValueChanged when it changes.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    int characterLimit() const { return character_limit_; }
    void SetCharacterLimit(int limit);
    InputContentType contentType() const { return content_type_; }
    void SetContentType(InputContentType type);

    Graphic* placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Graphic* graphic);
    float caretBlinkRate() const { return caret_blink_rate_; }
    void SetCaretBlinkRate(float seconds) { caret_blink_rate_ = seconds; }
    float caretWidth() const { return caret_width_; }
    void SetCaretWidth(float width) { caret_width_ = width; }
    Color caretColor() const { return caret_color_; }
    void SetCaretColor(Color c) { caret_color_ = c; }

    // The text component of this kind (Text or TextLabel).
    virtual TextGraphic* TextComponent() const = 0;

    bool isFocused() const { return focused_; }
    // Starts editing (the field becomes selected); nothing when not interactable.
    void ActivateInputField();
    // Ends editing: onEndEdit with the text.
    void DeactivateInputField();

    // The caret's object while it exists (made at the first focus).
    GameObject* CaretObject() const { return caret_.Get(); }
    // Whether the caret shows right now (focused and in the visible half of a blink).
    bool CaretVisible() const;

    AuthoredEvent<std::string> onValueChanged;
    AuthoredEvent<std::string> onEndEdit;
    AuthoredEvent<std::string> onSubmit;

    // Typed text, as the input layer hands it over (also for tests and on-screen keyboards).
    void AppendText(std::string_view utf8);
    // Removes the last character.
    void Backspace();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnPointerDown(PointerEventData& event) override;
    void OnPointerClick(PointerEventData& event) override;
    void OnSubmit(BaseEventData& event) override;
    void OnDeselect(BaseEventData& event) override;

    static void Reflect(TypeBuilder<InputFieldBase>& t);

protected:
    InputFieldBase() = default;
    void OnInteractableChanged(bool interactable) override;
    // Shows the text on the text component and the placeholder when it is empty.
    void UpdateLabel();

private:
    void EndEdit(bool submitted);
    void Apply(std::string text, bool notify);
    void UpdateCaret();
    void EnsureCaret();
    void StopListening();

    std::string text_;
    int character_limit_ = 0;
    InputContentType content_type_ = InputContentType::Standard;
    Handle<Graphic> placeholder_;
    float caret_blink_rate_ = 0.85f;
    float caret_width_ = 2.0f;
    Color caret_color_{1, 1, 1, 1};

    bool focused_ = false;
    bool caret_dirty_ = true;
    int text_listener_ = 0;
    double focus_time_ = 0;
    // The Return that focused the field (submit) is not also the end of the edit.
    bool skip_return_ = false;
    Handle<GameObject> caret_;
    Handle<Image> caret_image_;
};

// The toolkit's input field.
class InputField : public InputFieldBase {
public:
    InputField() = default;
    InputField(const InputField&) = default;

    Text* textComponent() const { return text_component_.Get(); }
    void SetTextComponent(Text* text);
    TextGraphic* TextComponent() const override { return text_component_.Get(); }

    static void Reflect(TypeBuilder<InputField>& t);

private:
    Handle<Text> text_component_;
};

// The text package's input field.
class TextInputField : public InputFieldBase {
public:
    TextInputField() = default;
    TextInputField(const TextInputField&) = default;

    TextLabel* textComponent() const { return text_component_.Get(); }
    void SetTextComponent(TextLabel* text);
    TextGraphic* TextComponent() const override { return text_component_.Get(); }

    static void Reflect(TypeBuilder<TextInputField>& t);

private:
    Handle<TextLabel> text_component_;
};

}  // namespace engine
