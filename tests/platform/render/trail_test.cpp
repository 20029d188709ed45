/*
 * Drives TrailRenderer with positions and times handed straight to Sample, so no real clock is
 * involved. The tests look at the kept points, oldest first, and at the head, which follows the
 * latest sample even when no point is kept for it. A min_vertex_distance of 0 lets every sample
 * become a point, so that a test can look at one other limit alone. The last test turns the points
 * into a mesh for one camera.
 */
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/math/rotation.h"
#include "platform/render/camera.h"
#include "platform/render/trail_renderer.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

class Trail : public testing_support::EngineFixture {
protected:
    TrailRenderer& Make(TrailSettings s) {
        return GameObject::Create("trail").AddComponent<TrailRenderer>(s);
    }
};

TEST_F(Trail, PointsExpireAfterTheTrailTime) {
    TrailSettings s;
    s.time = 1;
    s.min_vertex_distance = 0;
    TrailRenderer& trail = Make(s);
    for (int i = 0; i <= 10; ++i)
        trail.Sample(Vec3(0, 0, i), i * 0.25);
    // At 2.5 s, points younger than 1 s are those from 1.75 s on: 1.75, 2.0, 2.25, 2.5.
    EXPECT_EQ(trail.pointCount(), 4);
    // A point exactly 1 s old is already gone, so the one from 1.5 s (i = 6) is dropped and the
    // oldest left is i = 7.
    EXPECT_EQ(trail.point(0), Vec3(0, 0, 7));
}

TEST_F(Trail, KeepsAPointOnlyAfterMovingFarEnough) {
    TrailSettings s;
    s.min_vertex_distance = 1;
    s.time = 100;
    TrailRenderer& trail = Make(s);
    // 0.25 is exact in binary, so every fourth sample lies exactly 1 m on, and that is far enough
    // to be kept. The last one, at 4.75, is only the head.
    for (int i = 0; i < 20; ++i)
        trail.Sample(Vec3(0.25f * i, 0, 0), i * 0.1);
    EXPECT_EQ(trail.pointCount(), 5);  // at 0, 1, 2, 3 and 4 m
    EXPECT_EQ(trail.head(), Vec3(4.75f, 0, 0));
}

TEST_F(Trail, DropsTheOldestPointAtCapacity) {
    TrailSettings s;
    s.max_points = 8;
    s.time = 100;
    s.min_vertex_distance = 0;
    TrailRenderer& trail = Make(s);
    for (int i = 0; i < 20; ++i)
        trail.Sample(Vec3(i, 0, 0), i);
    EXPECT_EQ(trail.pointCount(), 8);
    // Of samples 0 to 19 the last eight are 12 to 19.
    EXPECT_EQ(trail.point(0), Vec3(12, 0, 0));
}

TEST_F(Trail, ACountBeyondTheLimitIsHeldToIt) {
    TrailSettings s;
    s.max_points = 50'000'000;  // set in code, past what data files may give
    s.time = 1e9f;
    s.min_vertex_distance = 0;
    TrailRenderer& trail = Make(s);
    for (int i = 0; i < TrailRenderer::kMaxPoints + 10; ++i)
        trail.Sample(Vec3(static_cast<float>(i), 0, 0), i);
    EXPECT_EQ(trail.pointCount(), TrailRenderer::kMaxPoints);
}

TEST_F(Trail, NotEmittingKeepsNoNewPoints) {
    TrailRenderer& trail = Make({});
    trail.SetEmitting(false);
    trail.Sample(Vec3(0), 0);
    trail.Sample(Vec3(5, 0, 0), 0.1);
    EXPECT_EQ(trail.pointCount(), 0);
}

TEST_F(Trail, RibbonFacesTheCameraAndNarrowsTowardsTheEnd) {
    TrailSettings s;
    s.time = 1;
    s.start_width = 2;
    s.end_width = 0;
    s.min_vertex_distance = 0;
    s.start_color = Color::Red;
    s.end_color = Color{0, 0, 1, 0};
    TrailRenderer& trail = Make(s);
    for (int i = 0; i <= 4; ++i)
        trail.Sample(Vec3(0, 0, i), i * 0.2);
    GameObject& cam_object = GameObject::Create("camera");
    cam_object.transform().SetPositionAndRotation(Vec3(0, 10, 2), Euler(90, 0, 0));
    const Camera& cam = cam_object.AddComponent<Camera>();
    Mesh* mesh = trail.MeshForCamera(cam);
    ASSERT_NE(mesh, nullptr);
    const auto& v = mesh->vertices();
    // Five points give two vertices each, from oldest to newest, and the four stretches between
    // them give two triangles each.
    ASSERT_EQ(v.size(), 10u);
    // Newest point (the head, at z = 4): full start width, across the view (along x).
    EXPECT_NEAR(glm::distance(v[8], v[9]), 2, 1e-4f);
    EXPECT_NEAR(std::fabs(v[8].x - v[9].x), 2, 1e-4f);
    // Oldest point, 0.8 s old of 1 s: 20 % of the start width left.
    EXPECT_NEAR(glm::distance(v[0], v[1]), 0.4f, 1e-4f);
    EXPECT_EQ(mesh->colors()[8], Color::Red);
    // Color fades with age as width does: 0.8 of the way from red to blue.
    EXPECT_NEAR(mesh->colors()[0].b, 0.8f, 1e-4f);
    EXPECT_EQ(mesh->TriangleCount(), 8);
}

}  // namespace
