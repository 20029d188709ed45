#pragma once

// Contexts: the plain objects that hold what a screen shows and the methods its buttons call.
// UI components reach the game only through contexts, and screen logic never touches UI
// components.

#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

template <class T>
class ContextProperty;

// The marker of everything a binding can read from or a list can hold: screen contexts, list
// item contexts, the UI controller (UIBinding) and the holders themselves.
//
// The one thing C++ needs beyond the marker is the object's own description: ContextRef gives
// the most derived registered type and the object's address, which the binding map scans. Derive
// plain contexts from ContextBase<Self>, which implements it.
class IContext {
public:
    virtual ~IContext() = default;

    // The object as reflection sees it: its most derived registered type and its address.
    virtual engine::InstanceRef ContextRef() = 0;

    // The holder behind this context when it is one (value holders and list containers).
    virtual ContextProperty<void>* AsContextProperty() { return nullptr; }

    static void Reflect(engine::TypeBuilder<IContext>& t) {
        t.Name("IContext").Namespace("com.kestrune.ui");
    }

protected:
    IContext() = default;
    IContext(const IContext&) = default;
    IContext& operator=(const IContext&) = default;
};

// Implements ContextRef for a context class Self that derives, through this, from Base (IContext
// or another context). Self registers Base<IContext>() or Base<TheContextItDerivesFrom>():
//   class HudContext : public ContextBase<HudContext> { ... };
//   class GarageHud : public ContextBase<GarageHud, HudContext> { ... };
template <class Self, class Base = IContext>
class ContextBase : public Base {
public:
    using Base::Base;

    engine::InstanceRef ContextRef() override {
        return engine::InstanceRef::Of(static_cast<Self&>(*this));
    }
};

// A context with no members, for bindings that need a context object but no values.
class EmptyContext : public ContextBase<EmptyContext> {
public:
    static void Reflect(engine::TypeBuilder<EmptyContext>& t) {
        t.Name("EmptyContext").Namespace("com.kestrune.ui").Base<IContext>();
    }
};

// Implemented by bindings that cache the renderers found below their scene object; told when
// children have been added below it.
class IChildCache {
public:
    virtual ~IChildCache() = default;
    virtual void OnTransformChildrenChanged() = 0;
};

}  // namespace com::kestrune::ui
