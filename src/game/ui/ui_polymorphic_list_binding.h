#pragma once

// UIPolymorphicListBinding: a list binding whose item template depends on the item context's
// exact type. Each Mapping names a context type by its full registered name (`_typeName`, e.g.
// "ui_test.CarItemContext"; a name without namespace is looked up as written) and the list item
// template to copy for it.
//
// A type name that names no registered context type, a second mapping for a type, an item
// whose type has no mapping and simple pooling (its pool would be made without contexts) are
// refused with a message; the list goes on without them.

#include <string>
#include <unordered_map>
#include <vector>

#include "game/ui/abstract_ui_binding_list.h"

namespace com::kestrune::ui {

class Mapping {
public:
    engine::Handle<UIListItem> _item;  // authored
    std::string _typeName;             // authored

    UIListItem* Item() const { return _item.Get(); }
    const std::string& TypeName() const { return _typeName; }

    static void Reflect(engine::TypeBuilder<Mapping>& t) {
        t.Name("Mapping").Namespace("com.kestrune.ui");
        t.Field("_item", &Mapping::_item);
        t.Field("_typeName", &Mapping::_typeName);
    }
};

class UIPolymorphicListBinding : public AbstractUIBindingList {
public:
    UIPolymorphicListBinding() = default;
    UIPolymorphicListBinding(const UIPolymorphicListBinding& other)
        : AbstractUIBindingList(other), _mappings(other._mappings) {}

    std::vector<Mapping> _mappings;  // authored

    void Setup() override;
    UIListItem* CreateListItemInstance(IContext* context) override;
    engine::GameObject* CreateSceneObjectInstance(IContext*) override { return nullptr; }
    bool UseListItem() const override { return true; }

    // The mapping for a context type, or null.
    const Mapping* MappingFor(const engine::TypeInfo& type) const;

    static void Reflect(engine::TypeBuilder<UIPolymorphicListBinding>& t);

protected:
    bool CanPool() const override { return false; }

private:
    std::unordered_map<const engine::TypeInfo*, const Mapping*> _typeToMapping;
};

}  // namespace com::kestrune::ui
