#include "game/track/look_pool.h"

#include <cstddef>

#include "game/track/reusable_look.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/particle_system.h"

using engine::GameObject;

LookPool::Entry* LookPool::Find(const GameObject& original) {
    for (Entry& entry : entries_) {
        if (entry.original.Get() == &original)
            return &entry;
    }
    return nullptr;
}

LookPool::Entry& LookPool::FindOrAdd(const GameObject& original) {
    if (Entry* entry = Find(original))
        return *entry;
    Entry& entry = entries_.emplace_back();
    entry.original = const_cast<GameObject*>(&original);
    return entry;
}

int LookPool::Kept(const GameObject& original) const {
    for (const Entry& entry : entries_) {
        if (entry.original.Get() == &original)
            return static_cast<int>(entry.kept.size());
    }
    return 0;
}

bool LookPool::SameShape(const GameObject& look, const GameObject& original) {
    // A look may carry components its template lacks (added when it woke), never fewer.
    if (look.Components().size() < original.Components().size())
        return false;
    const auto& mine = look.transform().Children();
    const auto& theirs = original.transform().Children();
    if (mine.size() != theirs.size())
        return false;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (!SameShape(mine[i]->gameObject(), theirs[i]->gameObject()))
            return false;
    }
    return true;
}

bool LookPool::ResetAsFresh(GameObject& look, const GameObject& original) {
    if (!SameShape(look, original))
        return false;
    const engine::Transform& from = original.transform();
    engine::Transform& to = look.transform();
    to.SetLocalScale(from.LocalScale());
    // The root's pose is the holder's business; every object below sits as authored.
    if (to.Parent() && from.Parent()) {
        to.SetLocalPositionAndRotation(from.LocalPosition(), from.LocalRotation());
    }
    const auto& components = original.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        engine::Component& mine = *look.Components()[i];
        const engine::Component& theirs = *components[i];
        if (auto* particles = dynamic_cast<engine::ParticleSystem*>(&mine))
            particles->Stop(true);
        if (mine.enabled() != theirs.enabled())
            mine.SetEnabled(theirs.enabled());
    }
    // Components the look added to itself when it woke (a shape's mesh renderer, a traffic
    // car's follower) start enabled in a copy.
    for (std::size_t i = components.size(); i < look.Components().size(); ++i) {
        engine::Component& added = *look.Components()[i];
        if (auto* particles = dynamic_cast<engine::ParticleSystem*>(&added))
            particles->Stop(true);
        if (!added.enabled())
            added.SetEnabled(true);
    }
    const auto& mine = look.transform().Children();
    const auto& theirs = original.transform().Children();
    for (std::size_t i = 0; i < mine.size(); ++i) {
        GameObject& child = mine[i]->gameObject();
        const GameObject& authored = theirs[i]->gameObject();
        ResetAsFresh(child, authored);
        if (child.activeSelf() != authored.activeSelf())
            child.SetActive(authored.activeSelf());
    }
    // Last, over the authored flags: what a component does when it wakes (a traffic car
    // hides its body) is part of a fresh copy.
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (auto* reusable = dynamic_cast<ReusableLook*>(look.Components()[i].get()))
            reusable->ResetAsFresh(*components[i]);
    }
    return true;
}

namespace {

// Wakes every object below `look`, hidden ones too (a traffic car's body), once.
void WakeAll(GameObject& look) {
    for (engine::Transform* child : look.transform().Children()) {
        GameObject& object = child->gameObject();
        const bool hidden = !object.activeSelf();
        if (hidden)
            object.SetActive(true);
        WakeAll(object);
        if (hidden)
            object.SetActive(false);
    }
}

}  // namespace

GameObject& LookPool::Take(const GameObject& original, engine::Transform& parent,
                           engine::Vec3 position, engine::Quat rotation) {
    if (Entry* entry = Find(original)) {
        while (!entry->kept.empty()) {
            GameObject* look = entry->kept.back().Get();
            entry->kept.pop_back();
            if (!look || look->IsDestroyRequested())
                continue;
            look->transform().SetParent(&parent, false);
            look->transform().SetPositionAndRotation(position, rotation);
            look->transform().SetLocalScale(original.transform().LocalScale());
            // Woken last, so its components start from the reset state as a copy's would.
            look->SetActive(original.activeSelf());
            return *look;
        }
    }
    ++fresh_copies_;
    return engine::Engine::Current().Instantiate(original, position, rotation, &parent);
}

void LookPool::Give(const GameObject& original, GameObject& look, engine::Transform& holder) {
    look.SetActive(false);
    if (!ResetAsFresh(look, original)) {
        engine::Engine::Current().Destroy(look);
        return;
    }
    look.transform().SetParent(&holder, false);
    FindOrAdd(original).kept.emplace_back(&look);
}

void LookPool::Prewarm(const GameObject& original, int count, engine::Transform& holder) {
    Entry& entry = FindOrAdd(original);
    entry.kept.reserve(static_cast<std::size_t>(count));
    while (static_cast<int>(entry.kept.size()) < count) {
        GameObject& look = engine::Engine::Current().Instantiate(original, engine::Vec3(0),
                                                                 engine::Quat(1, 0, 0, 0), &holder);
        entry.kept.emplace_back(&look);
    }
}

void LookPool::Settle() {
    for (Entry& entry : entries_) {
        const GameObject* original = entry.original.Get();
        for (const auto& handle : entry.kept) {
            GameObject* look = handle.Get();
            if (!look || !original || !look->activeSelf())
                continue;
            // Made while the level's objects were still being put together, a look has not
            // woken yet: woken now, once, it builds what it shows before play needs it.
            look->SetActive(false);
            look->SetActive(true);
            WakeAll(*look);
            look->SetActive(false);
            ResetAsFresh(*look, *original);
        }
    }
}
