/*
 * Hands out obstacle groups by template index and takes them back. EnsurePrepared does its work
 * once, for Awake or for an earlier caller: it refreshes the templates and, with pooling on, fills
 * the pool and prewarms looks and bursts. The index into _obstacles doubles as the pool's group
 * id, which is how a returned group finds its way back. Display copies and bursts share looks_,
 * held under the manager's transform, while in_use_ follows the groups handed out.
 */
#include "game/track/obstacle_manager.h"

#include <algorithm>
#include <utility>

#include "game/track/gem.h"
#include "game/track/obstacle.h"
#include "game/track/obstacle_particle_system.h"
#include "game/track/obstacle_theme_data.h"
#include "game/track/traffic_particle_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"

void ObstacleManager::Reflect(engine::TypeBuilder<ObstacleManager>& t) {
    t.Name("ObstacleManager").Base<engine::Component>();
    t.Field("_usePooling", &ObstacleManager::_usePooling);
    t.Field("_obstaclePooling", &ObstacleManager::_obstaclePooling);
    t.Field("_obstacles", &ObstacleManager::_obstacles);
    t.Field("_gemData", &ObstacleManager::_gemData);
    t.Field("_amountOfObstaclesToSpawn", &ObstacleManager::_amountOfObstaclesToSpawn);
    t.Field("_prewarmedGroups", &ObstacleManager::_prewarmedGroups);
}

void ObstacleManager::Awake() {
    // Set before preparing, so Instance() already answers while the templates are worked on.
    _instance.Set(this);
    EnsurePrepared();
}

void ObstacleManager::Start() {
    LookPool& pool = looks_.pool;
    pool.Settle();
    std::vector<GObject*> objects;
    engine::Engine::Current().FindObjectsOfType(objects, true);
    for (GObject* object : objects) {
        const ObstacleThemeData* data = object->themeData.Get();
        const auto* list = data ? data->CurrentObstacleTheme() : nullptr;
        // The first template of the list will do: the look is borrowed just to make the object's
        // child list grow, and goes back at once.
        const engine::GameObject* original = list && !list->empty() ? list->front().Get() : nullptr;
        // With no look kept, Take would have to make a fresh copy, so such objects are passed
        // over, as are those already showing one.
        if (!original || object->DisplayObject() || pool.Kept(*original) == 0)
            continue;
        engine::GameObject& look =
            pool.Take(*original, object->transform(), engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        pool.Give(*original, look, transform());
    }
}

void ObstacleManager::OnDestroy() {
    // Another manager may have taken the slot since; its registration must survive this one's end.
    if (_instance.Peek() == this)
        _instance.Clear();
}

void ObstacleManager::EnsurePrepared() {
    if (prepared_.value)
        return;
    // Set before the work, so a call arriving during preparation returns instead of starting it
    // again. A missing pool is therefore reported once, not on each fetch.
    prepared_.value = true;
    // Comes before the pool is filled, so copies are made from templates without display objects,
    // and before PrewarmLooks, which counts the children collected here.
    RefreshObstacles();
    if (!_usePooling)
        return;
    PoolingSystem* pool = _obstaclePooling.Get();
    if (!pool) {
        engine::Log::Error("ObstacleManager {0} uses pooling but has no pool", gameObject().name());
        return;
    }
    std::vector<PoolingSystem::PoolingDefinition> definitions;
    definitions.reserve(_obstacles.size());
    for (std::size_t i = 0; i < _obstacles.size(); ++i) {
        PoolingSystem::PoolingDefinition definition;
        // A missing template still gets its definition, which keeps ids and indices in step: with
        // entry 1 missing, entry 2 is still group 2, the number FetchObstacle(2) asks for.
        definition.groupID = static_cast<int>(i);
        if (Obstacle* obstacle = _obstacles[i].Get())
            definition.template_ = &obstacle->gameObject();
        definition.amount = _amountOfObstaclesToSpawn;
        definitions.push_back(definition);
    }
    pool->PopulatePools(definitions);
    PrewarmLooks();
}

namespace {

// Copies of each burst template kept from level start: smashes overlap little (the player's
// and the traffic's near it), and a burst is given back within its duration.
constexpr int kBurstsKept = 3;

// The burst templates a look's smashes play, wherever below the look they are named.
void PrewarmBursts(LookPool& pool, const engine::GameObject& look, engine::Transform& holder) {
    auto keep = [&](const engine::Handle<engine::GameObject>& burst) {
        if (const engine::GameObject* original = burst.Get())
            pool.Prewarm(*original, kBurstsKept, holder);
    };
    if (const auto* rock = look.GetComponent<ObstacleParticleSystem>())
        keep(rock->_particleSystem);
    if (const auto* traffic = look.GetComponent<TrafficParticleSystem>()) {
        keep(traffic->_particleSystem);
        keep(traffic->_particleSystem2);
    }
    // Burst components may sit at any depth of the look, so the search goes down the whole
    // hierarchy.
    for (const engine::Transform* child : look.transform().Children())
        PrewarmBursts(pool, child->gameObject(), holder);
}

}  // namespace

void ObstacleManager::PrewarmLooks() {
    // Every prewarmed group shown at once, each of its objects showing the same template of its
    // list. The prewarmed groups count as that share of every pooled group.
    std::vector<std::pair<const ObstacleThemeData*, int>> needs;
    for (const auto& handle : _obstacles) {
        const Obstacle* obstacle = handle.Get();
        if (!obstacle)
            continue;
        for (const auto& child : obstacle->Children()) {
            const GObject* object = child.Get();
            const ObstacleThemeData* data = object ? object->themeData.Get() : nullptr;
            if (!data)
                continue;
            // Objects sharing the same theme data add up in one entry, since they draw from the
            // same list of looks.
            auto it = std::find_if(needs.begin(), needs.end(),
                                   [data](const auto& need) { return need.first == data; });
            if (it == needs.end())
                it = needs.insert(needs.end(), {data, 0});
            // One object in the template stands for one in each of its pooled copies.
            it->second += _amountOfObstaclesToSpawn;
        }
    }
    const int pooled = static_cast<int>(_obstacles.size()) * _amountOfObstaclesToSpawn;
    for (auto& [data, count] : needs) {
        // Scales by _prewarmedGroups / pooled, rounding up so that a rare look still gets a copy.
        // With 10 templates of 20 copies, pooled is 200; three objects sharing one data give 60,
        // and 35 prewarmed groups make (60 * 35 + 199) / 200 = 11. The condition also keeps the
        // divisor above zero and the count from growing.
        if (_prewarmedGroups > 0 && pooled > _prewarmedGroups)
            count = (count * _prewarmedGroups + pooled - 1) / pooled;
        const auto* list = data->CurrentObstacleTheme();
        if (!list)
            continue;
        for (const auto& look : *list) {
            if (const engine::GameObject* original = look.Get()) {
                // Each look gets the full count, not a share of it, because the objects may all
                // draw the same one.
                looks_.pool.Prewarm(*original, count, transform());
                PrewarmBursts(looks_.pool, *original, transform());
            }
        }
    }
}

engine::GameObject& ObstacleManager::TakeBurst(const engine::GameObject& original,
                                               engine::Vec3 position, engine::Quat rotation,
                                               float seconds) {
    engine::GameObject& copy = looks_.pool.Take(original, transform(), position, rotation);
    // Runs on the manager, so the burst is given back even if the object that asked for it is gone
    // by then.
    StartRoutine(GiveBackAfter(engine::Handle<engine::GameObject>(&original),
                               engine::Handle<engine::GameObject>(&copy), seconds));
    return copy;
}

// Handles passed by value live in the routine across the wait and show afterwards whether their
// objects still exist.
engine::Routine ObstacleManager::GiveBackAfter(engine::Handle<engine::GameObject> original,
                                               engine::Handle<engine::GameObject> look,
                                               float seconds) {
    co_await engine::WaitForSeconds{seconds};
    engine::GameObject* burst = look.Get();
    if (!burst)
        co_return;
    // The pool files a copy under its original; once that is gone the copy has no place to return
    // to and is destroyed.
    if (const engine::GameObject* from = original.Get())
        looks_.pool.Give(*from, *burst, transform());
    else
        engine::Engine::Current().Destroy(*burst);
}

void ObstacleManager::RefreshObstacles() {
    for (std::size_t i = 0; i < _obstacles.size(); ++i) {
        Obstacle* obstacle = _obstacles[i].Get();
        if (!obstacle) {
            engine::Log::Warning("ObstacleManager: obstacle template {0} is missing", i);
            continue;
        }
        obstacle->DestroyDisplayObjects();
        // Sets the ends that GetLength reads, so spawners can filter by length only after this.
        obstacle->UpdateData();
        // ReturnObstacle passes this id to the pool, so it must equal the index the group is
        // fetched by.
        obstacle->SetGroupID(static_cast<int>(i));
    }
}

Obstacle* ObstacleManager::FetchObstacle(int index) {
    // Lets a spawner fetch before this manager's Awake has run.
    EnsurePrepared();
    if (_usePooling) {
        PoolingSystem* pool = _obstaclePooling.Get();
        engine::GameObject* copy = pool ? pool->ActivateGO(index) : nullptr;
        Obstacle* group = copy ? copy->GetComponent<Obstacle>() : nullptr;
        // Covers a missing pool, no copy to activate and a copy without the component; none of
        // them counts as in use.
        if (!group) {
            engine::Log::Error("Can not Fetch Obstacle index {0}", index);
            return nullptr;
        }
        ++in_use_;
        return group;
    }
    // The range is tested first, so a negative index never reaches the cast to an unsigned type.
    if (index < 0 || index >= static_cast<int>(_obstacles.size()) ||
        !_obstacles[static_cast<std::size_t>(index)]) {
        engine::Log::Error("Can not Fetch Obstacle index {0}", index);
        return nullptr;
    }
    const Obstacle& original = *_obstacles[static_cast<std::size_t>(index)].Get();
    // Starts at the origin without a parent; the spawner attaches it and its reset gives it the
    // real pose.
    engine::GameObject& copy = engine::Engine::Current().Instantiate(
        original.gameObject(), engine::Vec3(0), engine::Quat(1, 0, 0, 0), nullptr);
    ++in_use_;
    return copy.GetComponent<Obstacle>();
}

void ObstacleManager::ReturnObstacle(Obstacle* gObjectGroup) {
    if (!gObjectGroup)
        return;
    // Stops at zero, so a group that was never counted cannot drive the number negative.
    if (in_use_ > 0)
        --in_use_;
    if (_usePooling) {
        if (PoolingSystem* pool = _obstaclePooling.Get()) {
            // Its next use picks new looks anyway; handing these back now keeps a waiting group
            // from holding a set of looks nobody sees, and lets any group show them again.
            for (const engine::Handle<GObject>& child : gObjectGroup->Children()) {
                if (GObject* object = child.Get())
                    object->ReturnDisplayObject();
            }
            pool->DeactivateGO(gObjectGroup->GetGroupID(), &gObjectGroup->gameObject());
            return;
        }
    }
    // Reached without pooling, and also when pooling is on but the pool no longer exists.
    engine::Engine::Current().Destroy(gObjectGroup->gameObject());
}

// Works on the templates; groups already handed out are not visited.
void ObstacleManager::RemoveDisplayObjects() {
    for (const auto& handle : _obstacles) {
        if (Obstacle* obstacle = handle.Get())
            obstacle->DestroyDisplayObjects();
    }
}

void ObstacleManager::UpdateGemData() {
    std::vector<Gem*> gems;
    for (const auto& handle : _obstacles) {
        Obstacle* obstacle = handle.Get();
        if (!obstacle)
            continue;
        gems.clear();
        obstacle->gameObject().GetComponentsInChildren(gems, true);
        for (Gem* gem : gems) {
            gem->SetData(_gemData);
            auto* body = gem->GetComponent<engine::Rigidbody>();
            // An existing body is reused, so running this again adds no second one.
            if (!body)
                body = &gem->gameObject().AddComponent<engine::Rigidbody>();
            // Kinematic bodies are not moved by forces or gravity, so the gems stay where they are
            // placed.
            body->SetIsKinematic(true);
        }
    }
}
