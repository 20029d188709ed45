#pragma once

#include <cstdint>

#include "game/track/placement_enums.h"
#include "game/vehicle/contact_services.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"
#include "platform/serialize/asset_ref.h"

namespace engine {
class MeshGenerator;
class SplineComputer;
}  // namespace engine

class Obstacle;
class ObstacleThemeData;
class RoadMesh;

// Anything met on the road (rock, tree, ramp, traffic car, crown, power-up box): placed inside an
// obstacle group at an integer road-grid position, turned into road coordinates (percent along
// the group's segment, lateral across it in road widths) and from there into a world pose. It
// carries a display object copied from a themed template list.
//
// Road coordinates: x = spline percent of the segment, y = lateral in road units of
// ROAD_SIZE x the sample's size, positive to the right; the lanes are at -1/3, 0, +1/3.
// Road grid: grid X in GRID_LENGTH steps along the spline from the group's origin, grid Y the
// lane (-1 left, 0 middle, 1 right).
class GObject : public engine::Component, public ObstacleHitParticles {
public:
    // Lateral of the left lane (five threes) and the right lane (six threes), as authored.
    static constexpr float kLeftLane = -0.33333f;
    static constexpr float kRightLane = 0.333333f;
    static constexpr float kLaneStep = 0.333333f;

    GObject() = default;
    GObject(const GObject& other) = default;

    // Properties.
    GObjectType ObjectType() const { return _type; }
    int GridPositionX() const { return _gridPositionX; }
    int GridPositionY() const { return _gridPositionY; }
    PlacementPosition PlacementFlag() const { return _placementFlag; }
    engine::GameObject* DisplayObject() const { return _displayObject.Get(); }
    engine::Vec2 SplineCoordinates() const { return _splineCoordinates; }
    void SetSplineCoordinates(engine::Vec2 v) { _splineCoordinates = v; }
    float HeightFromGround() const { return _heightFromGround; }
    void SetHeightFromGround(float v) { _heightFromGround = v; }
    Obstacle* ParentObstacle() const;
    void SetParentObstacle(Obstacle* parent);
    // Smashed or collected: switched off while it belongs to a (pooled) group, which brings it
    // back on its next use; destroyed when it stands alone.
    void TakeOutOfPlay();
    bool OutOfPlay() const { return out_of_play_; }
    // Switched on again for the group's next use.
    void BackInPlay();
    engine::Vec3 EditorPosition() const { return _editorPosition; }
    void SetEditorPosition(engine::Vec3 v) { _editorPosition = v; }
    // The parent group's segment (null without a parent); writing sets the group's segment.
    RoadMesh* Mesh() const;
    void SetMesh(RoadMesh* mesh);
    // The spline of that segment, or null.
    engine::SplineComputer* Computer() const;

    // Places the object on its group's current segment (one object per frame, by the group).
    virtual void Reset();
    // The run-time placement: grid X along the spline from the group's percent, the lateral
    // from GetYPosition, then the world pose.
    void UpdatePositionAndRotation();
    // The lateral for a placement: a random allowed lane, or the grid lane when none is flagged.
    float GetYPosition() const;
    // Replaces the display object: a random template (remembered in meshID) or the last one.
    void UpdateDisplayObject(bool random);
    void DestroyDisplayObject();
    // Hands the display object back to the manager's look pool (destroyed without one).
    void ReturnDisplayObject();

    // Placement while authoring (never during play): by grid steps from the parent's position
    // when the parent has no segment spline, else the run-time placement.
    void UpdateEditModePosition();
    // After the object was dragged to _editorPosition: snaps it back to the grid.
    void GridPositionMoved();

    // Road coordinates to world space and back; usable by any track object.
    static engine::Vec3 GetSplinePosition(const engine::SplineComputer* spline,
                                          engine::Vec2 coordinates, float height);
    static engine::Vec3 UpdateSplinePositionAndRotation(const engine::SplineComputer* spline,
                                                        engine::Vec2 coordinates, float height);
    // With the generator's own clipped evaluation and its rotation about the direction; logs
    // "mesh not setup!" and answers the origin without a generator.
    static engine::Vec3 GetSplinePosition(const engine::MeshGenerator* mesh,
                                          engine::Vec2 coordinates, float height);
    static engine::Vec2 GetSplineCordinates(const engine::MeshGenerator* mesh,
                                            engine::Vec3 worldPoint);
    static engine::Quat GetSplineRotation(const engine::MeshGenerator* mesh,
                                          engine::Vec2 coordinates);

    // A car hitting this object plays its display object's burst.
    void PlayHitParticles(int amountOfParticles) override;

    void Awake() override;

    // Authored fields (data files use these names).
    int _gridSize = 3;
    GObjectType _type = GObjectType::Obstacle;
    int _gridPositionX = 0;
    int _gridPositionY = 0;
    engine::Vec2 _splineCoordinates{0};
    float _heightFromGround = 0;
    PlacementPosition _placementFlag = PlacementPosition::None;
    engine::Handle<Obstacle> _parent;
    int meshID = 0;
    engine::Vec3 _editorPosition{0};
    engine::Handle<engine::GameObject> _displayObject;
    engine::AssetRef<ObstacleThemeData> themeData;

    static void Reflect(engine::TypeBuilder<GObject>& t);

private:
    // The template the display object was copied from, for its pool; a copy of this object
    // starts without a look of its own.
    struct LookOrigin {
        engine::Handle<engine::GameObject> original;
        LookOrigin() = default;
        LookOrigin(const LookOrigin&) {}
        LookOrigin& operator=(const LookOrigin&) { return *this; }
    };
    LookOrigin look_origin_;
    bool out_of_play_ = false;
};
