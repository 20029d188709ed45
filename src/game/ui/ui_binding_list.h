#pragma once

// UIBindingList: a list binding whose items are copies of one template, either a plain scene
// object (`_element`: every binding component below it is bound to the item) or a list item
// (`_item`: its BaseBindings are). Copies are made under the list's own object, keeping their
// local placement.

#include "game/ui/abstract_ui_binding_list.h"

namespace com::kestrune::ui {

class UIBindingList : public AbstractUIBindingList {
public:
    UIBindingList() = default;
    UIBindingList(const UIBindingList& other)
        : AbstractUIBindingList(other), _element(other._element), _item(other._item) {}

    engine::Handle<engine::GameObject> _element;  // authored
    engine::Handle<UIListItem> _item;             // authored

    UIListItem* CreateListItemInstance(IContext* context) override;
    engine::GameObject* CreateSceneObjectInstance(IContext* context) override;
    bool UseListItem() const override { return static_cast<bool>(_item); }

    static void Reflect(engine::TypeBuilder<UIBindingList>& t);
};

}  // namespace com::kestrune::ui
