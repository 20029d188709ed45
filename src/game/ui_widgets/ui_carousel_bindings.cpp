/*
 * Connects a carousel view to data contexts in both directions, with the list binding translating
 * between contexts and the scene objects made for them. Going in, SetContext looks up the object
 * for a context and hands it to the view's SelectTarget. Coming back, Setup subscribes to the
 * view's selection event, and SelectionChanged turns the reported object into a context for
 * OnSelectionChanged. Setup has to run before either direction works, and Cleanup ends the
 * subscription.
 */
#include "game/ui_widgets/ui_carousel_bindings.h"

#include "platform/core/log.h"

namespace com::kestrune::ui {

// ---- UICarouselChangeSelection --------------------------------------------------------------

void UICarouselChangeSelection::Reflect(engine::TypeBuilder<UICarouselChangeSelection>& t) {
    t.Name("UICarouselChangeSelection").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_bindingList", &UICarouselChangeSelection::_bindingList);
    t.Field("_carouselView", &UICarouselChangeSelection::_carouselView);
    t.WriteOnlyProperty("Context", &UICarouselChangeSelection::SetContext)
        .Marker<UIBindablePropertyAttribute>();
}

void UICarouselChangeSelection::Setup() {
    if (!_carouselView)
        _carouselView = GetComponent<UICarouselView>();
}

void UICarouselChangeSelection::SetContext(IContext* context) {
    // A missing list binding is treated like a context the list does not show: object stays null
    // and SelectTarget still runs.
    AbstractUIBindingList* list = _bindingList.Get();
    engine::GameObject* object = list ? list->GetSceneObjectForContext(context) : nullptr;
    if (UICarouselView* view = _carouselView.Get())
        view->SelectTarget(object, true);
}

// ---- UICarouselSelectionChangedBinding ------------------------------------------------------

void UICarouselSelectionChangedBinding::Reflect(
    engine::TypeBuilder<UICarouselSelectionChangedBinding>& t) {
    t.Name("UICarouselSelectionChangedBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_bindingList", &UICarouselSelectionChangedBinding::_bindingList);
    t.Method("OnSelectionChanged", &UICarouselSelectionChangedBinding::OnSelectionChanged)
        .Marker<UIBindableMethodAttribute>();
}

void UICarouselSelectionChangedBinding::Setup() {
    _carouselView = GetComponent<UICarouselView>();
    UICarouselView* view = _carouselView.Get();
    if (!view) {
        engine::Log::Error("CarouselSelectionChangedBinding: Can't find CarouselView!");
        return;
    }
    // The listener holds a handle, not a raw this, so a call that arrives after the binding is
    // destroyed finds null and does nothing.
    const engine::Handle<UICarouselSelectionChangedBinding> self(this);
    listener_ = view->SelectionChangedEvent.AddListener([self](engine::GameObject* selected) {
        if (UICarouselSelectionChangedBinding* binding = self.Get())
            binding->SelectionChanged(selected);
    });
    // Records that listener_ holds a real id. Its initial 0 cannot say so, and Cleanup must not
    // remove a listener that Setup never added because there was no view.
    listening_ = true;
}

void UICarouselSelectionChangedBinding::Cleanup() {
    if (UICarouselView* view = _carouselView.Get(); view && listening_)
        view->SelectionChangedEvent.RemoveListener(listener_);
    listening_ = false;
}

// Filters the view's event before the bound method is reached: without a list binding or a
// context, OnSelectionChanged is not called.
void UICarouselSelectionChangedBinding::SelectionChanged(engine::GameObject* selected) {
    AbstractUIBindingList* list = _bindingList.Get();
    IContext* context = list ? list->GetContext(selected) : nullptr;
    if (context)
        OnSelectionChanged(context);
}

void UICarouselSelectionChangedBinding::OnSelectionChanged(IContext* context) {
    InvokeCallback(context);
}

}  // namespace com::kestrune::ui
