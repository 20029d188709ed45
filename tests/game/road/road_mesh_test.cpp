#include <gtest/gtest.h>

#include "road_fixture.h"

namespace road_test {
namespace {

using engine::GameObject;

class RoadMeshes : public RoadFixture {
protected:
    RoadMesh& Live(GameObject& tpl) { return *engine.Instantiate(tpl).GetComponent<RoadMesh>(); }
};

TEST_F(RoadMeshes, PiecesKeepTheirLengthAndStopAtTheSplineEnd) {
    struct Case {
        float spline_length;
        std::vector<float> pieces;
        int placed;
        bool reaches_end;
    };
    const Case cases[] = {
        {30, std::vector<float>(12, 3.0f), 10, true},  // more than fits: the tenth ends at 1.0
        {30, std::vector<float>(4, 3.0f), 4, false},   // fewer: the rest of the road is bare
        {30, {6, 3, 6, 3, 6, 3, 6}, 7, true},  // mixed lengths: the seventh is squeezed into 27..30
        {30, {}, 0, false},
    };
    for (const auto& c : cases) {
        RoadMesh& mesh = Live(MakeSegment("seg", Straight(c.spline_length), c.pieces));
        mesh.RebuildImmediate();
        EXPECT_EQ(mesh.CombinedMeshIndex(), c.placed);
        if (c.reaches_end) {
            EXPECT_DOUBLE_EQ(mesh.EndPercent(), 1.0);
        } else {
            EXPECT_LT(mesh.EndPercent(), 1.0);
        }
        if (c.placed > 1) {
            // Piece k starts where the lengths before it add up to.
            EXPECT_NEAR(mesh.GetPiecePercentage(1) * c.spline_length, c.pieces[0], 1e-3);
            EXPECT_NEAR(mesh.GetPieceDistance(0), c.pieces[0], 1e-5);
        }
    }
}

TEST_F(RoadMeshes, PieceLookUpsAreClamped) {
    RoadMesh& mesh = Live(MakeSegment("seg", Straight(30), std::vector<float>(5, 3.0f)));
    mesh.RebuildImmediate();
    EXPECT_DOUBLE_EQ(mesh.GetPiecePercentage(-5), mesh.GetPiecePercentage(0));
    EXPECT_DOUBLE_EQ(mesh.GetPiecePercentage(1000), mesh.GetPiecePercentage(4));
    EXPECT_NEAR(mesh.GetPieceDistance(1000), 15, 1e-4);
    EXPECT_EQ(mesh.UnitsInRoad(), 10);
}

TEST_F(RoadMeshes, EveryOtherPieceMirrorsTheTextureAndSeamsWeld) {
    RoadMesh& mesh = Live(MakeSegment("seg", Straight(9), {3, 3, 3}));
    mesh.RebuildImmediate();
    const engine::MeshBuffer& out = mesh.Output();
    // v at the start of each piece: 0 for piece 0, 1 for piece 1 (mirrored), 0 for piece 2.
    auto v_at = [&](float z) {
        for (std::size_t i = 0; i < out.positions.size(); ++i) {
            if (std::abs(out.positions[i].z - z) < 1e-3f &&
                std::abs(out.positions[i].x - 1.5f) < 1e-3f) {
                return out.uvs[i].y;
            }
        }
        return -1.0f;
    };
    EXPECT_NEAR(v_at(0), 0, 1e-5);
    EXPECT_NEAR(v_at(1.5f), 0.5f, 1e-5);
    // The seams at z = 3 and 6 are shared: both pieces give v = 1 there (then 0 at z = 6).
    EXPECT_NEAR(v_at(3), 1, 1e-5);
    EXPECT_NEAR(v_at(6), 0, 1e-5);
    // Three pieces of r rows each share two seam rows: 3r - 2 rows of vertices in all.
    RoadPieceMesh piece;
    const std::size_t per_piece = piece.Build().positions.size();
    const std::size_t columns = 8;
    EXPECT_EQ(out.positions.size(), 3 * per_piece - 2 * columns);
    EXPECT_TRUE(out.colors.empty());
}

TEST_F(RoadMeshes, WeldingNeedsEqualPositionsAndCloseTextureCoordinates) {
    // Two one-triangle pieces whose first vertex sits where the previous piece's last one does.
    auto piece = [](glm::vec3 first, glm::vec2 uv) {
        engine::MeshBuffer m;
        m.positions = {first, first + glm::vec3(1, 0, 0), first + glm::vec3(0, 0, 1)};
        m.normals.assign(3, glm::vec3(0, 1, 0));
        m.uvs = {uv, {1, 0}, {0, 1}};
        m.triangles = {0, 1, 2};
        m.subMeshes = {{0, 1, 2}};
        return m;
    };
    struct Case {
        glm::vec3 offset;
        glm::vec2 uv;
        std::size_t vertices;
    };
    const glm::vec3 seam(0, 0, 1);  // vertex 2 of the first piece
    const Case cases[] = {
        {seam, {0, 1.01f}, 5},                        // UV 0.01 away: welded
        {seam, {0, 1.02f}, 6},                        // UV too far
        {seam + glm::vec3(0.001f, 0, 0), {0, 1}, 6},  // 0.001 apart: not welded
    };
    for (const auto& c : cases) {
        RoadMesh& mesh = Live(MakeSegment("seg", Straight(9), {}));
        std::vector<engine::MeshBuffer> pieces = {piece({0, 0, 0}, {0, 0}), piece(c.offset, c.uv)};
        pieces[0].uvs[2] = {0, 1};
        engine::MeshBuffer out;
        mesh.CombineWelding(out, pieces, 2);
        EXPECT_EQ(out.positions.size(), c.vertices);
        ASSERT_EQ(out.triangles.size(), 6u);
        ASSERT_EQ(out.subMeshes.size(), 1u);
        EXPECT_EQ(out.subMeshes[0].size(), 6u);
        if (c.vertices == 5) {
            EXPECT_EQ(out.triangles[3], 2);  // mapped onto the first piece's vertex
        }
    }
}

TEST_F(RoadMeshes, AVertexIsNeverWeldedWithinItsOwnPieceOrToOlderPieces) {
    RoadMesh& mesh = Live(MakeSegment("seg", Straight(9), {}));
    engine::MeshBuffer a;
    a.positions = {{0, 0, 0}, {0, 0, 0}};  // duplicates inside one piece stay apart
    a.uvs = {{0, 0}, {0, 0}};
    a.normals.assign(2, {0, 1, 0});
    engine::MeshBuffer b;
    b.positions = {{5, 0, 0}};
    b.uvs = {{0, 0}};
    b.normals = {{0, 1, 0}};
    engine::MeshBuffer c = a;  // equal to piece 0, two pieces back
    engine::MeshBuffer out;
    mesh.CombineWelding(out, {a, b, c}, 3);
    EXPECT_EQ(out.positions.size(), 5u);
}

TEST_F(RoadMeshes, BendsAlongACurveAtTheRightRadius) {
    RoadMesh& mesh = Live(MakeSegment("seg", QuarterRight(20, 17), std::vector<float>(20, 3.0f)));
    mesh.RebuildImmediate();
    const engine::MeshBuffer& out = mesh.Output();
    ASSERT_FALSE(out.positions.empty());
    // Every vertex sits at 20 - x from the circle's centre (x across the road, right positive).
    const glm::vec3 centre(20, 0, 0);
    float worst = 0;
    RoadPieceMesh piece;
    const float half = piece.TotalWidth() * 0.5f;
    for (const auto& p : out.positions) {
        const float r = glm::length(glm::vec2(p.x - centre.x, p.z - centre.z));
        worst = std::max(worst, std::abs(r - 20.0f) - half);
    }
    EXPECT_LT(worst, 0.05f);
}

TEST_F(RoadMeshes, CreationTagsTheSegmentAndFindsItsSpawners) {
    RoadMesh& mesh = Live(MakeSegment("seg", Straight(9), {3}, 2, 1));
    EXPECT_EQ(mesh.gameObject().tag(), "road");
    EXPECT_EQ(mesh.gameObject().layer(), kRoadLayer);
    ASSERT_EQ(mesh.ObstacleSpawners().size(), 2u);
    EXPECT_EQ(mesh.PowerUpSpawners().size(), 1u);
    auto* spawner = static_cast<CountingObstacleSpawner*>(mesh.ObstacleSpawners()[0].Get());
    EXPECT_EQ(spawner->mesh.Get(), &mesh);
}

TEST_F(RoadMeshes, LoadingWaitsForThePreviousSegmentAndTakesAQuarterSecondPerSpawner) {
    RoadMesh& first = Live(MakeSegment("a", Straight(9), {3}, 2, 1));
    RoadMesh& second = Live(MakeSegment("b", Straight(9), {3}, 1, 0));
    second.SetPrevMesh(&first);
    first.DoEnable(false);
    second.DoEnable(true);
    auto* second_spawner =
        static_cast<CountingObstacleSpawner*>(second.ObstacleSpawners()[0].Get());
    auto* first_powerup = static_cast<CountingPowerupSpawner*>(first.PowerUpSpawners()[0].Get());
    EXPECT_EQ(second_spawner->enabled, 0);
    Frames(44);  // 3 spawners x 0.25 s = 45 frames
    EXPECT_FALSE(first.FinishedLoading());
    EXPECT_EQ(first_powerup->enabled, 1);
    EXPECT_EQ(second_spawner->enabled, 0);
    Frames(1);
    EXPECT_TRUE(first.FinishedLoading());
    // The second noticed at the end of that frame and, immediate, loaded everything at once.
    EXPECT_EQ(second_spawner->enabled, 1);
    EXPECT_TRUE(second.FinishedLoading());
}

TEST_F(RoadMeshes, UnloadingReleasesHalfASecondPerPowerupSpawner) {
    RoadMesh& mesh = Live(MakeSegment("seg", Straight(9), {3}, 3, 2));
    engine::Handle<GameObject> object(&mesh.gameObject());
    mesh.DoDisable(false, nullptr, false);
    for (auto& s : mesh.ObstacleSpawners()) {
        EXPECT_EQ(static_cast<CountingObstacleSpawner*>(s.Get())->disabled, 1);
    }
    Frames(59);
    EXPECT_TRUE(object);
    Frames(1);
    EXPECT_FALSE(object);  // destroyed 1.0 s after the routine started
}

}  // namespace
}  // namespace road_test

#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh.h"

namespace road_test {
namespace {

TEST_F(RoadFixture, TheGroundProbeHitsASegmentOnTheRoadLayerOnly) {
    auto physics = engine::PhysicsWorld::Install(engine);
    GameObject& segment =
        engine.Instantiate(MakeSegment("seg", QuarterRight(20), std::vector<float>(12, 3.0f)),
                           glm::vec3(5, 1, 0), glm::quat(1, 0, 0, 0));
    Frames(2);  // the mesh builds in LateUpdate, the collider joins the next physics step
    auto* mesh = segment.GetComponent<RoadMesh>();
    ASSERT_GT(mesh->RenderMesh()->vertexCount(), 0);
    const auto middle = mesh->Spline()->Evaluate(0.5);
    const engine::Ray down(middle.position + glm::vec3(0, 2, 0), glm::vec3(0, -1, 0));
    struct Case {
        engine::LayerMask mask;
        bool hit;
    };
    const Case cases[] = {{engine::Layers::GetMask({"road"}), true},
                          {engine::Layers::kEverything, true},
                          {engine::Layers::GetMask({"Default", "UI"}), false}};
    for (const auto& c : cases) {
        engine::RaycastHit hit;
        EXPECT_EQ(engine::Physics::Raycast(down, 5, hit, c.mask), c.hit);
        if (c.hit) {
            EXPECT_NEAR(hit.distance, 2, 1e-3);
            EXPECT_EQ(hit.gameObject(), &segment);
            EXPECT_GT(hit.normal.y, 0.99f);
        }
    }
    // Off the road's edge the probe misses.
    const engine::Ray beside(middle.position + middle.right * 12.0f + glm::vec3(0, 2, 0),
                             glm::vec3(0, -1, 0));
    engine::RaycastHit hit;
    EXPECT_FALSE(engine::Physics::Raycast(beside, 5, hit, engine::Layers::kEverything));
}

}  // namespace
}  // namespace road_test
