// Camera projections against setups whose answers follow from the geometry by hand: a 90
// degree field of view puts a point at 45 degrees off-axis exactly on the screen edge.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/math/rotation.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

::testing::AssertionResult Near(Vec3 a, Vec3 b, float tol = 1e-3f) {
    // The tolerance applies to each component separately, and a difference equal to it still
    // passes. A NaN in either vector fails, because comparisons with NaN are false.
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(tol))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near (" << b.x << ", " << b.y
           << ", " << b.z << ")";
}

using testing_support::PrintTo;

// One camera setup with a matching pair of points. The rect is given in fractions of the screen,
// and world and screen describe the same point, so each case can be checked in both directions.
struct ProjectionCase {
    const char* name;
    Vec3 position;
    Vec3 euler;
    float fov;
    int width, height;
    Rect rect;
    Vec3 world;
    Vec3 screen;  // pixels from the bottom-left, z = distance along the view
};

// Worked examples: on the 200 by 100 screen the half-width at distance 10 is 20, so x = 10 lands
// halfway from the centre at 100 to the edge at 200, which is 150. At 60 degrees the half-height
// is 10 * tan(30), about 5.77, so that point sits on the top edge. The right-half viewport covers
// pixels 100 to 200 with its centre at 150; x = -5 is half of the half-width 10, which gives 125.
const ProjectionCase kCases[] = {
    {"centre", {0, 0, 0}, {0, 0, 0}, 90, 100, 100, {0, 0, 1, 1}, {0, 0, 10}, {50, 50, 10}},
    {"right edge at 45 degrees",
     {0, 0, 0},
     {0, 0, 0},
     90,
     100,
     100,
     {0, 0, 1, 1},
     {10, 0, 10},
     {100, 50, 10}},
    {"up is +y on screen",
     {0, 0, 0},
     {0, 0, 0},
     90,
     100,
     100,
     {0, 0, 1, 1},
     {0, 5, 10},
     {50, 75, 10}},
    {"moved camera", {3, 2, -4}, {0, 0, 0}, 90, 100, 100, {0, 0, 1, 1}, {3, 2, 6}, {50, 50, 10}},
    {"yaw 90 looks along +x; -z is to its right",
     {0, 0, 0},
     {0, 90, 0},
     90,
     100,
     100,
     {0, 0, 1, 1},
     {10, 0, -10},
     {100, 50, 10}},
    {"pitch 90 looks down; +z is screen up",
     {0, 0, 0},
     {90, 0, 0},
     90,
     100,
     100,
     {0, 0, 1, 1},
     {0, -10, 5},
     {50, 75, 10}},
    {"wide screen: the vertical angle is the field of view",
     {0, 0, 0},
     {0, 0, 0},
     90,
     200,
     100,
     {0, 0, 1, 1},
     {10, 0, 10},
     {150, 50, 10}},
    {"60 degrees",
     {0, 0, 0},
     {0, 0, 0},
     60,
     100,
     100,
     {0, 0, 1, 1},
     {0, 10 * 0.57735027f, 10},
     {50, 100, 10}},
    {"right half viewport",
     {0, 0, 0},
     {0, 0, 0},
     90,
     200,
     100,
     {0.5f, 0, 0.5f, 1},
     {-5, 0, 10},
     {125, 50, 10}},
};

class CameraProjection : public testing_support::EngineFixture,
                         public ::testing::WithParamInterface<ProjectionCase> {
protected:
    Camera& Make(const ProjectionCase& c) {
        // The screen size is static state shared by all cases, and pixel results and aspect ratio
        // depend on it, so each case sets its own.
        Screen::SetSize(c.width, c.height);
        GameObject& o = GameObject::Create("camera");
        o.transform().SetPositionAndRotation(c.position, Euler(c.euler));
        Camera& cam = o.AddComponent<Camera>();
        cam.SetFieldOfView(c.fov);
        cam.SetRect(c.rect);
        return cam;
    }
};

TEST_P(CameraProjection, WorldToScreenPoint) {
    const ProjectionCase& c = GetParam();
    EXPECT_TRUE(Near(Make(c).WorldToScreenPoint(c.world), c.screen)) << c.name;
}

TEST_P(CameraProjection, ScreenToWorldPointInvertsIt) {
    const ProjectionCase& c = GetParam();
    // Feeds the expected pixel and distance back in, so an error that cancels out in a plain round
    // trip would still be noticed.
    EXPECT_TRUE(Near(Make(c).ScreenToWorldPoint(c.screen), c.world)) << c.name;
}

TEST_P(CameraProjection, ScreenPointRayPassesThroughThePointFromTheNearPlane) {
    const ProjectionCase& c = GetParam();
    Camera& cam = Make(c);
    // Converting to Vec2 drops the distance: the ray gets only the pixel.
    const Ray ray = cam.ScreenPointToRay(Vec2(c.screen));
    const Vec3 forward = cam.transform().Forward();
    // Measures along the view direction, not along the ray, because off-centre rays travel further
    // than the near distance to reach the near plane.
    EXPECT_NEAR(glm::dot(ray.origin - c.position, forward), cam.nearClipPlane(), 1e-4f);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    const Vec3 to_point = c.world - ray.origin;
    // Since the direction has unit length, this is how far along the ray the point closest to the
    // world position lies. That closest point equals the world position only if the ray really
    // passes through it.
    const float along = glm::dot(to_point, ray.direction);
    EXPECT_GT(along, 0) << c.name;
    EXPECT_TRUE(Near(ray.GetPoint(along), c.world)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(KnownSetups, CameraProjection, ::testing::ValuesIn(kCases),
                         testing_support::CaseName());

class CameraMaths : public testing_support::EngineFixture {
protected:
    // Leaves the lens at the component's defaults, so tests whose numbers depend on field of view
    // or clip planes set or read them.
    Camera& Make(Vec3 position, Vec3 euler) {
        GameObject& o = GameObject::Create("camera");
        o.transform().SetPositionAndRotation(position, Euler(euler));
        return o.AddComponent<Camera>();
    }
};

TEST_F(CameraMaths, PointsBehindTheCameraHaveNegativeDistance) {
    Screen::SetSize(100, 100);
    Camera& cam = Make({0, 0, 0}, {0, 0, 0});
    // The distance keeps its sign behind the camera, which lets callers tell such points from
    // visible ones even when x and y look plausible.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, -4}).z, -4, 1e-5f);
    EXPECT_NEAR(cam.WorldToScreenPoint({3, 1, -0.5f}).z, -0.5f, 1e-5f);
}

TEST_F(CameraMaths, ViewportCornersAtADistanceSpanTheFieldOfView) {
    Screen::SetSize(200, 100);
    Camera& cam = Make({1, 2, 3}, {0, 0, 0});
    cam.SetFieldOfView(90);
    // Half-height at distance 4 is 4 * tan(45) = 4, half-width twice that on a 2:1 screen.
    EXPECT_TRUE(Near(cam.ViewportToWorldPoint({0, 0, 4}), Vec3(1 - 8, 2 - 4, 3 + 4)));
    EXPECT_TRUE(Near(cam.ViewportToWorldPoint({1, 1, 4}), Vec3(1 + 8, 2 + 4, 3 + 4)));
    // The inverse of the line above: (9, 6, 7) is the top-right corner at distance 4, as 1 + 8, 2
    // + 4 and 3 + 4.
    EXPECT_TRUE(Near(cam.WorldToViewportPoint(Vec3(9, 6, 7)), Vec3(1, 1, 4)));
}

TEST_F(CameraMaths, OrthographicKeepsSizeWithDistanceAndRaysParallel) {
    Screen::SetSize(100, 100);
    Camera& cam = Make({0, 0, 0}, {0, 0, 0});
    cam.SetOrthographic(true);
    // The size is half the visible height, so this square screen shows -5 to 5 on both axes. x = 5
    // therefore maps to pixel 100 at distance 3 and at distance 30 alike.
    cam.SetOrthographicSize(5);
    EXPECT_TRUE(Near(cam.WorldToScreenPoint({5, 0, 3}), Vec3(100, 50, 3)));
    EXPECT_TRUE(Near(cam.WorldToScreenPoint({5, -5, 30}), Vec3(100, 0, 30)));
    const Ray a = cam.ScreenPointToRay({0, 0});
    const Ray b = cam.ScreenPointToRay({100, 100});
    EXPECT_TRUE(Near(a.direction, Vec3(0, 0, 1)));
    EXPECT_TRUE(Near(b.direction, Vec3(0, 0, 1)));
    // With parallel rays it is the origin that varies by pixel: the bottom-left pixel starts at
    // (-5, -5) on the near plane.
    EXPECT_TRUE(Near(a.origin, Vec3(-5, -5, cam.nearClipPlane())));
}

TEST_F(CameraMaths, RoundTripsAcrossTheScreenForTurnedCameras) {
    Screen::SetSize(540, 960);
    for (const Vec3 euler : {Vec3(9, 0, 0), Vec3(-30, 140, 10), Vec3(80, -60, 0)}) {
        Camera& cam = Make({4, 5, -6}, euler);
        for (float x : {0.0f, 135.0f, 540.0f}) {
            for (float y : {0.0f, 480.0f, 959.0f}) {
                for (float z : {0.5f, 12.0f, 300.0f}) {
                    const Vec3 s(x, y, z);
                    const Vec3 back = cam.WorldToScreenPoint(cam.ScreenToWorldPoint(s));
                    // The allowed error grows with distance, as float rounding does: 0.002 up to
                    // distance 10, 0.0024 at 12 and 0.06 at 300.
                    EXPECT_TRUE(Near(back, s, 2e-3f * std::max(1.0f, z / 10)))
                        << "euler " << euler.x << "," << euler.y << " at " << x << "," << y << ","
                        << z;
                }
            }
        }
    }
}

TEST_F(CameraMaths, FrustumMatchesWhatProjectsOntoTheScreen) {
    Screen::SetSize(100, 100);
    Camera& cam = Make({0, 1, 0}, {10, 20, 0});
    cam.SetFarClipPlane(50);
    const Frustum f = cam.frustum();
    // Inside: on screen and between the clip planes; outside otherwise.
    for (float vx : {-0.2f, 0.1f, 0.5f, 0.9f, 1.2f}) {
        for (float d : {0.1f, 1.0f, 49.0f, 60.0f}) {
            const Vec3 p = cam.ViewportToWorldPoint({vx, 0.5f, d});
            // Height is fixed at the middle of the view, so only the side planes and the two clip
            // planes decide. Samples at -0.2 and 1.2 lie beyond the sides, and distance 60 lies
            // past the far plane at 50.
            const bool inside = vx > 0 && vx < 1 && d > cam.nearClipPlane() && d < 50;
            EXPECT_EQ(f.Contains(p), inside) << vx << " at " << d;
        }
    }
}

TEST_F(CameraMaths, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    Camera& untagged = Make({}, {});
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& first = Make({}, {});
    first.gameObject().SetTag("MainCamera");
    Camera& second = Make({}, {});
    second.gameObject().SetTag("MainCamera");
    // Both cameras carry the tag now, and the one created first wins.
    EXPECT_EQ(Camera::Main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    // Deactivating the game object removes its camera from consideration just as disabling the
    // component does.
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    first.SetEnabled(true);
    EXPECT_EQ(Camera::Main(), &first);
    // The two are untagged and first; second is left out because its object is still inactive. A
    // camera needs no tag to be listed.
    EXPECT_EQ(Camera::AllCameras().size(), 2u);
    EXPECT_EQ(Camera::AllCameras().front(), &untagged);
}

TEST_F(CameraMaths, DestroyedCameraLeavesTheList) {
    Camera& cam = Make({}, {});
    cam.gameObject().SetTag("MainCamera");
    // Confirms that the camera was registered beforehand, so that the null result below is due to
    // its destruction.
    ASSERT_EQ(Camera::Main(), &cam);
    engine.Destroy(cam.gameObject());
    // Runs a frame before looking, so the test does not rely on the camera vanishing inside the
    // Destroy call.
    Frames(1);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_TRUE(Camera::AllCameras().empty());
}

TEST(Frustum, BoxesAgainstPlanes) {
    // A symmetric 90 degree frustum looking down -z in GL eye space, near 1, far 10.
    const Mat4 proj = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 10.0f);
    // Only a projection is passed, with no view matrix, so the planes come out in eye space and
    // the boxes below are given there too.
    const Frustum f = Frustum::FromViewProjection(proj);
    struct Case {
        Bounds box;
        bool visible;
    };
    // Each box is a centre and half-sizes. The one at z = -10.5 spans -9.5 to -11.5 and so crosses
    // the far plane at -10. With 45 degree sides, x may reach 6 at the box's far face z = -6: the
    // box at x = 8 starts at 7 and is outside, while the one at 5.5 starts at 4.5 and reaches in.
    const Case cases[] = {
        {{{0, 0, -5}, {1, 1, 1}}, true},     {{{0, 0, 5}, {1, 1, 1}}, false},  // behind
        {{{0, 0, -12}, {1, 1, 1}}, false},                                     // past the far plane
        {{{0, 0, -10.5f}, {1, 1, 1}}, true},  // straddles the far plane
        {{{8, 0, -5}, {1, 1, 1}}, false},     // right of the 45 degree side plane
        {{{5.5f, 0, -5}, {1, 1, 1}}, true},   // pokes in past the side
        {{{0, -7, -5}, {1, 1, 1}}, false},    // below
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.Intersects(c.box), c.visible)
            << c.box.center.x << "," << c.box.center.y << "," << c.box.center.z;
}

TEST(Frustum, TransformedBoundsEncloseTheMovedBox) {
    const Bounds unit{{0, 0, 0}, {1, 1, 1}};
    const Bounds turned = TransformBounds(unit, TRS({5, 0, 0}, Euler(0, 45, 0), Vec3(1)));
    // Turned 45 degrees about y, the unit box reaches cos(45) + sin(45) = sqrt(2) along x and z,
    // while its height stays 1.
    const float r = std::sqrt(2.0f);
    EXPECT_TRUE(Near(turned.center, Vec3(5, 0, 0)));
    EXPECT_TRUE(Near(turned.extents, Vec3(r, 1, r)));
    // The mirrored z axis must not produce a negative extent: 3 * -1 still gives 3. Along x both
    // centre and extent double, from 1 to 2.
    const Bounds scaled =
        TransformBounds({{1, 0, 0}, {1, 2, 3}}, TRS({0, 0, 0}, QuatIdentity(), Vec3(2, 1, -1)));
    EXPECT_TRUE(Near(scaled.center, Vec3(2, 0, 0)));
    EXPECT_TRUE(Near(scaled.extents, Vec3(2, 2, 3)));
}

}  // namespace
