#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace engine {

GameObject& GameObject::Create(std::string name, Scene* scene) {
    Scene& target = Engine::Current().SceneForNewObject(scene);
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), target));
    GameObject& ref = *object;
    target.objects_.push_back(std::move(object));
    target.roots_.push_back(&ref.transform_);
    return ref;
}

GameObject::GameObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    components_.clear();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= Layers::kCount) {
        Log::Warning("Layer {0} is outside 0..31; {1} keeps layer {2}", layer, name_, layer_);
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (active_self_ == active)
        return;
    active_self_ = active;
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->RefreshHierarchy(*this);
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (Engine* engine = Engine::CurrentOrNull())
        engine->OnComponentAttached(ref);
}

void GameObject::MoveToScene(GameObject& root, Scene& scene) {
    Scene* from = root.scene_;
    if (from == &scene)
        return;
    // Moved while visiting: ownership changes hands between the scenes' lists, the hierarchy
    // being walked stays as it is, so no list of the subtree is needed (objects re-parented
    // across scenes while running would otherwise allocate one each time).
    root.VisitHierarchy(true, [&](const GameObject& visited) {
        auto* o = const_cast<GameObject*>(&visited);
        auto it = std::find_if(from->objects_.begin(), from->objects_.end(),
                               [o](const auto& p) { return p.get() == o; });
        if (it == from->objects_.end())
            return true;
        scene.objects_.push_back(std::move(*it));
        from->objects_.erase(it);
        o->scene_ = &scene;
        if (o->free_marked_) {
            --from->doomed_;
            ++scene.doomed_;
        }
        return true;
    });
}

}  // namespace engine
