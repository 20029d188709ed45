#include "platform/core/engine.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/log.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine() : scheduler_(clock_) {
    if (current_)
        Log::Error("A second engine was created; it replaces the current one");
    current_ = this;
    template_scene_ = &CreateScene("Templates", -1, Scene::State::Inert);
    surviving_scene_ = &CreateScene("DontDestroyOnLoad", -1, Scene::State::Loaded);
    Scene& first = CreateScene("Untitled", -1, Scene::State::Loaded);
    loaded_.push_back(&first);
    active_scene_ = &first;
    live_.reserve(1024);
    pending_starts_.reserve(256);
    starts_in_progress_.reserve(256);
    destroy_objects_.reserve(256);
    destroy_components_.reserve(64);
}

Engine::~Engine() {
    tearing_down_ = true;
    for (Scene* scene : std::vector<Scene*>(loaded_))
        DestroyScene(*scene);
    DestroyScene(*surviving_scene_);
    loaded_.clear();
    destroy_objects_.clear();
    destroy_components_.clear();
    scenes_.clear();
    if (current_ == this)
        current_ = nullptr;
}

Engine& Engine::Current() {
    if (!current_) {
        Log::Error("No engine is running");
        std::abort();
    }
    return *current_;
}

Scene& Engine::CreateScene(std::string name, int build_index, Scene::State state) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), build_index, state));
    return *scenes_.back();
}

Scene& Engine::SceneForNewObject(Scene* requested) {
    if (requested)
        return *requested;
    return active_scene_ ? *active_scene_ : *surviving_scene_;
}

// ---- Hooks -------------------------------------------------------------------------------

Engine::HookId Engine::AddHook(FramePhase phase, std::function<void()> hook) {
    const HookId id = next_hook_++;
    hooks_.push_back({phase, {id, std::move(hook)}});
    return id;
}

void Engine::RemoveHook(HookId id) {
    std::erase_if(hooks_, [id](const auto& h) { return h.second.first == id; });
}

void Engine::RunHooks(FramePhase phase) {
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].first == phase)
            hooks_[i].second.second();
    }
}

// ---- Frame loop --------------------------------------------------------------------------

void Engine::AdvanceClock(float real_delta) {
    Clock& c = clock_;
    ++c.frame_count;
    c.real_time += std::max(real_delta, 0.0f);
    float unscaled = c.capture_framerate > 0 ? 1.0f / static_cast<float>(c.capture_framerate)
                                             : std::clamp(real_delta, 0.0f, c.maximum_delta);
    c.unscaled_delta = unscaled;
    c.unscaled_time += unscaled;
    c.delta = unscaled * std::max(c.time_scale, 0.0f);
    c.time += c.delta;
}

void Engine::Step(float real_delta) {
    RunHooks(FramePhase::Input);
    AdvanceClock(real_delta);
    if (single_load_request_ >= 0) {
        const int index = std::exchange(single_load_request_, -1);
        DoSingleLoad(index);
    }
    ProgressSceneOperations();
    RunPendingStarts();
    RunFixedSteps();

    ForEachLiveComponent([](Component& c) { c.Update(); });
    scheduler_.ResumeFramePass();
    ForEachLiveComponent([](Component& c) { c.LateUpdate(); });
    RunHooks(FramePhase::Render);
    scheduler_.ResumeEndOfFrame();
    RunHooks(FramePhase::EndOfFrame);
    FlushDestroyQueue();
    CompactLiveList();
}

void Engine::RunFixedSteps() {
    Clock& c = clock_;
    if (c.fixed_delta <= 0)
        return;
    fixed_accumulator_ += c.delta;
    // A frame never runs more steps than the largest frame allows, so a stall cannot spiral.
    const int max_steps = std::max(1, static_cast<int>(c.maximum_delta / c.fixed_delta + 0.5f));
    int steps = 0;
    const float frame_delta = c.delta;
    while (fixed_accumulator_ + Scheduler::kWakeEpsilon >= c.fixed_delta && steps < max_steps) {
        fixed_accumulator_ -= c.fixed_delta;
        ++steps;
        c.in_fixed_step = true;
        c.delta = c.fixed_delta;
        c.fixed_time += c.fixed_delta;
        RunPendingStarts();
        ForEachLiveComponent([](Component& comp) { comp.FixedUpdate(); });
        RunHooks(FramePhase::PhysicsStep);
        ++c.fixed_step_count;
        scheduler_.ResumeAfterFixedStep();
        c.in_fixed_step = false;
        c.delta = frame_delta;
    }
    if (steps == max_steps && fixed_accumulator_ >= c.fixed_delta)
        fixed_accumulator_ = 0;
}

template <class F>
void Engine::ForEachLiveComponent(F&& f) {
    // Components made live during the pass wait for the next one (they get Start first).
    const std::size_t count = live_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = live_[i];
        if (c && c->started_)
            f(*c);
    }
}

void Engine::RunPendingStarts() {
    // Starts may make further components live; loop until none are pending.
    while (!pending_starts_.empty()) {
        starts_in_progress_.swap(pending_starts_);
        for (auto& handle : starts_in_progress_) {
            Component* c = handle.Get();
            if (!c || !c->start_pending_)
                continue;
            c->start_pending_ = false;
            if (!c->live_ || c->started_)
                continue;
            c->started_ = true;
            c->Start();
        }
        starts_in_progress_.clear();
    }
}

void Engine::CompactLiveList() {
    if (live_count_ == live_.size())
        return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < live_.size(); ++i) {
        if (Component* c = live_[i]) {
            c->active_index_ = static_cast<std::uint32_t>(out);
            live_[out++] = c;
        }
    }
    live_.resize(out);
}

// ---- Lifecycle ---------------------------------------------------------------------------

void Engine::SetLive(Component& c, bool live) {
    if (c.live_ == live)
        return;
    c.live_ = live;
    if (live) {
        c.active_index_ = static_cast<std::uint32_t>(live_.size());
        live_.push_back(&c);
        ++live_count_;
        if (!c.started_ && !c.start_pending_) {
            c.start_pending_ = true;
            pending_starts_.emplace_back(&c);
        }
        c.OnEnable();
    } else {
        if (c.active_index_ < live_.size() && live_[c.active_index_] == &c) {
            live_[c.active_index_] = nullptr;
        }
        c.active_index_ = UINT32_MAX;
        --live_count_;
        c.OnDisable();
    }
}

void Engine::RefreshComponent(Component& c) {
    if (lifecycle_suspended_ > 0 || c.destroyed_)
        return;
    GameObject& o = c.gameObject();
    const bool running =
        o.activeInHierarchy() && o.scene() && o.scene()->isLoaded() && !o.IsDestroyRequested();
    if (!running) {
        SetLive(c, false);
        return;
    }
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        if (c.destroyed_)
            return;
    }
    SetLive(c, c.enabled_ && !c.IsDestroyRequested());
}

void Engine::OnComponentAttached(Component& c) {
    RefreshComponent(c);
}

void Engine::RefreshHierarchy(GameObject& o) {
    // OnEnable and OnDisable may destroy objects this walk is about to visit.
    HoldFrees();
    RefreshHierarchyNow(o, ++refresh_walks_);
    ReleaseFrees();
}

void Engine::RefreshHierarchyNow(GameObject& o, std::uint32_t walk) {
    o.refresh_walk_ = walk;
    const Transform* parent = o.transform().Parent();
    const bool was_active = o.active_in_hierarchy_;
    o.active_in_hierarchy_ =
        o.active_self_ && (!parent || parent->gameObject().active_in_hierarchy_);
    if (lifecycle_suspended_ > 0) {
        for (Transform* child : o.transform().Children())
            RefreshHierarchyNow(child->gameObject(), walk);
        return;
    }
    if (was_active && !o.active_in_hierarchy_) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            scheduler_.StopAllOwnedBy(*o.components_[i]);
        }
    }
    // Indexes, not iterators: hooks may add components or children.
    for (std::size_t i = 0; i < o.components_.size(); ++i)
        RefreshComponent(*o.components_[i]);
    // A child's hooks may take away or move it or an earlier sibling, shifting the rest down:
    // when the list under the cursor changed, look again from the start for a child this walk
    // has not visited, so no sibling is skipped.
    const auto& children = o.transform().Children();
    for (std::size_t i = 0; i < children.size();) {
        GameObject& child = children[i]->gameObject();
        if (child.refresh_walk_ == walk) {
            ++i;
            continue;
        }
        RefreshHierarchyNow(child, walk);
        i = (i < children.size() && &children[i]->gameObject() == &child) ? i + 1 : 0;
    }
}

// ---- Destruction -------------------------------------------------------------------------
//
// Hooks run while trees come down (OnDisable, OnDestroy) may destroy anything, at once or at
// the end of the frame, including objects the running walk has listed and not reached yet.
// So a walk marks its whole tree before the first hook, every walk that runs hooks holds
// frees, and memory is released only when the last hold goes: a nested destroy takes its
// objects down (hooks, handles reading empty) but never frees what an outer walk still visits.

void Engine::Destroy(GameObject& object, float delay_seconds) {
    if (delay_seconds > 0) {
        delayed_destroys_.push_back({Handle<GameObject>(&object), clock_.time + delay_seconds});
        return;
    }
    if (object.IsDestroyRequested())
        return;
    object.VisitHierarchy(true, [](const GameObject& o) {
        auto& m = const_cast<GameObject&>(o);
        m.MarkDestroyRequested();
        for (auto& c : m.components_)
            c->MarkDestroyRequested();
        return true;
    });
    destroy_objects_.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component.IsDestroyRequested())
        return;
    component.MarkDestroyRequested();
    destroy_components_.emplace_back(&component);
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.destroyed_)
        return;
    SetLive(c, false);
    scheduler_.StopAllOwnedBy(c);
    if (c.awoken_)
        c.OnDestroy();
    c.destroyed_ = true;
}

void Engine::DestroyNow(GameObject& object) {
    if (object.free_marked_)
        return;
    HoldFrees();
    // Mark the whole hierarchy first, so that hooks see all of it as going and a nested walk
    // never lists it again; then disable it, then destroy it, parents before children. The list
    // is kept between calls so that taking a tree down does not allocate; a nested walk stacks
    // its list after this one, hence indices, not iterators.
    const std::size_t first = destroy_subtrees_.size();
    object.VisitHierarchy(true, [&](const GameObject& visited) {
        auto& o = const_cast<GameObject&>(visited);
        if (o.free_marked_)
            return true;  // an outer walk has it
        o.free_marked_ = true;
        o.MarkDestroyRequested();
        for (auto& c : o.components_)
            c->MarkDestroyRequested();
        if (o.scene_)
            ++o.scene_->doomed_;
        ++doomed_count_;
        destroy_subtrees_.push_back(&o);
        return true;
    });
    const std::size_t last = destroy_subtrees_.size();
    for (std::size_t n = first; n < last; ++n) {
        GameObject* o = destroy_subtrees_[n];
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            SetLive(*o->components_[i], false);
    }
    for (std::size_t n = first; n < last; ++n) {
        GameObject* o = destroy_subtrees_[n];
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            DestroyComponentNow(*o->components_[i]);
    }
    destroy_subtrees_.resize(first);
    object.transform().SetParent(nullptr, false);
    if (Scene* scene = object.scene())
        std::erase(scene->roots_, &object.transform());
    ReleaseFrees();
}

void Engine::ReleaseFrees() {
    if (--free_holds_ > 0 || doomed_count_ == 0)
        return;
    // Stragglers first: objects a hook made under, or moved under, a dying one go with it.
    HoldFrees();
    for (bool found = true; found;) {
        found = false;
        for (const auto& scene : scenes_) {
            if (scene->doomed_ > 0)
                TakeDownStragglers(*scene, found);
        }
    }
    --free_holds_;
    for (const auto& scene : scenes_) {
        if (scene->doomed_ > 0)
            FreeDoomedObjects(*scene);
    }
    doomed_count_ = 0;
}

void Engine::TakeDownStragglers(Scene& scene, bool& found) {
    // Indexes: the hooks of a straggler may add objects to the scene.
    for (std::size_t i = 0; i < scene.objects_.size(); ++i) {
        GameObject& o = *scene.objects_[i];
        const Transform* parent = o.transform_.Parent();
        if (!o.free_marked_ && parent && parent->gameObject().free_marked_) {
            DestroyNow(o);
            found = true;
        }
    }
}

void Engine::FreeDoomedObjects(Scene& scene) {
    // A dying object a hook moved under a survivor, or to the top, leaves no pointer behind.
    std::erase_if(scene.roots_, [](const Transform* t) { return t->gameObject().free_marked_; });
    for (const auto& o : scene.objects_) {
        Transform* parent = o->transform_.parent_;
        if (o->free_marked_ && parent && !parent->gameObject().free_marked_) {
            std::erase(parent->children_, &o->transform_);
            o->transform_.parent_ = nullptr;
        }
    }
    std::erase_if(scene.objects_, [](const auto& o) { return o->free_marked_; });
    scene.doomed_ = 0;
}

void Engine::DestroyImmediate(GameObject& object) {
    DestroyNow(object);
}

void Engine::DestroyImmediate(Component& component) {
    GameObject& owner = component.gameObject();
    DestroyComponentNow(component);
    // A dying owner's walk may still visit its components; they go with the owner.
    if (!owner.free_marked_)
        std::erase_if(owner.components_, [&](const auto& c) { return c.get() == &component; });
}

void Engine::FlushDestroyQueue() {
    for (std::size_t i = 0; i < delayed_destroys_.size();) {
        if (clock_.time + Scheduler::kWakeEpsilon >= delayed_destroys_[i].at) {
            if (GameObject* o = delayed_destroys_[i].object.Get())
                Destroy(*o);
            delayed_destroys_[i] = delayed_destroys_.back();
            delayed_destroys_.pop_back();
        } else {
            ++i;
        }
    }
    if (destroy_objects_.empty() && destroy_components_.empty())
        return;
    HoldFrees();
    // OnDestroy may destroy more; keep going until the queues are empty.
    while (!destroy_objects_.empty() || !destroy_components_.empty()) {
        while (!destroy_components_.empty()) {
            auto* c =
                static_cast<Component*>(destroy_components_.back().GetObjectIncludingDoomed());
            destroy_components_.pop_back();
            if (!c || c->owner_->free_marked_)
                continue;
            GameObject& owner = c->gameObject();
            DestroyComponentNow(*c);
            if (!owner.free_marked_)
                std::erase_if(owner.components_, [c](const auto& p) { return p.get() == c; });
        }
        while (!destroy_objects_.empty()) {
            auto* o = static_cast<GameObject*>(destroy_objects_.back().GetObjectIncludingDoomed());
            destroy_objects_.pop_back();
            if (o)
                DestroyNow(*o);
        }
    }
    ReleaseFrees();
}

void Engine::DestroyScene(Scene& scene) {
    // Objects made by the scene's own hooks from here on stay asleep, so the walk ends.
    if (scene.state_ == Scene::State::Loaded)
        scene.state_ = Scene::State::Unloading;
    HoldFrees();
    // Hooks may destroy, add or move roots anywhere in the list: look again after each tree.
    for (std::size_t i = 0; i < scene.roots_.size();) {
        GameObject& root = scene.roots_[i]->gameObject();
        if (root.free_marked_) {
            ++i;
            continue;
        }
        DestroyNow(root);
        i = 0;
    }
    ReleaseFrees();
    scene.roots_.clear();
    scene.objects_.clear();
}

// ---- Copies ------------------------------------------------------------------------------

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent) {
    Scene& target = SceneForNewObject(parent ? parent->gameObject().scene() : nullptr);
    ++lifecycle_suspended_;
    std::unordered_map<const Object*, Object*> copies;
    std::vector<HandleBase*> recorded;

    // Objects first, so that every copy exists before any reference is remapped.
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    auto copy_tree = [&](auto&& self, const GameObject& from, Transform* to_parent) -> GameObject& {
        GameObject& copy = GameObject::Create(from.name_, &target);
        copy.tag_ = from.tag_;
        copy.layer_ = from.layer_;
        copy.active_self_ = from.active_self_;
        copy.transform_.SetLocalPosition(from.transform_.LocalPosition());
        copy.transform_.SetLocalRotation(from.transform_.LocalRotation());
        copy.transform_.SetLocalScale(from.transform_.LocalScale());
        if (to_parent)
            copy.transform_.SetParent(to_parent, false);
        copies[&from] = &copy;
        pairs.emplace_back(&from, &copy);
        for (const Transform* child : from.transform_.Children()) {
            self(self, child->gameObject(), &copy.transform_);
        }
        return copy;
    };
    GameObject& root = copy_tree(copy_tree, original, nullptr);
    root.name_ = original.name_ + "(Clone)";
    {
        ScopedHandleRecording recording(recorded);
        for (auto& [from, to] : pairs) {
            for (const auto& c : from->components_) {
                if (c->destroyed_)
                    continue;
                if (!c->clone_) {
                    Log::Error("Cannot copy component {0} on {1}: it has no copy constructor",
                               c->TypeName(), from->name_);
                    continue;
                }
                Component* copy = c->clone_(*c);
                copy->clone_ = c->clone_;
                copies[c.get()] = copy;
                to->Attach(std::unique_ptr<Component>(copy));
            }
        }
    }
    for (HandleBase* h : recorded) {
        auto it = copies.find(h->GetObjectIncludingDoomed());
        if (it != copies.end())
            h->Assign(it->second);
    }
    --lifecycle_suspended_;
    if (parent) {
        root.transform_.SetParent(parent, false);
    }
    RefreshHierarchy(root);
    return root;
}

GameObject& Engine::Instantiate(const GameObject& original, const glm::vec3& position,
                                const glm::quat& rotation, Transform* parent) {
    // Place the copy before its lifecycle starts so Awake sees the final pose.
    ++lifecycle_suspended_;
    GameObject& copy = Instantiate(original, parent);
    copy.transform().SetPositionAndRotation(position, rotation);
    --lifecycle_suspended_;
    RefreshHierarchy(copy);
    return copy;
}

Component* Engine::MatchingComponent(const Component& original, GameObject& copy) const {
    // The component was copied to the same position on the copy's root.
    const GameObject& from = original.gameObject();
    const auto& comps = from.components_;
    std::size_t index = 0;
    for (; index < comps.size(); ++index) {
        if (comps[index].get() == &original)
            break;
    }
    return index < copy.components_.size() ? copy.components_[index].get() : nullptr;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    if (object.transform().Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects; {0} is not one",
                     object.name());
        return;
    }
    Scene* from = object.scene();
    if (from == surviving_scene_)
        return;
    if (from)
        std::erase(from->roots_, &object.transform());
    GameObject::MoveToScene(object, *surviving_scene_);
    surviving_scene_->roots_.push_back(&object.transform());
}

// ---- Finding -----------------------------------------------------------------------------

void Engine::ForEachFindable(bool include_inactive,
                             const std::function<bool(Component&)>& f) const {
    auto visit_scene = [&](const Scene& scene) {
        for (const auto& o : scene.objects_) {
            if (o->IsDestroyRequested())
                continue;
            if (!include_inactive && !o->activeInHierarchy())
                continue;
            for (const auto& c : o->components_) {
                if (c->destroyed_ || c->IsDestroyRequested())
                    continue;
                if (!f(*c))
                    return false;
            }
        }
        return true;
    };
    for (const Scene* scene : loaded_) {
        if (!visit_scene(*scene))
            return;
    }
    visit_scene(*surviving_scene_);
}

GameObject* Engine::FindGameObject(std::string_view name) const {
    for (const Scene* scene : loaded_) {
        for (const auto& o : scene->objects_) {
            if (o->activeInHierarchy() && !o->IsDestroyRequested() && o->name() == name) {
                return o.get();
            }
        }
    }
    for (const auto& o : surviving_scene_->objects_) {
        if (o->activeInHierarchy() && !o->IsDestroyRequested() && o->name() == name)
            return o.get();
    }
    return nullptr;
}

std::size_t Engine::ObjectCount() const {
    std::size_t n = surviving_scene_->objects_.size();
    for (const Scene* scene : loaded_)
        n += scene->objects_.size();
    return n;
}

// ---- Pause and quit ----------------------------------------------------------------------

void Engine::SetPaused(bool paused) {
    if (paused_ == paused)
        return;
    paused_ = paused;
    const std::size_t count = live_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Component* c = live_[i])
            c->OnApplicationPause(paused);
    }
}

void Engine::Quit(int exit_code) {
    if (exit_code_ == 0)
        exit_code_ = exit_code;
    if (quit_requested_)
        return;
    quit_requested_ = true;
    const std::size_t count = live_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Component* c = live_[i])
            c->OnApplicationQuit();
    }
}

}  // namespace engine
