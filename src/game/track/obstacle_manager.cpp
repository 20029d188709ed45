#include "game/track/obstacle_manager.h"

#include <algorithm>
#include <utility>

#include "game/track/gem.h"
#include "game/track/obstacle.h"
#include "game/track/obstacle_theme_data.h"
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
        const engine::GameObject* original = list && !list->empty() ? list->front().Get() : nullptr;
        if (!original || object->DisplayObject() || pool.Kept(*original) == 0)
            continue;
        engine::GameObject& look =
            pool.Take(*original, object->transform(), engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        pool.Give(*original, look, transform());
    }
}

void ObstacleManager::OnDestroy() {
    if (_instance.Peek() == this)
        _instance.Clear();
}

void ObstacleManager::EnsurePrepared() {
    if (prepared_.value)
        return;
    prepared_.value = true;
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
        definition.groupID = static_cast<int>(i);
        if (Obstacle* obstacle = _obstacles[i].Get())
            definition.template_ = &obstacle->gameObject();
        definition.amount = _amountOfObstaclesToSpawn;
        definitions.push_back(definition);
    }
    pool->PopulatePools(definitions);
    PrewarmLooks();
}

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
            auto it = std::find_if(needs.begin(), needs.end(),
                                   [data](const auto& need) { return need.first == data; });
            if (it == needs.end())
                it = needs.insert(needs.end(), {data, 0});
            it->second += _amountOfObstaclesToSpawn;
        }
    }
    const int pooled = static_cast<int>(_obstacles.size()) * _amountOfObstaclesToSpawn;
    for (auto& [data, count] : needs) {
        if (_prewarmedGroups > 0 && pooled > _prewarmedGroups)
            count = (count * _prewarmedGroups + pooled - 1) / pooled;
        const auto* list = data->CurrentObstacleTheme();
        if (!list)
            continue;
        for (const auto& look : *list) {
            if (const engine::GameObject* original = look.Get())
                looks_.pool.Prewarm(*original, count, transform());
        }
    }
}

void ObstacleManager::RefreshObstacles() {
    for (std::size_t i = 0; i < _obstacles.size(); ++i) {
        Obstacle* obstacle = _obstacles[i].Get();
        if (!obstacle) {
            engine::Log::Warning("ObstacleManager: obstacle template {0} is missing", i);
            continue;
        }
        obstacle->DestroyDisplayObjects();
        obstacle->UpdateData();
        obstacle->SetGroupID(static_cast<int>(i));
    }
}

Obstacle* ObstacleManager::FetchObstacle(int index) {
    EnsurePrepared();
    if (_usePooling) {
        PoolingSystem* pool = _obstaclePooling.Get();
        engine::GameObject* copy = pool ? pool->ActivateGO(index) : nullptr;
        Obstacle* group = copy ? copy->GetComponent<Obstacle>() : nullptr;
        if (!group) {
            engine::Log::Error("Can not Fetch Obstacle index {0}", index);
            return nullptr;
        }
        ++in_use_;
        return group;
    }
    if (index < 0 || index >= static_cast<int>(_obstacles.size()) ||
        !_obstacles[static_cast<std::size_t>(index)]) {
        engine::Log::Error("Can not Fetch Obstacle index {0}", index);
        return nullptr;
    }
    const Obstacle& original = *_obstacles[static_cast<std::size_t>(index)].Get();
    engine::GameObject& copy = engine::Engine::Current().Instantiate(
        original.gameObject(), engine::Vec3(0), engine::Quat(1, 0, 0, 0), nullptr);
    ++in_use_;
    return copy.GetComponent<Obstacle>();
}

void ObstacleManager::ReturnObstacle(Obstacle* gObjectGroup) {
    if (!gObjectGroup)
        return;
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
    engine::Engine::Current().Destroy(gObjectGroup->gameObject());
}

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
            if (!body)
                body = &gem->gameObject().AddComponent<engine::Rigidbody>();
            body->SetIsKinematic(true);
        }
    }
}
