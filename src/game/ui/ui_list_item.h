#pragma once

// UIListItem: the component on a list item template. It names the item's binding components
// (which may lie anywhere below it), so that a list binding binds exactly those to the item's
// context when the item is shown and releases them when it goes.

#include <vector>

#include "game/ui/ui_base_binding.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

class UIListItem : public engine::Component {
public:
    UIListItem() = default;
    UIListItem(const UIListItem& other) : Component(other), _baseBindings(other._baseBindings) {}

    // The live binding components, in authored order (gone ones skipped). Reuses its storage.
    const std::vector<UIBaseBinding*>& BaseBindings() {
        bindings_.clear();
        for (const auto& handle : _baseBindings) {
            if (UIBaseBinding* b = handle.Get())
                bindings_.push_back(b);
        }
        return bindings_;
    }
    void SetBaseBindings(std::vector<engine::Handle<UIBaseBinding>> bindings) {
        _baseBindings = std::move(bindings);
    }

    engine::GameObject& CachedGO() {
        if (!cachedGO_)
            cachedGO_ = &gameObject();
        return *cachedGO_;
    }

    static void Reflect(engine::TypeBuilder<UIListItem>& t) {
        t.Name("UIListItem").Namespace("com.kestrune.ui").Base<engine::Component>();
        t.Field("_baseBindings", &UIListItem::_baseBindings);
    }

    std::vector<engine::Handle<UIBaseBinding>> _baseBindings;  // authored

private:
    std::vector<UIBaseBinding*> bindings_;
    engine::GameObject* cachedGO_ = nullptr;
};

}  // namespace com::kestrune::ui
