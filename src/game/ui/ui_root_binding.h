#pragma once

// The top end of a binding:
//   UIRootBinding   gathers every binding component below it and binds them, through the
//                   binding map, to its controller (a UIBinding);
//   UINameSpace     prefixes the paths of the binding components below it with its name;
//   UIProxyBinding  lets a UI hierarchy elsewhere in the scene bind to the same controller.

#include <string>
#include <vector>

#include "game/ui/context.h"
#include "game/ui/ui_base_binding.h"
#include "game/ui/ui_binding.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

class UIProxyBinding;

// At creation (Awake) the root collects every binding component in its subtree, inactive ones
// included, records itself in each and sets each up, adds the hierarchies of the non-dynamic
// proxies on active objects, and bakes the namespaces. It binds them to the controller in Start,
// after every object created with it has run its Awake, so that the controller has created its
// screen contexts by then.
class UIRootBinding : public engine::Component {
public:
    UIRootBinding() = default;
    // A copy keeps the authored fields; it collects and binds afresh.
    UIRootBinding(const UIRootBinding& other)
        : Component(other),
          _controller(other._controller),
          _supportProxyBinding(other._supportProxyBinding) {}

    UIBinding* Controller() const { return _controller.Get(); }
    // Every binding component this root collected (and bound, once HasBound()).
    std::vector<UIBaseBinding*> Components() const;
    bool HasBound() const { return bound_; }

    // Binds a dynamic proxy's hierarchy to the controller; before the root has bound, the proxy
    // waits and is bound right after the root's own components.
    void RefreshProxy(UIProxyBinding& proxy);
    // Bakes the namespaces under `object`, inner ones before outer ones.
    void BindingNameSpace(engine::GameObject& object);

    void Awake() override;
    void Start() override;

    static void Reflect(engine::TypeBuilder<UIRootBinding>& t);

    // Authored: the context the whole hierarchy is bound to, and whether the hierarchies of
    // non-dynamic proxies are bound with it.
    engine::Handle<UIBinding> _controller;
    bool _supportProxyBinding = true;

private:
    static void Collect(engine::GameObject& object, std::vector<UIBaseBinding*>& out);
    void BindProxyNow(UIProxyBinding& proxy);

    std::vector<engine::Handle<UIBaseBinding>> _components;
    std::vector<engine::Handle<UIProxyBinding>> pendingProxies_;
    bool bound_ = false;
};

// Prefixes the paths below it: with an outer namespace Garage around an inner Car, the path
// Name becomes Garage.Car.Name. Paths whose ignoreNamespaces is set are left alone.
class UINameSpace : public engine::Component {
public:
    const std::string& NameSpace() const { return _nameSpace; }
    // Once per namespace component: prefixes every non-empty path of every binding component in
    // its subtree (inactive ones included) with the namespace and a point.
    void BakeNameSpace();
    bool HasBaked() const { return _hasBaked; }

    static void Reflect(engine::TypeBuilder<UINameSpace>& t);

    std::string _nameSpace;  // authored
    // Copied with the component: a copy of a baked hierarchy carries prefixed paths already.
    bool _hasBaked = false;
};

// Marks a UI hierarchy outside the root's subtree that binds to the root's controller. A
// non-dynamic proxy present when the root is created is bound with the root; a dynamic one binds
// itself when it first becomes active (enabled on an active object).
class UIProxyBinding : public engine::Component, public IContext {
public:
    UIProxyBinding() = default;
    UIProxyBinding(const UIProxyBinding& other)
        : Component(other), IContext(other), _dynamic(other._dynamic) {}

    bool Dynamic() const { return _dynamic; }

    void OnEnable() override;

    engine::InstanceRef ContextRef() override {
        return engine::InstanceRef{&Type(), static_cast<engine::Component*>(this)};
    }

    static void Reflect(engine::TypeBuilder<UIProxyBinding>& t);

    bool _dynamic = false;  // authored
    // The root binding found first, shared by all proxies; searched again when absent or gone.
    static inline engine::Handle<UIRootBinding> _cachedRootBinding;

private:
    bool refreshed_ = false;
};

}  // namespace com::kestrune::ui
