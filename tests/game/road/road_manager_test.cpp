#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/road/segment_ground.h"
#include "platform/core/time.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh.h"
#include "road_fixture.h"
#include "support/log_capture.h"

namespace road_test {
namespace {

using engine::GameObject;

// Stands in for the menu's loading screen.
class FakeLoadingScreen : public engine::Component, public LoadingScreenControl {
public:
    bool LoadingScreenVisible() const override { return visible; }
    void ToggleLoadingScreen(bool v) override {
        visible = v;
        hidden_at_frame = engine::Time::FrameCount();
    }
    bool visible = true;
    std::uint64_t hidden_at_frame = 0;
};

class Roads : public RoadFixture {
protected:
    RoadManager& MakeManager(bool first_piece, bool pooling, int templates = 2,
                             float piece_length = 3.0f) {
        GameObject& holder = GameObject::Create("Road");
        // Inactive while authored, as a scene file would build it, so Start sees the settings.
        holder.SetActive(false);
        auto& manager = holder.AddComponent<RoadManager>();
        for (int i = 0; i < templates; ++i) {
            manager._splineTemplates.emplace_back(&MakeSegment(
                "Segment" + std::to_string(i), i == 0 ? Straight(30) : QuarterRight(20),
                std::vector<float>(12, piece_length), 1, 0));
        }
        if (first_piece)
            manager._firstPiece = &MakeSegment("First", Straight(30), {6, 6, 6});
        if (pooling) {
            manager._usePooling = true;
            manager._roadPooling = &holder.AddComponent<PoolingSystem>();
        }
        holder.SetActive(true);
        return manager;
    }
    std::vector<int> PoolCounts(RoadManager& m) {
        std::vector<int> counts;
        PoolingSystem* pool = m._roadPooling.Get();
        for (int g = 0; g < pool->GroupCount(); ++g) {
            counts.push_back(pool->ActiveCount(g));
            counts.push_back(pool->InactiveCount(g));
        }
        return counts;
    }
};

TEST_F(Roads, TheChainGrowsToTheMinimumAtOneSegmentPerSecond) {
    RoadManager& m = MakeManager(true, false);
    Frames(1);  // Start
    EXPECT_EQ(m.RoadPieces().size(), 2u);
    m.ResetLevel();
    EXPECT_EQ(m.RoadPieces().size(), 2u);  // first piece plus one, synchronously
    Frames(59);
    EXPECT_EQ(m.RoadPieces().size(), 2u);
    Frames(1);
    EXPECT_EQ(m.RoadPieces().size(), 3u);
    Frames(300);
    EXPECT_EQ(m.RoadPieces().size(), 3u);
}

TEST_F(Roads, SegmentsJoinJustBelowThePreviousEndWithItsRotation) {
    RoadManager& m = MakeManager(false, false, 2);
    Frames(1 + 120);
    ASSERT_EQ(m.RoadPieces().size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        GameObject* previous = m.RoadPieces()[i - 1].Get();
        GameObject* next = m.RoadPieces()[i].Get();
        const auto end =
            previous->GetComponent<engine::SplineComputer>()->Evaluate(RoadManager::kJoinPercent);
        const glm::vec3 start = next->transform().Position();
        EXPECT_NEAR(glm::distance(start, end.position - glm::vec3(0, 0.05f, 0)), 0, 1e-4);
        EXPECT_NEAR(std::abs(glm::dot(next->transform().Rotation(), end.rotation)), 1, 1e-5);
        EXPECT_EQ(next->GetComponent<RoadMesh>()->PrevMesh(), previous->GetComponent<RoadMesh>());
        EXPECT_EQ(previous->GetComponent<RoadMesh>()->NextMesh(), next->GetComponent<RoadMesh>());
    }
}

TEST_F(Roads, OnlyTheFirstRandomSegmentLoadsAtOnce) {
    RoadManager& m = MakeManager(true, false);
    Frames(1);
    auto spawner = [&](std::size_t i) {
        return m.RoadPieces()[i]->GetComponentInChildren<CountingObstacleSpawner>();
    };
    // Segment 1 (after the first piece) enabled its spawner in the same step; the first piece
    // has none, so nothing held it back.
    EXPECT_EQ(spawner(1)->enabled, 1);
    EXPECT_TRUE(m.RoadPieces()[1]->GetComponent<RoadMesh>()->FinishedLoading());
    Frames(60);
    ASSERT_EQ(m.RoadPieces().size(), 3u);
    EXPECT_EQ(spawner(2)->enabled, 1);
    EXPECT_FALSE(m.RoadPieces()[2]->GetComponent<RoadMesh>()->FinishedLoading());
    Frames(15);
    EXPECT_TRUE(m.RoadPieces()[2]->GetComponent<RoadMesh>()->FinishedLoading());
}

TEST_F(Roads, TheLoadingScreenHidesAfterTheFirstWaitNeverAtOnce) {
    for (bool first_piece : {true, false}) {
        engine::Engine world;
        RegisterRoadTypes();
        auto& screen = GameObject::Create("menu").AddComponent<FakeLoadingScreen>();
        MakeManager(first_piece, false);
        world.Step(1.0f / 60);
        EXPECT_TRUE(screen.visible);
        for (int i = 0; i < 180 && screen.visible; ++i)
            world.Step(1.0f / 60);
        EXPECT_FALSE(screen.visible);
        EXPECT_EQ(screen.hidden_at_frame, first_piece ? 61u : 121u) << first_piece;
    }
}

TEST_F(Roads, LeavingASegmentDropsTheOldestAndNamesCountFromOneAfterAReset) {
    RoadManager& m = MakeManager(true, false);
    Frames(61);
    ASSERT_EQ(m.RoadPieces().size(), 3u);
    engine::Handle<GameObject> oldest = m.RoadPieces()[0];
    GameObject* second = m.RoadPieces()[1].Get();
    testing_support::LogCapture log;
    m.UserReachedEndOfRoad();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "destroying!!"));
    EXPECT_EQ(m.RoadPieces()[0].Get(), second);
    EXPECT_EQ(second->GetComponent<RoadMesh>()->PrevMesh(), nullptr);  // the link back is gone
    Frames(1);
    ASSERT_TRUE(oldest);  // the first piece is kept for the next reset, switched off
    EXPECT_FALSE(oldest->activeSelf());
    m.ResetLevel();
    EXPECT_EQ(m.RoadPieces()[0]->name(), "First(Clone)1");
    EXPECT_EQ(m.RoadPieces()[1]->name().back(), '2');
}

TEST_F(Roads, AnAuthoredChainIsLinkedAndNeverReset) {
    GameObject& holder = GameObject::Create("Road");
    holder.SetActive(false);
    auto& m = holder.AddComponent<RoadManager>();
    m.generateOnAwake = false;
    for (int i = 0; i < 3; ++i) {
        m._roadPieces.emplace_back(&engine.Instantiate(MakeSegment("s", Straight(9), {3})));
    }
    holder.SetActive(true);
    Frames(1);
    EXPECT_EQ(m.RoadPieces()[1]->GetComponent<RoadMesh>()->PrevMesh(),
              m.RoadPieces()[0]->GetComponent<RoadMesh>());
    m.ResetLevel();
    EXPECT_EQ(m.RoadPieces().size(), 3u);
    EXPECT_TRUE(m.RoadPieces()[2]);
}

TEST_F(Roads, PooledSegmentsAlwaysGoBackSoAThousandResetsLeaveThePoolAsItWas) {
    engine::SeedGlobalRandom(11);
    RoadManager& m = MakeManager(true, true, 3);
    Frames(1);
    const auto counts_at_start = [&] {
        auto c = PoolCounts(m);
        return c;
    }();
    // One segment out of the pool right after the start.
    int in_use = 0;
    for (std::size_t i = 1; i < counts_at_start.size(); i += 2)
        in_use += counts_at_start[i - 1];
    EXPECT_EQ(in_use, 1);
    for (int i = 0; i < 1000; ++i) {
        m.ResetLevel();
        if (i % 100 == 0)
            Frames(61);  // now and then let the chain fill up first
    }
    Frames(1);
    auto after = PoolCounts(m);
    int total_after = 0;
    int in_use_after = 0;
    for (std::size_t i = 0; i < after.size(); i += 2) {
        in_use_after += after[i];
        total_after += after[i] + after[i + 1];
    }
    EXPECT_EQ(total_after, 9);  // 3 templates x 3 copies, none lost or destroyed
    EXPECT_EQ(in_use_after, static_cast<int>(m.RoadPieces().size()) - 1);  // minus the first piece
    PoolingSystem* pool = m._roadPooling.Get();
    for (int g = 0; g < 3; ++g) {
        for (int n = 0; n < pool->InactiveCount(g); ++n) {
            GameObject* copy = pool->ActivateGO(g);
            ASSERT_NE(copy, nullptr);  // no destroyed object in the pool
        }
    }
}

TEST_F(Roads, TheFirstPieceIsKeptOnReleaseNeverPooled) {
    RoadManager& m = MakeManager(true, true, 1);
    Frames(61);
    engine::Handle<GameObject> first = m.RoadPieces()[0];
    m.UserReachedEndOfRoad();  // pretend the car left it
    Frames(1);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->activeSelf());
    auto counts = PoolCounts(m);
    EXPECT_EQ(counts[0] + counts[1], 3);
}

// Every pooled segment builds its collision mesh behind the loading screen, and keeps it when it
// is laid in play at whatever turn the chain has reached: the costly tree is never built in play.
TEST_F(Roads, PooledSegmentsBuildTheirCollisionMeshOnceAtTheStart) {
    engine::SeedGlobalRandom(5);
    // Pieces that do not end exactly at a segment's end, so rounding never changes their count.
    RoadManager& m = MakeManager(true, true, 2, 2.7f);
    Frames(1);
    std::vector<RoadMesh*> meshes;
    engine.FindObjectsOfType(meshes, true);
    std::map<RoadMesh*, std::uint64_t> versions;
    for (RoadMesh* mesh : meshes) {
        if (!mesh->FromPool() && mesh->gameObject().name().rfind("First", 0) == 0)
            continue;
        auto* collider = mesh->GetComponent<engine::MeshCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_GT(collider->TriangleCount(), 0) << mesh->gameObject().name();
        versions[mesh] = collider->meshVersion();
    }
    ASSERT_EQ(versions.size(), 6u);  // 2 templates x 3 copies
    std::set<RoadMesh*> used;
    for (int second = 0; second < 40; ++second) {
        Frames(60);
        for (const auto& piece : m.RoadPieces())
            used.insert(piece->GetComponent<RoadMesh>());
        if (m.RoadPieces().size() >= 3)
            m.UserReachedEndOfRoad();
    }
    int reused = 0;
    for (const auto& [mesh, version] : versions) {
        reused += used.count(mesh) ? 1 : 0;
        EXPECT_EQ(mesh->GetComponent<engine::MeshCollider>()->meshVersion(), version)
            << mesh->gameObject().name();
    }
    EXPECT_EQ(reused, 6) << "every copy was laid in play at least once";
}

// Whatever the road was doing when the car died, when ResetLevel returns the chain is the first
// piece at the origin followed by one segment, linked, and the first piece is the one copy built
// for the level (laid again, not built again); a copy still on its way out is not left behind.
struct ResetCase {
    const char* name;
    int frames_before;
    bool car_left_first;
    int frames_after_leaving;
};

class RoadResets : public Roads, public testing::WithParamInterface<ResetCase> {};

TEST_P(RoadResets, LayTheKeptFirstPieceAndOneSegment) {
    const ResetCase& c = GetParam();
    RoadManager& m = MakeManager(true, true, 2);
    Frames(1);
    const engine::Handle<GameObject> built = m.RoadPieces()[0];
    Frames(c.frames_before - 1);
    if (c.car_left_first) {
        m.UserReachedEndOfRoad();
        Frames(c.frames_after_leaving);
    }
    GameObject* previous_first = nullptr;
    for (int reset = 0; reset < 3; ++reset) {
        SCOPED_TRACE(reset);
        m.ResetLevel();
        ASSERT_EQ(m.RoadPieces().size(), 2u);
        GameObject* first = m.RoadPieces()[0].Get();
        GameObject* second = m.RoadPieces()[1].Get();
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(first->activeSelf());
        EXPECT_EQ(first->name(), "First(Clone)1");
        EXPECT_NEAR(glm::length(first->transform().Position()), 0, 1e-6);
        EXPECT_EQ(second->GetComponent<RoadMesh>()->PrevMesh(), first->GetComponent<RoadMesh>());
        EXPECT_EQ(first->GetComponent<RoadMesh>()->NextMesh(), second->GetComponent<RoadMesh>());
        // Only a copy still being released when the car died is replaced by a new one.
        const bool replaced = c.car_left_first && c.frames_after_leaving == 0 && reset == 0;
        if (reset == 0 && !replaced) {
            EXPECT_EQ(first, built.Get());
        }
        if (reset > 0) {
            EXPECT_EQ(first, previous_first);
        }
        previous_first = first;
        Frames(30);
    }
    Frames(180);
    std::vector<RoadMesh*> meshes;
    engine.FindObjectsOfType(meshes, true);
    int first_copies = 0;
    for (RoadMesh* mesh : meshes)
        first_copies += mesh->gameObject().name().rfind("First(Clone)", 0) == 0 ? 1 : 0;
    EXPECT_EQ(first_copies, 1) << "one copy of the first piece, in the chain";
}

INSTANTIATE_TEST_SUITE_P(
    WhateverTheRoadWasDoing, RoadResets,
    testing::Values(ResetCase{"RightAfterTheStart", 1, false, 0},
                    ResetCase{"WithTheChainFull", 121, false, 0},
                    ResetCase{"WhileTheFirstPieceIsBeingReleased", 121, true, 0},
                    ResetCase{"AfterTheFirstPieceWasReleased", 121, true, 120}),
    [](const testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace road_test

namespace road_test {
namespace {

// The ground under a segment comes and goes with it: a pooled segment laid again somewhere else
// brings its own ground strip along, built where it now lies, and one ground per segment.
TEST_F(Roads, APooledSegmentLaysItsGroundWhereverItIsPutAgain) {
    engine::SeedGlobalRandom(5);
    RoadManager& m = MakeManager(true, true, 2);
    for (int round = 0; round < 6; ++round) {
        Frames(200);
        ASSERT_GE(m.RoadPieces().size(), 3u);
        for (const auto& handle : m.RoadPieces()) {
            GameObject* segment = handle.Get();
            RoadMesh* road = segment->GetComponent<RoadMesh>();
            std::vector<SegmentGround*> grounds;
            segment->GetComponentsInChildren(grounds, true);
            ASSERT_EQ(grounds.size(), 1u) << segment->name();
            ASSERT_EQ(road->Ground(), grounds[0]);
            // Half way along, the ground lies just below the road's centre line.
            const engine::SplineSample mid = road->Spline()->Evaluate(0.5);
            const engine::Mesh& mesh = *grounds[0]->RenderMesh();
            const glm::mat4& to_world = grounds[0]->transform().LocalToWorld();
            float nearest = 1e9f;
            float height = 0;
            for (const engine::Vec3& local : mesh.vertices()) {
                const engine::Vec3 p = engine::Vec3(to_world * glm::vec4(local, 1));
                const float d =
                    glm::distance(glm::vec2(p.x, p.z), glm::vec2(mid.position.x, mid.position.z));
                if (d < nearest) {
                    nearest = d;
                    height = p.y;
                }
            }
            EXPECT_LT(nearest, SegmentGround::kRowSpacing) << segment->name();
            EXPECT_NEAR(mid.position.y - height, SegmentGround::kProfile[0].drop, 0.05f)
                << segment->name();
        }
        m.UserReachedEndOfRoad();  // the oldest goes back to its pool, to be laid again ahead
    }
}

}  // namespace
}  // namespace road_test
