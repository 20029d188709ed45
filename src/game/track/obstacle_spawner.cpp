/*
 * Fills one slot on a road segment with a random obstacle group. Awake, or the first DoEnable if
 * no manager existed yet, filters the manager's templates into candidates. DoEnable then fetches
 * one of them and SetUpObstacle attaches it and starts its placement. DoDisable returns the group
 * held in _obstacle, the link between the two halves.
 */
#include "game/track/obstacle_spawner.h"

#include <algorithm>

#include "game/road/road_mesh.h"
#include "game/track/obstacle.h"
#include "game/track/obstacle_manager.h"
#include "platform/core/log.h"
#include "platform/math/random.h"

void ObstacleSpawner::Reflect(engine::TypeBuilder<ObstacleSpawner>& t) {
    t.Name("ObstacleSpawner").Base<ObstacleSpawnerBase>();
    t.Field("_obstacleType", &ObstacleSpawner::_obstacleType);
    t.Field("_banList", &ObstacleSpawner::_banList);
    t.Field("_gridPosition", &ObstacleSpawner::_gridPosition);
    t.Field("_percent", &ObstacleSpawner::_percent);
    t.Field("_chanceOfNothing", &ObstacleSpawner::_chanceOfNothing);
    t.Field("_unitLength", &ObstacleSpawner::_unitLength);
    t.Field("_obstacle", &ObstacleSpawner::_obstacle);
    t.Field("_mesh", &ObstacleSpawner::_mesh);
    t.Field("_minSize", &ObstacleSpawner::_minSize);
    t.Field("_maxSize", &ObstacleSpawner::_maxSize);
    t.Property("MinSize", &ObstacleSpawner::MinSize, &ObstacleSpawner::SetMinSize);
    t.Property("MaxSize", &ObstacleSpawner::MaxSize, &ObstacleSpawner::SetMaxSize);
}

void ObstacleSpawner::Awake() {
    // The group placed here becomes a child while the segment is on the road: room made now,
    // not on its first placement in play.
    transform().ReserveChildren(transform().ChildCount() + 1);
    UpdatePossibleObstaclesToSpawn();
}

void ObstacleSpawner::UpdatePossibleObstaclesToSpawn() {
    ObstacleManager* manager = ObstacleManager::Instance();
    if (!manager)
        return;
    // The templates' lengths are known only once the manager has prepared them.
    manager->EnsurePrepared();
    // Set only once a manager was found; otherwise DoEnable tries again.
    candidates_resolved_ = true;
    std::vector<Candidate> candidates;
    const auto& templates = manager->Obstacles();
    for (std::size_t i = 0; i < templates.size(); ++i) {
        Obstacle* candidate = templates[i].Get();
        if (!candidate)
            continue;
        // _obstacleType is a set of flags, so one slot can accept several kinds.
        if (!HasFlag(_obstacleType, candidate->GetObstacleType()))
            continue;
        const int length = candidate->GetLength();
        // Both bounds are included. With 2 and 4, a group whose ends lie at grid X 0 and 3 has
        // length 3 and passes.
        if (length < _minSize || length > _maxSize)
            continue;
        const bool banned =
            std::any_of(_banList.begin(), _banList.end(),
                        [&](const engine::Handle<Obstacle>& b) { return b.Get() == candidate; });
        if (banned)
            continue;
        // The template index is kept, not the place in this list, because FetchObstacle expects
        // it.
        candidates.emplace_back(static_cast<int>(i), templates[i]);
    }
    _possibleObstaclesToSpawn = std::move(candidates);
}

void ObstacleSpawner::DoEnable() {
    ObstacleManager* manager = ObstacleManager::Instance();
    if (!manager)
        return;
    // Woken before the manager existed: the candidates come now.
    if (!candidates_resolved_)
        UpdatePossibleObstaclesToSpawn();
    if (_possibleObstaclesToSpawn.empty())
        return;
    // The upper bound is the list's size and must stay exclusive: three candidates give 0, 1 or 2.
    const int pick =
        engine::GlobalRandom().Range(0, static_cast<int>(_possibleObstaclesToSpawn.size()));
    Obstacle* group =
        manager->FetchObstacle(_possibleObstaclesToSpawn[static_cast<std::size_t>(pick)].first);
    if (!group) {
        engine::Log::Error("not spawning obstacle at position");
        return;
    }
    SetUpObstacle(group);
}

void ObstacleSpawner::SetUpObstacle(Obstacle* obstacle) {
    if (!obstacle)
        return;
    _obstacle = obstacle;
    obstacle->transform().SetParent(&transform(), true);
    obstacle->gameObject().SetActive(true);
    // Segment and grid position must be set before the reset, whose first step computes the pose
    // from them immediately.
    obstacle->SetMesh(_mesh.Get());
    obstacle->SetGridPosition(_gridPosition);
    obstacle->ResetWithNewLooks();
}

void ObstacleSpawner::DoDisable() {
    ObstacleManager* manager = ObstacleManager::Instance();
    Obstacle* group = _obstacle.Get();
    if (!manager || !group)
        return;
    // Detached first, so the group no longer hangs under this spawner when the manager pools or
    // destroys it.
    group->transform().SetParent(nullptr, true);
    manager->ReturnObstacle(group);
    // Forgotten once returned, so a second disable cannot hand the same group back twice.
    _obstacle.Reset();
}
