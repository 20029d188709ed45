#pragma once

// Selectable: the base of every control the player can act on (buttons, toggles, sliders,
// drop-downs, input fields). It keeps the interactable flag, follows the pointer (hovered,
// pressed) and the event system's selection, and shows the resulting state by tinting a target
// graphic: normal, highlighted, pressed, selected or disabled colour.
//
// A selectable takes input only when it is interactable AND every canvas group above it allows
// interaction (CanvasGroup::interactable, nested groups AND-ed up to one that ignores its
// parents). Canvas groups can change at any time, so the state is re-evaluated every frame.
//
// The tint goes to Graphic::tint(), never to the authored colour, so bindings and tweens of a
// graphic's colour and the transition never fight.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic.h"

namespace engine {

enum class SelectableTransition : std::uint8_t { None, ColorTint };
void Reflect(TypeBuilder<SelectableTransition>& t);

enum class SelectionState : std::uint8_t { Normal, Highlighted, Pressed, Selected, Disabled };
void Reflect(TypeBuilder<SelectionState>& t);

// The tints of the five states; each is multiplied by colorMultiplier.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    // Seconds a change of state takes to fade in (unscaled time).
    float fadeDuration = 0.1f;

    Color ColorFor(SelectionState state) const;
    static void Reflect(TypeBuilder<ColorBlock>& t);
};

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler {
public:
    Selectable() = default;
    // A copy keeps the authored settings; pointer and selection state start fresh.
    Selectable(const Selectable& other);

    // The authored flag alone.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // The flag and every canvas group above: whether the control reacts to the player now.
    bool IsInteractable() const;

    SelectableTransition transition() const { return transition_; }
    void SetTransition(SelectableTransition t);
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& colors);
    // The graphic the transition tints; when none is authored, the first graphic on the
    // selectable's own object is taken when it wakes.
    Graphic* targetGraphic() const { return target_graphic_.Get(); }
    void SetTargetGraphic(Graphic* graphic);

    SelectionState currentSelectionState() const { return state_; }
    bool IsPointerInside() const { return pointer_inside_; }
    bool IsPressed() const { return pointer_down_ && IsInteractable(); }
    bool IsSelected() const { return has_selection_; }

    // Makes this the event system's selected object.
    void Select();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnPointerEnter(PointerEventData& event) override;
    void OnPointerExit(PointerEventData& event) override;
    void OnSelect(BaseEventData& event) override;
    void OnDeselect(BaseEventData& event) override;

    static void Reflect(TypeBuilder<Selectable>& t);

protected:
    // Works out the state and shows it when it changed (instant: no fade).
    void EvaluateAndTransition(bool instant);
    // Shows a state on the target graphic.
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Called when the computed interactability changes (input fields end their edit).
    virtual void OnInteractableChanged(bool /*interactable*/) {}

private:
    SelectionState ComputeState() const;

    bool interactable_ = true;
    SelectableTransition transition_ = SelectableTransition::ColorTint;
    ColorBlock colors_;
    Handle<Graphic> target_graphic_;

    SelectionState state_ = SelectionState::Normal;
    bool shown_once_ = false;
    bool last_interactable_ = true;
    bool pointer_inside_ = false;
    bool pointer_down_ = false;
    bool has_selection_ = false;
};

}  // namespace engine
