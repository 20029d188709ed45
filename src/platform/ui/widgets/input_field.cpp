/*
 * Keeps a filtered UTF-8 string in step with a label, a placeholder and a blinking caret, and runs
 * the edit from focus to end. Text changes made by typing, Backspace or the setters pass through
 * Apply, which refreshes the label before it notifies. ActivateInputField starts an edit and
 * subscribes to typed text; every way of ending one goes through EndEdit, which unsubscribes and
 * then raises the events. Update polls Backspace and Return only while focused and moves the caret
 * when the text has been marked as changed.
 */
#include "platform/ui/widgets/input_field.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets/input_filter.h"

namespace engine {

// Copies settings, text and events but no editing state: the copy starts unfocused, without a
// caret and with listener id 0. Sharing the id would let the copy's destructor remove the
// original's listener.
InputFieldBase::InputFieldBase(const InputFieldBase& other)
    : Selectable(other),
      PointerClickHandler(),
      SubmitHandler(),
      onValueChanged(other.onValueChanged),
      onEndEdit(other.onEndEdit),
      onSubmit(other.onSubmit),
      text_(other.text_),
      character_limit_(other.character_limit_),
      content_type_(other.content_type_),
      placeholder_(other.placeholder_),
      caret_blink_rate_(other.caret_blink_rate_),
      caret_width_(other.caret_width_),
      caret_color_(other.caret_color_) {}

// The registered listener captures this, so it must not outlive the field.
InputFieldBase::~InputFieldBase() {
    StopListening();
}

void InputFieldBase::SetText(std::string_view text) {
    std::string filtered;
    input_filter::AppendFiltered(filtered, text, content_type_, character_limit_);
    Apply(std::move(filtered), true);
}

void InputFieldBase::SetTextWithoutNotify(std::string_view text) {
    std::string filtered;
    input_filter::AppendFiltered(filtered, text, content_type_, character_limit_);
    Apply(std::move(filtered), false);
}

// Running the current text through SetText again cuts it to the new limit, and onValueChanged is
// raised only if something was dropped. A negative limit becomes 0, meaning none.
void InputFieldBase::SetCharacterLimit(int limit) {
    character_limit_ = limit < 0 ? 0 : limit;
    SetText(std::string(text_));
}

// Existing text is filtered again from its start, so "12.5" becomes "125" on a switch to
// IntegerNumber.
void InputFieldBase::SetContentType(InputContentType type) {
    content_type_ = type;
    SetText(std::string(text_));
}

void InputFieldBase::SetPlaceholder(Graphic* graphic) {
    placeholder_ = graphic;
    UpdateLabel();
}

void InputFieldBase::Apply(std::string text, bool notify) {
    // Equal text stops here, so setting the same value raises no event and does not touch the
    // label.
    if (text == text_)
        return;
    text_ = std::move(text);
    caret_dirty_ = true;
    // The label and placeholder are updated before listeners run, so a listener sees them matching
    // the new text.
    UpdateLabel();
    if (notify)
        onValueChanged.Invoke(text_);
}

void InputFieldBase::AppendText(std::string_view utf8) {
    // Filtering continues from the existing text, because the limit and the rules for '-' and '.'
    // depend on what is already there.
    std::string next = text_;
    if (input_filter::AppendFiltered(next, utf8, content_type_, character_limit_))
        Apply(std::move(next), true);
}

void InputFieldBase::Backspace() {
    if (text_.empty())
        return;
    // Cuts at a character boundary rather than a byte: "aé" is three bytes, its last character
    // starts at 1, and "a" remains.
    Apply(text_.substr(0, input_filter::LastCharacterStart(text_)), true);
}

void InputFieldBase::UpdateLabel() {
    if (TextGraphic* label = TextComponent())
        label->SetText(text_);
    if (Graphic* placeholder = placeholder_.Get())
        placeholder->SetEnabled(text_.empty());
}

void InputFieldBase::OnEnable() {
    Selectable::OnEnable();
    // Authored text obeys the same rules as typed text.
    std::string filtered;
    // Assigned directly instead of through Apply, so enabling raises no onValueChanged and the
    // label is refreshed even when the text is unchanged.
    input_filter::AppendFiltered(filtered, text_, content_type_, character_limit_);
    text_ = std::move(filtered);
    UpdateLabel();
}

void InputFieldBase::OnDisable() {
    // Ending the edit hides the caret.
    if (focused_)
        EndEdit(false);
    Selectable::OnDisable();
}

void InputFieldBase::OnDestroy() {
    StopListening();
}

// Can be called repeatedly: id 0 means no listener, and EndEdit, OnDestroy and the destructor may
// all get here. The input layer may already be gone, in which case only the id is cleared.
void InputFieldBase::StopListening() {
    if (text_listener_ == 0)
        return;
    if (Input* input = Input::CurrentOrNull())
        input->RemoveTextListener(text_listener_);
    text_listener_ = 0;
}

void InputFieldBase::ActivateInputField() {
    if (focused_ || !IsActiveAndEnabled() || !IsInteractable())
        return;
    // Set before the selection changes, so a nested call to this method during that change returns
    // at the first check.
    focused_ = true;
    // Restarts the blink, so the caret begins in its visible half.
    focus_time_ = Time::UnscaledTime();
    skip_return_ = Input::GetKeyDown(Key::Return);
    if (EventSystem* events = EventSystem::Current();
        events && events->currentSelectedGameObject() != &gameObject()) {
        events->SetSelectedGameObject(&gameObject());
    }
    if (Input* input = Input::CurrentOrNull()) {
        text_listener_ =
            input->AddTextListener([this](std::string_view utf8) { AppendText(utf8); });
    }
    caret_dirty_ = true;
    EnsureCaret();
    UpdateCaret();
}

void InputFieldBase::DeactivateInputField() {
    if (focused_)
        EndEdit(false);
}

// Focus and the listener are dropped before any event is raised, so a listener that calls
// DeactivateInputField does not end the same edit twice.
void InputFieldBase::EndEdit(bool submitted) {
    focused_ = false;
    StopListening();
    if (Image* caret = caret_image_.Get())
        caret->SetEnabled(false);
    // Copies: a listener may change the text.
    const std::string text = text_;
    onEndEdit.Invoke(text);
    if (submitted)
        onSubmit.Invoke(text);
}

void InputFieldBase::OnInteractableChanged(bool interactable) {
    if (!interactable && focused_)
        EndEdit(false);
}

void InputFieldBase::Update() {
    Selectable::Update();
    if (!focused_)
        return;
    if (Input::GetKeyDown(Key::Backspace))
        Backspace();
    // The flag covers a single Update; from the next one on, a new press of Return ends the edit.
    const bool skip_return = skip_return_;
    skip_return_ = false;
    if (Input::GetKeyDown(Key::Return) && !skip_return) {
        EndEdit(true);
        return;
    }
    UpdateCaret();
}

void InputFieldBase::OnPointerDown(PointerEventData& event) {
    Selectable::OnPointerDown(event);
    if (event.button == 0)
        ActivateInputField();
}

// After a normal press the field is already focused and this does nothing.
void InputFieldBase::OnPointerClick(PointerEventData& event) {
    if (event.button == 0)
        ActivateInputField();
}

void InputFieldBase::OnSubmit(BaseEventData& /*event*/) {
    // While editing, Return is read as the end of the edit and Space is typed text.
    if (!focused_)
        ActivateInputField();
}

void InputFieldBase::OnDeselect(BaseEventData& event) {
    Selectable::OnDeselect(event);
    if (focused_)
        EndEdit(false);
}

bool InputFieldBase::CaretVisible() const {
    if (!focused_)
        return false;
    if (caret_blink_rate_ <= 0)
        return true;
    // One cycle lasts twice the rate. With 0.85 the cycle is 1.7 seconds: at 1.0 the caret is
    // hidden, at 2.0 the remainder is 0.3 and it shows again. A rate of 0 or less, handled above,
    // keeps it steady.
    const double t = Time::UnscaledTime() - focus_time_;
    return std::fmod(t, 2.0 * caret_blink_rate_) < caret_blink_rate_;
}

// Builds the caret once and keeps it for later edits; EndEdit only disables its image. It is
// parented to the label so that UpdateCaret can place it in the label's own coordinates.
void InputFieldBase::EnsureCaret() {
    if (caret_)
        return;
    TextGraphic* label = TextComponent();
    Transform& parent = label ? label->transform() : transform();
    GameObject& caret = GameObject::Create("Caret", gameObject().scene());
    caret.transform().SetParent(&parent, false);
    caret.AddComponent<RectTransform>();
    Image& image = caret.AddComponent<Image>();
    // Keeps the caret from taking pointer hits meant for the field.
    image.SetRaycastTarget(false);
    image.SetColor(caret_color_);
    caret_ = &caret;
    caret_image_ = &image;
}

void InputFieldBase::UpdateCaret() {
    Image* image = caret_image_.Get();
    GameObject* caret = caret_.Get();
    if (!image || !caret)
        return;
    image->SetEnabled(CaretVisible());
    image->SetColor(caret_color_);
    // Blink and colour are refreshed on each call, but the layout work below runs only after a
    // text change or a new focus.
    if (!caret_dirty_)
        return;
    caret_dirty_ = false;
    auto* rect = caret->GetComponent<RectTransform>();
    TextGraphic* label = TextComponent();
    auto* label_rect = label ? label->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!rect || !label || !label_rect)
        return;
    // Local units of the label, relative to its pivot: anchors at the pivot make anchored
    // positions plain local coordinates.
    const Rect r = label_rect->rect();
    const float pixel_scale = label_rect->ScreenSpace().scale.x;
    const LaidOutText& laid = label->Layout(pixel_scale > 0 ? pixel_scale : 1.0f);
    const float size = laid.fontSize > 0 ? laid.fontSize : label->fontSize();
    const float height = size * 1.2f;
    // The alignment is read as a 3 by 3 grid counted row by row: value 5 gives column 2 and row 1,
    // so align_x = 1 (right) and align_y = 0.5 (middle).
    const int anchor = static_cast<int>(label->alignment());
    const float align_x = static_cast<float>(anchor % 3) * 0.5f;
    const float align_y = static_cast<float>(anchor / 3) * 0.5f;  // 0 top .. 1 bottom
    float width = 0;
    float bottom = 0;
    if (!laid.lines.empty()) {
        const TextLine& line = laid.lines.back();
        width = line.width;
        // The caret reaches a quarter of the font size below the baseline: at size 20 it is 24
        // high, 5 below and 19 above.
        bottom = line.baseline - size * 0.25f;
    } else {
        // With no line to measure, the caret goes where an aligned line would sit: 24 high in a
        // rectangle of 40, centred, its top is 8 below the upper edge.
        const float top = r.y + r.height - (r.height - height) * align_y;
        bottom = top - height;
    }
    // Finds the left edge of the aligned line, then adds its width to reach the end: a line of 60
    // centred in 200 starts at 70 and puts the caret at 130.
    const float x = r.x + (r.width - width) * align_x + width;
    rect->SetAnchorMin(label_rect->pivot());
    rect->SetAnchorMax(label_rect->pivot());
    rect->SetPivot(Vec2(0.0f, 0.0f));
    rect->SetAnchoredPosition(Vec2(x, bottom));
    rect->SetSizeDelta(Vec2(caret_width_, height));
}

// Pushes the current text to the new component at once, since Apply would not do so until the text
// next changes.
void InputField::SetTextComponent(Text* text) {
    text_component_ = text;
    UpdateLabel();
}

void TextInputField::SetTextComponent(TextLabel* text) {
    text_component_ = text;
    UpdateLabel();
}

}  // namespace engine
