#pragma once

// UIBaseBinding: the base class of every binding component. It carries up to three binding paths
// (value, method, list) and, once bound by the binding map, receives values from a holder, gives
// values to it, or calls a context method when the user acts.
//
// A derived binding publishes, through its reflection registration,
//   bindable properties  (marker UIBindablePropertyAttribute): attached by value type to a
//                        holder's Value; written ones receive values, readable ones are read by
//                        a ContextGetter;
//   bindable methods     (marker UIBindableMethodAttribute): their parameter types choose which
//                        context method a method path can bind; the component calls it through
//                        InvokeCallback when the user acts;
//   a bindable list      (marker UIBindableListAttribute, list bindings only).
// It finds its UI widgets in Setup(), which runs once before the first value reaches it.

#include <string>
#include <vector>

#include "game/ui/binding_map.h"
#include "game/ui/binding_path.h"
#include "game/ui/callback.h"
#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

class UIRootBinding;

class UIBaseBinding : public engine::Component {
public:
    UIBaseBinding() = default;
    // A copy (template instance) keeps the authored paths only; it is set up and bound afresh.
    UIBaseBinding(const UIBaseBinding& other);
    ~UIBaseBinding() override;

    // Authored paths.
    PropertyBindingPath propertyBindingPath;
    MethodBindingPath methodBindingPath;
    ListBindingPath listBindingPath;

    // Set by the binding map before BindProperty or BindList: the context that owns the bound
    // holder, and the description of the holder's Value or List property.
    IContext* ParentContext = nullptr;
    const PropertyContextInfo* PropContextInfo = nullptr;

    // Records the root, then runs the one-time setup if it has not run.
    void Init(UIRootBinding* root);
    void SetupIfNotAlready();
    bool HasSetup() const { return _hasSetup; }

    // Called by the binding map.
    bool BindMethod(const MethodContextInfo& method, IContext* context);
    bool BindProperty(const engine::PropertyInfo& property, IContext* holder);
    bool BindList(const engine::PropertyInfo& property, IContext* holder);

    // Detaches this component from every holder it is attached to and forgets its method
    // binding, so that a reused component never calls the previous context.
    void RemoveBindings();
    // Forgets the method binding only (the binding map does this before binding again).
    void ForgetMethodBinding() { _callback = {}; }

    // A callback of `method` on `target`, of the callback type given by the method's parameter
    // types and return type.
    AnyCallback CreateDelegate(const engine::MethodInfo& method, IContext& target) const;

    // Calls the bound context method when its callback has exactly this shape (these argument
    // types, returning nothing); otherwise does nothing.
    void InvokeCallback() {
        if (_callback.Is<void>()) {
            UserActionScope scope;
            _callback.Invoke(nullptr, nullptr);
        }
    }
    template <class T>
    void InvokeCallback(T value) {
        if (_callback.Is<void, T>()) {
            UserActionScope scope;
            void* args[] = {&value};
            _callback.Invoke(nullptr, args);
        }
    }
    void InvokeCallback(const char* text) { InvokeCallback(std::string(text)); }
    template <class T1, class T2>
    void InvokeCallback(T1 value, T2 value2) {
        if (_callback.Is<void, T1, T2>()) {
            UserActionScope scope;
            void* args[] = {&value, &value2};
            _callback.Invoke(nullptr, args);
        }
    }
    // True while a binding calls a context method (a user action is being handled): objects
    // that may be on the caller's stack (a row removed inside its own click) must not be
    // destroyed at once.
    static bool InsideUserAction() { return userActionDepth_ > 0; }

    // The component's own scene object, fetched once.
    engine::GameObject& CachedGO();
    // The first non-empty path in the order list, property, method (empty if none), and its
    // ignoreNamespaces flag (false if none).
    const std::string& bindingPath() const;
    bool ignoreNameSpaces() const;

    UIRootBinding* RootBinding() const;
    // What was last bound: the holder for value and list bindings, the context for method
    // bindings.
    IContext* BoundContext() const { return _context; }
    // The holder property last bound (Value or List).
    const engine::PropertyInfo* BoundProperty() const { return _info; }
    bool HasMethodBinding() const { return static_cast<bool>(_callback); }
    const AnyCallback& MethodCallback() const { return _callback; }
    // Holders that currently keep callbacks of this component.
    const std::vector<ContextProperty<void>*>& AttachedHolders() const { return attachedHolders_; }

    // One-time preparation (find the UI widgets), before destruction, and when the component's
    // list item was released to a pool. Default: nothing.
    virtual void Setup() {}
    virtual void Cleanup() {}
    virtual void OnPooled() {}

    // At creation: set up. When destroyed: Cleanup(), then RemoveBindings(). Derived bindings
    // use Setup and Cleanup instead.
    void Awake() final;
    void OnDestroy() final;

    static void Reflect(engine::TypeBuilder<UIBaseBinding>& t);

protected:
    // This component as reflection sees it: its concrete type and address.
    engine::InstanceRef SelfRef();

    engine::Handle<UIRootBinding> _rootBinding;
    const engine::PropertyInfo* _info = nullptr;
    IContext* _context = nullptr;
    bool _hasSetup = false;
    AnyCallback _callback;
    bool _cachedGOSet = false;
    engine::GameObject* _cachedGO = nullptr;

private:
    struct UserActionScope {
        UserActionScope() { ++userActionDepth_; }
        ~UserActionScope() { --userActionDepth_; }
        UserActionScope(const UserActionScope&) = delete;
        UserActionScope& operator=(const UserActionScope&) = delete;
    };
    // Main thread only, as all of the binding framework.
    static inline int userActionDepth_ = 0;

    friend void holder_notice::Attached(UIBaseBinding&, ContextProperty<void>&);
    friend void holder_notice::Detached(UIBaseBinding&, ContextProperty<void>&);
    friend void holder_notice::Destroyed(UIBaseBinding&, ContextProperty<void>&);

    void DetachFromHolders();

    std::vector<ContextProperty<void>*> attachedHolders_;
};

}  // namespace com::kestrune::ui
