#pragma once

// UISceneObjectSpawner: shows one object chosen by name (`Name`) or index (`Index`) from its
// templates, as a copy under its pivot. A spawned copy with a UIListItem is bound to the context
// that owns the spawner's holder, so a row can show, say, a car model with its own labels bound
// to the row's context. Each spawn tells the listeners' IChildCache components, asks the nearest
// list binding above to raise its update event, and with `_watchCanvasGroupVisibility` hides the
// copy's renderers while the enclosing canvas group is transparent (no group: shown).
//
// Renderer walks visit every renderer of the copy on active objects, however many there are.

#include <string>
#include <vector>

#include "game/ui/context.h"
#include "game/ui/ui_base_binding.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

class AbstractUIBindingList;
class UIListItem;

class UISceneObjectSpawner : public UIBaseBinding {
public:
    UISceneObjectSpawner() = default;
    UISceneObjectSpawner(const UISceneObjectSpawner& other);

    // Authored.
    std::vector<engine::Handle<engine::GameObject>> _objects;
    engine::Handle<engine::GameObject> _pivot;
    bool _disableExpensive = false;
    bool _enableShadowCaster = false;
    engine::Handle<engine::GameObject> _transformChangedListener;
    bool _watchCanvasGroupVisibility = false;

    // Bindable, write only.
    void SetName(const std::string& name);
    void SetIndex(int index);

    void Clear();
    engine::GameObject* DoInstantiate(const engine::GameObject& original, const std::string& name);
    void SendUpdateToList();
    void OnCanvasGroupChanged();

    const std::vector<engine::Handle<engine::GameObject>>& Instances() const { return _instances; }

    void Setup() override;
    void Cleanup() override;
    // Follows the enclosing canvas group's opacity when watching it.
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<UISceneObjectSpawner>& t);

private:
    std::vector<engine::Handle<engine::GameObject>> _instances;
    std::vector<IChildCache*> _listeners;
    engine::Handle<AbstractUIBindingList> _bindingList;
    bool bindingListSearched_ = false;
    engine::Handle<UIListItem> _previousBinder;
    float lastGroupAlpha_ = -1.0f;
};

}  // namespace com::kestrune::ui
