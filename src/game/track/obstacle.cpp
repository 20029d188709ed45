/*
 * Places a group of road objects on a segment and spreads the work over frames. UpdateData has to
 * come first: it fills _children from the hierarchy and derives _first and _last, which GetLength
 * subtracts. A caller then sets the mesh and grid position and calls Reset or ResetWithNewLooks.
 * Either starts ResetCo, which poses the group at once and then visits one child after each
 * end-of-frame wait. The flags placing_ and new_looks_ carry state between that routine and its
 * callers.
 */
#include "game/track/obstacle.h"

#include "game/road/road_mesh.h"
#include "game/track/gobject.h"
#include "platform/core/log.h"
#include "platform/math/random.h"
#include "platform/spline/spline_computer.h"

void Obstacle::Reflect(engine::TypeBuilder<Obstacle>& t) {
    t.Name("Obstacle").Base<engine::Component>();
    t.Field("_obstaclePieces", &Obstacle::_obstaclePieces);
    t.Field("choice", &Obstacle::choice);
    t.Field("_obstacleType", &Obstacle::_obstacleType);
    t.Field("_obstacleLength", &Obstacle::_obstacleLength);
    t.Field("_GroupID", &Obstacle::GroupID_);
    t.Field("_gridCount", &Obstacle::_gridCount);
    t.Field("_percent", &Obstacle::_percent);
    t.Field("_mesh", &Obstacle::_mesh);
    t.Field("_gridPosition", &Obstacle::_gridPosition);
    t.Field("_chanceOfCoins", &Obstacle::_chanceOfCoins);
    t.Field("_first", &Obstacle::_first);
    t.Field("_last", &Obstacle::_last);
    t.Field("_children", &Obstacle::_children);
    t.Field("_hitByBullet", &Obstacle::_hitByBullet);
    t.ReadOnlyProperty("ObstacleType", &Obstacle::GetObstacleType);
    t.ReadOnlyProperty("ObstacleLength", &Obstacle::ObstacleLength);
    t.ReadOnlyProperty("GridCount", &Obstacle::GridCount);
    t.Property("GroupID", &Obstacle::GetGroupID, &Obstacle::SetGroupID);
    t.Property("Percent", &Obstacle::Percent, &Obstacle::SetPercent);
    t.Property("GridPosition", &Obstacle::GridPosition, &Obstacle::SetGridPosition);
}

void Obstacle::CollectChildren() {
    scratch_.clear();
    gameObject().GetComponentsInChildren(scratch_, true);
    _children.clear();
    for (GObject* child : scratch_) {
        // Objects authored without their group link belong to the group that holds them.
        if (!child->ParentObstacle())
            child->SetParentObstacle(this);
        // A child already linked to some group keeps that link but is still listed here.
        _children.emplace_back(child);
    }
    scratch_.clear();
}

void Obstacle::UpdateData() {
    CollectChildren();
    UpdateFirstLast();
}

void Obstacle::UpdateFirstLast() {
    if (_children.empty())
        return;
    // The first child seeds both ends whatever its type. Obstacle-type objects at grid X 0 and 3
    // with a crown at 6 end as 0 and 3: when the crown is reached, last is already an obstacle, so
    // the length stays 3.
    _first = _children[0];
    _last = _children[0];
    for (const engine::Handle<GObject>& handle : _children) {
        GObject* c = handle.Get();
        GObject* first = _first.Get();
        GObject* last = _last.Get();
        if (!c || !first || !last)
            continue;
        const bool crown = c->ObjectType() == GObjectType::Crown;
        // A crown moves either end only while the last object is not an obstacle, so crowns
        // beyond a group's rocks do not count towards its length.
        const bool crownMayMove = last->ObjectType() != GObjectType::Obstacle;
        if (c->GridPositionX() > last->GridPositionX() && (!crown || crownMayMove))
            _last = handle;
        if (c->GridPositionX() < first->GridPositionX() && (!crown || crownMayMove))
            _first = handle;
    }
}

int Obstacle::GetLength() const {
    const GObject* first = _first.Get();
    const GObject* last = _last.Get();
    if (!first || !last)
        return 0;
    // A distance, not a count of cells: a single child gives 0.
    return last->GridPositionX() - first->GridPositionX();
}

void Obstacle::UpdateObstaclePosition() {
    RoadMesh* mesh = _mesh.Get();
    engine::SplineComputer* spline = mesh ? mesh->Spline() : nullptr;
    if (!spline) {
        engine::Log::Warning("obstacle group {0} has no road segment to stand on",
                             gameObject().name());
        // The old pose and _percent stay; ResetCo still goes on to place the children.
        return;
    }
    const double distance = static_cast<double>(_gridPosition) * RoadMesh::GRID_LENGTH;
    _percent = spline->Travel(0.0, distance, engine::SplineDirection::Forward);
    const engine::SplineSample sample = spline->Evaluate(_percent);
    transform().SetPositionAndRotation(sample.position, sample.rotation);
}

void Obstacle::Reset() {
    // Two routines must not place the same children. One stopped midway never reaches its closing
    // lines, hence the flag is cleared here as well.
    StopRoutine(run_.routine);
    new_looks_ = false;
    run_.routine = StartRoutine(ResetCo());
}

engine::Routine Obstacle::ResetCo() {
    placing_ = true;
    UpdateObstaclePosition();
    // Rolled once per use, so the crowns of a group appear or stay hidden together.
    const bool crownsOn = engine::GlobalRandom().Value() <= _chanceOfCoins;
    // The list may be rebuilt while the routine waits, so it goes by index and reads the size
    // again; an iterator could dangle. Twelve entries take twelve waits, destroyed ones included.
    for (std::size_t i = 0; i < _children.size(); ++i) {
        co_await engine::waits::kEndOfFrame;
        // Gone when its object was destroyed (a group that stood alone, or the level's end).
        GObject* child = _children[i].Get();
        if (!child)
            continue;
        // Smashed or collected in an earlier use: this use shows it again.
        if (child->OutOfPlay())
            child->BackInPlay();
        if (new_looks_)
            child->UpdateDisplayObject(true);
        child->Reset();
        // Last in the step, so the group's roll decides a crown's active state over the calls
        // above.
        if (child->ObjectType() == GObjectType::Crown)
            child->gameObject().SetActive(crownsOn);
    }
    placing_ = false;
    new_looks_ = false;
}

void Obstacle::ResetWithNewLooks() {
    Reset();
    new_looks_ = true;  // after Reset, whose routine has not reached an object yet
}

// Handles the whole group within one call, where ResetCo spreads the same work over frames.
void Obstacle::RandomlySelectTemplates() {
    for (const engine::Handle<GObject>& handle : _children) {
        if (GObject* child = handle.Get())
            child->UpdateDisplayObject(true);
    }
}

void Obstacle::DestroyDisplayObjects() {
    // Collected anew, so this also works on a template whose list was never filled.
    CollectChildren();
    for (const engine::Handle<GObject>& handle : _children) {
        if (GObject* child = handle.Get())
            child->DestroyDisplayObject();
    }
}
