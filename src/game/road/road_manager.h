#pragma once

#include <string>
#include <vector>

#include "game/road/pooling_system.h"
#include "game/road/road_mesh.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

// The loading screen as the road sees it: once the first segments exist it is hidden.
class LoadingScreenControl {
public:
    virtual ~LoadingScreenControl() = default;
    virtual bool LoadingScreenVisible() const = 0;
    virtual void ToggleLoadingScreen(bool visible) = 0;
};

// Builds the endless road: a chain of segments started at the origin, topped up to a minimum
// at one segment per second, the oldest dropped each time the car leaves a segment behind, and
// started afresh after a death. Segments are fresh copies of templates or come from a pool.
class RoadManager : public engine::Component {
public:
    static constexpr float ROAD_SIZE = 9.0f;
    // Where the next segment joins: just short of the previous spline's end, in single precision.
    static constexpr double kJoinPercent = static_cast<double>(0.9999999f);
    static constexpr float kJoinDrop = 0.05f;

    std::vector<engine::Handle<engine::GameObject>>& RoadPieces() { return _roadPieces; }
    engine::GameObject* FirstRoad() const;
    engine::GameObject* LastRoad() const;
    const std::vector<engine::Handle<engine::GameObject>>& SplineTemplates() const {
        return _splineTemplates;
    }

    engine::GameObject* GenerateRoad(engine::GameObject* road, bool usePooling, bool immediate);
    engine::GameObject* GetFromPool();
    void CreateFirstPiece();
    engine::Routine GenerateRoads();
    void PopulateRoads();
    void UserReachedEndOfRoad();
    void DeactivateRoad(RoadMesh* mesh, bool immediately);
    void ResetLevel();
    void ClearRoads();
    // Editor actions.
    void Create();
    void DeleteLast();

    void Start() override;

    // Figures for the run report.
    int SegmentsGenerated() const { return total_generated_; }
    // Segments dropped behind the car since the level started.
    int SegmentsPassed() const { return total_passed_; }
    float CurrentLength() const { return _currentLength; }

    // Authored settings (data files set them).
    engine::Handle<PoolingSystem> _roadPooling;
    int _amountOfRoadsToSpawn = 3;
    engine::Handle<engine::GameObject> _firstPiece;
    std::vector<engine::Handle<engine::GameObject>> _roadPieces;
    std::vector<engine::Handle<engine::GameObject>> _splineTemplates;
    int _minNumberOfPieces = 3;
    int choice = 0;
    bool generateOnAwake = true;
    bool _usePooling = false;

    static void Reflect(engine::TypeBuilder<RoadManager>& t);

private:
    RoadMesh* MeshOf(engine::GameObject* segment) const;
    void PrebuildPool(PoolingSystem& pool);

    int _roadCounter = 0;
    float _currentLength = 0;
    engine::RoutineHandle _generateRoadsCo;
    std::string name_scratch_ = std::string(64, ' ');
    // The copy of the first piece, built once and laid again after each death.
    engine::Handle<engine::GameObject> first_copy_;
    // The loading screen found once, not searched for among every object after each segment.
    engine::Handle<engine::Component> loading_screen_;
    int total_generated_ = 0;
    int total_passed_ = 0;
};
