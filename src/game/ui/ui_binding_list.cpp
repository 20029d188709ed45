/*
 * Supplies the copies a list shows from one of two authored templates. UseListItem() is true while
 * _item is set, and each creator reads only its own handle, giving null when the template or the
 * engine is missing.
 */
#include "game/ui/ui_binding_list.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace com::kestrune::ui {

void UIBindingList::Reflect(engine::TypeBuilder<UIBindingList>& t) {
    t.Name("UIBindingList").Namespace("com.kestrune.ui").Base<AbstractUIBindingList>();
    t.Field("_element", &UIBindingList::_element);
    t.Field("_item", &UIBindingList::_item);
}

UIListItem* UIBindingList::CreateListItemInstance(IContext* /*context*/) {
    UIListItem* item = _item.Get();
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!item || !engine)
        return nullptr;
    return &engine->Instantiate(*item, &ListTransform());
}

engine::GameObject* UIBindingList::CreateSceneObjectInstance(IContext* /*context*/) {
    engine::GameObject* element = _element.Get();
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!engine)
        return nullptr;
    // A missing engine has already returned without a message, so this error points at the
    // authored handles alone.
    if (!element) {
        engine::Log::Error("UIBindingList on '{0}' has neither an _item nor an _element template",
                           gameObject().name());
        return nullptr;
    }
    return &engine->Instantiate(*element, &ListTransform());
}

}  // namespace com::kestrune::ui
