// Scene loading and unloading for the engine's frame loop.
#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

void Engine::RegisterScene(std::string name, SceneFactory factory) {
    for (auto& entry : registered_scenes_) {
        if (entry.first == name) {
            entry.second = std::move(factory);
            return;
        }
    }
    registered_scenes_.emplace_back(std::move(name), std::move(factory));
}

int Engine::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < registered_scenes_.size(); ++i) {
        if (registered_scenes_[i].first == name)
            return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int build_index, LoadSceneMode mode) {
    if (build_index < 0 || build_index >= static_cast<int>(registered_scenes_.size())) {
        Log::Error("Scene with build index {0} is not registered", build_index);
        return nullptr;
    }
    return LoadSceneAsync(registered_scenes_[static_cast<std::size_t>(build_index)].first, mode);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '{0}' is not registered", name);
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // Everything else goes at the start of the next frame, then the scene builds as usual.
        for (Scene* scene : std::vector<Scene*>(loaded_)) {
            unloads_.push_back({scene, nullptr});
        }
    }
    auto operation = std::make_shared<AsyncOperation>();
    PendingLoad load;
    load.name = std::string(name);
    load.build_index = index;
    load.builder = registered_scenes_[static_cast<std::size_t>(index)].second();
    load.operation = operation;
    if (!load.builder) {
        Log::Error("Scene '{0}' has no builder", name);
        return nullptr;
    }
    loads_.push_back(std::move(load));
    return operation;
}

std::shared_ptr<AsyncOperation> Engine::UnloadSceneAsync(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    if (!scene) {
        Log::Error("Cannot unload scene '{0}': it is not loaded", name);
        return nullptr;
    }
    for (const auto& u : unloads_) {
        if (u.scene == scene && u.operation)
            return u.operation;
    }
    auto operation = std::make_shared<AsyncOperation>();
    scene->state_ = Scene::State::Unloading;
    unloads_.push_back({scene, operation});
    return operation;
}

void Engine::LoadScene(int build_index) {
    if (build_index < 0 || build_index >= static_cast<int>(registered_scenes_.size())) {
        Log::Error("Scene with build index {0} is not registered", build_index);
        return;
    }
    single_load_request_ = build_index;
}

void Engine::DoSingleLoad(int build_index) {
    for (Scene* scene : std::vector<Scene*>(loaded_)) {
        DestroyScene(*scene);
        scene->state_ = Scene::State::Unloaded;
    }
    loaded_.clear();
    active_scene_ = nullptr;
    // Additive loads asked for meanwhile still go ahead, after the new first scene.
    unloads_.clear();
    FreeUnloadedScenes();
    auto& entry = registered_scenes_[static_cast<std::size_t>(build_index)];
    auto builder = entry.second();
    Scene& scene = CreateScene(entry.first, build_index, Scene::State::Building);
    if (builder) {
        while (!builder->BuildStep(scene)) {
        }
    }
    loaded_.push_back(&scene);
    active_scene_ = &scene;
    IntegrateScene(scene);
}

void Engine::IntegrateScene(Scene& scene) {
    scene.state_ = Scene::State::Loaded;
    // Objects the scene's own start-up makes (a level's first road segments) belong to it, so
    // it is the active scene while its creation and first-active steps run.
    Scene* previous = active_scene_;
    active_scene_ = &scene;
    clock_.level_origin = clock_.time;
    std::vector<GameObject*> roots;
    scene.GetRootGameObjects(roots);
    HoldFrees();  // a first Awake may destroy roots further down the list
    for (GameObject* root : roots)
        RefreshHierarchy(*root);
    ReleaseFrees();
    // First-active steps run now, so that anything waiting on the load sees a started scene.
    RunPendingStarts();
    if (previous && previous->isLoaded())
        active_scene_ = previous;
}

void Engine::ProgressSceneOperations() {
    // Unloads first: a single-mode load clears the way before the new scene builds.
    if (!unloads_.empty()) {
        auto unloads = std::move(unloads_);
        unloads_.clear();
        for (auto& u : unloads) {
            Scene* scene = u.scene;
            if (std::find(loaded_.begin(), loaded_.end(), scene) == loaded_.end()) {
                if (u.operation)
                    u.operation->Complete();
                continue;
            }
            DestroyScene(*scene);
            scene->state_ = Scene::State::Unloaded;
            std::erase(loaded_, scene);
            if (active_scene_ == scene)
                active_scene_ = loaded_.empty() ? nullptr : loaded_.front();
            if (u.operation)
                u.operation->Complete();
        }
        FreeUnloadedScenes();
    }
    // One build step per frame for the oldest load: loads finish in request order.
    if (loads_.empty())
        return;
    PendingLoad& load = loads_.front();
    if (!load.scene) {
        load.scene = &CreateScene(load.name, load.build_index, Scene::State::Building);
    }
    const bool done = load.builder->BuildStep(*load.scene);
    if (load.operation)
        load.operation->SetProgress(done ? 1.0f : load.builder->Progress() * 0.9f);
    if (!done)
        return;
    PendingLoad finished = std::move(load);
    loads_.erase(loads_.begin());
    loaded_.push_back(finished.scene);
    IntegrateScene(*finished.scene);
    if (finished.operation)
        finished.operation->Complete();
}

void Engine::FreeUnloadedScenes() {
    // A scene still named by a queued unload stays until that unload has run: freeing it could
    // let a new scene take its address and be unloaded by mistake.
    std::erase_if(scenes_, [this](const std::unique_ptr<Scene>& scene) {
        if (scene->state_ != Scene::State::Unloaded || !scene->objects_.empty())
            return false;
        return std::none_of(unloads_.begin(), unloads_.end(),
                            [&](const PendingUnload& u) { return u.scene == scene.get(); });
    });
}

bool Engine::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded() || scene == surviving_scene_)
        return false;
    active_scene_ = scene;
    return true;
}

Scene* Engine::GetSceneAt(int index) const {
    if (index < 0 || index >= static_cast<int>(loaded_.size()))
        return nullptr;
    return loaded_[static_cast<std::size_t>(index)];
}

Scene* Engine::GetSceneByName(std::string_view name) const {
    for (Scene* scene : loaded_) {
        if (scene->name() == name)
            return scene;
    }
    return nullptr;
}

}  // namespace engine
