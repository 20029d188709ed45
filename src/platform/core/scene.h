#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// A set of game objects loaded and unloaded together. A scene runs its objects' lifecycle only
// while it is loaded; a scene being built, or the engine's store of templates, holds inert objects.
class Scene {
public:
    enum class State { Building, Loaded, Unloading, Unloaded, Inert };

    Scene(std::string name, int build_index, State state);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return build_index_; }
    bool isLoaded() const { return state_ == State::Loaded; }
    State state() const { return state_; }
    int handle() const { return handle_; }

    const std::vector<Transform*>& RootTransforms() const { return roots_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    void GetRootGameObjects(std::vector<GameObject*>& out) const;
    std::size_t ObjectCount() const { return objects_.size(); }
    // Every object of the scene, children included, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;

    std::string name_;
    int build_index_;
    State state_;
    int handle_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::size_t doomed_ = 0;  // objects taken down and waiting to be freed
};

// Builds a scene's objects, a step per call, so that a large scene can load over several frames.
class SceneBuilder {
public:
    virtual ~SceneBuilder() = default;
    // Adds the next part of the scene; returns true once the scene is complete.
    virtual bool BuildStep(Scene& scene) = 0;
    // Fraction done, for loading screens.
    virtual float Progress() const { return 0; }

    // A builder that makes the whole scene in one step.
    static std::unique_ptr<SceneBuilder> FromFunction(std::function<void(Scene&)> build);
};

using SceneFactory = std::function<std::unique_ptr<SceneBuilder>()>;

}  // namespace engine
