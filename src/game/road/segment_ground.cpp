/*
 * Lays a wide terrain strip under a road segment by sampling the segment's spline and placing a
 * mirrored height profile across each sample. AttachTo finds or makes the child that holds the
 * strip, Build collects rows in world space, and Publish turns them into the mesh. LateUpdate
 * calls Build again when a chain end opens or closes. The rows go in order from the start of the
 * segment to its end, aprons included, because Publish joins each row to the one after it.
 */
#include "game/road/segment_ground.h"

#include <algorithm>
#include <cmath>

#include "game/road/road_mesh.h"
#include "platform/core/game_object.h"
#include "platform/render/material_library.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/spline/spline_computer.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kProfileCount = static_cast<int>(std::size(SegmentGround::kProfile));
// Lateral points up to here scale with the spline's size, as the road's width does.
constexpr float kRoadEdge = SegmentGround::kProfile[1].lateral;
constexpr const char* kChildName = "Ground";
constexpr const char* kMaterialName = "Scenery";

// Lateral distance of profile point i for a road of this size.
float LateralOf(int i, float size) {
    // At size 2 the road edge moves from 6.6 to 13.2 and the next point from 12 to 18.6. Points
    // past the edge all shift by the same amount, so the outer bands keep their width.
    const float lateral = SegmentGround::kProfile[i].lateral;
    return lateral + (size - 1.0f) * std::min(lateral, kRoadEdge);
}

// Horizontal unit direction of v. A nearly vertical v has no usable heading, so the fallback is
// returned instead of dividing by a length close to zero.
Vec3 Flat(Vec3 v, Vec3 fallback) {
    v.y = 0;
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : fallback;
}

}  // namespace

void SegmentGround::Reflect(engine::TypeBuilder<SegmentGround>& t) {
    t.Name("SegmentGround").Base<engine::Component>();
}

// Finds the profile band holding the distance and interpolates its drop, the same on both sides.
// At size 1, 9.3 is halfway between 6.6 and 12, giving 0.3 + 0.25 * 0.5 = 0.425. Past the last
// point the drop stays at 45.
float SegmentGround::DropAt(float lateral, float size) {
    const float d = std::abs(lateral);
    for (int i = 1; i < kProfileCount; ++i) {
        const float a = LateralOf(i - 1, size);
        const float b = LateralOf(i, size);
        if (d <= b) {
            // At size 0 the first band has no width, so the guard avoids 0 / 0 and takes the
            // band's outer drop.
            const float f = b > a ? (d - a) / (b - a) : 1.0f;
            return kProfile[i - 1].drop + (kProfile[i].drop - kProfile[i - 1].drop) * f;
        }
    }
    return kProfile[kProfileCount - 1].drop;
}

SegmentGround& SegmentGround::AttachTo(RoadMesh& road) {
    SegmentGround* ground = nullptr;
    for (engine::Transform* child : road.transform().Children()) {
        if ((ground = child->gameObject().GetComponent<SegmentGround>()))
            break;
    }
    if (!ground) {
        engine::GameObject& child =
            engine::GameObject::Create(kChildName, road.gameObject().scene());
        child.transform().SetParent(&road.transform(), false);
        ground = &child.AddComponent<SegmentGround>();
    }
    // Set on a found child as well as a new one, so the strip follows the neighbours of the road
    // it was attached to last.
    ground->road_ = &road;
    return *ground;
}

void SegmentGround::Awake() {
    // Each segment's ground is a mesh of its own (a copied segment must not share its
    // original's).
    mesh_ = std::make_shared<engine::Mesh>("ground");
    mesh_->MarkDynamic();
    // Keeps LateUpdate from laying a strip until Build has been called once from outside.
    built_ = false;
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter)
        filter = &gameObject().AddComponent<engine::MeshFilter>();
    filter->SetSharedMesh(mesh_);
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        renderer = &gameObject().AddComponent<engine::MeshRenderer>(
            engine::MaterialLibrary::Get(kMaterialName));
    }
    renderer->SetCastShadows(false);
}

RoadMesh* SegmentGround::Road() const {
    return road_.Get();
}

// Compares the chain ends the strip was built for with the present links. When a following segment
// is linked, open_end_ is still true while NextMesh is not null, so the strip is rebuilt without
// its end apron. Build stores the new state, so one change causes one rebuild.
void SegmentGround::LateUpdate() {
    const RoadMesh* road = Road();
    if (!road || !built_)
        return;
    if (open_start_ != (road->PrevMesh() == nullptr) || open_end_ != (road->NextMesh() == nullptr))
        Build(*road);
}

void SegmentGround::AddRow(const Vec3& centre, const Vec3& right, float size, float extra_drop) {
    // Across the road the ground follows the road's bank; beyond its edge it runs level.
    const Vec3 flat_right = Flat(right, Vec3(1, 0, 0));
    const float edge = LateralOf(1, size);
    for (int c = 0; c < kColumns; ++c) {
        // The 8 profile points make 15 columns: column 0 is point 7 at the far left, column 7 the
        // centre line and column 14 point 7 at the far right. The centre point is used once.
        const int i = c < kProfileCount ? kProfileCount - 1 - c : c - kProfileCount + 1;
        const float side = c < kProfileCount - 1 ? -1.0f : 1.0f;
        const float lateral = LateralOf(i, size);
        Vec3 p = centre + flat_right * (side * lateral);
        // The road surface's height at the nearest point of its width, then the drop.
        p.y = centre.y + right.y * side * std::min(lateral, edge) - kProfile[i].drop - extra_drop;
        positions_.push_back(p);
    }
}

// Refills positions_ from scratch and records which ends are open before any return. With no
// spline or fewer than two points it publishes no rows, which empties the mesh rather than leaving
// an old strip.
void SegmentGround::Build(const RoadMesh& road) {
    const engine::SplineComputer* spline = road.Spline();
    positions_.clear();
    built_ = true;
    open_start_ = road.PrevMesh() == nullptr;
    open_end_ = road.NextMesh() == nullptr;
    if (!spline || spline->PointCount() < 2) {
        Publish();
        return;
    }
    const float length = static_cast<float>(spline->CalculateLength(0.0, 1.0));
    // A length of 10 gives ceil(3.33) + 1 = 5 rows, so 4 gaps of about 2.5. The minimum of two
    // rows keeps rows - 1 from being zero.
    const int rows = std::max(2, static_cast<int>(std::ceil(length / kRowSpacing)) + 1);
    const engine::SplineSample first = spline->Evaluate(0.0);
    const engine::SplineSample last = spline->Evaluate(1.0);
    if (open_start_) {
        const Vec3 back = -Flat(first.direction, Vec3(0, 0, 1));
        // Walked from the farthest row, 240 units back, to the nearest at 6, so the rows keep
        // running forward into the strip. The opposite order would fold the triangles back over
        // each other.
        for (int a = static_cast<int>(std::size(kApron)) - 1; a >= 0; --a) {
            AddRow(first.position + back * kApron[a].distance, first.right, first.size,
                   kApron[a].drop);
        }
    }
    engine::SplineSample sample;
    for (int r = 0; r < rows; ++r) {
        spline->Evaluate(static_cast<double>(r) / (rows - 1), sample);
        AddRow(sample.position, sample.right, sample.size, 0.0f);
    }
    if (open_end_) {
        const Vec3 ahead = Flat(last.direction, Vec3(0, 0, 1));
        for (const ApronRow& row : kApron)
            AddRow(last.position + ahead * row.distance, last.right, last.size, row.drop);
    }
    Publish();
}

// Works on positions_ in place, so the order matters: texture coordinates and normals are taken
// from world positions first, and only then are the positions converted to the object's own space.
void SegmentGround::Publish() {
    if (!mesh_)
        return;
    const std::size_t count = positions_.size();
    const int rows = static_cast<int>(count) / kColumns;
    // Texture coordinates follow the world, so strips of neighbouring segments line up.
    uvs_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        uvs_[i] = Vec2(positions_[i].x, positions_[i].z) / kTextureTile;
    normals_.resize(count);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            auto at = [&](int rr, int cc) {
                rr = std::clamp(rr, 0, rows - 1);
                cc = std::clamp(cc, 0, kColumns - 1);
                return positions_[static_cast<std::size_t>(rr * kColumns + cc)];
            };
            // Neighbours are clamped at the borders, so edge vertices use a one-sided difference.
            // With z along and x across, this cross product points up.
            const Vec3 along = at(r + 1, c) - at(r - 1, c);
            const Vec3 across = at(r, c + 1) - at(r, c - 1);
            Vec3 n = glm::cross(along, across);
            const float l = glm::length(n);
            n = l > 1e-6f ? n / l : Vec3(0, 1, 0);
            if (n.y < 0)
                n = -n;
            normals_[static_cast<std::size_t>(r * kColumns + c)] = n;
        }
    }
    // The strip is built in world space; the renderer wants the object's own.
    const glm::mat4 to_local = transform().WorldToLocal();
    // Normals need the inverse transpose of the position matrix. The inverse of world-to-local is
    // local-to-world, so its transpose is enough and stays correct under uneven scale.
    const glm::mat3 normal_to_local = glm::transpose(glm::mat3(transform().LocalToWorld()));
    for (std::size_t i = 0; i < count; ++i) {
        positions_[i] = Vec3(to_local * glm::vec4(positions_[i], 1));
        normals_[i] = glm::normalize(normal_to_local * normals_[i]);
    }
    colors_.assign(count, engine::Color::White);
    indices_.clear();
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < kColumns; ++c) {
            const auto a = static_cast<std::uint32_t>(r * kColumns + c);
            const std::uint32_t b = a + 1;
            const std::uint32_t d = a + kColumns;
            const std::uint32_t e = d + 1;
            // The same winding as the road pieces: counter-clockwise seen from above.
            indices_.insert(indices_.end(), {a, d, b, b, d, e});
        }
    }
    engine::Mesh& mesh = *mesh_;
    mesh.Clear();
    mesh.SetVertices(positions_);
    mesh.SetNormals(normals_);
    mesh.SetColors(colors_);
    mesh.SetUVs(uvs_);
    mesh.SetTriangles(indices_);
    mesh.RecalculateBounds();
}
