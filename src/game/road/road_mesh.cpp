/*
 * Bends a row of road pieces along a spline, welds them into one mesh and gives it to the
 * segment's renderer and collider. Changes to the piece list or channels raise a rebuild flag and
 * ask for a rebuild. BuildMesh runs Generate, which stretches and welds the pieces in world space,
 * then PublishMesh, which converts the result to the segment's own space, and lastly lays the
 * ground. Nothing is published until Awake has made the render mesh. Separate routines start the
 * segment's spawners in chain order and stop them before it is pooled, deactivated or destroyed.
 */
#include "game/road/road_mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "game/road/pooling_system.h"
#include "game/road/road_look.h"
#include "game/road/segment_ground.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

using engine::MeshBuffer;
using engine::Vec2;
using engine::Vec3;

// Only the authored data and the base are copied. The render mesh, spawner lists, ground handle
// and collider record start out fresh, and Awake fills in those the copy needs, so two segments
// never write to the same mesh.
RoadMesh::RoadMesh(const RoadMesh& other)
    : engine::MeshGenerator(other),
      _groupID(other._groupID),
      _meshIndices(other._meshIndices),
      _endingNode(other._endingNode),
      _pieceConfig(other._pieceConfig) {}

void RoadMesh::Reflect(engine::TypeBuilder<RoadMesh>& t) {
    t.Name("RoadMesh").Base<engine::Component>();
    // Goes through the setter, so loading or editing the list rebuilds the road; the plain fields
    // below are written without a rebuild.
    t.Property(
        "meshIndices", [](const RoadMesh& m) { return m._meshIndices; },
        [](RoadMesh& m, const std::vector<int>& v) { m.SetMeshIndices(v); });
    t.Field("_pieceConfig", &RoadMesh::_pieceConfig);
    t.Field("_endingNode", &RoadMesh::_endingNode);
    t.Field("_groupID", &RoadMesh::_groupID);
}

void RoadMesh::SetMeshIndices(std::vector<int> indices) {
    _meshIndices = std::move(indices);
    // The flag has to be raised before Rebuild, because Generate returns at once while it is down.
    _needRebuild = true;
    Rebuild();
}

SegmentGround* RoadMesh::Ground() const {
    return ground_.Get();
}

// Rounds down to whole grid units: a spline 2.9 units long counts as 2. Without a spline the
// answer is 0.
int RoadMesh::UnitsInRoad() const {
    const engine::SplineComputer* spline = Spline();
    if (!spline)
        return 0;
    return static_cast<int>(spline->CalculateLength(0.0, 1.0) / GRID_LENGTH);
}

// Gives the spline percent at which a piece starts. An index out of range is clamped to the first
// or last entry, and 0 comes back before anything was generated.
double RoadMesh::GetPiecePercentage(int index) const {
    if (_percentages.empty())
        return 0;
    return _percentages[static_cast<std::size_t>(
        std::clamp(index, 0, static_cast<int>(_percentages.size()) - 1))];
}

// Gives the running length at the end of a piece, not at its start as GetPiecePercentage does, so
// the two must not be paired as one point.
double RoadMesh::GetPieceDistance(int index) const {
    if (_distance.empty())
        return 0;
    return _distance[static_cast<std::size_t>(
        std::clamp(index, 0, static_cast<int>(_distance.size()) - 1))];
}

void RoadMesh::Awake() {
    engine::MeshGenerator::Awake();
    gameObject().SetTag("road");
    const int layer = engine::Layers::NameToLayer("road");
    // A negative result means there is no such layer; the object then keeps the one it has.
    if (layer >= 0)
        gameObject().SetLayer(layer);
    std::vector<ObstacleSpawnerBase*> obstacles;
    gameObject().GetComponentsInChildren(obstacles, true);
    _obstacleSpawners.clear();
    for (ObstacleSpawnerBase* spawner : obstacles) {
        spawner->SetMesh(this);
        _obstacleSpawners.emplace_back(spawner);
    }
    std::vector<PowerupSpawnerBase*> powerups;
    gameObject().GetComponentsInChildren(powerups, true);
    _powerUpSpawners.clear();
    for (PowerupSpawnerBase* spawner : powerups)
        _powerUpSpawners.emplace_back(spawner);
    _triggers.reserve(kTriggerRoom);
    // Channels that already exist are kept. This runs before the render mesh is made, so a build
    // at this point gets no further in PublishMesh than its first check.
    if (_pieceConfig && ChannelCount() == 0)
        RefreshRoadPieceConfig(*_pieceConfig);

    // Each segment draws and collides with a mesh of its own (copies never share one).
    render_mesh_ = std::make_shared<engine::Mesh>("road");
    render_mesh_->MarkDynamic();
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter)
        filter = &gameObject().AddComponent<engine::MeshFilter>();
    filter->SetSharedMesh(render_mesh_);
    if (!GetComponent<engine::MeshRenderer>()) {
        gameObject().AddComponent<engine::MeshRenderer>(SharedRoadMaterial());
    }
    if (!GetComponent<engine::MeshCollider>())
        gameObject().AddComponent<engine::MeshCollider>();
    ground_ = &SegmentGround::AttachTo(*this);
}

namespace {
// Far below what the car or the ground probe can tell apart, far above float rounding.
constexpr float kSameShapeTolerance = 1e-3f;

bool SameShape(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Vec3 d = glm::abs(a[i] - b[i]);
        if (d.x > kSameShapeTolerance || d.y > kSameShapeTolerance || d.z > kSameShapeTolerance)
            return false;
    }
    return true;
}
}  // namespace

// Copies the generated road into the engine mesh in local space. The collider is touched only when
// the shape or the indices really changed.
void RoadMesh::PublishMesh() {
    if (!render_mesh_)
        return;
    const MeshBuffer& out = Output();
    // The bent road is in world space; the segment's renderer and collider want its own space.
    const glm::mat4 to_local = transform().WorldToLocal();
    // Normals need the inverse transpose, since a plain matrix would tilt them off the surface
    // under uneven scale.
    const glm::mat3 normal_to_local = glm::inverseTranspose(glm::mat3(to_local));
    local_positions_.resize(out.positions.size());
    local_normals_.resize(out.positions.size());
    for (std::size_t i = 0; i < out.positions.size(); ++i) {
        local_positions_[i] = Vec3(to_local * glm::vec4(out.positions[i], 1));
        local_normals_[i] = i < out.normals.size()
                                ? glm::normalize(normal_to_local * out.normals[i])
                                : Vec3(0, 1, 0);
    }
    vertex_colors_.assign(out.positions.size(), engine::Color::White);
    engine::Mesh& mesh = *render_mesh_;
    mesh.Clear();
    mesh.SetVertices(local_positions_);
    mesh.SetNormals(local_normals_);
    mesh.SetColors(vertex_colors_);
    mesh.SetUVs(out.uvs);
    const int sub_meshes = std::max<int>(1, static_cast<int>(out.subMeshes.size()));
    mesh.SetSubMeshCount(sub_meshes);
    // All index lists are joined before any span is taken, because a later push_back could move
    // the buffer under it. Without sub-meshes the plain triangle list serves as the single one.
    indices_.clear();
    for (int s = 0; s < sub_meshes; ++s) {
        const std::vector<int>& list =
            out.subMeshes.empty() ? out.triangles : out.subMeshes[static_cast<std::size_t>(s)];
        for (int i : list)
            indices_.push_back(static_cast<std::uint32_t>(i));
    }
    std::size_t first = 0;
    for (int s = 0; s < sub_meshes; ++s) {
        const std::size_t count = out.subMeshes.empty()
                                      ? out.triangles.size()
                                      : out.subMeshes[static_cast<std::size_t>(s)].size();
        // Sub-meshes of 6 and 12 indices become the ranges starting at 0 and at 6.
        mesh.SetTriangles(std::span(indices_).subspan(first, count), s);
        first += count;
    }
    mesh.RecalculateBounds();
    // A pooled segment moved into place bends to the same shape in its own space, give or take
    // rounding of the turn it was placed at: its collision tree, the costly part of a build, is
    // kept then.
    const bool same_shape =
        indices_ == collider_indices_ && SameShape(local_positions_, collider_positions_);
    auto* collider = GetComponent<engine::MeshCollider>();
    if (collider && !same_shape) {
        if (indices_.empty()) {
            collider->ClearMesh();
        } else {
            collider->SetMesh(local_positions_, indices_);
        }
        // Recorded only when the collider takes new data, so the next comparison is with what it
        // holds. Recording skipped builds too would let tiny shifts add up past the tolerance
        // unnoticed.
        collider_positions_ = local_positions_;
        collider_indices_ = indices_;
    }
}

void RoadMesh::DoEnable(bool immediate) {
    StartRoutine(EnableCo(immediate));
}

// Starts the spawners one after another. Unless immediate is set, there is a quarter-second pause
// after each slot, so four obstacle and two power-up spawners take about 1.5 seconds. The next
// segment in the chain waits for _finishedLoading.
engine::Routine RoadMesh::EnableCo(bool immediate) {
    // Segments load strictly in chain order.
    while (PrevMesh() && !PrevMesh()->FinishedLoading())
        co_await engine::waits::kEndOfFrame;
    _finishedLoading = false;
    // Looping by index stays valid if the list changes while the routine is suspended; an iterator
    // might not.
    for (std::size_t i = 0; i < _obstacleSpawners.size(); ++i) {
        if (ObstacleSpawnerBase* spawner = _obstacleSpawners[i].Get())
            spawner->DoEnable();
        if (!immediate)
            co_await engine::waits::kQuarterSecond;
    }
    for (std::size_t i = 0; i < _powerUpSpawners.size(); ++i) {
        if (PowerupSpawnerBase* spawner = _powerUpSpawners[i].Get())
            spawner->DoEnable();
        if (!immediate)
            co_await engine::waits::kQuarterSecond;
    }
    _finishedLoading = true;
}

void RoadMesh::DoDisable(bool usePooling, PoolingSystem* roadPooling, bool immediately) {
    // The raw pointer is wrapped in a handle because the routine uses it only after its waits.
    StartRoutine(DisableCo(usePooling, engine::Handle<PoolingSystem>(roadPooling), immediately));
}

engine::Routine RoadMesh::DisableCo(bool usePooling, engine::Handle<PoolingSystem> roadPooling,
                                    bool immediately) {
    for (std::size_t i = 0; i < _obstacleSpawners.size(); ++i) {
        if (ObstacleSpawnerBase* spawner = _obstacleSpawners[i].Get())
            spawner->DoDisable();
        if (immediately)
            co_await engine::waits::kHalfSecond;
    }
    for (std::size_t i = 0; i < _powerUpSpawners.size(); ++i) {
        if (PowerupSpawnerBase* spawner = _powerUpSpawners[i].Get())
            spawner->DoDisable();
        co_await engine::waits::kHalfSecond;
    }
    // Resolved after the waits; a null pool sends the segment down one of the other two branches.
    PoolingSystem* pool = roadPooling.Get();
    // Only a segment that came from the pool goes back to it; any other one is destroyed.
    if (usePooling && pool && from_pool_) {
        // Deactivating ends this routine; it is the last thing it does.
        pool->DeactivateGO(_groupID, &gameObject());
    } else if (kept_when_released_) {
        gameObject().SetActive(false);  // ends this routine too
    } else {
        engine::Engine::Current().Destroy(gameObject());
    }
}

// Stops the spawners within the call, with no waits, and leaves the segment itself active and
// alive, unlike DisableCo.
void RoadMesh::DisableSpawnersNow() {
    for (auto& spawner : _obstacleSpawners) {
        if (ObstacleSpawnerBase* s = spawner.Get())
            s->DoDisable();
    }
    for (auto& spawner : _powerUpSpawners) {
        if (PowerupSpawnerBase* s = spawner.Get())
            s->DoDisable();
    }
}

// Makes one channel per configured piece, in the same order, so that a mesh index is also the
// piece's place in the config.
void RoadMesh::RefreshRoadPieceConfig(const RoadPieceConfig& config) {
    ClearChannels();
    // Keeps Generate from laying pieces on a half-filled channel list, should a build happen
    // during the loop.
    _needRebuild = false;
    for (const RoadPiece& piece : config.RoadPieces()) {
        // A piece without a mesh still takes up a channel, so later indices don't shift: in a list
        // of A, none, C, index 2 still means C.
        engine::MeshChannel& channel = AddChannel(piece.mesh ? piece.mesh.Name() : "missing");
        if (piece.mesh)
            channel.AddMesh(piece.mesh->Build());
        // Z stays at 1 because a piece's length comes from its stretch along the spline, not from
        // scale.
        channel.minScale = Vec3(config.MeshScale().x, config.MeshScale().y, 1);
    }
    _needRebuild = true;
    Rebuild();
}

// Appends the same piece count times with a single rebuild at the end. The index isn't checked
// here; Generate stops at one that has no channel.
void RoadMesh::AddPieces(int index, int count) {
    for (int i = 0; i < count; ++i)
        _meshIndices.push_back(index);
    _needRebuild = true;
    Rebuild();
}

// Publishing also happens when Generate is skipped or returns early, since local positions depend
// on the segment's transform as well as on the bent road.
void RoadMesh::BuildMesh() {
    if (ClippedSampleCount() > 0)
        Generate();
    PublishMesh();
    // The terrain below follows the same spline, so it is laid whenever the road is.
    if (SegmentGround* ground = ground_.Get())
        ground->Build(*this);
}

// Lays the pieces end to end: each is measured, given a stretch of spline from one percent to the
// next, and bent into its own scratch buffer. The buffers are then welded into the output.
void RoadMesh::Generate() {
    if (!_needRebuild)
        return;
    const std::size_t n = _meshIndices.size();
    MeshBuffer& output = OutputMesh();
    if (n == 0) {
        output.Clear();
        return;
    }
    std::vector<MeshBuffer>& scratch = ScratchMeshes();
    scratch.resize(n);
    _combinedMeshIndex = 0;
    _combinedDistance = 0;
    _percentages.assign(n, 0.0);
    _distance.assign(n, 0.0f);
    double from = 0;
    double to = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const int c = _meshIndices[k];
        if (c < 0 || c >= ChannelCount() || GetChannel(c).MeshCount() == 0) {
            // An index without a channel or mesh cannot be laid; the authored list is wrong.
            engine::Log::Error("{0}: road piece {1} names channel {2}, which has no mesh",
                               gameObject().name(), static_cast<int>(k), c);
            // Pieces laid so far are still combined; the entries for this one and those after it
            // stay 0.
            break;
        }
        engine::MeshChannel& channel = GetChannel(c);
        // Extents are half sizes, so a half-depth of 4.5 gives a piece 9 long.
        const float length = 2.0f * channel.GetMesh(0).Bounds().Extents().z;
        to = Travel(from, length, engine::SplineDirection::Forward);
        StretchCustom(channel, scratch[static_cast<std::size_t>(_combinedMeshIndex)], from, to,
                      static_cast<int>(k));
        _combinedMeshIndex += 1;
        _combinedDistance += length;
        // Start percent here, end distance on the next line: with pieces 9 long, the first stores
        // 0 and 9, and the third stores distance 27.
        _percentages[k] = from;
        _distance[k] = _combinedDistance;
        // The next piece starts at the percent where this one ended, so their facing edges can
        // meet the exact position test in CombineWelding.
        from = to;
        if (from >= 1.0)
            break;
    }
    _endPercent = to;
    output.Clear();
    // The count matters: after an early break, the scratch buffers beyond it may still hold pieces
    // from an earlier build.
    CombineWelding(output, scratch, static_cast<std::size_t>(_combinedMeshIndex));
}

// Bends one piece. Its vertices come in groups, each a slice across the piece, and the spline is
// sampled once per group: from 0.2 to 0.4, a group at fraction 0.5 sits at 0.3. The slice is then
// offset, rolled, scaled and placed at that sample.
void RoadMesh::StretchCustom(engine::MeshChannel& channel, MeshBuffer& target, double from,
                             double to, int number) {
    const engine::MeshDefinition& definition = channel.NextMesh();
    definition.WriteTo(target, channel.overrideMaterialId);
    // The furthest group position, used to turn positions into 0 to 1 for the texture. If it stays
    // 0, the division is skipped.
    float m = 0;
    for (const engine::VertexGroup& g : definition.Groups())
        m = std::max(m, g.position);
    const MeshBuffer& source = definition.Mesh();
    const bool has_colors = target.colors.size() == target.positions.size();
    const bool has_uvs = target.uvs.size() == target.positions.size();
    const bool has_normals = target.normals.size() == target.positions.size();
    for (const engine::VertexGroup& g : definition.Groups()) {
        const double p = from + (to - from) * g.fraction;
        engine::SplineSample r = Evaluate(p);
        // The axes are read before a custom normal can replace the frame, so offsets still follow
        // the spline's own directions while the rotation follows the custom one.
        const Vec3 right = r.right;
        const Vec3 up = r.normal;
        const Vec3 forward = r.direction;
        if (channel.overrideNormal) {
            r.SetDirectionAndNormal(glm::cross(r.right, channel.customNormal),
                                    channel.customNormal);
        }
        const Vec2 o = channel.GetOffset(r.percent);
        const Vec3 s = channel.GetScale(r.percent);
        const float rho = channel.GetRotation(r.percent);
        const Vec3 origin = r.position + right * (o.x + offset.x) * r.size +
                            up * (o.y + offset.y) * r.size + forward * offset.z;
        // Multiplied on the right of the sample's rotation, so the slice rolls about its own
        // forward axis.
        const engine::Quat twist = engine::AngleAxis(rho + rotation, Vec3(0, 0, 1));
        glm::mat4 transform = glm::translate(glm::mat4(1), origin) *
                              glm::mat4_cast(r.rotation * twist) *
                              glm::scale(glm::mat4(1), s * r.size);
        const glm::mat3 normal_transform = glm::inverseTranspose(glm::mat3(transform));
        // UVs along the piece run 0 to 1 on even pieces and back on odd ones: every second piece
        // mirrors the texture, so the seams match.
        const float along = m > 0 ? g.position / m : 0.0f;
        // A group at 3 of 12 gets 0.25 on piece 0 and 0.75 on piece 1. Piece 0 ends at 1 and piece
        // 1 starts at 1, which the UV test in the weld relies on.
        const float v = number % 2 == 0 ? along : 1.0f - along;
        for (int i : g.indices) {
            const auto index = static_cast<std::size_t>(i);
            // Depth is dropped because the group's spline percent already places the slice along
            // the road; keeping it would count the length twice.
            const Vec3 local(source.positions[index].x, source.positions[index].y, 0);
            target.positions[index] = Vec3(transform * glm::vec4(local, 1));
            if (has_normals) {
                target.normals[index] = glm::normalize(normal_transform * source.normals[index]);
            }
            if (has_colors)
                target.colors[index] = target.colors[index] * r.color;
            if (has_uvs) {
                const float u = source.uvs[index].x;
                target.uvs[index] =
                    Vec2(u * uvScale.x * channel.uvScale.x, v * uvScale.y * channel.uvScale.y) +
                    uvOffset + channel.uvOffset;
            }
        }
    }
}

namespace {
// Orders by x, then y, then z with exact comparison. The sort and the binary search in
// CombineWelding must share this order.
bool SeamLess(const Vec3& a, const Vec3& b) {
    if (a.x != b.x)
        return a.x < b.x;
    if (a.y != b.y)
        return a.y < b.y;
    return a.z < b.z;
}
}  // namespace

// Appends the pieces to the output, reusing a vertex of the previous piece where position and UV
// agree. The caller must have cleared the output, because positions and triangles are only added
// to.
void RoadMesh::CombineWelding(MeshBuffer& output, const std::vector<MeshBuffer>& pieces,
                              std::size_t count) {
    count = std::min(count, pieces.size());
    std::size_t sub_meshes = 0;
    std::size_t most_vertices = 0;
    for (std::size_t p = 0; p < count; ++p) {
        sub_meshes = std::max(sub_meshes, pieces[p].subMeshes.size());
        most_vertices = std::max(most_vertices, pieces[p].positions.size());
    }
    // The two seam lists trade places after every piece: both get room for the largest piece,
    // so a segment laid again never grows either.
    seam_previous_.reserve(most_vertices);
    seam_current_.reserve(most_vertices);
    output.subMeshes.resize(sub_meshes);
    for (auto& list : output.subMeshes)
        list.clear();
    // Entries from the last build hold indices into the old output, so the first piece must find
    // none.
    seam_previous_.clear();
    for (std::size_t p = 0; p < count; ++p) {
        const MeshBuffer& piece = pieces[p];
        const bool has_uvs = piece.uvs.size() == piece.positions.size();
        const bool has_normals = piece.normals.size() == piece.positions.size();
        weld_map_.assign(piece.positions.size(), 0);
        seam_current_.clear();
        for (std::size_t v = 0; v < piece.positions.size(); ++v) {
            const Vec3& position = piece.positions[v];
            const Vec2 uv = has_uvs ? piece.uvs[v] : Vec2(0);
            // Only vertices the previous piece added are candidates; exact position, close UV.
            int found = -1;
            // Finds the first vertex at this position; the loop then walks the whole run of
            // equals, as one point may carry several vertices with different UVs.
            auto it = std::lower_bound(
                seam_previous_.begin(), seam_previous_.end(), position,
                [](const SeamKey& k, const Vec3& pos) { return SeamLess(k.position, pos); });
            for (; it != seam_previous_.end() && it->position == position; ++it) {
                if (glm::distance(output.uvs[static_cast<std::size_t>(it->index)], uv) <=
                    kWeldUvDistance) {
                    // The vertex already in the output keeps its own normal and UV; this piece's
                    // values are dropped.
                    found = it->index;
                    break;
                }
            }
            if (found < 0) {
                found = static_cast<int>(output.positions.size());
                output.positions.push_back(position);
                output.normals.push_back(has_normals ? piece.normals[v] : Vec3(0, 1, 0));
                output.uvs.push_back(uv);
                seam_current_.push_back({position, found});
            }
            // Maps the piece's vertex number to its output number: if vertex 0 welds to output
            // vertex 5, triangles naming 0 are written with 5.
            weld_map_[v] = found;
        }
        auto map = [this](int i) { return weld_map_[static_cast<std::size_t>(i)]; };
        for (int i : piece.triangles)
            output.triangles.push_back(map(i));
        for (std::size_t s = 0; s < piece.subMeshes.size(); ++s) {
            for (int i : piece.subMeshes[s])
                output.subMeshes[s].push_back(map(i));
        }
        // Sorted only once the piece is complete, ready for the next piece's binary search.
        std::sort(
            seam_current_.begin(), seam_current_.end(),
            [](const SeamKey& a, const SeamKey& b) { return SeamLess(a.position, b.position); });
        std::swap(seam_previous_, seam_current_);
    }
    output.colors.clear();  // the welded road carries no vertex colours
}
