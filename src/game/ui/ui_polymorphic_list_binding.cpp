/*
 * Chooses the template for each list item by the exact type of its context. Setup resolves the
 * authored type names into _typeToMapping; CreateListItemInstance then looks up the type given by
 * ContextRef() and copies the template found. Setup has to run first, since an empty map refuses
 * every item.
 */
#include "game/ui/ui_polymorphic_list_binding.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace com::kestrune::ui {

void UIPolymorphicListBinding::Reflect(engine::TypeBuilder<UIPolymorphicListBinding>& t) {
    t.Name("UIPolymorphicListBinding").Namespace("com.kestrune.ui").Base<AbstractUIBindingList>();
    t.Field("_mappings", &UIPolymorphicListBinding::_mappings);
}

namespace {

// A registered type that is a context: by exact full name first, then as FindType reads a
// short name.
const engine::TypeInfo* ResolveContextType(const std::string& name) {
    const engine::TypeInfo& context = engine::TypeOf<IContext>();
    for (const engine::TypeInfo* type : engine::DerivedTypes(context)) {
        if (type->FullName() == name)
            return type;
    }
    const engine::TypeInfo* type = engine::FindType(name);
    // FindType may give a type that is no context, so the result must derive from IContext;
    // IContext itself is refused too.
    return type && type != &context && type->IsA(context) ? type : nullptr;
}

}  // namespace

void UIPolymorphicListBinding::Setup() {
    AbstractUIBindingList::Setup();
    // The map holds pointers into _mappings, so _mappings must not change after this without
    // another Setup.
    _typeToMapping.clear();
    for (const Mapping& mapping : _mappings) {
        const engine::TypeInfo* type = ResolveContextType(mapping._typeName);
        if (!type) {
            engine::Log::Error(
                "UIPolymorphicListBinding on '{0}': '{1}' names no registered context type; "
                "its mapping is skipped",
                gameObject().name(), mapping._typeName);
            continue;
        }
        // emplace leaves an existing entry alone, so the first mapping in authored order wins.
        if (!_typeToMapping.emplace(type, &mapping).second) {
            engine::Log::Warning(
                "UIPolymorphicListBinding on '{0}': a second mapping for '{1}' is ignored",
                gameObject().name(), mapping._typeName);
        }
    }
}

const Mapping* UIPolymorphicListBinding::MappingFor(const engine::TypeInfo& type) const {
    // Types are matched by address, with no walk up to base types: a context derived from a mapped
    // one needs its own mapping.
    auto it = _typeToMapping.find(&type);
    return it == _typeToMapping.end() ? nullptr : it->second;
}

UIListItem* UIPolymorphicListBinding::CreateListItemInstance(IContext* context) {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!context || !engine)
        return nullptr;
    const engine::InstanceRef ref = context->ContextRef();
    const Mapping* mapping = ref.type ? MappingFor(*ref.type) : nullptr;
    // A mapping whose template is empty ends here too, under the same message as a missing one.
    if (!mapping || !mapping->Item()) {
        engine::Log::Error(
            "UIPolymorphicListBinding on '{0}' has no mapping for an item of type '{1}'; the "
            "item is not shown",
            gameObject().name(), ref.type ? ref.type->FullName() : std::string_view("?"));
        return nullptr;
    }
    return &engine->Instantiate(*mapping->Item(), &ListTransform());
}

}  // namespace com::kestrune::ui
