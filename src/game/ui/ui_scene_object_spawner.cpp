/*
 * Swaps the object shown by a spawner: SetName or SetIndex clears the previous copy, picks a
 * template and passes it to DoInstantiate. That method parents and names the copy, binds its list
 * item to ParentContext, applies layer and shadow settings, then notifies listeners and the list
 * above. _instances holds what Clear must destroy, and _previousBinder the item whose bindings
 * must be removed first. LateUpdate watches the canvas group's opacity and reapplies visibility
 * when it changes.
 */
#include "game/ui/ui_scene_object_spawner.h"

#include "game/ui/abstract_ui_binding_list.h"
#include "game/ui/binding_map.h"
#include "game/ui/ui_list_item.h"
#include "platform/core/engine.h"
#include "platform/render/drawable.h"
#include "platform/ui/canvas_group.h"

namespace com::kestrune::ui {

namespace {

// Same length and equal after ASCII upper-casing (the culture-independent comparison).
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Lower-case ASCII letters lie 32 above their capitals, so 'a' (97) becomes 'A' (65). Other
    // bytes, including those of multi-byte characters, are compared unchanged.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

// Calls f on every renderer of active objects at or below `object`.
template <class F>
void ForEachRenderer(engine::GameObject& object, F&& f) {
    // An inactive object ends the walk for its whole subtree, so renderers below it keep their
    // settings.
    if (!object.activeSelf())
        return;
    for (const auto& c : object.Components()) {
        if (auto* drawable = dynamic_cast<engine::Drawable*>(c.get()))
            f(*drawable);
    }
    for (engine::Transform* child : object.transform().Children())
        ForEachRenderer(child->gameObject(), f);
}

// Unlike ForEachRenderer, this also reaches inactive objects, so parts switched on later are
// already on the right layer.
void SetLayerRecursively(engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (engine::Transform* child : object.transform().Children())
        SetLayerRecursively(child->gameObject(), layer);
}

// The opacity of the nearest canvas group at or above `object`; 1 without one.
float EnclosingGroupAlpha(const engine::GameObject& object) {
    // Only the nearest group counts; the opacity of groups further up is not multiplied in.
    const engine::CanvasGroup* group = object.GetComponentInParent<engine::CanvasGroup>();
    return group ? group->alpha() : 1.0f;
}

}  // namespace

// Copies the authored fields only. The instances stay with the original, so clearing the copy
// cannot destroy objects the original spawned.
UISceneObjectSpawner::UISceneObjectSpawner(const UISceneObjectSpawner& other)
    : UIBaseBinding(other),
      _objects(other._objects),
      _pivot(other._pivot),
      _disableExpensive(other._disableExpensive),
      _enableShadowCaster(other._enableShadowCaster),
      _transformChangedListener(other._transformChangedListener),
      _watchCanvasGroupVisibility(other._watchCanvasGroupVisibility) {}

void UISceneObjectSpawner::Reflect(engine::TypeBuilder<UISceneObjectSpawner>& t) {
    t.Name("UISceneObjectSpawner").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_objects", &UISceneObjectSpawner::_objects);
    t.Field("_pivot", &UISceneObjectSpawner::_pivot);
    t.Field("_disableExpensive", &UISceneObjectSpawner::_disableExpensive);
    t.Field("_enableShadowCaster", &UISceneObjectSpawner::_enableShadowCaster);
    t.Field("_transformChangedListener", &UISceneObjectSpawner::_transformChangedListener);
    t.Field("_watchCanvasGroupVisibility", &UISceneObjectSpawner::_watchCanvasGroupVisibility);
    t.WriteOnlyProperty("Name", &UISceneObjectSpawner::SetName)
        .Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("Index", &UISceneObjectSpawner::SetIndex)
        .Marker<UIBindablePropertyAttribute>();
    t.Method("Clear", &UISceneObjectSpawner::Clear);
    t.Method("OnCanvasGroupChanged", &UISceneObjectSpawner::OnCanvasGroupChanged);
}

// Rebuilds the list from scratch, so a repeated Setup adds no duplicates. The entries are raw
// pointers, so the listener's components must stay alive while spawns can still notify them.
void UISceneObjectSpawner::Setup() {
    _listeners.clear();
    if (engine::GameObject* listener = _transformChangedListener.Get()) {
        for (const auto& c : listener->Components()) {
            if (auto* cache = dynamic_cast<IChildCache*>(c.get()))
                _listeners.push_back(cache);
        }
    }
}

// Removes the bindings of the spawned item but leaves the copies in the scene; Clear is what
// destroys them.
void UISceneObjectSpawner::Cleanup() {
    if (UIListItem* item = _previousBinder.Get()) {
        for (UIBaseBinding* b : item->BaseBindings())
            b->RemoveBindings();
    }
    _previousBinder = nullptr;
}

void UISceneObjectSpawner::SetName(const std::string& name) {
    // Clearing before the search means that a name without a template leaves nothing shown. If
    // several templates match, the first one wins.
    Clear();
    for (const auto& handle : _objects) {
        const engine::GameObject* original = handle.Get();
        if (original && SameNameIgnoringCase(original->name(), name)) {
            DoInstantiate(*original, name);
            return;
        }
    }
}

void UISceneObjectSpawner::SetIndex(int index) {
    Clear();
    // With three templates, 0 to 2 are valid; -1 or 3 just clears. Negative values must be
    // rejected before the cast to size_t, which would make them huge.
    if (index < 0 || index >= static_cast<int>(_objects.size()))
        return;
    if (const engine::GameObject* original = _objects[static_cast<std::size_t>(index)].Get())
        DoInstantiate(*original, original->name());
}

void UISceneObjectSpawner::Clear() {
    // Bindings are removed while the item still exists, before the loop below destroys the object
    // that carries it.
    if (UIListItem* item = _previousBinder.Get()) {
        for (UIBaseBinding* b : item->BaseBindings())
            b->RemoveBindings();
    }
    _previousBinder = nullptr;
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    for (const auto& handle : _instances) {
        if (engine::GameObject* object = handle.Get(); object && engine)
            engine->DestroyImmediate(*object);
    }
    _instances.clear();
}

engine::GameObject* UISceneObjectSpawner::DoInstantiate(const engine::GameObject& original,
                                                        const std::string& name) {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!engine)
        return nullptr;
    engine::GameObject* pivot = _pivot.Get();
    engine::Transform& parent = pivot ? pivot->transform() : CachedGO().transform();
    engine::GameObject& copy = engine->Instantiate(original, &parent);
    copy.transform().SetAsFirstSibling();
    // The copy takes the requested spelling: asking for "truck" when the template is "Truck"
    // yields "truck". SetIndex passes the template's own name.
    copy.SetName(name);

    // Without a parent context the item is not bound, and _previousBinder stays empty because
    // there is nothing to undo later.
    if (UIListItem* item = copy.GetComponent<UIListItem>(); item && ParentContext) {
        _previousBinder = item;
        const std::vector<UIBaseBinding*> bindings = item->BaseBindings();
        UIBindingMap::GrabBindings(ParentContext, bindings);
    }
    CachedGO().SetName(name);
    SetLayerRecursively(copy, CachedGO().layer());

    if (_disableExpensive) {
        ForEachRenderer(copy, [](engine::Drawable& d) {
            d.SetCastShadows(false);
            d.SetReceiveShadows(false);
        });
    }
    // Runs after the block above, so with both flags set the copy casts shadows but does not
    // receive them.
    if (_enableShadowCaster) {
        ForEachRenderer(copy, [](engine::Drawable& d) {
            d.SetCastShadows(true);
            d.SetReceiveShadows(false);
        });
    }

    // Must come before OnCanvasGroupChanged, which finds the new copy through _instances.
    _instances.emplace_back(&copy);
    for (IChildCache* listener : _listeners)
        listener->OnTransformChildrenChanged();
    SendUpdateToList();
    OnCanvasGroupChanged();
    return &copy;
}

void UISceneObjectSpawner::SendUpdateToList() {
    // The flag records a failed search too, so a spawner outside a list does not walk up its
    // parents on each spawn.
    if (!bindingListSearched_) {
        bindingListSearched_ = true;
        _bindingList = CachedGO().GetComponentInParent<AbstractUIBindingList>();
    }
    if (AbstractUIBindingList* list = _bindingList.Get())
        list->InvokeUpdate();
}

void UISceneObjectSpawner::OnCanvasGroupChanged() {
    if (!_watchCanvasGroupVisibility)
        return;
    const float alpha = EnclosingGroupAlpha(CachedGO());
    // Remembered so that LateUpdate walks the renderers only when the opacity differs. Any value
    // above zero, such as 0.1, still shows them fully; only the switch at zero matters.
    lastGroupAlpha_ = alpha;
    const bool visible = alpha > 0.0f;
    for (const auto& handle : _instances) {
        if (engine::GameObject* object = handle.Get())
            ForEachRenderer(*object, [visible](engine::Drawable& d) { d.SetEnabled(visible); });
    }
}

void UISceneObjectSpawner::LateUpdate() {
    if (_watchCanvasGroupVisibility && !_instances.empty() &&
        EnclosingGroupAlpha(CachedGO()) != lastGroupAlpha_) {
        OnCanvasGroupChanged();
    }
}

}  // namespace com::kestrune::ui
