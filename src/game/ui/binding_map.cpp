/*
 * Matches binding components to the members of a tree of contexts by name. GrabBindings drops old
 * method bindings, then a recursive walk offers the unbound components to a context and afterwards
 * to the contexts its readable properties lead to, depth first. The first context where a path of
 * a component binds ends the search for that component. Member lists come from reflection scans
 * cached per type, and names are matched through one shared buffer. Binding a list can start
 * another GrabBindings inside the first, so flags and base names come from pools indexed by depth.
 */
#include "game/ui/binding_map.h"

#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>

#include "game/ui/context_list.h"
#include "game/ui/context_property.h"
#include "game/ui/ui_base_binding.h"
#include "platform/core/log.h"

namespace com::kestrune::ui {

namespace {

// What one GrabBindings call knows about each component.
enum Flag : std::uint8_t {
    // The too-long and fit bits are separate because a path can fail at one level and fit at
    // another. A property path of 155 characters needs 157 at the root, over the 150 available,
    // but 148 once the 9 characters of "MainMenu." are removed.
    kMarked = 1 << 0,
    kMethodTooLong = 1 << 1,
    kPropertyTooLong = 1 << 2,
    kListTooLong = 1 << 3,
    // The path's name fitted the buffer at some level of the walk.
    kMethodFit = 1 << 4,
    kPropertyFit = 1 << 5,
    kListFit = 1 << 6,
};

// Once filled, a scan must stay unchanged: components are given pointers to its field records, and
// the walk holds references to its vectors.
struct ContextScan {
    std::vector<MethodContextInfo> methods;
    std::vector<PropertyContextInfo> properties;
    std::vector<FieldContextInfo> fields;
};

struct BindableList {
    // Stays false for a type that was scanned and has no list method, so that the negative answer
    // is cached too.
    bool present = false;
    MethodContextInfo method;
};

// The map's statics: caches keyed by type, the name buffer, and scratch storage reused by every
// call so that binding in steady state does not allocate. The scratch storage is kept per call
// depth: binding a list replays its items, which binds them, inside an outer call.
struct MapState {
    MapState() {
        _cachedMethodInfos.reserve(UIBindingMap::CAPACITY);
        _cachedProperties.reserve(UIBindingMap::CAPACITY);
        _cachedFields.reserve(UIBindingMap::CAPACITY);
        _cachedBindableMethods.reserve(UIBindingMap::CAPACITY);
        _cachedBindableProperties.reserve(UIBindingMap::CAPACITY);
        _cachedBindableLists.reserve(UIBindingMap::CAPACITY);
        _reusableBindableMethods.reserve(16);
        _reusablePropertyInfos.reserve(16);
        _reusableTypes.reserve(16);
    }

    // Context types: the three scans are filled together and kept in one record; the three
    // caches of the description point into it.
    std::unordered_map<const engine::TypeInfo*, std::unique_ptr<ContextScan>> contextScans;
    std::unordered_map<const engine::TypeInfo*, const std::vector<MethodContextInfo>*>
        _cachedMethodInfos;
    std::unordered_map<const engine::TypeInfo*, const std::vector<PropertyContextInfo>*>
        _cachedProperties;
    std::unordered_map<const engine::TypeInfo*, const std::vector<FieldContextInfo>*> _cachedFields;
    std::unordered_map<const engine::TypeInfo*, std::vector<BindableMethodInfo>>
        _cachedBindableMethods;
    std::unordered_map<const engine::TypeInfo*, std::vector<PropertyContextInfo>>
        _cachedBindableProperties;
    std::unordered_map<const engine::TypeInfo*, BindableList> _cachedBindableLists;

    std::vector<BindableMethodInfo> _reusableBindableMethods;
    std::vector<PropertyContextInfo> _reusablePropertyInfos;
    std::vector<const engine::TypeInfo*> _reusableTypes;
    CachedString _bindingName;
    UnboundComponentCollection _unboundComponents;

    // Per call: the component flags. Per level of the walk: the base name.
    std::deque<std::vector<std::uint8_t>> flagPool;
    std::size_t flagDepth = 0;
    std::deque<std::string> baseNamePool;
    std::size_t baseNameDepth = 0;
    // The contexts on the path from the current call's root to the context being walked.
    std::vector<const IContext*> walkPath;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
// Nothing here takes a lock, so use from several threads at once needs ordering from outside.
MapState& Shared() {
    static MapState state;
    return state;
}

bool IsContextPointer(const engine::TypeInfo& type) {
    const engine::TypeInfo* pointee = type.PointeeType();
    return pointee && pointee->IsA(engine::TypeOf<IContext>());
}

// Reads a pointer-to-context value (of pointer type `type`) stored at `value` as an IContext*.
IContext* ContextAt(const engine::TypeInfo& type, const void* value) {
    // The stored pointer has the declared context type, not IContext, so its bytes are copied out
    // and UpcastTo then finds the IContext base, whose address can differ under multiple
    // inheritance. Callers pass only types that IsContextPointer accepted during the scan.
    void* raw = nullptr;
    std::memcpy(&raw, value, sizeof raw);
    if (!raw)
        return nullptr;
    return static_cast<IContext*>(type.PointeeType()->UpcastTo(raw, engine::TypeOf<IContext>()));
}

IContext* ReadContextProperty(const PropertyContextInfo& info, engine::InstanceRef context) {
    // The buffer holds exactly one pointer, so this works just for properties marked isSubContext.
    // A failed read gives null, which the walk logs and skips.
    alignas(void*) unsigned char value[sizeof(void*)] = {};
    if (!info.propertyInfo->Get(context, value))
        return nullptr;
    return ContextAt(*info.propertyType, value);
}

// The holder of a field as a context: the field's declared holder type up to IContext.
IContext* HolderOf(const FieldContextInfo& field, engine::InstanceRef context) {
    void* address = field.fieldInfo->Address(context);
    if (!address)
        return nullptr;
    return static_cast<IContext*>(
        field.fieldInfo->Type().UpcastTo(address, engine::TypeOf<IContext>()));
}

// Acquires one element of a per-depth pool for the duration of a scope.
template <class T>
class PoolSlot {
public:
    PoolSlot(std::deque<T>& pool, std::size_t& depth) : depth_(depth) {
        // An element is added only when this depth is reached for the first time. Growing a deque
        // at its end keeps references to existing elements valid, so slots held by outer scopes
        // stay usable.
        if (depth_ == pool.size())
            pool.emplace_back();
        item_ = &pool[depth_++];
    }
    // The element keeps its storage for the next user, which must overwrite the old content. Slots
    // have to be released in reverse order of acquisition, as nested scopes do.
    ~PoolSlot() { --depth_; }
    PoolSlot(const PoolSlot&) = delete;
    PoolSlot& operator=(const PoolSlot&) = delete;
    T& operator*() { return *item_; }
    T* operator->() { return item_; }

private:
    std::size_t& depth_;
    T* item_;
};

// A property or list name adds "_" and "|" to the path, which leaves 148 of the 150 characters; a
// method name adds just "|", which leaves 149.
constexpr int kMaxPropertyPath = CachedString::kCapacity - 2;
constexpr int kMaxMethodPath = CachedString::kCapacity - 1;

// The three paths of one component, tried in order at one level of the walk.
void OfferComponent(std::string_view baseName, IContext* context, engine::InstanceRef ref,
                    const ContextTypeInfo& info, UIBaseBinding& comp, std::uint8_t& flags) {
    // Nested GrabBindings calls write to this same buffer. That works because each path below
    // rebuilds the name before matching, and nothing reads it again after BindList returns.
    CachedString& name = Shared()._bindingName;

    const std::string& methodPath = comp.methodBindingPath.bindingPath;
    if (!methodPath.empty()) {
        if (!UIBindingMap::BuildName(name, methodPath, baseName, true)) {
            flags |= kMethodTooLong;
        } else {
            flags |= kMethodFit;
            // A bound method does not stop the property and list attempts below, but it does make
            // the walk skip this component in later contexts. Paths of one component that resolve
            // in different contexts are therefore not all bound.
            if (UIBindingMap::TryBindMethods(info.methods, name, context, comp))
                flags |= kMarked;
        }
    }

    const std::string& propertyPath = comp.propertyBindingPath.bindingPath;
    if (!propertyPath.empty()) {
        const FieldContextInfo* field = nullptr;
        if (!UIBindingMap::BuildName(name, propertyPath, baseName, false)) {
            flags |= kPropertyTooLong;
        } else {
            flags |= kPropertyFit;
            if (UIBindingMap::TryGetField(info.fields, name, field)) {
                IContext* holder = HolderOf(*field, ref);
                // Both fields are filled before BindProperty runs and keep their values even if it
                // returns false. The pointer leads into the cached scan, so it stays valid after
                // this walk ends.
                comp.ParentContext = context;
                comp.PropContextInfo = &field->propertyContext;
                if (comp.BindProperty(*field->propertyContext.propertyInfo, holder))
                    flags |= kMarked;
            }
        }
    }

    const std::string& listPath = comp.listBindingPath.bindingPath;
    if (!listPath.empty()) {
        const FieldContextInfo* field = nullptr;
        if (!UIBindingMap::BuildName(name, listPath, baseName, false)) {
            flags |= kListTooLong;
        } else {
            flags |= kListFit;
            if (UIBindingMap::TryGetField(info.fields, name, field)) {
                IContext* holder = HolderOf(*field, ref);
                comp.ParentContext = context;
                comp.PropContextInfo = &field->propertyContext;
                if (comp.BindList(*field->propertyContext.propertyInfo, holder))
                    flags |= kMarked;
            }
        }
    }
}

}  // namespace

void UIBindingMap::GrabBindingsRecursive(std::string_view baseName, IContext* context,
                                         std::span<UIBaseBinding* const> comps,
                                         std::span<std::uint8_t> flags, std::size_t walkStart) {
    MapState& state = Shared();
    if (!context) {
        engine::Log::Warning("Could not find context baseName:{0}", baseName);
        return;
    }
    // A context reachable from itself is walked once per path.
    for (std::size_t i = walkStart; i < state.walkPath.size(); ++i) {
        if (state.walkPath[i] == context)
            return;
    }
    state.walkPath.push_back(context);
    // Pops the context on every way out from here, including the early return for an incomplete
    // reference; otherwise later siblings would see it as an ancestor.
    struct PathScope {
        std::vector<const IContext*>& path;
        ~PathScope() { path.pop_back(); }
    } pathScope{state.walkPath};

    const engine::InstanceRef ref = context->ContextRef();
    if (!ref.type || !ref.object) {
        engine::Log::Warning("Could not find context baseName:{0}", baseName);
        return;
    }
    const ContextTypeInfo info = UIBindingMap::GetInfo(*ref.type);

    // The context's own members are tried before any sub-context, so the nearest match wins. A
    // plain path "CurrentCoin" can still bind inside MainMenu if the root has no such field,
    // because removing the base name leaves it unchanged.
    for (std::size_t i = 0; i < comps.size(); ++i) {
        if (!comps[i] || (flags[i] & kMarked))
            continue;
        OfferComponent(baseName, context, ref, info, *comps[i], flags[i]);
    }

    for (const PropertyContextInfo& property : info.properties) {
        if (!property.propertyInfo->CanRead())
            continue;
        if (property.isSubContext) {
            IContext* sub = ReadContextProperty(property, ref);
            // The recursion receives a view of this string, so it must stay alive and untouched
            // until the call returns. Deeper levels take other slots, which also keeps baseName
            // from pointing into the string being assigned.
            PoolSlot<std::string> base(state.baseNamePool, state.baseNameDepth);
            base->assign(baseName);
            base->append(property.name);
            base->push_back('.');
            GrabBindingsRecursive(*base, sub, comps, flags, walkStart);
        } else if (property.isSubContextArray) {
            engine::Log::Info("Found property array");
            const engine::TypeInfo& arrayType = *property.propertyType;
            struct ArrayDeleter {
                const engine::TypeInfo* type;
                void operator()(void* p) const { type->Destroy(p); }
            };
            // The array's type is known only through reflection, so the same description must
            // create and destroy it. The deleter also covers the early continue when the read
            // fails.
            std::unique_ptr<void, ArrayDeleter> array(arrayType.Create(), ArrayDeleter{&arrayType});
            if (!array || !property.propertyInfo->Get(ref, array.get()))
                continue;
            const engine::TypeInfo& elementType = *arrayType.ElementType();
            const std::size_t count = arrayType.ArraySize(array.get());
            for (std::size_t index = 0; index < count; ++index) {
                IContext* element =
                    ContextAt(elementType, arrayType.ArrayElement(array.get(), index));
                // The index is joined to the property name without a separator: element 0 of a
                // property Tabs has the base name "Tabs0.", so the path "Tabs0.Title" looks for
                // _Title there. A null element is logged and still uses up its index.
                PoolSlot<std::string> base(state.baseNamePool, state.baseNameDepth);
                base->assign(baseName);
                base->append(property.name);
                base->append(std::to_string(index));
                base->push_back('.');
                GrabBindingsRecursive(*base, element, comps, flags, walkStart);
            }
        }
    }
}

namespace {

// A path whose name fitted the buffer at no level of the walk was refused everywhere.
void ReportTooLong(const UIBaseBinding& comp, std::uint8_t flags) {
    const struct {
        std::uint8_t tooLong, fit;
        const std::string& path;
        int limit;
    } kinds[] = {
        {kMethodTooLong, kMethodFit, comp.methodBindingPath.bindingPath, kMaxMethodPath},
        {kPropertyTooLong, kPropertyFit, comp.propertyBindingPath.bindingPath, kMaxPropertyPath},
        {kListTooLong, kListFit, comp.listBindingPath.bindingPath, kMaxPropertyPath},
    };
    for (const auto& kind : kinds) {
        // An empty path sets neither bit and is not reported. A path too long at the root but
        // short enough in a sub-context has both bits and is not reported either.
        if ((flags & kind.tooLong) && !(flags & kind.fit)) {
            engine::Log::Error(
                "Binding path of {0} characters does not fit the name buffer ({1} at most) and "
                "binds nothing: {2}",
                static_cast<int>(kind.path.size()), kind.limit, kind.path);
        }
    }
}

}  // namespace

// ---- CachedString ---------------------------------------------------------------------------

CachedString& CachedString::Append(std::string_view text) {
    // Overflow sticks until Reset, and a text is added whole or not at all. If a later, shorter
    // piece were still accepted, the name would have a gap and could match the wrong member. The
    // fill count never exceeds kCapacity, so the subtraction cannot go negative before the cast.
    if (overflowed_ || text.size() > static_cast<std::size_t>(kCapacity - _currentIndex)) {
        overflowed_ = true;
        return *this;
    }
    std::memcpy(_cache + _currentIndex, text.data(), text.size());
    _currentIndex += static_cast<int>(text.size());
    return *this;
}

CachedString& CachedString::Append(char c) {
    if (overflowed_ || _currentIndex >= kCapacity) {
        overflowed_ = true;
        return *this;
    }
    _cache[_currentIndex++] = c;
    return *this;
}

// ---- Scans ----------------------------------------------------------------------------------

PropertyContextInfo UIBindingMap::DescribeProperty(const engine::PropertyInfo& property) {
    PropertyContextInfo info;
    info.propertyInfo = &property;
    info.propertyType = &property.ValueType();
    info.name = property.Name();
    info.parameter = &property.ValueType();
    info.isSubContext = IsContextPointer(property.ValueType());
    // Null for a type without elements, which leaves isSubContextArray false.
    const engine::TypeInfo* element = property.ValueType().ElementType();
    info.isSubContextArray = element && IsContextPointer(*element);
    return info;
}

ContextTypeInfo UIBindingMap::GetInfo(const engine::TypeInfo& type) {
    MapState& state = Shared();
    // The new entry starts as a null pointer and is filled before the function returns; later
    // calls for the type find it and skip the scan.
    auto [it, inserted] = state.contextScans.try_emplace(&type);
    if (inserted) {
        auto scan = std::make_unique<ContextScan>();
        for (const engine::MethodInfo* m : type.Methods())
            scan->methods.push_back({m, m->Name(), m->Parameters()});
        for (const engine::PropertyInfo* p : type.Properties())
            scan->properties.push_back(DescribeProperty(*p));
        for (const engine::FieldInfo* f : type.Fields()) {
            const engine::TypeInfo& holder = f->Type();
            FieldSetterType kind;
            std::string_view published;
            // The holder's template decides both the direction and which of its properties carries
            // the value. Fields of other types are left out and so can never be bound.
            if (holder.IsInstanceOf(engine::TemplateIdOf<ContextListContainer>())) {
                kind = FieldSetterType::Set;
                published = "List";
            } else if (holder.IsInstanceOf(engine::TemplateIdOf<ContextGetter>())) {
                kind = FieldSetterType::Get;
                published = "Value";
            } else if (holder.IsInstanceOf(engine::TemplateIdOf<ContextSetter>())) {
                kind = FieldSetterType::Set;
                published = "Value";
            } else if (holder.IsInstanceOf(engine::TemplateIdOf<ContextSetterGetter>())) {
                kind = FieldSetterType::Get | FieldSetterType::Set;
                published = "Value";
            } else {
                continue;
            }
            const engine::PropertyInfo* property = holder.FindProperty(published);
            if (!property)
                continue;
            scan->fields.push_back({f->Name(), kind, f, DescribeProperty(*property)});
        }
        // These addresses stay right after the move below, because moving the unique_ptr does not
        // move the scan it owns.
        state._cachedMethodInfos[&type] = &scan->methods;
        state._cachedProperties[&type] = &scan->properties;
        state._cachedFields[&type] = &scan->fields;
        it->second = std::move(scan);
    }
    const ContextScan& scan = *it->second;
    return ContextTypeInfo{scan.methods, scan.properties, scan.fields};
}

const std::vector<BindableMethodInfo>& UIBindingMap::GetBindableMethods(
    const engine::TypeInfo& type) {
    MapState& state = Shared();
    auto [it, inserted] = state._cachedBindableMethods.try_emplace(&type);
    if (inserted) {
        // Collecting in the shared vector first lets the cached copy be allocated once at its
        // final size. The reference returned stays valid as the map grows, since unordered_map
        // does not move its elements.
        auto& work = state._reusableBindableMethods;
        work.clear();
        for (const engine::MethodInfo* m : type.Methods()) {
            if (m->HasMarker<UIBindableMethodAttribute>())
                work.push_back({m, m->Parameters(), CallbackShape::OfMethod(*m)});
        }
        it->second.assign(work.begin(), work.end());
    }
    return it->second;
}

const std::vector<PropertyContextInfo>& UIBindingMap::GetBindableProperties(
    const engine::TypeInfo& type) {
    MapState& state = Shared();
    auto [it, inserted] = state._cachedBindableProperties.try_emplace(&type);
    if (inserted) {
        auto& work = state._reusablePropertyInfos;
        work.clear();
        for (const engine::PropertyInfo* p : type.Properties()) {
            if (p->HasMarker<UIBindablePropertyAttribute>())
                work.push_back(DescribeProperty(*p));
        }
        it->second.assign(work.begin(), work.end());
    }
    return it->second;
}

const MethodContextInfo* UIBindingMap::GetBindableList(const engine::TypeInfo& type) {
    MapState& state = Shared();
    auto [it, inserted] = state._cachedBindableLists.try_emplace(&type);
    if (inserted) {
        auto& bases = state._reusableTypes;
        bases.clear();
        // Starts at the base type, so the list base class itself does not count as a list binding
        // and gets null.
        for (const engine::TypeInfo* t = type.BaseType(); t; t = t->BaseType())
            bases.push_back(t);
        bool isList = false;
        for (const engine::TypeInfo* t : bases)
            isList = isList || t->FullName() == kListBindingBaseName;
        if (isList) {
            for (const engine::MethodInfo* m : type.Methods()) {
                if (m->HasMarker<UIBindableListAttribute>()) {
                    // The loop does not stop here, so if several methods carried the marker the
                    // last one would be used.
                    it->second.present = true;
                    it->second.method = {m, m->Name(), m->Parameters()};
                }
            }
        }
    }
    return it->second.present ? &it->second.method : nullptr;
}

// ---- Matching -------------------------------------------------------------------------------

bool UIBindingMap::AreEqual(std::string_view sourceName, const CachedString& name) {
    if (name.Overflowed())
        return false;
    const std::size_t length = sourceName.size();
    // The name must be longer than the member to leave room for its "|". "SettingsPressed" has 15
    // characters and its name 16, so index 15 can be read below.
    if (length >= static_cast<std::size_t>(name.Length()))
        return false;
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    for (std::size_t i = 0; i < length; ++i) {
        if (upper(sourceName[i]) != upper(name[static_cast<int>(i)]))
            return false;
    }
    // Without this test a member Coin would match the name "CoinCount|", since its four characters
    // agree.
    return name[static_cast<int>(length)] == '|';
}

bool UIBindingMap::BuildName(CachedString& buffer, std::string_view path, std::string_view baseName,
                             bool isMethod) {
    buffer.Reset();
    if (!isMethod)
        buffer.Append('_');
    // An empty base name needs its own branch: find would return the current position each time
    // and the loop below would never advance.
    if (baseName.empty()) {
        buffer.Append(path);
    } else {
        // Every occurrence, left to right, not only a prefix.
        std::size_t i = 0;
        while (i < path.size()) {
            // For "MainMenu.CurrentCoin" and the base "MainMenu.", the first find returns 0 and i
            // becomes 9; the next finds nothing and the rest is appended, giving "_CurrentCoin|".
            // The search respects case, unlike AreEqual.
            const std::size_t at = path.find(baseName, i);
            const std::size_t end = at == std::string_view::npos ? path.size() : at;
            buffer.Append(path.substr(i, end - i));
            i = at == std::string_view::npos ? path.size() : at + baseName.size();
        }
    }
    buffer.Append('|');
    return !buffer.Overflowed();
}

bool UIBindingMap::TryBindMethods(const std::vector<MethodContextInfo>& methods,
                                  const CachedString& name, IContext* context,
                                  UIBaseBinding& comp) {
    for (const MethodContextInfo& method : methods) {
        // A method with the right name that the component refuses does not end the search, so
        // overloads of the same name are tried in turn.
        if (AreEqual(method.name, name) && comp.BindMethod(method, context))
            return true;
    }
    return false;
}

bool UIBindingMap::TryGetField(const std::vector<FieldContextInfo>& fields,
                               const CachedString& name, const FieldContextInfo*& found) {
    // The first field that matches is taken, so when names differ only in case the scan order
    // decides.
    for (const FieldContextInfo& field : fields) {
        if (AreEqual(field.name, name)) {
            found = &field;
            return true;
        }
    }
    found = nullptr;
    return false;
}

bool UIBindingMap::TryGetProperty(const std::vector<PropertyContextInfo>& properties,
                                  const CachedString& name, const PropertyContextInfo*& found) {
    for (const PropertyContextInfo& property : properties) {
        if (AreEqual(property.name, name)) {
            found = &property;
            return true;
        }
    }
    found = nullptr;
    return false;
}

// ---- The walk -------------------------------------------------------------------------------

void UIBindingMap::GrabBindings(IContext* context, std::span<UIBaseBinding* const> comps) {
    MapState& state = Shared();
    // A nested call takes the next slot, so the flags of the outer walk are still intact when it
    // resumes.
    PoolSlot<std::vector<std::uint8_t>> flags(state.flagPool, state.flagDepth);
    flags->assign(comps.size(), 0);
    // Done before the walk so that a component matching nothing this time does not keep a method
    // binding from an earlier context.
    for (UIBaseBinding* comp : comps) {
        if (comp)
            comp->ForgetMethodBinding();
    }
    state._unboundComponents.Initialise(comps);
    // The path's current length becomes the start of this call's own part: 0 for an outermost
    // call, more when a list is being bound inside another walk.
    GrabBindingsRecursive({}, context, comps, *flags, state.walkPath.size());
    for (std::size_t i = 0; i < comps.size(); ++i) {
        if (!comps[i])
            continue;
        if ((*flags)[i] & kMarked)
            state._unboundComponents.MarkAsBound(comps[i]);
        ReportTooLong(*comps[i], (*flags)[i]);
    }
    state._unboundComponents.LogUnbound();
    state._unboundComponents.Clear();
}

}  // namespace com::kestrune::ui
