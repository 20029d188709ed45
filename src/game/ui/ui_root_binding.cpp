/*
 * Joins the binding components of a UI hierarchy to one controller in two phases. Awake gathers
 * and initialises the components, adds those under non-dynamic proxies and bakes namespace
 * prefixes into the path strings; Start then hands the collected list to
 * UIBindingMap::GrabBindings. Baking rewrites the paths in place, so it comes before that
 * hand-over. Dynamic proxies arrive through OnEnable and RefreshProxy, which queues them until
 * bound_ is set and binds them directly afterwards.
 */
#include "game/ui/ui_root_binding.h"

#include <algorithm>
#include <unordered_set>

#include "game/ui/binding_map.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace com::kestrune::ui {

// ---- UIRootBinding --------------------------------------------------------------------------

void UIRootBinding::Reflect(engine::TypeBuilder<UIRootBinding>& t) {
    t.Name("UIRootBinding").Namespace("com.kestrune.ui").Base<engine::Component>();
    t.Field("_controller", &UIRootBinding::_controller);
    t.Field("_supportProxyBinding", &UIRootBinding::_supportProxyBinding);
}

void UIRootBinding::Collect(engine::GameObject& object, std::vector<UIBaseBinding*>& out) {
    object.GetComponentsInChildren<UIBaseBinding>(out, true);
}

std::vector<UIBaseBinding*> UIRootBinding::Components() const {
    std::vector<UIBaseBinding*> out;
    out.reserve(_components.size());
    for (const auto& handle : _components) {
        // A component destroyed since Awake leaves an empty handle, so the result can be shorter
        // than _components.
        if (UIBaseBinding* c = handle.Get())
            out.push_back(c);
    }
    return out;
}

void UIRootBinding::Awake() {
    std::vector<UIBaseBinding*> found;
    Collect(gameObject(), found);
    for (UIBaseBinding* c : found)
        c->Init(this);

    if (_supportProxyBinding) {
        std::vector<UIProxyBinding*> proxies;
        if (engine::Engine* e = engine::Engine::CurrentOrNull())
            e->FindObjectsOfType(proxies);
        // A component under both the root and a proxy is bound once.
        std::unordered_set<const UIBaseBinding*> seen(found.begin(), found.end());
        for (UIProxyBinding* proxy : proxies) {
            // Dynamic proxies bind themselves through OnEnable and RefreshProxy; taking them here
            // as well would bind them twice.
            if (proxy->Dynamic())
                continue;
            BindingNameSpace(proxy->gameObject());
            std::vector<UIBaseBinding*> under;
            Collect(proxy->gameObject(), under);
            for (UIBaseBinding* c : under) {
                // insert reports false for a component already taken from the root or from an
                // earlier proxy, so nested proxies do not initialise it again.
                if (!seen.insert(c).second)
                    continue;
                c->Init(this);
                found.push_back(c);
            }
        }
    }

    // Runs even if a proxy inside this subtree was baked above: _hasBaked turns the second visit
    // into a no-op.
    BindingNameSpace(gameObject());

    _components.clear();
    _components.reserve(found.size());
    for (UIBaseBinding* c : found)
        _components.emplace_back(c);
}

void UIRootBinding::Start() {
    const std::vector<UIBaseBinding*> comps = Components();
    UIBindingMap::GrabBindings(Controller(), comps);
    // Set only after the root's own components are bound. A proxy enabled during GrabBindings is
    // therefore still queued, and the loop below picks it up.
    bound_ = true;
    // Dynamic proxies that became active before the root had bound.
    std::vector<engine::Handle<UIProxyBinding>> waiting;
    // Swapping empties the member first, so the loop walks a local list that code run while
    // binding cannot change.
    waiting.swap(pendingProxies_);
    for (const auto& handle : waiting) {
        if (UIProxyBinding* proxy = handle.Get())
            BindProxyNow(*proxy);
    }
}

void UIRootBinding::RefreshProxy(UIProxyBinding& proxy) {
    if (!bound_) {
        const engine::Handle<UIProxyBinding> handle(&proxy);
        // A proxy waits in the queue at most once, however often it is refreshed before Start.
        if (std::find(pendingProxies_.begin(), pendingProxies_.end(), handle) ==
            pendingProxies_.end())
            pendingProxies_.push_back(handle);
        return;
    }
    BindProxyNow(proxy);
}

// Follows the same order as Awake and Start: bake, collect, Init, then bind. The components are
// not added to _components, so Components() does not list them.
void UIRootBinding::BindProxyNow(UIProxyBinding& proxy) {
    BindingNameSpace(proxy.gameObject());
    std::vector<UIBaseBinding*> comps;
    Collect(proxy.gameObject(), comps);
    for (UIBaseBinding* c : comps)
        c->Init(this);
    UIBindingMap::GrabBindings(Controller(), comps);
}

// Visits children before the object itself, because each bake puts its prefix in front. Name under
// Car under Garage becomes Car.Name, then Garage.Car.Name; the reverse order would give
// Car.Garage.Name.
void UIRootBinding::BindingNameSpace(engine::GameObject& object) {
    const auto& children = object.transform().Children();
    for (std::size_t i = 0; i < children.size(); ++i)
        BindingNameSpace(children[i]->gameObject());
    if (UINameSpace* ns = object.GetComponent<UINameSpace>())
        ns->BakeNameSpace();
}

// ---- UINameSpace ----------------------------------------------------------------------------

void UINameSpace::Reflect(engine::TypeBuilder<UINameSpace>& t) {
    t.Name("UINameSpace").Namespace("com.kestrune.ui").Base<engine::Component>();
    t.Field("_nameSpace", &UINameSpace::_nameSpace);
}

void UINameSpace::BakeNameSpace() {
    if (_hasBaked)
        return;
    // Set before the empty check, so an empty namespace counts as baked too and a name assigned
    // later has no effect.
    _hasBaked = true;
    if (_nameSpace.empty())
        return;
    std::vector<UIBaseBinding*> bindings;
    gameObject().GetComponentsInChildren<UIBaseBinding>(bindings, true);
    for (UIBaseBinding* binding : bindings) {
        for (BindingPath* path : {static_cast<BindingPath*>(&binding->propertyBindingPath),
                                  static_cast<BindingPath*>(&binding->methodBindingPath),
                                  static_cast<BindingPath*>(&binding->listBindingPath)}) {
            // An empty path stays empty; prefixing it would turn an unset path into "Garage." and
            // make it look set.
            if (path->ignoreNamespaces || path->bindingPath.empty())
                continue;
            path->bindingPath = _nameSpace + "." + path->bindingPath;
        }
    }
}

// ---- UIProxyBinding -------------------------------------------------------------------------

void UIProxyBinding::Reflect(engine::TypeBuilder<UIProxyBinding>& t) {
    t.Name("UIProxyBinding").Namespace("com.kestrune.ui").Base<engine::Component>();
    t.Field("_dynamic", &UIProxyBinding::_dynamic);
}

void UIProxyBinding::OnEnable() {
    if (!_dynamic || refreshed_)
        return;
    UIRootBinding* root = _cachedRootBinding.Get();
    if (!root) {
        root = engine::FindObjectOfType<UIRootBinding>();
        _cachedRootBinding = root;
    }
    if (!root) {
        // Tried again the next time the proxy becomes active.
        engine::Log::Warning("UIProxyBinding: no UIRootBinding to bind '{0}' to",
                             gameObject().name());
        return;
    }
    // Set only once a root is found, so a failed search can be repeated, and before the call, so a
    // nested OnEnable returns at once.
    refreshed_ = true;
    root->RefreshProxy(*this);
}

}  // namespace com::kestrune::ui
