/*
 * Turns pointer and submit events into InvokeCallback calls, told apart by argument: none for a
 * click or submit, a bool for press and release, a scene object for the second class. A click and
 * a submit make the same call, so the bound method cannot tell them apart.
 */
#include "game/ui/ui_click_binding.h"

namespace com::kestrune::ui {

void UIClickBinding::Reflect(engine::TypeBuilder<UIClickBinding>& t) {
    t.Name("UIClickBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Method("OnClick", &UIClickBinding::OnClick).Marker<UIBindableMethodAttribute>();
    t.Method("OnPressed", &UIClickBinding::OnPressed).Marker<UIBindableMethodAttribute>();
}

void UIClickBinding::OnPointerClick(engine::PointerEventData&) {
    InvokeCallback();
}

void UIClickBinding::OnSubmit(engine::BaseEventData&) {
    InvokeCallback();
}

void UIClickBinding::OnPointerDown(engine::PointerEventData&) {
    InvokeCallback(true);
}

void UIClickBinding::OnPointerUp(engine::PointerEventData&) {
    InvokeCallback(false);
}

void UIClickBindingSceneObject::Reflect(engine::TypeBuilder<UIClickBindingSceneObject>& t) {
    t.Name("UIClickBindingSceneObject").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_data", &UIClickBindingSceneObject::_data);
    t.Method("OnClick", &UIClickBindingSceneObject::OnClick).Marker<UIBindableMethodAttribute>();
}

void UIClickBindingSceneObject::OnPointerClick(engine::PointerEventData&) {
    // _data is resolved at the moment of the click, so a change to it counts from the next one.
    InvokeCallback(_data.Get());
}

void UIClickBindingSceneObject::OnSubmit(engine::BaseEventData&) {
    InvokeCallback(_data.Get());
}

}  // namespace com::kestrune::ui
