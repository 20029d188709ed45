#pragma once

#include <utility>
#include <vector>

#include "game/road/road_mesh.h"
#include "game/road/segment_spawners.h"
#include "game/track/obstacle.h"
#include "game/track/placement_enums.h"
#include "platform/core/handle.h"

// A slot for one obstacle group on a road segment template. When the segment loads, it places
// a random group among its candidates (accepted kinds, length between _minSize and _maxSize,
// not banned) at its grid position; when the segment unloads, it hands the group back.
class ObstacleSpawner : public ObstacleSpawnerBase {
public:
    using Candidate = std::pair<int, engine::Handle<Obstacle>>;

    ObstacleSpawner() = default;
    ObstacleSpawner(const ObstacleSpawner& other) = default;

    const std::vector<Candidate>& PossibleObstaclesToSpawn() const {
        return _possibleObstaclesToSpawn;
    }
    RoadMesh* Mesh() const { return _mesh.Get(); }
    void SetMesh(RoadMesh* mesh) override { _mesh = mesh; }
    int MinSize() const { return _minSize; }
    void SetMinSize(int v) { _minSize = v; }
    int MaxSize() const { return _maxSize; }
    void SetMaxSize(int v) { _maxSize = v; }
    Obstacle* PlacedObstacle() const { return _obstacle.Get(); }

    // Recomputes the candidates from the manager's templates; keeps the old list without one.
    void UpdatePossibleObstaclesToSpawn();
    // Places a random candidate group. The candidates are computed on the first call when the
    // manager was not there yet at this spawner's creation.
    void DoEnable() override;
    // Places the given group here: child of the spawner, on its segment at its grid position,
    // placement routine started, display objects chosen.
    void SetUpObstacle(Obstacle* obstacle);
    // Hands the placed group back to the manager.
    void DoDisable() override;

    void Awake() override;

    // Authored fields (data files use these names).
    ObstacleType _obstacleType = ObstacleType::Static;
    std::vector<engine::Handle<Obstacle>> _banList;
    std::vector<Candidate> _possibleObstaclesToSpawn;
    int _gridPosition = 0;
    double _percent = 0;
    float _chanceOfNothing = 0.2f;
    float _unitLength = 3.0f;
    engine::Handle<Obstacle> _obstacle;
    engine::Handle<RoadMesh> _mesh;
    int _minSize = 2;
    int _maxSize = 4;

    static void Reflect(engine::TypeBuilder<ObstacleSpawner>& t);

private:
    bool candidates_resolved_ = false;
};
