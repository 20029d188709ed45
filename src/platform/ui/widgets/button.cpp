#include "platform/ui/widgets/button.h"

#include "platform/core/game_object.h"

namespace engine {

Button::Button(const Button& other)
    : Selectable(other), PointerClickHandler(), SubmitHandler(), onClick(other.onClick) {}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& event) {
    if (event.button != 0)
        return;
    Press();
}

void Button::OnSubmit(BaseEventData& /*event*/) {
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    Press();
    // The listener may have hidden or disabled the button.
    if (!IsActiveAndEnabled() || !gameObject().activeInHierarchy())
        return;
    StartRoutine(FlashPressed());
}

// A key press has no release to show, so the pressed colour shows for one fade.
Routine Button::FlashPressed() {
    DoStateTransition(SelectionState::Pressed, false);
    co_await WaitForSecondsRealtime{colors().fadeDuration};
    EvaluateAndTransition(true);
}

}  // namespace engine
