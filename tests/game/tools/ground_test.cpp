// The ground under the authored road as a long run lays it: every segment template, chained in
// a seeded random order for kilometres (the road climbs and dips, and each join drops a little),
// keeps its road above the ground by a margin, and the ground is always there below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/game/game_types.h"
#include "game/road/road_manager.h"
#include "game/road/road_mesh.h"
#include "game/road/segment_ground.h"
#include "platform/core/game_object.h"
#include "platform/math/random.h"
#include "platform/physics/physics_types.h"
#include "platform/render/mesh.h"
#include "platform/render/render_environment.h"
#include "platform/serialize/asset_database.h"
#include "platform/spline/spline_computer.h"
#include "shipped_assets_fixture.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace tools_test {
namespace {

using engine::Vec3;

// The ground triangles of some segments, bucketed on a grid over x and z for height queries.
class GroundField {
public:
    static constexpr float kCell = 8.0f;

    void Add(const SegmentGround& ground) {
        const engine::Mesh& mesh = *ground.RenderMesh();
        const glm::mat4& to_world = ground.transform().LocalToWorld();
        const std::vector<std::uint32_t>& indices = mesh.GetTriangles(0);
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            Triangle t;
            for (int k = 0; k < 3; ++k)
                t.p[k] = Vec3(to_world * glm::vec4(mesh.vertices()[indices[i + k]], 1));
            const int first = static_cast<int>(triangles_.size());
            triangles_.push_back(t);
            const float x0 = std::min({t.p[0].x, t.p[1].x, t.p[2].x});
            const float x1 = std::max({t.p[0].x, t.p[1].x, t.p[2].x});
            const float z0 = std::min({t.p[0].z, t.p[1].z, t.p[2].z});
            const float z1 = std::max({t.p[0].z, t.p[1].z, t.p[2].z});
            for (int cx = Cell(x0); cx <= Cell(x1); ++cx) {
                for (int cz = Cell(z0); cz <= Cell(z1); ++cz)
                    cells_[Key(cx, cz)].push_back(first);
            }
        }
    }

    // The highest ground straight below or above (x, z), if any ground covers it.
    std::optional<float> HeightAt(float x, float z) const {
        auto it = cells_.find(Key(Cell(x), Cell(z)));
        if (it == cells_.end())
            return std::nullopt;
        std::optional<float> best;
        for (int index : it->second) {
            const Triangle& t = triangles_[static_cast<std::size_t>(index)];
            if (auto y = t.HeightAt(x, z); y && (!best || *y > *best))
                best = y;
        }
        return best;
    }

private:
    struct Triangle {
        Vec3 p[3];
        std::optional<float> HeightAt(float x, float z) const {
            const float d =
                (p[1].z - p[2].z) * (p[0].x - p[2].x) + (p[2].x - p[1].x) * (p[0].z - p[2].z);
            if (std::abs(d) < 1e-9f)
                return std::nullopt;
            const float a =
                ((p[1].z - p[2].z) * (x - p[2].x) + (p[2].x - p[1].x) * (z - p[2].z)) / d;
            const float b =
                ((p[2].z - p[0].z) * (x - p[2].x) + (p[0].x - p[2].x) * (z - p[2].z)) / d;
            const float c = 1 - a - b;
            constexpr float kEdge = -2e-3f;  // joins meet edge to edge, give or take rounding
            if (a < kEdge || b < kEdge || c < kEdge)
                return std::nullopt;
            return a * p[0].y + b * p[1].y + c * p[2].y;
        }
    };
    static int Cell(float v) { return static_cast<int>(std::floor(v / kCell)); }
    static long long Key(int x, int z) {
        return (static_cast<long long>(x) << 32) ^ static_cast<unsigned int>(z);
    }

    std::vector<Triangle> triangles_;
    std::unordered_map<long long, std::vector<int>> cells_;
};

class Ground : public ShippedAssetsFixture {
protected:
    // A road manager that lays the segments it is given, as the generator does.
    RoadManager& MakeManager() {
        engine::GameObject& object = engine::GameObject::Create("Road");
        auto& manager = object.AddComponent<RoadManager>();
        manager.generateOnAwake = false;
        return manager;
    }

    engine::GameObject* Segment(const char* name) {
        return assets->LoadTemplate(std::string("templates/road/") + name);
    }

    static constexpr const char* kSegments[] = {"straight_long", "left_gentle", "right_gentle",
                                                "s_bend",        "crest",       "dip",
                                                "narrows",       "ramp_gap"};
    // The segments' spawners find no obstacle manager here; that is not what is tested.
    testing_support::LogCapture log;
};

// How far below the road surface the ground must stay, and how close below it the ground must
// run (so it follows the road instead of lying somewhere far below).
constexpr float kMargin = 0.1f;
constexpr float kFollow = 0.6f;
// Segments that can be alive at once around any one of them.
constexpr int kNeighbours = 3;

TEST_F(Ground, StaysBelowEveryAuthoredSegmentChainedOverALongRun) {
    RoadManager& manager = MakeManager();
    engine::Random random(11);
    std::vector<RoadMesh*> chain;
    std::vector<int> used(std::size(kSegments), 0);
    manager.GenerateRoad(Segment("first_piece"), false, true);
    constexpr int kCount = 60;
    for (int i = 0; i < kCount; ++i) {
        const int pick = random.Range(0, static_cast<int>(std::size(kSegments)));
        ++used[static_cast<std::size_t>(pick)];
        manager.GenerateRoad(Segment(kSegments[pick]), false, true);
    }
    Frames(2);
    for (const auto& handle : manager.RoadPieces())
        chain.push_back(handle->GetComponent<RoadMesh>());
    ASSERT_EQ(chain.size(), static_cast<std::size_t>(kCount + 1));
    for (int count : used)
        EXPECT_GT(count, 0) << "every template is laid";

    float lowest = 0;
    float highest = 0;
    for (std::size_t k = 0; k < chain.size(); ++k) {
        SCOPED_TRACE(chain[k]->gameObject().name());
        GroundField field;
        const std::size_t from = k >= kNeighbours ? k - kNeighbours : 0;
        for (std::size_t j = from; j < std::min(chain.size(), k + kNeighbours + 1); ++j) {
            ASSERT_NE(chain[j]->Ground(), nullptr);
            field.Add(*chain[j]->Ground());
        }
        const engine::Mesh& road = *chain[k]->RenderMesh();
        ASSERT_GT(road.vertexCount(), 0);
        const glm::mat4& to_world = chain[k]->transform().LocalToWorld();
        int failures = 0;
        for (const Vec3& local : road.vertices()) {
            const Vec3 p = Vec3(to_world * glm::vec4(local, 1));
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
            const std::optional<float> ground = field.HeightAt(p.x, p.z);
            if (!ground) {
                ADD_FAILURE() << "no ground under " << p.x << ", " << p.y << ", " << p.z;
            } else if (p.y - *ground < kMargin || p.y - *ground > kFollow) {
                ADD_FAILURE() << "road at " << p.x << ", " << p.y << ", " << p.z << " ground at "
                              << *ground;
            } else {
                continue;
            }
            if (++failures > 5)
                break;
        }
        if (failures > 0)
            break;
    }
    // The run does climb and dip: a flat ground at any one height would cross the road.
    EXPECT_GT(highest - lowest, 4.0f);
}

TEST_F(Ground, RunsOnPastTheRoadsEndsUntilTheNextSegmentIsLaid) {
    RoadManager& manager = MakeManager();
    manager.GenerateRoad(Segment("first_piece"), false, true);
    manager.GenerateRoad(Segment("crest"), false, true);
    Frames(2);
    RoadMesh* first = manager.RoadPieces()[0]->GetComponent<RoadMesh>();
    RoadMesh* last = manager.RoadPieces()[1]->GetComponent<RoadMesh>();
    const engine::SplineSample end = last->Spline()->Evaluate(1.0);
    const engine::SplineSample start = first->Spline()->Evaluate(0.0);
    auto covered = [&](const Vec3& at) {
        GroundField field;
        field.Add(*first->Ground());
        field.Add(*last->Ground());
        return field.HeightAt(at.x, at.z);
    };
    // Beyond the fog's end both ways, the ground goes on, below the road's height.
    const Vec3 ahead = end.position + end.direction * 200.0f;
    const Vec3 behind = start.position - start.direction * 200.0f;
    ASSERT_TRUE(covered(ahead).has_value());
    EXPECT_LT(*covered(ahead), end.position.y);
    ASSERT_TRUE(covered(behind).has_value());
    EXPECT_TRUE(last->Ground()->OpenEnd());
    EXPECT_FALSE(first->Ground()->OpenEnd());

    // Once the chain goes on, the segment's apron gives way to the next segment's ground.
    manager.GenerateRoad(Segment("dip"), false, true);
    Frames(2);
    EXPECT_FALSE(last->Ground()->OpenEnd());
    RoadMesh* next = manager.RoadPieces()[2]->GetComponent<RoadMesh>();
    EXPECT_TRUE(next->Ground()->OpenEnd());
    GroundField field;
    field.Add(*last->Ground());
    const engine::SplineSample beyond = next->Spline()->Evaluate(0.5);
    EXPECT_FALSE(field.HeightAt(beyond.position.x, beyond.position.z).has_value())
        << "the old apron no longer reaches under the new segment";
}

}  // namespace
}  // namespace tools_test
