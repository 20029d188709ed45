#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/async_operation.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/scheduler.h"
#include "platform/core/time.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// Places in the frame where other engine modules plug in (input, physics, rendering).
enum class FramePhase { Input, PhysicsStep, Render, EndOfFrame, Count };

// The world: scenes and their objects, the clocks, timed routines and the frame loop.
// One frame runs: input, scene loading, pending Starts, fixed physics steps (FixedUpdate, the
// physics step, routines waiting for it), Update, routines, LateUpdate, render, end-of-frame
// routines, deferred destruction. Exactly one engine is current at a time.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull() { return current_; }

    // One frame. real_delta is the wall time since the last frame (the fixed step when headless).
    void Step(float real_delta);

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }

    using HookId = int;
    HookId AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(HookId id);

    // Objects.
    void Destroy(GameObject& object, float delay_seconds = 0);
    void Destroy(Component& component);
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);
    // Deep copy of a template or live object; handles inside the copy that pointed into the
    // original's hierarchy point at the copy's own objects. The copy joins parent's scene, or
    // the active scene, and its lifecycle starts once the copy is complete.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, const glm::vec3& position,
                            const glm::quat& rotation, Transform* parent = nullptr);
    template <class T>
    T& Instantiate(const T& component_on_original, Transform* parent = nullptr) {
        GameObject& copy = Instantiate(component_on_original.gameObject(), parent);
        return *static_cast<T*>(MatchingComponent(component_on_original, copy));
    }
    // Moves a root object (with its children) to the scene that survives scene loads.
    void DontDestroyOnLoad(GameObject& object);

    template <class T>
    T* FindObjectOfType(bool include_inactive = false) const {
        T* found = nullptr;
        ForEachFindable(include_inactive, [&](Component& c) {
            found = dynamic_cast<T*>(&c);
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool include_inactive = false) const {
        ForEachFindable(include_inactive, [&](Component& c) {
            if (auto* t = dynamic_cast<T*>(&c))
                out.push_back(t);
            return true;
        });
    }
    GameObject* FindGameObject(std::string_view name) const;
    std::size_t ObjectCount() const;
    std::size_t LiveComponentCount() const { return live_count_; }

    // Scenes. Registration order is the build order: the first registered scene has index 0.
    void RegisterScene(std::string name, SceneFactory factory);
    int BuildIndexOf(std::string_view name) const;
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                   LoadSceneMode mode = LoadSceneMode::Additive);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int build_index,
                                                   LoadSceneMode mode = LoadSceneMode::Additive);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    // Single-mode load of a scene by build index at the start of the next frame: every object
    // outside the surviving scene is destroyed and the scene is built again.
    void LoadScene(int build_index);
    Scene* ActiveScene() const { return active_scene_; }
    bool SetActiveScene(Scene* scene);
    int SceneCount() const { return static_cast<int>(loaded_.size()); }
    // Scenes the engine holds: loaded ones, those being built, the template store and the
    // survivors' scene. Unloaded scenes are freed, so reloads do not grow it.
    int HeldSceneCount() const { return static_cast<int>(scenes_.size()); }
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByName(std::string_view name) const;
    // Store of inert objects (templates): never updated, never found by type.
    Scene& TemplateScene() { return *template_scene_; }
    Scene& SurvivingScene() { return *surviving_scene_; }

    // Pause and quit.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // `exit_code` non-zero says the run failed (a scene that cannot start); the first one given
    // is the process's exit code.
    void Quit(int exit_code = 0);
    bool QuitRequested() const { return quit_requested_; }
    int ExitCode() const { return exit_code_; }

    // Used by GameObject and Component; not for game code.
    Scene& SceneForNewObject(Scene* requested);
    void OnComponentAttached(Component& component);
    void RefreshHierarchy(GameObject& root);
    void RefreshComponent(Component& component);
    bool LifecycleSuspended() const { return lifecycle_suspended_ > 0; }

private:
    struct PendingLoad {
        std::string name;
        int build_index;
        std::unique_ptr<SceneBuilder> builder;
        Scene* scene = nullptr;
        std::shared_ptr<AsyncOperation> operation;
    };
    struct PendingUnload {
        Scene* scene;
        std::shared_ptr<AsyncOperation> operation;
    };
    struct DelayedDestroy {
        Handle<GameObject> object;
        double at;
    };

    void AdvanceClock(float real_delta);
    void ProgressSceneOperations();
    void IntegrateScene(Scene& scene);
    void RunPendingStarts();
    void RunFixedSteps();
    void RunHooks(FramePhase phase);
    void SetLive(Component& component, bool live);
    void RefreshHierarchyNow(GameObject& root, std::uint32_t walk);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void FlushDestroyQueue();
    void CompactLiveList();
    // Walks that run hooks hold frees: what a walk has listed stays in memory until the last
    // hold is released, which frees every object taken down meanwhile.
    void HoldFrees() { ++free_holds_; }
    void ReleaseFrees();
    void TakeDownStragglers(Scene& scene, bool& found);
    void FreeDoomedObjects(Scene& scene);
    void DestroyScene(Scene& scene);
    void FreeUnloadedScenes();
    void DoSingleLoad(int build_index);
    Scene& CreateScene(std::string name, int build_index, Scene::State state);
    Component* MatchingComponent(const Component& original, GameObject& copy) const;
    template <class F>
    void ForEachLiveComponent(F&& f);
    void ForEachFindable(bool include_inactive, const std::function<bool(Component&)>& f) const;

    static Engine* current_;

    Clock clock_;
    Scheduler scheduler_;
    double fixed_accumulator_ = 0;
    std::vector<std::pair<FramePhase, std::pair<HookId, std::function<void()>>>> hooks_;
    HookId next_hook_ = 1;

    std::vector<std::unique_ptr<Scene>> scenes_;  // every scene object, loaded or not
    std::vector<Scene*> loaded_;                  // in load order; index 0 is the first scene
    Scene* active_scene_ = nullptr;
    Scene* template_scene_ = nullptr;
    Scene* surviving_scene_ = nullptr;
    std::vector<std::pair<std::string, SceneFactory>> registered_scenes_;
    std::vector<PendingLoad> loads_;
    std::vector<PendingUnload> unloads_;
    int single_load_request_ = -1;

    std::vector<Component*> live_;  // enabled components on active objects; holes are null
    std::size_t live_count_ = 0;
    std::vector<Handle<Component>> pending_starts_;
    std::vector<Handle<Component>> starts_in_progress_;
    // Queued by Destroy; handles, since a hook may free a queued object before its turn.
    std::vector<Handle<GameObject>> destroy_objects_;
    // The hierarchies DestroyNow is taking down, nested calls stacked after the outer ones.
    std::vector<GameObject*> destroy_subtrees_;
    std::vector<Handle<Component>> destroy_components_;
    std::vector<DelayedDestroy> delayed_destroys_;
    int lifecycle_suspended_ = 0;
    int free_holds_ = 0;
    std::uint32_t refresh_walks_ = 0;
    std::size_t doomed_count_ = 0;  // objects taken down and not yet freed, in every scene
    bool paused_ = false;
    bool quit_requested_ = false;
    int exit_code_ = 0;
    bool tearing_down_ = false;
};

// Shorthands for game code, on the current engine.
inline void Destroy(GameObject& object, float delay = 0) {
    Engine::Current().Destroy(object, delay);
}
inline void Destroy(Component& component) {
    Engine::Current().Destroy(component);
}
inline GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return Engine::Current().Instantiate(original, parent);
}
template <class T>
T* FindObjectOfType(bool include_inactive = false) {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindObjectOfType<T>(include_inactive) : nullptr;
}

}  // namespace engine
