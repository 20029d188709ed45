/*
 * Keeps copies of templates in two tables, available and in use, both keyed by group and then by
 * instance id. PopulatePools fills the available side and has to come first; ActivateGO moves a
 * copy across and DeactivateGO moves it back. Failed requests are logged instead of thrown, and
 * some also print the whole table.
 */
#include "game/road/pooling_system.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/math/random.h"

using engine::GameObject;
using engine::Log;

void PoolingSystem::PoolingDefinition::Reflect(engine::TypeBuilder<PoolingDefinition>& t) {
    t.Name("PoolingDefinition");
    t.Field("groupID", &PoolingDefinition::groupID);
    t.Field("template", &PoolingDefinition::template_);
    t.Field("amount", &PoolingDefinition::amount);
}

void PoolingSystem::Reflect(engine::TypeBuilder<PoolingSystem>& t) {
    t.Name("PoolingSystem").Base<engine::Component>();
}

void PoolingSystem::PopulatePools(const std::vector<PoolingDefinition>& definitions) {
    engine::Engine& world = engine::Engine::Current();
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const PoolingDefinition& definition = definitions[i];
        Group& available = _inactivePool[definition.groupID];
        // Indexing alone creates the empty in-use entry. DeactivateGO looks the group up in both
        // tables and reports it as missing if either lacks it.
        _activePool[definition.groupID];
        GameObject* original = definition.template_.Get();
        // The group already exists at this point, so without a template it stays as an empty group
        // and still counts in GroupCount.
        if (!original) {
            Log::Error("Pool group {0} has no template", definition.groupID);
            continue;
        }
        for (int n = 0; n < definition.amount; ++n) {
            GameObject& copy = world.Instantiate(*original);
            available.emplace(copy.GetInstanceID(), engine::Handle<GameObject>(&copy));
            copy.SetActive(false);
            for (const auto& c : copy.Components()) {
                if (auto* member = dynamic_cast<IPoolGroupMember*>(c.get())) {
                    // This is the position in the list, not the group id: a definition with
                    // groupID 7 at the front of the list passes 0.
                    member->SetPoolGroupIndex(static_cast<int>(i));
                }
            }
        }
    }
}

// Takes the available copy with the lowest instance id, as the inner map is sorted by it. The copy
// is left inactive so that the caller can prepare it first.
GameObject* PoolingSystem::ActivateGO(int groupID) {
    auto available = _inactivePool.find(groupID);
    if (available == _inactivePool.end()) {
        Log::Error("The pool has no group {0}", groupID);
        PrintPool();
        return nullptr;
    }
    if (available->second.empty()) {
        Log::Error("Does not contain any instances of group {0}", groupID);
        return nullptr;
    }
    // Moving the map node keeps taking and returning copies free of allocation.
    auto node = available->second.extract(available->second.begin());
    GameObject* copy = node.mapped().Get();
    _activePool[groupID].insert(std::move(node));
    return copy;
}

GameObject* PoolingSystem::ActivateGO(int groupID, const glm::vec3& position,
                                      const glm::quat& rotation) {
    GameObject* copy = ActivateGO(groupID);
    if (!copy)
        return nullptr;
    // Placing comes before activating, so the copy is already in position when it becomes active.
    copy->transform().SetPositionAndRotation(position, rotation);
    copy->SetActive(true);
    return copy;
}

// Gathers at most one failure reason and reports it at the end, together with the object's details
// and the pool table.
void PoolingSystem::DeactivateGO(int groupID, GameObject* obj) {
    const char* failure = nullptr;
    auto available = _inactivePool.find(groupID);
    auto in_use = _activePool.find(groupID);
    if (!obj) {
        failure = "the object is gone";
    } else if (available == _inactivePool.end() || in_use == _activePool.end()) {
        failure = "the group does not exist";
    } else {
        const int id = obj->GetInstanceID();
        // The extracted node is empty when the id is not in use. The object is then added to the
        // available set directly, which fails only if it is already there.
        if (auto node = in_use->second.extract(id)) {
            if (!available->second.insert(std::move(node)).inserted) {
                failure = "the object is already available";
            }
        } else if (!available->second.emplace(id, engine::Handle<GameObject>(obj)).second) {
            failure = "the object is already available";
        }
        // Runs on the failure paths above too, so an object returned twice still ends up inactive.
        obj->SetActive(false);
    }
    if (failure) {
        Log::Error("could not deactivate object! groupID: {0}, name: {1}, instance ID: {2}",
                   groupID, obj ? obj->name() : std::string("null"),
                   obj ? obj->GetInstanceID() : 0);
        Log::Error("{0}", failure);
        PrintPool();
    }
}

void PoolingSystem::DeactivateAllGO() {
    for (auto& [group, copies] : _activePool) {
        // DeactivateGO extracts entries from this same map, which would invalidate the iterator of
        // a loop running over it. The handles are copied out first.
        std::vector<engine::Handle<GameObject>> snapshot;
        snapshot.reserve(copies.size());
        for (auto& [id, handle] : copies)
            snapshot.push_back(handle);
        for (auto& handle : snapshot)
            DeactivateGO(group, handle.Get());
    }
}

std::pair<int, GameObject*> PoolingSystem::GetRandomGObject() {
    const int groups = GroupCount();
    if (groups == 0) {
        Log::Error("The pool has no groups");
        return {0, nullptr};
    }
    // The number drawn is used as the group id itself, so ids must run from 0 without gaps: three
    // groups have to be 0, 1 and 2. RoadManager meets this by using template indices as ids.
    const int group = engine::GlobalRandom().Range(0, groups);
    return {group, ActivateGO(group)};
}

void PoolingSystem::PrintPool() const {
    Log::Error("=======================================");
    Log::Error("         active pool  |  InactivePool");
    // Walking the available table is enough to list every group, because PopulatePools creates
    // each group in both.
    for (const auto& [group, copies] : _inactivePool) {
        Log::Error("ID:    {0}    |    ActiveNum:    {1}    |    InActiveNum:    {2}    |", group,
                   ActiveCount(group), static_cast<int>(copies.size()));
    }
    Log::Error("=============   END  ==================");
}

// Uses find because indexing would add an entry for an unknown group; such a group simply counts
// 0.
int PoolingSystem::ActiveCount(int groupID) const {
    auto it = _activePool.find(groupID);
    return it == _activePool.end() ? 0 : static_cast<int>(it->second.size());
}

int PoolingSystem::InactiveCount(int groupID) const {
    auto it = _inactivePool.find(groupID);
    return it == _inactivePool.end() ? 0 : static_cast<int>(it->second.size());
}
