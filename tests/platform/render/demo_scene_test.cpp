// The demo scene as the lead will show it: sky at the top, ground fading into the fog colour
// toward the horizon, and objects where the camera projects them.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/demo_scene.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"
#include "platform/render/sky.h"
#include "render_test_support.h"

namespace {

using namespace engine;
using render_test::Pixel;
using render_test::PixelNear;

constexpr int kWidth = 135;
constexpr int kHeight = 240;

float Distance(const Pixel& p, Color c) {
    return std::sqrt((p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) +
                     (p.b - c.b) * (p.b - c.b));
}

class DemoScene : public render_test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        BuildDemoScene(*engine.ActiveScene());
        Frames(5);
        Render(kWidth, kHeight);
        camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
    }
    Camera* camera = nullptr;
};

TEST_F(DemoScene, HasAMainCameraAndEverythingBuiltIn) {
    EXPECT_EQ(camera->gameObject().name(), kDemoCameraName);
    EXPECT_NE(engine.FindGameObject(kDemoCrateName), nullptr);
    EXPECT_NE(Sky::Active(), nullptr);
    EXPECT_TRUE(RenderSettings::distanceHazeEnabled());
    EXPECT_GT(renderer.Stats().drawCalls, 10);
    EXPECT_GT(renderer.Stats().culledDrawables, 0) << "things behind the camera are skipped";
}

TEST_F(DemoScene, TopRowsAreSkyBetweenHorizonAndZenith) {
    const Sky& sky = *Sky::Active();
    for (int y : {kHeight - 1, kHeight - 10}) {
        const Pixel p = ScreenPixel(kWidth / 2, y);
        const Ray ray = camera->ScreenPointToRay({kWidth / 2 + 0.5f, y + 0.5f});
        EXPECT_TRUE(PixelNear(p, sky.ColorAt(ray.direction), 3.0f / 255)) << "row " << y;
        EXPECT_LT(Distance(p, sky.zenith()), Distance(p, sky.horizon()) + 0.2f);
    }
    EXPECT_LT(ScreenPixel(kWidth / 2, kHeight - 1).r, ScreenPixel(kWidth / 2, kHeight - 40).r)
        << "deeper towards the zenith";
}

TEST_F(DemoScene, GroundFadesIntoTheFogTowardsTheHorizon) {
    const Color fog = Sky::Active()->horizon();
    const Color ground = Color::FromHex("#6E7A62");
    // Grass just beside the kerb, where nothing stands in the way: inside the fog's start,
    // then far out past its end.
    const Vec3 near_point = camera->WorldToScreenPoint({-6, 0, 20});
    const Vec3 far_point = camera->WorldToScreenPoint({7, 0, 300});
    ASSERT_GT(near_point.z, 0);
    ASSERT_GT(far_point.y, near_point.y);
    const Pixel near = ScreenPixel(static_cast<int>(near_point.x), static_cast<int>(near_point.y));
    const Pixel far = ScreenPixel(static_cast<int>(far_point.x), static_cast<int>(far_point.y));
    EXPECT_LT(Distance(far, fog), 0.06f) << "far ground is nearly the fog colour";
    EXPECT_GT(Distance(near, fog), 0.2f) << "near ground is clear of fog";
    EXPECT_GT(near.g, near.r) << "and green like the ground colour";
    EXPECT_GT(near.g, near.b);
    EXPECT_LT(Distance(near, ground), Distance(near, fog));
}

TEST_F(DemoScene, CrateAppearsWhereTheCameraProjectsIt) {
    GameObject* crate = engine.FindGameObject(kDemoCrateName);
    ASSERT_NE(crate, nullptr);
    // Its front face, a little below the top so the sparks above it do not cover it.
    const Vec3 p =
        camera->WorldToScreenPoint(crate->transform().Position() + Vec3(0, -0.3f, -0.8f));
    ASSERT_GT(p.z, 0);
    const Pixel c = ScreenPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    // The crate is a warm brown (#B07A45): red over green over blue.
    EXPECT_GT(c.r, c.g + 0.08f);
    EXPECT_GT(c.g, c.b + 0.08f);
    // A step to the side of the crate is road, grey.
    const Vec3 road =
        camera->WorldToScreenPoint(crate->transform().Position() + Vec3(1.3f, -0.8f, -1));
    const Pixel r = ScreenPixel(static_cast<int>(road.x), static_cast<int>(road.y));
    EXPECT_LT(std::fabs(r.r - r.b), 0.06f);
}

TEST_F(DemoScene, SparksBurstAgainEachCycle) {
    auto* sparks = engine.FindGameObject("Sparks")->GetComponent<ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    const auto& s = sparks->settings();
    ASSERT_TRUE(s.looping);
    ASSERT_FALSE(s.bursts.empty());
    const int burst = s.bursts.front().count;
    // Over four cycles, each burst shows as a jump in the count by (nearly) the burst size.
    int bursts_seen = 0;
    int previous = sparks->particleCount();
    const int frames = static_cast<int>(4 * s.duration * 60);
    for (int i = 0; i < frames; ++i) {
        Frames(1);
        if (sparks->particleCount() - previous > burst / 2)
            ++bursts_seen;
        previous = sparks->particleCount();
    }
    EXPECT_GE(bursts_seen, 4);
    EXPECT_TRUE(sparks->IsPlaying());
}

}  // namespace
