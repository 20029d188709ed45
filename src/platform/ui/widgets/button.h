#pragma once

// A push button: onClick is raised on a click (pointer released over the button it was pressed
// on, primary button, no drag in between) and on submit (Return or Space while selected), both
// only while the button is active and interactable (canvas groups included).
//
// onClick is an authored event: data files list calls in "onClick", code adds listeners with
// onClick.AddListener(...).

#include "platform/serialize/authored_event.h"
#include "platform/ui/widgets/selectable.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    Button() = default;
    Button(const Button& other);

    AuthoredEvent<> onClick;

    void OnPointerClick(PointerEventData& event) override;
    void OnSubmit(BaseEventData& event) override;

    static void Reflect(TypeBuilder<Button>& t);

private:
    void Press();
    Routine FlashPressed();
};

}  // namespace engine
