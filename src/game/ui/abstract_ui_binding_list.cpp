/*
 * Keeps one scene object for each shown item context and turns list changes into changes of those
 * objects. Apply decodes a change code and calls Add, Insert, Remove, PushToTop or Clear. Add
 * takes an object from the pool or makes one, places it, binds it, and then enters it in two maps,
 * _instances from context to object and _mapInstances back again. A third map holds the bindings
 * recorded for each object, which Bind and Release walk. Setup decides whether the list pools, so
 * it has to run before the first item is added.
 */
#include "game/ui/abstract_ui_binding_list.h"

#include <algorithm>

#include "game/ui/binding_map.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace com::kestrune::ui {

// Only the base and the authored fields are copied. Maps, pools and pooled_ start afresh, because
// they describe the objects of the other list.
AbstractUIBindingList::AbstractUIBindingList(const AbstractUIBindingList& other)
    : UIBaseBinding(other),
      _useSimplePooling(other._useSimplePooling),
      _maxPoolCount(other._maxPoolCount),
      _useDestroyImmediate(other._useDestroyImmediate),
      _onUpdated(other._onUpdated) {}

void AbstractUIBindingList::Reflect(engine::TypeBuilder<AbstractUIBindingList>& t) {
    t.Name("AbstractUIBindingList").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_useSimplePooling", &AbstractUIBindingList::_useSimplePooling);
    t.Field("_maxPoolCount", &AbstractUIBindingList::_maxPoolCount);
    t.Field("_useDestroyImmediate", &AbstractUIBindingList::_useDestroyImmediate);
    t.Field("_onUpdated", &AbstractUIBindingList::_onUpdated);
    t.Method("Apply", &AbstractUIBindingList::Apply).Marker<UIBindableListAttribute>();
    t.Method("InvokeUpdate", &AbstractUIBindingList::InvokeUpdate);
    t.Method("Clear", &AbstractUIBindingList::Clear);
}

// pooled_ becomes true only after all checks have passed. A _maxPoolCount of 0 leaves the list
// unpooled, while 1500 is cut to 1000 and still pools.
void AbstractUIBindingList::Setup() {
    pooled_ = false;
    if (!_useSimplePooling)
        return;
    if (!CanPool()) {
        engine::Log::Error(
            "{0} on '{1}' cannot use simple pooling (its pool would be made without item "
            "contexts); it makes and destroys its items instead",
            TypeName(), gameObject().name());
        return;
    }
    if (_maxPoolCount < 1) {
        engine::Log::Error(
            "{0} on '{1}': _maxPoolCount {2} leaves no pool slot; it makes and destroys its "
            "items instead",
            TypeName(), gameObject().name(), _maxPoolCount);
        return;
    }
    if (_maxPoolCount > kMaxPoolCount) {
        engine::Log::Error("{0} on '{1}': _maxPoolCount {2} is above {3}; the pool holds {3}",
                           TypeName(), gameObject().name(), _maxPoolCount, kMaxPoolCount);
        _maxPoolCount = kMaxPoolCount;
    }
    pooled_ = true;
}

void AbstractUIBindingList::Cleanup() {
    // The items are children of this object and go with it.
    _instances.clear();
    _mapInstances.clear();
    _mapSceneObjectToBinding.clear();
}

void AbstractUIBindingList::Apply(int state, IContext* context) {
    // Insert codes carry their index: with Insert at 100, code 103 becomes Insert(3). They are
    // taken out before the switch, which matches single codes only.
    if (state >= static_cast<int>(State::Insert)) {
        Insert(state - static_cast<int>(State::Insert), context);
        return;
    }
    switch (static_cast<State>(state)) {
        case State::Add:
            Add(context);
            break;
        case State::Remove:
            Remove(context);
            break;
        case State::PushToTop:
            PushToTop(context);
            break;
        case State::Clear:
            Clear();
            break;
        default:
            break;
    }
}

// ---- Pools ----------------------------------------------------------------------------------

void AbstractUIBindingList::MakePool() {
    // Counted before the pool's own objects are made, so that they are not taken for headers: with
    // 2 children present, the items start at 2.
    _startIndex = ListTransform().ChildCount();
    for (int i = 0; i < _maxPoolCount; ++i) {
        engine::GameObject* object = nullptr;
        if (UseListItem()) {
            UIListItem* item = CreateListItemInstance(nullptr);
            // A failed creation ends the pool early but keeps the slots made so far, which is why
            // the slot search goes by the size of the vector and not by _maxPoolCount.
            if (!item)
                break;
            object = &item->CachedGO();
            poolListItem.emplace_back(item);
            object->SetActive(false);
            // Recorded once per slot here, since Add records bindings only for objects it makes
            // itself.
            Record(*object, item->BaseBindings());
        } else {
            object = CreateSceneObjectInstance(nullptr);
            if (!object)
                break;
            poolSceneObject.emplace_back(object);
            object->SetActive(false);
            RecordSubtree(*object);
        }
    }
}

// MakePool fills only one of the two pools, so a list that uses list items gets an empty vector
// here.
const std::vector<engine::Handle<engine::GameObject>>& AbstractUIBindingList::PoolSceneObject() {
    if (pooled_ && poolSceneObject.empty() && !UseListItem())
        MakePool();
    return poolSceneObject;
}

const std::vector<engine::Handle<UIListItem>>& AbstractUIBindingList::PoolListItem() {
    if (pooled_ && poolListItem.empty() && UseListItem())
        MakePool();
    return poolListItem;
}

// The search wraps round: with 4 slots and _currentPoolIndex 3 it tries 3, 0, 1, 2. Slots whose
// object is gone are passed over. An empty pool skips the loop, so the remainder is never taken by
// zero.
int AbstractUIBindingList::FreePoolSlot() const {
    const int count =
        static_cast<int>(UseListItem() ? poolListItem.size() : poolSceneObject.size());
    for (int step = 0; step < count; ++step) {
        const int slot = (_currentPoolIndex + step) % count;
        const engine::GameObject* object =
            UseListItem() ? (poolListItem[slot] ? &poolListItem[slot]->gameObject() : nullptr)
                          : poolSceneObject[slot].Get();
        if (object && !_mapInstances.contains(object))
            return slot;
    }
    return -1;
}

// ---- Recording and binding ------------------------------------------------------------------

void AbstractUIBindingList::Record(engine::GameObject& object,
                                   const std::vector<UIBaseBinding*>& bindings) {
    // The key is a bare address, so an older record under it is emptied first and its bindings
    // cannot pass to this object.
    Bindings& recorded = _mapSceneObjectToBinding[&object];
    recorded.clear();
    for (UIBaseBinding* b : bindings)
        recorded.emplace_back(b);
}

// For objects without a list item, which would otherwise supply its bindings through BaseBindings.
void AbstractUIBindingList::RecordSubtree(engine::GameObject& object) {
    scratchBindings_.clear();
    object.GetComponentsInChildren<UIBaseBinding>(scratchBindings_, true);
    Record(object, scratchBindings_);
}

void AbstractUIBindingList::Bind(IContext* context, engine::GameObject& object) {
    scratchBindings_.clear();
    if (auto it = _mapSceneObjectToBinding.find(&object); it != _mapSceneObjectToBinding.end()) {
        // Bindings are held as handles because one may have been destroyed since it was recorded;
        // those are left out.
        for (const auto& handle : it->second) {
            if (UIBaseBinding* b = handle.Get())
                scratchBindings_.push_back(b);
        }
    }
    // Binding may reach nested lists, which use their own scratch storage; this copy keeps the
    // span valid whatever they do.
    const std::vector<UIBaseBinding*> bindings = scratchBindings_;
    UIBindingMap::GrabBindings(context, bindings);
}

// ---- Changes --------------------------------------------------------------------------------

void AbstractUIBindingList::Add(IContext* context) {
    // A change may arrive before the list was set up, and pooled_ is read below.
    SetupIfNotAlready();
    if (!context) {
        engine::Log::Warning("{0} on '{1}': an Add without an item is ignored", TypeName(),
                             gameObject().name());
        return;
    }
    // A second object for the same context would overwrite the first one's entry in _instances,
    // and Remove could no longer find the first.
    if (_instances.contains(context)) {
        engine::Log::Warning("{0} on '{1}': an item that is already shown is not added again",
                             TypeName(), gameObject().name());
        return;
    }
    const int shown = ShownCount();
    engine::GameObject* object = nullptr;
    if (pooled_) {
        if (UseListItem())
            PoolListItem();
        else
            PoolSceneObject();
        const int slot = FreePoolSlot();
        if (slot < 0) {
            engine::Log::Warning(
                "{0} on '{1}': every one of its {2} pool slots shows an item; the item is not "
                "shown",
                TypeName(), gameObject().name(), _maxPoolCount);
            return;
        }
        object = UseListItem() ? &poolListItem[slot]->CachedGO() : poolSceneObject[slot].Get();
        const int count =
            static_cast<int>(UseListItem() ? poolListItem.size() : poolSceneObject.size());
        // Slots are used in turn: after slot 3 of 4, the next search starts at 0.
        _currentPoolIndex = (slot + 1) % count;
        object->SetActive(true);
    } else {
        // While no item is shown, the children present are the ones that stand before the items,
        // so the offset is counted afresh each time an unpooled list starts filling.
        if (shown == 0)
            _startIndex = ListTransform().ChildCount();
        if (UseListItem()) {
            UIListItem* item = CreateListItemInstance(context);
            // Nothing has been entered in the maps yet, so a failed creation leaves the list as it
            // was.
            if (!item)
                return;
            object = &item->CachedGO();
            Record(*object, item->BaseBindings());
        } else {
            object = CreateSceneObjectInstance(context);
            if (!object)
                return;
            RecordSubtree(*object);
        }
        object->SetActive(true);
    }
    // The count from before this item gives its place at the end: with _startIndex 2 and items at
    // 2, 3 and 4, the new one goes to 5.
    object->transform().SetSiblingIndex(_startIndex + shown);
    Bind(context, *object);
    // Until both entries are made, lookups in either direction do not find the item, even from
    // code that runs during the binding above.
    _instances[context] = object;
    _mapInstances[object] = context;
}

void AbstractUIBindingList::Insert(int index, IContext* context) {
    // Read before Add, which refuses an item already shown; without this the lookup below would
    // find its existing object and move it.
    const bool wasShown = context && _instances.contains(context);
    Add(context);
    if (wasShown)
        return;
    // Null when Add refused the item or could not make an object for it.
    engine::GameObject* object = GetSceneObjectForContext(context);
    if (!object)
        return;
    // The new item is already counted, so the last offset is one less than the count: with 3
    // shown, index 9 becomes 2 and index -1 becomes 0.
    const int last = ShownCount() - 1;
    object->transform().SetSiblingIndex(_startIndex + std::clamp(index, 0, last));
}

void AbstractUIBindingList::PushToTop(IContext* context) {
    engine::GameObject* object = GetSceneObjectForContext(context);
    if (!object) {
        engine::Log::Warning("{0} on '{1}': PushToTop of an item that is not shown is ignored",
                             TypeName(), gameObject().name());
        return;
    }
    // Only the sibling order changes; the maps hold no order.
    object->transform().SetSiblingIndex(_startIndex);
}

// Remove and Clear take the object out of both maps before calling this, so code reached from here
// already sees the item as gone.
void AbstractUIBindingList::Release(engine::GameObject& object) {
    if (auto it = _mapSceneObjectToBinding.find(&object); it != _mapSceneObjectToBinding.end()) {
        // Copied: a nested list's release must not disturb this walk.
        const Bindings recorded = it->second;
        for (const auto& handle : recorded) {
            UIBaseBinding* binding = handle.Get();
            if (!binding)
                continue;
            // The type check makes the cast valid, and leaving out this list keeps it from
            // clearing itself in the middle of a release.
            if (binding != this && binding->Type().IsA(engine::TypeOf<AbstractUIBindingList>()))
                static_cast<AbstractUIBindingList*>(binding)->Clear();
            binding->RemoveBindings();
            binding->OnPooled();
        }
    }
    if (pooled_) {
        object.SetActive(false);
        return;
    }
    // A pooled object returned above with its record intact for the next use. Here the record goes
    // before the object does, since a later object may get the same address.
    _mapSceneObjectToBinding.erase(&object);
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!engine)
        return;
    if (_useDestroyImmediate && !UIBaseBinding::InsideUserAction()) {
        engine->DestroyImmediate(object);
    } else {
        // Out of the list at once, so that sibling positions of the items left stay right.
        object.SetActive(false);
        object.transform().SetParent(nullptr, false);
        engine->Destroy(object);
    }
}

void AbstractUIBindingList::Remove(IContext* context) {
    auto it = context ? _instances.find(context) : _instances.end();
    if (it == _instances.end()) {
        engine::Log::Warning("{0} on '{1}': Remove of an item that is not shown is ignored",
                             TypeName(), gameObject().name());
        return;
    }
    // Read before the erase, which invalidates the iterator.
    engine::GameObject* object = it->second.Get();
    _instances.erase(it);
    if (object) {
        _mapInstances.erase(object);
        Release(*object);
    }
}

void AbstractUIBindingList::Clear() {
    // In child order, so releases happen in the order the player sees the items.
    scratchObjects_.clear();
    for (engine::Transform* child : ListTransform().Children()) {
        if (_mapInstances.contains(&child->gameObject()))
            scratchObjects_.push_back(&child->gameObject());
    }
    // Picks up shown objects that are no longer children of the list object. The search keeps
    // those found above from being released twice.
    for (const auto& [context, handle] : _instances) {
        engine::GameObject* object = handle.Get();
        if (object && std::find(scratchObjects_.begin(), scratchObjects_.end(), object) ==
                          scratchObjects_.end())
            scratchObjects_.push_back(object);
    }
    // A local copy, so that the walk stays valid if a release leads back into this list and its
    // scratch storage is reused.
    const std::vector<engine::GameObject*> objects = scratchObjects_;
    // Both maps are emptied before the first release, so ShownCount is already 0 while bindings
    // are being removed.
    _instances.clear();
    _mapInstances.clear();
    for (engine::GameObject* object : objects)
        Release(*object);
    // Pooled slots still need their recorded bindings when they are next bound.
    if (!pooled_)
        _mapSceneObjectToBinding.clear();
    _currentPoolIndex = 0;
}

// Null for a context that is not shown, and also when its object no longer exists.
engine::GameObject* AbstractUIBindingList::GetSceneObjectForContext(const IContext* context) const {
    if (!context)
        return nullptr;
    auto it = _instances.find(context);
    return it == _instances.end() ? nullptr : it->second.Get();
}

// The object serves only as a key here and is not read.
IContext* AbstractUIBindingList::GetContext(const engine::GameObject* object) const {
    if (!object)
        return nullptr;
    auto it = _mapInstances.find(object);
    return it == _mapInstances.end() ? nullptr : it->second;
}

}  // namespace com::kestrune::ui
