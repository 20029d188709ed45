#pragma once

#include <cstdint>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/reflect/reflect.h"

namespace engine {

class GameObject;
class Transform;
class Component;

// Copies a component for a template copy (its copy constructor, through the concrete type).
using ComponentCloneFn = Component* (*)(const Component&);

template <class T>
Component* CloneComponentAs(const Component& original) {
    return new T(static_cast<const T&>(original));
}

// Behaviour attached to a game object. The engine calls the hooks below:
//   Awake        once, the first time the object is active in a running scene
//   OnEnable     each time the component becomes enabled on an active object
//   Start        once, before the component's first frame update or physics step
//   Update, LateUpdate (after all updates), FixedUpdate (each physics step)
//   OnDisable    each time it stops being enabled and active
//   OnDestroy    once, when destroyed after having been awake
//   OnApplicationPause, OnApplicationQuit, OnTriggerEnter/Exit (from the physics step)
// Components are copied with their copy constructor when a template is instantiated, so fields
// that refer to other objects should be handles: they are pointed at the copy's own objects.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return live_; }

    // Runs the routine's first step now; the routine then belongs to this component and ends
    // when the component is destroyed, disabled with its object, or its object is deactivated.
    // Starting on an inactive object logs an error and returns an invalid handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Component& /*other*/) {}
    virtual void OnTriggerExit(Component& /*other*/) {}

    // The component's concrete type, as reflection describes it.
    const TypeInfo& Type() const { return type_ ? *type_ : TypeOf<Component>(); }
    std::string_view TypeName() const { return Type().Name(); }

    static void Reflect(TypeBuilder<Component>& t) {
        t.Name("Component").Namespace("engine");
        t.Property("enabled", &Component::enabled, &Component::SetEnabled);
    }

protected:
    Component() = default;
    // A copy keeps the authored state only; identity, owner and lifecycle progress are fresh.
    Component(const Component& other) : Object(), enabled_(other.enabled_), type_(other.type_) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Scheduler;

    GameObject* owner_ = nullptr;
    ComponentCloneFn clone_ = nullptr;
    bool enabled_ = true;
    const TypeInfo* type_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool start_pending_ = false;
    bool destroyed_ = false;
    std::uint32_t active_index_ = UINT32_MAX;  // position in the engine's live list
    std::uint32_t routine_count_ = 0;
};

}  // namespace engine
