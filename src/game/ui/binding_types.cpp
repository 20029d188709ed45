/*
 * Registers the binding framework's types in one pass, keeping no state of its own. Plain types go
 * through RegisterTypes and components through RegisterComponent, while the serialized value types
 * come from a helper of their own.
 */
#include "game/ui/binding_types.h"

#include "game/ui/abstract_ui_binding_list.h"
#include "game/ui/binding_map.h"
#include "game/ui/binding_path.h"
#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "game/ui/serialized_value.h"
#include "game/ui/ui_base_binding.h"
#include "game/ui/ui_binding.h"
#include "game/ui/ui_binding_list.h"
#include "game/ui/ui_polymorphic_list_binding.h"
#include "game/ui/ui_root_binding.h"
#include "platform/serialize/component_registry.h"

namespace com::kestrune::ui {

void RegisterBindingTypes() {
    // Bases come first here: IContext before EmptyContext, and BindingPath before the three path
    // types whose Reflect names it as Base.
    engine::RegisterTypes<IContext, EmptyContext, ContextProperty<void>, BindingPath,
                          PropertyBindingPath, MethodBindingPath, ListBindingPath,
                          UIBindablePropertyAttribute, UIBindableMethodAttribute,
                          UIBindableListAttribute, UIBaseBinding>();
    engine::RegisterComponent<UIBinding>();
    engine::RegisterComponent<UIRootBinding>();
    engine::RegisterComponent<UINameSpace>();
    engine::RegisterComponent<UIProxyBinding>();
    RegisterSerializedValueTypes();
    // Registered as types only; this call makes neither of them a component.
    engine::RegisterTypes<AbstractUIBindingList, Mapping>();
    engine::RegisterComponent<UIListItem>();
    engine::RegisterComponent<UIBindingList>();
    engine::RegisterComponent<UIPolymorphicListBinding>();
}

}  // namespace com::kestrune::ui
