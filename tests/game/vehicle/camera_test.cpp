/*
 * Checks the chase camera in a built level: the limit on its sideways offset, the timing of its
 * shake, its place behind the car in a run, its glide while parked, the road width it measures and
 * its field of view. Every test calls MakeLevel before it touches the camera, steps frames where
 * time matters, and compares the result with the camera's settings or with the car's road sample.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vehicle_fixture.h"

namespace vehicle_test {
namespace {

class ChaseCamera : public VehicleFixture {};

TEST_F(ChaseCamera, MoveKeepsTheWantedOffsetWithinOneLane) {
    MakeLevel();
    struct Case {
        float move;
        float expected;
    };
    // The moves add up from case to case, so their order matters: 1.5 + 10 is held at 3, then -2
    // gives 1, -10 is held at -3, -1 stays there, and +3 returns to 0. That last step shows the
    // clamped value is stored, with no overshoot kept.
    const Case cases[] = {{1.5f, 1.5f},    {10.0f, 3.0f},  {-2.0f, 1.0f},
                          {-10.0f, -3.0f}, {-1.0f, -3.0f}, {3.0f, 0.0f}};
    for (const Case& c : cases) {
        camera->Move(c.move);
        EXPECT_FLOAT_EQ(camera->WantedOffset(), c.expected) << "after Move(" << c.move << ")";
    }
    camera->Reset();
    EXPECT_EQ(camera->WantedOffset(), 0.0f);
    EXPECT_EQ(camera->Offset(), 0.0f);
}

TEST_F(ChaseCamera, AShakeLastsItsTimeAndALaterOneOnlyReplacesItsStrength) {
    MakeLevel();
    camera->TurnOnScreenShake(1.0f);
    EXPECT_TRUE(camera->ScreenShakeOn());
    Frames(6);  // 0.1 s
    // The second shake starts at frame 6, so its own half second would end at frame 36. The checks
    // at frames 29 and 30 show that the end stays at frame 30, and the last ten frames pass 36 to
    // show nothing comes back on.
    camera->TurnOnScreenShake(2.5f);
    EXPECT_FLOAT_EQ(camera->ShakeWeight(), 2.5f);
    Frames(23);  // 29 frames after the first
    EXPECT_TRUE(camera->ScreenShakeOn());
    Frames(1);  // 0.5 s after the first
    EXPECT_FALSE(camera->ScreenShakeOn()) << "the first shake to finish ends both";
    EXPECT_FLOAT_EQ(camera->ShakeWeight(), 2.5f);
    Frames(10);
    EXPECT_FALSE(camera->ScreenShakeOn());
}

TEST_F(ChaseCamera, DuringARunItSitsBehindAndAboveTheCarsRoadPoint) {
    MakeLevel();
    StartRun();
    camera->Move(2.0f);
    Frames(60);
    const engine::SplineSample& s = car->Follower()->Result();
    // Projecting the camera's position relative to the road sample onto the sample's own axes
    // keeps the checks valid whichever way the road runs.
    const engine::Vec3 rel = camera->transform().Position() - s.position;
    EXPECT_NEAR(glm::dot(rel, s.direction), -camera_settings->distance, 1e-3f);
    EXPECT_NEAR(glm::dot(rel, s.normal), camera_settings->height, 1e-3f);
    EXPECT_NEAR(glm::dot(rel, s.right), camera->Offset(), 1e-3f);
    // This tolerance is wider than the others because the offset approaches the wanted 2 over the
    // frames.
    EXPECT_NEAR(camera->Offset(), 2.0f, 1e-2f);
    // It looks at a point lookAtHeight above the road, shifted by its own offset.
    const engine::Vec3 target =
        s.position + s.right * camera->Offset() + engine::Vec3(0, camera_settings->lookAtHeight, 0);
    const engine::Vec3 toward = glm::normalize(target - camera->transform().Position());
    EXPECT_NEAR(glm::dot(camera->transform().Forward(), toward), 1.0f, 1e-5f);
}

TEST_F(ChaseCamera, WhileParkedItGlidesInsteadOfSnapping) {
    MakeLevel();
    camera->transform().SetPosition({50, 50, 50});
    Frames(1);
    const engine::Vec3 wanted = camera->WantedPosition();
    const float before = glm::distance(engine::Vec3(50, 50, 50), wanted);
    const float after = glm::distance(camera->transform().Position(), wanted);
    EXPECT_GT(after, 0.5f * before) << "one frame covers only a part of the way";
    EXPECT_LT(after, before);
    Frames(120);
    EXPECT_NEAR(glm::distance(camera->transform().Position(), camera->WantedPosition()), 0.0f,
                1e-2f);
}

TEST_F(ChaseCamera, TheMeasuredRoadWidthSpansTheScreenAtItsMeasuringHeight) {
    MakeLevel();
    const float first = camera->GameSceneWidth();
    ASSERT_TRUE(std::isfinite(first)) << "measured at the first car reset";
    camera->UpdateScreenWidth();
    const float width = camera->GameSceneWidth();
    EXPECT_NEAR(width, first, 1e-3f) << "the first measurement saw the view a run will see";
    EXPECT_NEAR(width, camera->right - camera->left, 1e-5f);
    // The measured edges, on the road plane, sit at the screen's left and right edges.
    engine::Camera* view = camera->GetComponent<engine::Camera>();
    const engine::Ray ray = view->ScreenPointToRay({0.0f, 0.35f * view->TargetHeight()});
    float enter = 0;
    const engine::Plane plane(car->transform().Up(), car->transform().Position());
    ASSERT_TRUE(plane.Raycast(ray, enter));
    const engine::Vec3 left_point = ray.GetPoint(enter);
    EXPECT_NEAR(left_point.x, camera->left, 1e-3f);
    // Stepping the width along world x is enough here because the road's width lies along that
    // axis at this spot.
    const engine::Vec3 right_point = left_point + engine::Vec3(width, 0, 0);
    const engine::Vec3 screen = view->WorldToScreenPoint(right_point);
    EXPECT_NEAR(screen.x, static_cast<float>(view->TargetWidth()), 0.5f);
    EXPECT_GT(width, 0.0f);
}

TEST_F(ChaseCamera, TheFieldOfViewWidensOnlyWhileInvincibilityIsSteady) {
    MakeLevel();
    engine::Camera* view = camera->GetComponent<engine::Camera>();
    Frames(120);
    EXPECT_NEAR(view->fieldOfView(), camera_settings->normalFOV, 0.01f);
    car->SetInvinsibilityEnabled(true);
    powerups->steady = true;
    Frames(120);
    EXPECT_NEAR(view->fieldOfView(), camera_settings->invinsibilityFOV, 0.01f);
    // Invincibility itself stays enabled, so the return to the normal view can come only from the
    // power-up no longer being steady.
    powerups->steady = false;  // fading
    Frames(120);
    EXPECT_NEAR(view->fieldOfView(), camera_settings->normalFOV, 0.01f);
}

}  // namespace
}  // namespace vehicle_test
