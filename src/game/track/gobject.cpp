/*
 * Turns a track object's grid cell into a world pose on its group's road segment and manages the
 * look it shows there. The parent obstacle supplies the segment and its spline, so placement needs
 * both and leaves the pose alone when either is missing. Grid steps become a spline percent and a
 * lateral, kept in _splineCoordinates, and the static helpers convert that pair to world space.
 * Looks are drawn from the obstacle manager's pool when there is a manager; the template of each
 * is remembered so the look can go back to the right pool entry.
 */
#include "game/track/gobject.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "game/road/road_manager.h"
#include "game/road/road_mesh.h"
#include "game/track/obstacle.h"
#include "game/track/obstacle_manager.h"
#include "game/track/obstacle_particle_system.h"
#include "game/track/obstacle_theme_data.h"
#include "game/track/traffic_placement.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/math/random.h"
#include "platform/math/rotation.h"
#include "platform/spline/mesh_generator.h"
#include "platform/spline/spline_computer.h"

using engine::Vec2;
using engine::Vec3;

// The strings are the keys that authored data is stored under, so renaming one breaks existing
// files even if the member keeps its name. out_of_play_ and look_origin_ are left out because they
// hold run-time state.
void GObject::Reflect(engine::TypeBuilder<GObject>& t) {
    t.Name("GObject").Base<engine::Component>();
    t.Field("_gridSize", &GObject::_gridSize);
    t.Field("_type", &GObject::_type);
    t.Field("_gridPositionX", &GObject::_gridPositionX);
    t.Field("_gridPositionY", &GObject::_gridPositionY);
    t.Field("_splineCoordinates", &GObject::_splineCoordinates);
    t.Field("_heightFromGround", &GObject::_heightFromGround);
    t.Field("_placementFlag", &GObject::_placementFlag);
    t.Field("_parent", &GObject::_parent);
    t.Field("meshID", &GObject::meshID);
    t.Field("_editorPosition", &GObject::_editorPosition);
    t.Field("_displayObject", &GObject::_displayObject);
    t.Field("themeData", &GObject::themeData);
    t.ReadOnlyProperty("ObjectType", &GObject::ObjectType);
    t.ReadOnlyProperty("GridPositionX", &GObject::GridPositionX);
    t.ReadOnlyProperty("GridPositionY", &GObject::GridPositionY);
    t.ReadOnlyProperty("PlacementFlag", &GObject::PlacementFlag);
    t.Property("SplineCoordinates", &GObject::SplineCoordinates, &GObject::SetSplineCoordinates);
    t.Property("HeightFromGround", &GObject::HeightFromGround, &GObject::SetHeightFromGround);
    t.Property("EditorPosition", &GObject::EditorPosition, &GObject::SetEditorPosition);
}

Obstacle* GObject::ParentObstacle() const {
    return _parent.Get();
}

void GObject::SetParentObstacle(Obstacle* parent) {
    _parent = parent;
}

RoadMesh* GObject::Mesh() const {
    const Obstacle* parent = _parent.Get();
    return parent ? parent->Mesh() : nullptr;
}

// The segment belongs to the group, so this changes it for every object sharing the parent.
// Without a parent the call does nothing.
void GObject::SetMesh(RoadMesh* mesh) {
    if (Obstacle* parent = _parent.Get())
        parent->SetMesh(mesh);
}

engine::SplineComputer* GObject::Computer() const {
    const RoadMesh* mesh = Mesh();
    return mesh ? mesh->Spline() : nullptr;
}

// Seeds the position that GridPositionMoved snaps from, replacing whatever value was loaded for
// it.
void GObject::Awake() {
    _editorPosition = transform().Position();
}

void GObject::TakeOutOfPlay() {
    if (!ParentObstacle()) {
        engine::Engine::Current().Destroy(gameObject());
        return;
    }
    // Records why the object is inactive, which the active flag alone could not tell. BackInPlay
    // clears it.
    out_of_play_ = true;
    gameObject().SetActive(false);
}

void GObject::BackInPlay() {
    out_of_play_ = false;
    gameObject().SetActive(true);
}

// The base placement must come first: it refreshes _splineCoordinates, which the traffic branch
// then hands to the display object, so both use the same percent and the same lane draw.
void GObject::Reset() {
    UpdatePositionAndRotation();
    if (_type != GObjectType::Traffic)
        return;
    engine::GameObject* display = _displayObject.Get();
    if (!display)
        return;
    if (TrafficPlacement* traffic = display->GetComponent<TrafficPlacement>()) {
        // The lateral is stored as a fraction of the road and is multiplied by ROAD_SIZE here, so
        // a y of 0.25 is passed as a quarter of ROAD_SIZE.
        traffic->PlaceOnRoad(Computer(), this, Mesh(), static_cast<double>(_splineCoordinates.x),
                             Vec2(_splineCoordinates.y * RoadManager::ROAD_SIZE, 0));
    }
}

void GObject::UpdatePositionAndRotation() {
    const Obstacle* parent = _parent.Get();
    engine::SplineComputer* spline = Computer();
    if (!parent || !spline)
        return;
    // Travel takes a length and a direction separately, so the sign of grid X moves into the
    // direction: grid X -2 becomes 2 * GRID_LENGTH backward from the group's percent.
    const double distance = std::abs(static_cast<double>(_gridPositionX) * RoadMesh::GRID_LENGTH);
    const auto direction =
        _gridPositionX >= 0 ? engine::SplineDirection::Forward : engine::SplineDirection::Backward;
    const double percent = spline->Travel(parent->Percent(), distance, direction);
    // GetYPosition may draw at random, so its result is stored once and reused below; calling this
    // method again can move the object to another lane.
    _splineCoordinates = Vec2(static_cast<float>(percent), GetYPosition());
    const Vec3 position = GetSplinePosition(spline, _splineCoordinates, _heightFromGround);
    // Evaluated at the stored float percent, the same value the position used, so that position
    // and rotation come from one point of the spline.
    const engine::SplineSample sample = spline->Evaluate(_splineCoordinates.x);
    transform().SetPositionAndRotation(position, sample.rotation);
}

// Collects the flagged lanes at the front of the array and picks among the first count entries.
// With left and middle flagged, candidates holds -0.33333 and 0, count is 2 and the third slot is
// never read.
float GObject::GetYPosition() const {
    float candidates[3];
    int count = 0;
    if (HasFlag(_placementFlag, PlacementPosition::LeftLane))
        candidates[count++] = kLeftLane;
    if (HasFlag(_placementFlag, PlacementPosition::RightLane))
        candidates[count++] = kRightLane;
    if (HasFlag(_placementFlag, PlacementPosition::Middle))
        candidates[count++] = 0.0f;
    if (count > 0)
        return candidates[engine::GlobalRandom().Range(0, count)];
    // Grid Y -1, 0 and 1 give -0.333333, 0 and 0.333333.
    return static_cast<float>(_gridPositionY + 1) * kLaneStep - kLaneStep;
}

void GObject::UpdateDisplayObject(bool random) {
    const ObstacleThemeData* data = themeData.Get();
    if (!data)
        return;
    // Given back before the new look is taken, so the pool can hand the same object out again if
    // the same template is chosen. From here on, an early return leaves the object with no look,
    // whereas missing theme data above keeps the current one.
    ReturnDisplayObject();
    const auto* list = data->CurrentObstacleTheme();
    // An empty theme or template list has nothing to copy: no display object rather than a
    // look past the end of the list.
    if (!list || list->empty()) {
        engine::Log::Warning("{0} has no display templates for the current theme",
                             gameObject().name());
        return;
    }
    const int count = static_cast<int>(list->size());
    if (random) {
        // Stored in the member, so a later call with random false shows the same template again.
        meshID = engine::GlobalRandom().Range(0, count);
    } else if (meshID < 0 || meshID >= count) {
        // A stored index from a longer list (another theme) falls back to the first template.
        engine::Log::Warning("{0} has no display template {1}; using the first",
                             gameObject().name(), meshID);
        meshID = 0;
    }
    const engine::GameObject* original = (*list)[static_cast<std::size_t>(meshID)].Get();
    if (!original) {
        engine::Log::Warning("{0}: display template {1} is missing", gameObject().name(), meshID);
        return;
    }
    engine::Transform& self = transform();
    ObstacleManager* manager = ObstacleManager::Instance();
    engine::GameObject& copy =
        manager ? manager->Looks().Take(*original, self, self.Position(), self.Rotation())
                : engine::Engine::Current().Instantiate(*original, self.Position(), self.Rotation(),
                                                        &self);
    // The handle and the template's origin are set together, because ReturnDisplayObject needs
    // both to pool the look. The const_cast only satisfies the handle type; the template is passed
    // on as const.
    _displayObject = &copy;
    look_origin_.original = const_cast<engine::GameObject*>(original);
}

void GObject::DestroyDisplayObject() {
    if (engine::GameObject* display = _displayObject.Get())
        engine::Engine::Current().Destroy(*display);
    _displayObject.Reset();
    look_origin_.original.Reset();
}

void GObject::ReturnDisplayObject() {
    engine::GameObject* display = _displayObject.Get();
    const engine::GameObject* original = look_origin_.original.Get();
    ObstacleManager* manager = ObstacleManager::Instance();
    // A look going down with its scene is not kept.
    if (!display || !original || !manager || display->IsDestroyRequested() ||
        manager->gameObject().IsDestroyRequested()) {
        // Also taken when the template is unknown, as for a display object assigned by data rather
        // than by UpdateDisplayObject: with no template there is no pool entry to file it under.
        DestroyDisplayObject();
        return;
    }
    manager->Looks().Give(*original, *display, manager->transform());
    _displayObject.Reset();
    look_origin_.original.Reset();
}

void GObject::UpdateEditModePosition() {
    const Obstacle* parent = _parent.Get();
    if (!parent)
        return;
    if (!Computer()) {
        const Vec3 origin = parent->transform().Position();
        // With no spline the road is treated as straight along z. With _gridSize 3, grid Y -1
        // lands 3 units to the negative x side of the parent.
        const Vec3 step(static_cast<float>(_gridSize * _gridPositionY), 0.0f,
                        static_cast<float>(_gridPositionX) * RoadMesh::GRID_LENGTH);
        transform().SetPositionAndRotation(origin + step, engine::QuatIdentity());
        return;
    }
    UpdatePositionAndRotation();
}

void GObject::GridPositionMoved() {
    const Obstacle* parent = _parent.Get();
    if (!parent)
        return;
    // Both divisions below use _gridSize, so zero must be stopped here.
    if (_gridSize <= 0) {
        engine::Log::Warning("{0} has grid size {1}; it cannot snap to the grid",
                             gameObject().name(), _gridSize);
        return;
    }
    const Vec3 origin = parent->transform().Position();
    // Nearest integer with halves to even (the default rounding mode).
    const int a = static_cast<int>(std::nearbyint(_editorPosition.z - origin.z));
    // Integer division drops the remainder: with _gridSize 3, an offset of 7.4 rounds to 7 and
    // gives cell 2. Offsets behind the parent become 0.
    _gridPositionX = std::max(0, a / _gridSize);
    const int c = static_cast<int>(
        std::nearbyint(_editorPosition.x + static_cast<float>(_gridSize) - origin.x));
    // One grid size was added above so the three lanes map to 0, 1 and 2 before the final -1. With
    // _gridSize 3, an x offset of -3 gives 0 and lane -1, 0 gives 1 and lane 0, and 3 gives 2 and
    // lane 1.
    _gridPositionY = std::clamp(c / _gridSize, 0, 2) - 1;
    UpdateEditModePosition();
}

Vec3 GObject::GetSplinePosition(const engine::SplineComputer* spline, Vec2 coordinates,
                                float height) {
    if (!spline)
        return Vec3(0);
    const engine::SplineSample r = spline->Evaluate(static_cast<double>(coordinates.x));
    // The bare normal lifts the point one unit off the spline before height is added, so height
    // 0.5 ends up 1.5 units along the normal.
    return r.position + r.right * (RoadManager::ROAD_SIZE * r.size * coordinates.y) + r.normal +
           r.normal * height;
}

// Returns the position alone; no transform is changed.
Vec3 GObject::UpdateSplinePositionAndRotation(const engine::SplineComputer* spline,
                                              Vec2 coordinates, float height) {
    return GetSplinePosition(spline, coordinates, height);
}

Vec3 GObject::GetSplinePosition(const engine::MeshGenerator* mesh, Vec2 coordinates, float height) {
    if (!mesh) {
        engine::Log::Error("mesh not setup!");
        return Vec3(0);
    }
    const engine::SplineSample r = mesh->Evaluate(static_cast<double>(coordinates.x));
    // The generator can roll its mesh about the travel direction, so the sample's right vector is
    // turned by the same angle to stay in the road surface.
    const engine::Quat q = engine::AngleAxis(mesh->rotation, r.direction);
    return r.position + q * r.right * (RoadManager::ROAD_SIZE * r.size * coordinates.y) +
           q * r.normal + r.normal * height;
}

Vec2 GObject::GetSplineCordinates(const engine::MeshGenerator* mesh, Vec3 worldPoint) {
    if (!mesh) {
        engine::Log::Error("mesh not setup!");
        return Vec2(0);
    }
    const engine::SplineSample r = mesh->Project(worldPoint, 0.0, 1.0);
    const engine::Quat q = engine::AngleAxis(mesh->rotation, r.direction);
    engine::Log::Info("size: {0}", RoadManager::ROAD_SIZE);
    // Takes off the one-unit lift that GetSplinePosition adds, so a point made at height 0
    // converts back to its own lateral.
    const Vec3 v = worldPoint - r.position - q * r.normal;
    const Vec3 right = q * r.right;
    // A length has no side, so the sign comes from the dot product. For a point made with lateral
    // -0.25, v points against right and is a quarter of unit long, giving -0.25 again.
    const float sign = glm::dot(v, right) >= 0 ? 1.0f : -1.0f;
    const float unit = glm::length(right * (RoadManager::ROAD_SIZE * r.size));
    // A sample of zero size has no width to divide by and yields lateral 0.
    const float lateral = unit > 0 ? sign * glm::length(v) / unit : 0.0f;
    return Vec2(static_cast<float>(r.percent), lateral);
}

engine::Quat GObject::GetSplineRotation(const engine::MeshGenerator* mesh, Vec2 coordinates) {
    if (!mesh) {
        engine::Log::Error("mesh not setup!");
        return engine::QuatIdentity();
    }
    const engine::SplineSample r = mesh->Evaluate(static_cast<double>(coordinates.x));
    // The order matters: the sample's own rotation applies first, then the roll about the
    // world-space direction.
    return engine::AngleAxis(mesh->rotation, r.direction) * r.rotation;
}

// Does nothing when there is no look or the look has no particle component, so callers need not
// check.
void GObject::PlayHitParticles(int amountOfParticles) {
    engine::GameObject* display = _displayObject.Get();
    if (!display)
        return;
    if (auto* particles = display->GetComponent<ObstacleParticleSystem>())
        particles->PlayParticleSystem(amountOfParticles);
}
