/*
 * Connects a component to holders and contexts in two directions. BindProperty and BindList hand a
 * holder callbacks that act on this component, while BindMethod keeps in _callback a callback that
 * acts on the context. The holder_notice functions keep attachedHolders_ in step with the holders,
 * and detaching works from that list. Awake and Init both lead to the same one-time Setup,
 * whichever comes first.
 */
#include "game/ui/ui_base_binding.h"

#include <algorithm>

#include "game/ui/ui_root_binding.h"
#include "platform/core/log.h"

namespace com::kestrune::ui {

namespace holder_notice {

void SetupIfNotAlready(UIBaseBinding& binding) {
    binding.SetupIfNotAlready();
}

// A holder is listed once however many callbacks it keeps, since one property can attach both a
// setter and a getter.
void Attached(UIBaseBinding& binding, ContextProperty<void>& holder) {
    auto& holders = binding.attachedHolders_;
    if (std::find(holders.begin(), holders.end(), &holder) == holders.end())
        holders.push_back(&holder);
}

void Detached(UIBaseBinding& binding, ContextProperty<void>& holder) {
    std::erase(binding.attachedHolders_, &holder);
}

void Destroyed(UIBaseBinding& binding, ContextProperty<void>& holder) {
    std::erase(binding.attachedHolders_, &holder);
    // The cast makes both sides IContext addresses of the same kind. If the component was last
    // bound to something else, the fields below still describe that binding and stay.
    if (binding._context == static_cast<IContext*>(&holder)) {
        // The holder's owner goes with it.
        binding._context = nullptr;
        binding._info = nullptr;
        binding.ParentContext = nullptr;
        binding.PropContextInfo = nullptr;
    }
}

}  // namespace holder_notice

// The holder list must start empty: the original's holders keep callbacks to the original, not to
// the copy. The setup flag also starts false, so the copy finds its own widgets.
UIBaseBinding::UIBaseBinding(const UIBaseBinding& other)
    : Component(other),
      propertyBindingPath(other.propertyBindingPath),
      methodBindingPath(other.methodBindingPath),
      listBindingPath(other.listBindingPath) {}

UIBaseBinding::~UIBaseBinding() {
    // Components destroyed without ever having been awake get no OnDestroy; no holder may keep
    // a callback to a component that is gone.
    DetachFromHolders();
}

void UIBaseBinding::Reflect(engine::TypeBuilder<UIBaseBinding>& t) {
    t.Name("UIBaseBinding").Namespace("com.kestrune.ui").Base<engine::Component>();
    t.Field("propertyBindingPath", &UIBaseBinding::propertyBindingPath);
    t.Field("methodBindingPath", &UIBaseBinding::methodBindingPath);
    t.Field("listBindingPath", &UIBaseBinding::listBindingPath);
}

void UIBaseBinding::Awake() {
    SetupIfNotAlready();
}

void UIBaseBinding::OnDestroy() {
    // Cleanup runs first, so a derived class can still use its bindings there.
    Cleanup();
    RemoveBindings();
}

void UIBaseBinding::Init(UIRootBinding* root) {
    // Stored before the setup, so that Setup can already read RootBinding(). If Awake came first,
    // only the root is recorded here.
    _rootBinding = root;
    SetupIfNotAlready();
}

void UIBaseBinding::SetupIfNotAlready() {
    if (_hasSetup)
        return;
    // Marked first: a Setup that writes to holders must not set up again.
    _hasSetup = true;
    Setup();
}

UIRootBinding* UIBaseBinding::RootBinding() const {
    return _rootBinding.Get();
}

engine::GameObject& UIBaseBinding::CachedGO() {
    if (!_cachedGOSet) {
        _cachedGO = &gameObject();
        _cachedGOSet = true;
    }
    return *_cachedGO;
}

const std::string& UIBaseBinding::bindingPath() const {
    if (!listBindingPath.bindingPath.empty())
        return listBindingPath.bindingPath;
    if (!propertyBindingPath.bindingPath.empty())
        return propertyBindingPath.bindingPath;
    return methodBindingPath.bindingPath;
}

// Tests the paths in the same order as bindingPath(), so the flag belongs to the path returned
// there. Change both together.
bool UIBaseBinding::ignoreNameSpaces() const {
    if (!listBindingPath.bindingPath.empty())
        return listBindingPath.ignoreNamespaces;
    if (!propertyBindingPath.bindingPath.empty())
        return propertyBindingPath.ignoreNamespaces;
    if (!methodBindingPath.bindingPath.empty())
        return methodBindingPath.ignoreNamespaces;
    return false;
}

engine::InstanceRef UIBaseBinding::SelfRef() {
    // Binding components derive from Component alone, so the concrete object starts at the
    // Component part.
    return engine::InstanceRef{&Type(), static_cast<engine::Component*>(this)};
}

AnyCallback UIBaseBinding::CreateDelegate(const engine::MethodInfo& method,
                                          IContext& target) const {
    return AnyCallback::FromMethod(method, target.ContextRef(), CallbackTarget::Of(&target));
}

// Compares the context method with each bindable method by parameter count and then by exact type.
// For a method taking one int, a bindable without parameters is passed over and one taking an int
// is bound. The loop goes on after a match, so a later match replaces an earlier one.
bool UIBaseBinding::BindMethod(const MethodContextInfo& method, IContext* context) {
    _context = context;
    // Binding again replaces whatever this component called before, also when nothing matches.
    _callback = {};
    const std::vector<BindableMethodInfo>& bindables = UIBindingMap::GetBindableMethods(Type());
    if (bindables.empty()) {
        engine::Log::Error("Can't find any bindable methods for " + std::string(TypeName()));
        return false;
    }
    // The context is already recorded and the old callback gone, so a failure here leaves nothing
    // to invoke.
    if (!context || !method.method)
        return false;
    bool found = false;
    for (const BindableMethodInfo& bindable : bindables) {
        if (bindable.parameters.size() != method.parameters.size())
            continue;
        bool same = true;
        // Types are compared by identity, with no conversion from int to float. Two empty
        // parameter lists count as equal.
        for (std::size_t i = 0; i < method.parameters.size() && same; ++i)
            same = bindable.parameters[i].type == method.parameters[i].type;
        if (!same)
            continue;
        // A refusal ends the search. A callback from an earlier match stays, and the result
        // reports it.
        if (auto refusal = CallbackRefusal(*method.method, bindable.resolvedDelegateType)) {
            engine::Log::Warning("Failed to link property " + std::string(method.name) + " " +
                                 *refusal);
            return found;
        }
        _callback =
            AnyCallback::FromMethod(*method.method, context->ContextRef(),
                                    CallbackTarget::Of(context), bindable.resolvedDelegateType);
        found = true;
    }
    if (!_callback) {
        engine::Log::Error(
            "Bindging failed! Couldn't find the bindable method matching same argument types");
    }
    return found;
}

bool UIBaseBinding::BindProperty(const engine::PropertyInfo& property, IContext* holder) {
    _info = &property;
    _context = holder;
    // The description set by the binding map takes precedence over the property's own value type.
    const engine::TypeInfo* valueType =
        PropContextInfo ? PropContextInfo->parameter : &property.ValueType();
    ContextProperty<void>* target = holder ? holder->AsContextProperty() : nullptr;
    const engine::InstanceRef self = SelfRef();
    const CallbackTarget me = CallbackTarget::Of(*this);
    bool success = false;
    // There is no early exit: every bindable property of the value type is attached.
    for (const PropertyContextInfo& bindable : UIBindingMap::GetBindableProperties(Type())) {
        if (bindable.propertyType != valueType)
            continue;
        const engine::PropertyInfo& own = *bindable.propertyInfo;
        // Writing and reading are decided separately. A readable and writable int holder gives
        // UIBindText's IntValue both a setter and a getter, while a float holder attaches only a
        // setter to FloatValue, which cannot be read.
        if (property.CanWrite() && own.CanWrite() && target) {
            target->AddDelegate(AnyCallback::FromPropertySetter(own, self, me));
            success = true;
        }
        if (property.CanRead() && own.CanRead() && target) {
            target->AddDelegate(AnyCallback::FromPropertyGetter(own, self, me));
            success = true;
        }
    }
    return success;
}

bool UIBaseBinding::BindList(const engine::PropertyInfo& property, IContext* holder) {
    _info = &property;
    _context = holder;
    const MethodContextInfo* list = UIBindingMap::GetBindableList(Type());
    if (!list) {
        engine::Log::Error(
            "Trying to bind list but the component does not have a UIBindableList attribute!!");
        return false;
    }
    const auto parameters = list->parameters;
    // The list method must take exactly an int and an IContext*, matching the shape built below.
    // Another signature is turned down without a log entry.
    if (parameters.size() != 2 || parameters[0].type != &engine::TypeOf<int>() ||
        parameters[1].type != &engine::TypeOf<IContext*>()) {
        return false;
    }
    const CallbackShape shape = CallbackShape::Of<void, int, IContext*>();
    if (auto refusal = CallbackRefusal(*list->method, shape)) {
        engine::Log::Warning("Failed to bind list " + std::string(property.Name()) + " " +
                             *refusal);
        return false;
    }
    ContextProperty<void>* target = holder ? holder->AsContextProperty() : nullptr;
    if (!target)
        return false;
    target->AddDelegate(
        AnyCallback::FromMethod(*list->method, SelfRef(), CallbackTarget::Of(*this), shape));
    return true;
}

void UIBaseBinding::DetachFromHolders() {
    // Each ClearDelegates removes its holder from the list (Detached).
    while (!attachedHolders_.empty()) {
        // The holder is copied out and the list read afresh on each pass, because ClearDelegates
        // changes the vector and would invalidate an iterator.
        ContextProperty<void>* holder = attachedHolders_.back();
        holder->ClearDelegates(this);
        // Covers a holder that had no callback left to clear and so sent no notice. Without this
        // the same entry would come back forever.
        if (!attachedHolders_.empty() && attachedHolders_.back() == holder)
            attachedHolders_.pop_back();
    }
}

void UIBaseBinding::RemoveBindings() {
    // Every holder this component attached to, not only the last one: a component bound by both
    // a property and a list path, or bound again elsewhere, leaves no callback behind. (The last
    // bound context is not asked itself: for a method binding it is a context, not a holder, and
    // it may be gone already.)
    DetachFromHolders();
    // HasMethodBinding() is false from here on, while BoundContext() and BoundProperty() keep
    // their last values.
    _callback = {};
}

}  // namespace com::kestrune::ui
