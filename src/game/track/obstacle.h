#pragma once

#include <vector>

#include "game/road/poolable_object.h"
#include "game/road/pooling_system.h"
#include "game/road/road_mesh.h"
#include "game/track/gobject.h"
#include "game/track/placement_enums.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

// An obstacle group: an authored arrangement of placed objects on the road grid (rocks, trees,
// ramps, traffic, crowns). A spawner puts it at a grid position on a segment; its placement
// routine then places one child per frame. Pooled copies are reused; objects destroyed during a
// use (crowns taken, obstacles smashed) stay gone.
class Obstacle : public engine::Component, public IPoolableObject, public IPoolGroupMember {
public:
    Obstacle() = default;
    Obstacle(const Obstacle& other) = default;

    // Properties.
    const std::vector<engine::Handle<engine::GameObject>>& ObstaclePieces() const {
        return _obstaclePieces;
    }
    ObstacleType GetObstacleType() const { return _obstacleType; }
    ObstacleDistance ObstacleLength() const { return _obstacleLength; }
    int GridCount() const { return _gridCount; }
    GObject* First() const { return _first.Get(); }
    GObject* Last() const { return _last.Get(); }
    const std::vector<engine::Handle<GObject>>& Children() const { return _children; }
    int GetGroupID() const { return GroupID_; }
    void SetGroupID(int id) { GroupID_ = id; }
    double Percent() const { return _percent; }
    void SetPercent(double percent) { _percent = percent; }
    RoadMesh* Mesh() const { return _mesh.Get(); }
    void SetMesh(RoadMesh* mesh) { _mesh = mesh; }
    int GridPosition() const { return _gridPosition; }
    void SetGridPosition(int grid) { _gridPosition = grid; }

    // Starts the placement routine: the group's origin on its segment, then one child per frame
    // (crowns all shown or all hidden, by _chanceOfCoins). The first step runs at once.
    void Reset() override;
    // The group's percent and world pose from its grid position on the segment.
    void UpdateObstaclePosition();
    // Children from the hierarchy, then the first/last rule.
    void UpdateData();
    // The children with the smallest and the largest grid X; crowns beyond an obstacle-type
    // last object do not move either end.
    void UpdateFirstLast();
    // Grid steps from the first to the last child; 0 without children.
    int GetLength() const;
    // A fresh random display object for every child.
    void RandomlySelectTemplates();
    // Reset() that also picks each object's look afresh, one object a frame as it is placed, so
    // that placing a group never copies all its looks in one frame.
    void ResetWithNewLooks();
    // Children from the hierarchy, then their display objects removed.
    void DestroyDisplayObjects();

    // IPoolableObject / IPoolGroupMember.
    int GroupID() const override { return GroupID_; }
    int ID() const override { return GetInstanceID(); }
    void SetPoolGroupIndex(int index) override { GroupID_ = index; }

    // Whether the placement routine is still placing children.
    bool Placing() const { return placing_; }

    // Authored fields (data files use these names).
    std::vector<engine::Handle<engine::GameObject>> _obstaclePieces;
    int choice = 0;
    ObstacleType _obstacleType = ObstacleType::Static;
    ObstacleDistance _obstacleLength = ObstacleDistance::small;
    int GroupID_ = 0;
    int _gridCount = 10;
    double _percent = 0;
    engine::Handle<RoadMesh> _mesh;
    int _gridPosition = 0;
    float _chanceOfCoins = 1.0f;
    engine::Handle<GObject> _first;
    engine::Handle<GObject> _last;
    std::vector<engine::Handle<GObject>> _children;
    bool _hitByBullet = false;

    static void Reflect(engine::TypeBuilder<Obstacle>& t);

private:
    engine::Routine ResetCo();
    void CollectChildren();

    // Run-time state a template copy starts without.
    struct RunState {
        engine::RoutineHandle routine;
        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }
    };
    RunState run_;
    bool placing_ = false;
    bool new_looks_ = false;
    std::vector<GObject*> scratch_;
};
