#pragma once

// AbstractUIBindingList: the common base of the list bindings. Bound by its list path to a
// ContextListContainer<T> of a screen context, it receives every list change as a change code
// through Apply and turns it into one scene object per item context: made from a template (or
// taken from a fixed pool), bound to the item through the binding map, moved, released and
// destroyed as the list changes.
//
// Shown items come after the children the list object had before its first item (headers,
// spacers; with pooling, before its pool was made): Insert(i) puts the new object at that offset
// + i and PushToTop at that offset.
//
// Releasing an item clears the list bindings inside it first (nested lists of every kind
// release their own items), then removes every recorded binding's bindings and tells it it was
// pooled; then the object is deactivated (pooling) or destroyed. An object released while a
// binding calls into game code (a row removed inside its own click) is destroyed at the end of
// the frame, never under the caller's feet.
//
// A pool of fewer than one slot is refused (the list then makes and destroys its items), one of
// more than kMaxPoolCount is cut to that, both with an error.
//
// Changes the list cannot honour are refused with a warning and change nothing: an item that
// is already shown, Remove or PushToTop of an item not shown, a change without an item (other
// than Clear), a pool whose every slot is showing an item.

#include <unordered_map>
#include <vector>

#include "game/ui/context.h"
#include "game/ui/context_list.h"
#include "game/ui/ui_base_binding.h"
#include "game/ui/ui_list_item.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/authored_event.h"

namespace com::kestrune::ui {

class AbstractUIBindingList : public UIBaseBinding {
public:
    AbstractUIBindingList() = default;
    AbstractUIBindingList(const AbstractUIBindingList& other);

    // The largest pool a list makes (its objects are all made at once).
    static constexpr int kMaxPoolCount = 1000;

    // Authored.
    bool _useSimplePooling = false;
    int _maxPoolCount = 10;
    bool _useDestroyImmediate = true;
    engine::AuthoredEvent<> _onUpdated;

    // The bindable list method: 100 + i inserts at i, 0 adds, 1 removes, 2 pushes to the top,
    // 3 clears; other codes are ignored.
    void Apply(int state, IContext* context);

    void Add(IContext* context);
    void Insert(int index, IContext* context);
    void PushToTop(IContext* context);
    void Remove(IContext* context);
    void Clear();

    engine::GameObject* GetSceneObjectForContext(const IContext* context) const;
    IContext* GetContext(const engine::GameObject* object) const;
    int ShownCount() const { return static_cast<int>(_instances.size()); }

    void InvokeUpdate() { _onUpdated.Invoke(); }
    engine::AuthoredEvent<>& OnUpdated() { return _onUpdated; }

    // The pools, made on first access while empty (a list that does not pool has none).
    const std::vector<engine::Handle<engine::GameObject>>& PoolSceneObject();
    const std::vector<engine::Handle<UIListItem>>& PoolListItem();
    // Simple pooling is in force (authored, and allowed by the list's kind and pool size).
    bool Pooled() const { return pooled_; }
    int StartIndex() const { return _startIndex; }

    virtual UIListItem* CreateListItemInstance(IContext* context) = 0;
    virtual engine::GameObject* CreateSceneObjectInstance(IContext* context) = 0;
    virtual bool UseListItem() const = 0;

    void Setup() override;
    void Cleanup() override;

    static void Reflect(engine::TypeBuilder<AbstractUIBindingList>& t);

protected:
    // Whether this kind of list can take its objects from a pool (made without a context).
    virtual bool CanPool() const { return true; }
    // The list object's transform, under which items are made.
    engine::Transform& ListTransform() { return CachedGO().transform(); }

private:
    using Bindings = std::vector<engine::Handle<UIBaseBinding>>;

    void MakePool();
    // A free pool slot from _currentPoolIndex on, or -1 when every slot shows an item.
    int FreePoolSlot() const;
    void Record(engine::GameObject& object, const std::vector<UIBaseBinding*>& bindings);
    void RecordSubtree(engine::GameObject& object);
    void Release(engine::GameObject& object);
    void Bind(IContext* context, engine::GameObject& object);

    std::unordered_map<const IContext*, engine::Handle<engine::GameObject>> _instances;
    std::unordered_map<const engine::GameObject*, IContext*> _mapInstances;
    std::unordered_map<const engine::GameObject*, Bindings> _mapSceneObjectToBinding;
    std::vector<engine::Handle<engine::GameObject>> poolSceneObject;
    std::vector<engine::Handle<UIListItem>> poolListItem;
    int _currentPoolIndex = 0;
    int _startIndex = 0;
    bool pooled_ = false;
    // Scratch storage reused by binding and releasing.
    std::vector<UIBaseBinding*> scratchBindings_;
    std::vector<engine::GameObject*> scratchObjects_;
};

}  // namespace com::kestrune::ui
