#pragma once

// Observable value holders. A context keeps each value a screen shows, or reads back, in one of
//   ContextSetter<T>        context to UI      (published: write-only Value)
//   ContextGetter<T>        UI to context      (published: read-only Value)
//   ContextSetterGetter<T>  context to UI, with read-back of the last value written
//                           (published: write-only Value and read-only GetValue)
// A holder remembers the last value written and replays it to every setter attached later, so a
// context sets its initial state in its constructor, before any UI exists. Writing pushes the
// value synchronously, in attach order, to every attached setter.

#include <string>
#include <utility>

#include "game/ui/callback.h"
#include "game/ui/context.h"
#include "platform/core/log.h"
#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

template <class T = void>
class ContextProperty;

class UIBaseBinding;

// What holders tell the binding components whose callbacks they keep (ui_base_binding.cpp).
namespace holder_notice {
// Runs the component's one-time setup if it has not run yet.
void SetupIfNotAlready(UIBaseBinding& binding);
// The component now has callbacks in the holder / no longer has any.
void Attached(UIBaseBinding& binding, ContextProperty<void>& holder);
void Detached(UIBaseBinding& binding, ContextProperty<void>& holder);
// The holder is being destroyed; the component must forget it.
void Destroyed(UIBaseBinding& binding, ContextProperty<void>& holder);
}  // namespace holder_notice

// The untyped base of every holder: whether anything is attached, and the two operations the
// binding components use without knowing the value type.
template <>
class ContextProperty<void> : public IContext {
public:
    ContextProperty(const ContextProperty&) = delete;
    ContextProperty& operator=(const ContextProperty&) = delete;
    ~ContextProperty() override = default;

    // True while at least one callback is attached.
    bool Bound() const { return _bound; }
    void Bound(bool bound) { _bound = bound; }

    // Attaches one callback of any shape the holder handles.
    virtual void AddDelegate(const AnyCallback& callback) = 0;
    // Detaches every callback made for `target`.
    virtual void ClearDelegates(const void* target) = 0;

    ContextProperty<void>* AsContextProperty() override { return this; }

    static void Reflect(engine::TypeBuilder<ContextProperty>& t) {
        t.Name("ContextProperty").Namespace("com.kestrune.ui").Base<IContext>();
        t.Property(
            "Bound", [](const ContextProperty& p) { return p.Bound(); },
            [](ContextProperty& p, bool bound) { p.Bound(bound); });
    }

protected:
    ContextProperty() = default;

    void NoteAttached(const CallbackTarget& target) {
        if (target.binding)
            holder_notice::Attached(*target.binding, *this);
    }
    void NoteDetached(UIBaseBinding* binding) {
        if (binding)
            holder_notice::Detached(*binding, *this);
    }
    void NoteDestroyed(const CallbackTarget& target) {
        if (target.binding)
            holder_notice::Destroyed(*target.binding, *this);
    }

private:
    bool _bound = false;
};

// A holder of a T (any copyable value or object pointer): the last value written, the setters
// and getters of the UI, and an optional validator applied to every value written.
template <class T>
class ContextProperty : public ContextProperty<void> {
public:
    using Setter = Callback<void(const T&)>;
    using Getter = Callback<T()>;
    using ValidatorCallback = Callback<T(const T&)>;

    ContextProperty() = default;
    explicit ContextProperty(T initialValue)
        : _cachedValueSet(true), _cachedValue(std::move(initialValue)) {}
    ~ContextProperty() override {
        setter.ForEachTarget([this](const CallbackTarget& t) { NoteDestroyed(t); });
        getter.ForEachTarget([this](const CallbackTarget& t) { NoteDestroyed(t); });
    }

    // A value has been written (or given at construction).
    bool CachedValueSet() const { return _cachedValueSet; }
    // The last value written, after validation; T's default before that.
    const T& CachedValue() const { return _cachedValue; }
    // Applied to every value written from now on; an empty one removes it.
    void Validator(ValidatorCallback validate) { validator = std::move(validate); }
    void Validator(std::function<T(const T&)> validate) {
        validator = ValidatorCallback(nullptr, std::move(validate));
    }

    // A callback taking one T becomes a setter, one returning a T and taking nothing a getter;
    // no callback is ignored; any other shape is refused with an error.
    void AddDelegate(const AnyCallback& callback) override {
        if (!callback)
            return;
        if (callback.Is<void, T>()) {
            SetValueDelegate(callback.As<void, const T&>());
        } else if (callback.Is<T>()) {
            GetValueDelegate(callback.As<T>());
        } else {
            engine::Log::Error("ContextProperty<T>:AddDelegate() : Unhandled delegate type " +
                               callback.Shape().Name());
        }
    }
    void AddDelegate(Setter callback) {
        if (callback)
            SetValueDelegate(std::move(callback));
    }

    // Attaches a setter. A binding component behind it is set up first; then, when a value is
    // cached, every setter (the earlier ones too) receives it.
    void SetValueDelegate(Setter callback) {
        if (!callback)
            return;
        const CallbackTarget target = callback.Target();
        setter.Add(std::move(callback));
        Bound(true);
        NoteAttached(target);
        if (target.binding)
            holder_notice::SetupIfNotAlready(*target.binding);
        if (_cachedValueSet && !setter.Empty()) {
            const T replay = _cachedValue;
            setter.Invoke(replay);
        }
    }
    // Attaches a getter; nothing is replayed.
    void GetValueDelegate(Getter callback) {
        if (!callback)
            return;
        const CallbackTarget target = callback.Target();
        getter.Add(std::move(callback));
        Bound(true);
        NoteAttached(target);
    }

    // Validates, caches and pushes the value to every setter, even when it equals the last one.
    void SetValue(const T& value) {
        if (validator) {
            const T validated = validator(value);
            Store(validated);
        } else {
            Store(value);
        }
    }
    // The last getter's answer when getters are attached, otherwise the cached value.
    T GetValue() const {
        if (!getter.Empty())
            return getter.Invoke();
        return _cachedValue;
    }

    void ClearDelegates(const void* target) override {
        UIBaseBinding* binding = setter.RemoveByTarget(target);
        if (UIBaseBinding* b = getter.RemoveByTarget(target))
            binding = b;
        if (validator && validator.Target().object == target)
            validator = {};
        if (setter.Empty() && getter.Empty())
            Bound(false);
        NoteDetached(binding);
    }

    engine::InstanceRef ContextRef() override { return engine::InstanceRef::Of(*this); }

    static void Reflect(engine::TypeBuilder<ContextProperty>& t) {
        t.Namespace("com.kestrune.ui");
        t.template Base<ContextProperty<void>>();
    }

protected:
    void Store(const T& value) {
        _cachedValue = value;
        _cachedValueSet = true;
        if (Bound() && !setter.Empty())
            setter.Invoke(value);
    }

    bool _cachedValueSet = false;
    T _cachedValue{};
    Multicast<void(const T&)> setter;
    Multicast<T()> getter;
    ValidatorCallback validator;
};

// Context to UI: the context writes Value, every bound UI component receives it.
template <class T>
class ContextSetter : public ContextProperty<T> {
public:
    ContextSetter() = default;
    explicit ContextSetter(T initialValue) : ContextProperty<T>(std::move(initialValue)) {}

    void Value(const T& value) { this->SetValue(value); }

    engine::InstanceRef ContextRef() override { return engine::InstanceRef::Of(*this); }

    static void Reflect(engine::TypeBuilder<ContextSetter>& t) {
        t.Namespace("com.kestrune.ui");
        t.template Template<ContextSetter>();
        t.template Base<ContextProperty<T>>();
        t.WriteOnlyProperty("Value", [](ContextSetter& h, const T& v) { h.SetValue(v); });
    }
};

// UI to context: reading Value asks the bound UI component for its current value.
template <class T>
class ContextGetter : public ContextProperty<T> {
public:
    ContextGetter() = default;
    explicit ContextGetter(T initialValue) : ContextProperty<T>(std::move(initialValue)) {}

    T Value() const { return this->GetValue(); }

    engine::InstanceRef ContextRef() override { return engine::InstanceRef::Of(*this); }

    static void Reflect(engine::TypeBuilder<ContextGetter>& t) {
        t.Namespace("com.kestrune.ui");
        t.template Template<ContextGetter>();
        t.template Base<ContextProperty<T>>();
        t.ReadOnlyProperty("Value", [](const ContextGetter& h) { return h.GetValue(); });
    }
};

// Context to UI, with read-back: Value is write-only as for ContextSetter, and the separate
// GetValue returns the last value written (no UI getter is ever bound to it, since the binding
// map only looks at Value).
template <class T>
class ContextSetterGetter : public ContextProperty<T> {
public:
    ContextSetterGetter() = default;
    explicit ContextSetterGetter(T initialValue) : ContextProperty<T>(std::move(initialValue)) {}

    void Value(const T& value) { this->SetValue(value); }

    engine::InstanceRef ContextRef() override { return engine::InstanceRef::Of(*this); }

    static void Reflect(engine::TypeBuilder<ContextSetterGetter>& t) {
        t.Namespace("com.kestrune.ui");
        t.template Template<ContextSetterGetter>();
        t.template Base<ContextProperty<T>>();
        t.WriteOnlyProperty("Value", [](ContextSetterGetter& h, const T& v) { h.SetValue(v); });
        t.ReadOnlyProperty("GetValue", [](const ContextSetterGetter& h) { return h.GetValue(); });
    }
};

}  // namespace com::kestrune::ui
