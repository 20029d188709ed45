#pragma once

// The carousel's two bindings, both working through the list binding that made its items:
//   UICarouselChangeSelection         Context (write): selects, with a slide, the item that
//                                     shows the given item context (one the list does not
//                                     show targets none, so the nearest item is taken);
//   UICarouselSelectionChangedBinding OnSelectionChanged(IContext*): calls the bound context
//                                     method with the newly selected item's context (an item
//                                     without a context calls nothing).
// Each takes the carousel view on its own object when none is authored.

#include "game/ui/abstract_ui_binding_list.h"
#include "game/ui/ui_base_binding.h"
#include "game/ui_widgets/ui_carousel_view.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

class UICarouselChangeSelection : public UIBaseBinding {
public:
    UICarouselChangeSelection() = default;
    UICarouselChangeSelection(const UICarouselChangeSelection& other)
        : UIBaseBinding(other),
          _bindingList(other._bindingList),
          _carouselView(other._carouselView) {}

    engine::Handle<AbstractUIBindingList> _bindingList;  // authored
    engine::Handle<UICarouselView> _carouselView;        // authored, or the one beside it

    // Bindable, write only.
    void SetContext(IContext* context);

    void Setup() override;

    static void Reflect(engine::TypeBuilder<UICarouselChangeSelection>& t);
};

class UICarouselSelectionChangedBinding : public UIBaseBinding {
public:
    UICarouselSelectionChangedBinding() = default;
    UICarouselSelectionChangedBinding(const UICarouselSelectionChangedBinding& other)
        : UIBaseBinding(other), _bindingList(other._bindingList) {}

    engine::Handle<AbstractUIBindingList> _bindingList;  // authored

    // Bindable method: its parameter type picks the context method.
    void OnSelectionChanged(IContext* context);

    void Setup() override;
    void Cleanup() override;

    static void Reflect(engine::TypeBuilder<UICarouselSelectionChangedBinding>& t);

private:
    void SelectionChanged(engine::GameObject* selected);

    engine::Handle<UICarouselView> _carouselView;
    int listener_ = 0;
    bool listening_ = false;
};

}  // namespace com::kestrune::ui
