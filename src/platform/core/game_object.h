#pragma once

#include <cstdint>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace engine {

class Scene;

// A named thing in a scene: tag, layer, active flag, a transform in the hierarchy, and
// components. Created through GameObject::Create (in the active scene or a given one) and
// owned by its scene; destroyed with Engine::Destroy at the end of the frame or at once.
class GameObject final : public Object {
public:
    // New object at the root of the scene (the active scene when none is given).
    static GameObject& Create(std::string name = "GameObject", Scene* scene = nullptr);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Renames in place: no allocation when the new name fits the old one's storage.
    void AssignName(std::string_view name) { name_.assign(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return active_self_; }
    bool activeInHierarchy() const { return active_in_hierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T& ref = *component;
        if constexpr (std::is_copy_constructible_v<T>) {
            component->clone_ = &CloneComponentAs<T>;
        }
        component->type_ = &TypeOf<T>();
        Attach(std::move(component));
        return ref;
    }
    // For components made from data by type name: the caller supplies the copy function
    // (null when the type cannot be copied).
    Component& AddComponent(std::unique_ptr<Component> component, const TypeInfo& type,
                            ComponentCloneFn clone) {
        component->clone_ = clone;
        component->type_ = &type;
        Component& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroyed_)
                continue;
            if (auto* typed = dynamic_cast<T*>(c.get()))
                return typed;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (c->destroyed_)
                continue;
            if (auto* typed = dynamic_cast<T*>(c.get()))
                out.push_back(typed);
        }
    }
    // This object first, then its descendants depth first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool include_inactive = false) const {
        T* found = nullptr;
        VisitHierarchy(include_inactive, [&](const GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = false) const {
        VisitHierarchy(include_inactive, [&](const GameObject& o) {
            o.GetComponents<T>(out);
            return true;
        });
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->Parent()) {
            if (T* found = t->gameObject().template GetComponent<T>())
                return found;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;

    GameObject(std::string name, Scene& scene);
    // Moves this object and its descendants into another scene's ownership.
    static void MoveToScene(GameObject& root, Scene& scene);
    void Attach(std::unique_ptr<Component> component);
    // Visits objects depth first; the visitor returns false to stop.
    template <class F>
    bool VisitHierarchy(bool include_inactive, F&& visit) const {
        if (!include_inactive && !active_in_hierarchy_)
            return true;
        if (!visit(*this))
            return false;
        for (const Transform* child : transform_.Children()) {
            if (!child->gameObject().VisitHierarchy(include_inactive, visit))
                return false;
        }
        return true;
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    Scene* scene_ = nullptr;
    bool free_marked_ = false;        // taken down; freed once no engine walk holds frees
    std::uint32_t refresh_walk_ = 0;  // the last activity walk that visited this object
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace engine
