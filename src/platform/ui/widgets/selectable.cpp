/*
 * Turns pointer, selection and interactability changes into one visible state of a control. Event
 * handlers and setters record what changed and then call EvaluateAndTransition, which ranks the
 * flags through ComputeState and passes the result to DoStateTransition for the tint. Update runs
 * the same path to catch changes that arrive without a call, such as a canvas group being
 * switched. OnDisable clears the pointer and selection flags, and OnEnable reads the selection
 * back from the event system.
 */
#include "platform/ui/widgets/selectable.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"

namespace engine {

Color ColorBlock::ColorFor(SelectionState state) const {
    // Stays the answer for a value outside the enum, which matches no case below.
    Color c = normalColor;
    switch (state) {
        case SelectionState::Normal:
            c = normalColor;
            break;
        case SelectionState::Highlighted:
            c = highlightedColor;
            break;
        case SelectionState::Pressed:
            c = pressedColor;
            break;
        case SelectionState::Selected:
            c = selectedColor;
            break;
        case SelectionState::Disabled:
            c = disabledColor;
            break;
    }
    return c * colorMultiplier;
}

Selectable::Selectable(const Selectable& other)
    : Component(other),
      PointerDownHandler(),
      PointerUpHandler(),
      PointerEnterHandler(),
      PointerExitHandler(),
      SelectHandler(),
      DeselectHandler(),
      interactable_(other.interactable_),
      transition_(other.transition_),
      colors_(other.colors_),
      target_graphic_(other.target_graphic_) {}

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value)
        return;
    interactable_ = value;
    if (!value) {
        // A control switched off mid-press must not finish the press later.
        pointer_down_ = false;
    }
    EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const {
    if (!interactable_)
        return false;
    return CanvasGroupStateOf(gameObject()).interactable;
}

void Selectable::SetTransition(SelectableTransition t) {
    transition_ = t;
    // Instant, because an unchanged state is otherwise skipped and the new setting would not show
    // until the state next changed.
    EvaluateAndTransition(true);
}

void Selectable::SetColors(const ColorBlock& colors) {
    colors_ = colors;
    EvaluateAndTransition(true);
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    target_graphic_ = graphic;
    EvaluateAndTransition(true);
}

void Selectable::Select() {
    if (EventSystem* events = EventSystem::Current())
        events->SetSelectedGameObject(&gameObject());
}

void Selectable::Awake() {
    if (!target_graphic_)
        target_graphic_ = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    EventSystem* events = EventSystem::Current();
    has_selection_ = events && events->currentSelectedGameObject() == &gameObject();
    shown_once_ = false;
    // Primed before the evaluation so that enabling alone does not raise OnInteractableChanged.
    last_interactable_ = IsInteractable();
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    pointer_inside_ = false;
    pointer_down_ = false;
    has_selection_ = false;
    // White replaces the state's tint at once, so a control disabled while pressed does not keep
    // its pressed colour.
    if (Graphic* g = target_graphic_.Get(); g && transition_ == SelectableTransition::ColorTint)
        g->CrossFadeColor(Color::White, 0, true, true);
    state_ = SelectionState::Normal;
    shown_once_ = false;
}

void Selectable::Update() {
    EvaluateAndTransition(false);
}

// The order of the tests is the priority. A click usually leaves a control selected with the
// pointer still inside: it shows Pressed while held, then Selected after release, and Highlighted
// only once the selection has gone elsewhere.
SelectionState Selectable::ComputeState() const {
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (pointer_down_)
        return SelectionState::Pressed;
    if (has_selection_)
        return SelectionState::Selected;
    if (pointer_inside_)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    const bool interactable = IsInteractable();
    if (interactable != last_interactable_) {
        // Stored before the hook runs, so an evaluation started from inside OnInteractableChanged
        // sees no change and does not raise it again.
        last_interactable_ = interactable;
        if (!interactable)
            pointer_down_ = false;
        OnInteractableChanged(interactable);
    }
    // Computed after the hook, so that the dropped press and any flags the hook changed are taken
    // into account.
    const SelectionState state = ComputeState();
    // The per-frame call normally ends here, which keeps a running fade from being restarted every
    // frame.
    if (shown_once_ && state == state_ && !instant)
        return;
    state_ = state;
    // Shown only while live; until then the next evaluation shows it.
    if (IsActiveAndEnabled()) {
        shown_once_ = true;
        DoStateTransition(state, instant);
    }
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition_ != SelectableTransition::ColorTint)
        return;
    Graphic* g = target_graphic_.Get();
    if (!g)
        return;
    g->CrossFadeColor(colors_.ColorFor(state), instant ? 0.0f : colors_.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& event) {
    if (event.button != 0)
        return;
    if (IsInteractable()) {
        if (event.eventSystem)
            event.eventSystem->SetSelectedGameObject(&gameObject());
        pointer_down_ = true;
    }
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& event) {
    if (event.button != 0)
        return;
    // Cleared without asking IsInteractable, so a release still ends the press when the control
    // was blocked in between.
    pointer_down_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData& /*event*/) {
    pointer_inside_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData& /*event*/) {
    pointer_inside_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnSelect(BaseEventData& /*event*/) {
    has_selection_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnDeselect(BaseEventData& /*event*/) {
    has_selection_ = false;
    EvaluateAndTransition(false);
}

}  // namespace engine
