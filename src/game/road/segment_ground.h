#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"

class RoadMesh;

namespace engine {
class Mesh;
class SplineComputer;
}  // namespace engine

// The terrain under one road segment: a wide strip laid along the segment's spline, a little
// below the road surface at the road's edge and falling away to both sides, so the road and
// the car always stand above the ground however the road climbs or dips over a run. It lives on
// a child of the segment, is rebuilt with the segment's mesh and goes back to the pool with it.
// Where the chain ends (no next or no previous segment) the strip runs on into an apron that
// falls away under the fog, so no sky shows below the horizon beyond the road's end.
class SegmentGround : public engine::Component {
public:
    // Lateral distance from the centre line (world units, times the spline's size near the
    // road) and how far the ground lies below the road surface there.
    struct ProfilePoint {
        float lateral;
        float drop;
    };
    // Distance past a chain end and the extra drop of the apron there.
    struct ApronRow {
        float distance;
        float drop;
    };
    static constexpr ProfilePoint kProfile[] = {{0.0f, 0.3f},    {6.6f, 0.3f},   {12.0f, 0.55f},
                                                {25.0f, 1.4f},   {50.0f, 4.0f},  {100.0f, 10.0f},
                                                {200.0f, 26.0f}, {320.0f, 45.0f}};
    static constexpr ApronRow kApron[] = {
        {6.0f, 0.3f}, {20.0f, 1.5f}, {50.0f, 5.0f}, {110.0f, 14.0f}, {240.0f, 40.0f}};
    // Along the spline, rows of the strip are at most this far apart.
    static constexpr float kRowSpacing = 3.0f;
    // World units per repeat of the ground texture (uvs follow world x and z, so neighbouring
    // strips line up).
    static constexpr float kTextureTile = 30.0f;

    // The ground strip of road's segment: the one below it, or a new child made for it.
    static SegmentGround& AttachTo(RoadMesh& road);

    // Lays the strip along the road's spline (world space in, the object's own space out).
    void Build(const RoadMesh& road);
    // How far below the road surface the ground lies at this lateral distance.
    static float DropAt(float lateral, float size = 1.0f);

    const std::shared_ptr<engine::Mesh>& RenderMesh() const { return mesh_; }
    // Which ends of the chain the last build ran an apron past.
    bool OpenStart() const { return open_start_; }
    bool OpenEnd() const { return open_end_; }

    void Awake() override;
    // Rebuilds when the segment's neighbours come or go, to add or drop the aprons.
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<SegmentGround>& t);

private:
    static constexpr int kColumns = 2 * static_cast<int>(std::size(kProfile)) - 1;

    RoadMesh* Road() const;
    void AddRow(const engine::Vec3& centre, const engine::Vec3& right, float size,
                float extra_drop);
    void Publish();

    engine::Handle<RoadMesh> road_;
    std::shared_ptr<engine::Mesh> mesh_;
    bool open_start_ = false;
    bool open_end_ = false;
    bool built_ = false;
    std::vector<engine::Vec3> positions_;
    std::vector<engine::Vec3> normals_;
    std::vector<engine::Color> colors_;
    std::vector<engine::Vec2> uvs_;
    std::vector<std::uint32_t> indices_;
};
