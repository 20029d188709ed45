// The prototype drift player on flat slabs: which screen half turns it, the surface's target
// speed and path, the drift, replays, and the steps that must never make a direction NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/prototype/player_camera.h"
#include "platform/math/rotation.h"
#include "prototype_world.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace prototype_test {
namespace {

using engine::InputEvent;
using engine::Key;

// Puts a car on flat slabs, feeds it keys or pointer presses, steps the simulation a counted
// number of times and reads back its heading, speed, drift and path. At 60 units a second a step
// covers 1.2 units, so a step lasts 0.02 s, and the slab lengths and step counts below belong
// together: changing one can run the car off its surface. Finite checks the vectors that a
// zero-length direction would turn into NaN.
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// x is a position across a 540-wide screen, and expected is -1 for left, 1 for right and 0 for no
// turn.
struct PointerCase {
    std::string name;
    bool held;
    float x;
    int expected;
};

class PointerHalves : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerHalves, PickTheTurn) {
    const PointerCase& c = GetParam();
    EXPECT_EQ(DriftPlayer::SteeringFromPointer(c.held, c.x, 540), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Screen, PointerHalves,
                         ::testing::Values(PointerCase{"LeftEdge", true, 0, -1},
                                           PointerCase{"JustLeftOfMiddle", true, 269.9f, -1},
                                           PointerCase{"ExactMiddle", true, 270, 0},
                                           PointerCase{"JustRightOfMiddle", true, 270.1f, 1},
                                           PointerCase{"RightEdge", true, 539, 1},
                                           PointerCase{"NotHeld", false, 10, 0}),
                         testing_support::CaseName());

class Drive : public PrototypeWorld {};

struct TurnCase {
    std::string name;
    // Takes the fixture as an argument because the cases are built before any fixture exists.
    std::function<void(Drive&)> hold;
    int sign;  // of the yaw speed after holding
};

class Turning : public Drive, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turning, FollowsTheHeldHalfOrKey) {
    Slab("Road", Vec3(0, 0, 100), 240);
    DriftPlayer& car = Car({});
    GetParam().hold(*this);
    Steps(20);
    const float yaw = car.RotationVelocity();
    if (GetParam().sign == 0) {
        EXPECT_EQ(yaw, 0.0f);
        EXPECT_NEAR(glm::dot(car.transform().Forward(), Vec3(0, 0, 1)), 1.0f, 1e-5f);
    } else {
        // Multiplying by the sign lets one bound serve both sides: -80 * -1 is 80, while a turn
        // the wrong way comes out negative.
        EXPECT_GT(yaw * static_cast<float>(GetParam().sign), 50.0f) << yaw;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Input, Turning,
    ::testing::Values(
        TurnCase{"LeftArrow", [](Drive& d) { d.Feed(InputEvent::KeyDown(Key::Left)); }, -1},
        TurnCase{"RightArrow", [](Drive& d) { d.Feed(InputEvent::KeyDown(Key::Right)); }, 1},
        // Window positions have their origin top-left; x is the same either way.
        TurnCase{"PointerLeftHalf",
                 [](Drive& d) {
                     d.Feed(InputEvent::MouseDown(0, {100, 500}));
                 },
                 -1},
        TurnCase{"PointerRightHalf",
                 [](Drive& d) {
                     d.Feed(InputEvent::MouseDown(0, {400, 500}));
                 },
                 1},
        TurnCase{"PointerAtTheMiddle",
                 [](Drive& d) {
                     // 270 is exactly half of 540, so a held pointer here belongs to neither half.
                     d.Feed(InputEvent::MouseDown(0, {270, 500}));
                 },
                 0},
        TurnCase{"Nothing", [](Drive&) {}, 0}),
    testing_support::CaseName());

TEST_F(Drive, HeldTurnMakesTheTravelLagTheHeadingAndLettingGoPullsItBack) {
    Slab("Road", Vec3(0, 0, 100), 400);
    DriftPlayer& car = Car({});
    Feed(InputEvent::KeyDown(Key::Right));
    Steps(40);
    // Kept as the yardstick for the recovery: 150 steps after letting go, less than a fifth of it
    // may remain.
    const float drifting = car.Drift();
    EXPECT_GT(drifting, 0.15f);
    // The heading turned right (toward +x); travel lags behind it.
    EXPECT_GT(car.transform().Forward().x,
              car.TravelDirection().x / glm::length(car.TravelDirection()));
    Feed(InputEvent::KeyUp(Key::Right));
    Steps(150);
    EXPECT_LT(car.Drift(), drifting * 0.2f);
    EXPECT_NEAR(car.Speed(), 60.0f, 1.0f);
}

TEST_F(Drive, OnGrassTheTargetIsGrassSpeedAndThePathIsKept) {
    // The slabs meet at z = 10: the road covers -10 to 10 and the grass 10 to 110. Two steps take
    // the car from -5 to about -2.6, and forty more at 1.2 or faster bring it past 45.
    GameObject& road = Slab("Road", Vec3(0, 0, 0), 20);
    // The grass carries a path of its own, which must not replace the road's.
    Slab("Grass", Vec3(0, 0, 60), 100, "grass");
    DriftPlayer& car = Car({Vec3(0, 0, -5)});
    Steps(2);
    ASSERT_FALSE(car.OnGrass());
    EXPECT_EQ(car.WantedSpeed(), 60.0f);
    ASSERT_EQ(car.Spline()->SplinePath(), road.GetComponent<engine::SplineComputer>());
    Steps(40);  // 1.2 units a step: well onto the grass
    ASSERT_TRUE(car.OnGrass());
    EXPECT_EQ(car.WantedSpeed(), 80.0f);
    EXPECT_GT(car.Speed(), 60.0f);
    EXPECT_EQ(car.Spline()->SplinePath(), road.GetComponent<engine::SplineComputer>());
}

TEST_F(Drive, BeforeAnyFloorNormalTheHeadingStaysAsItWas) {
    // A road without a path gives no floor normal.
    Slab("Road", Vec3(0, 0, 0), 400, "road", false);
    // Yaw 90 faces +x, away from the default +z, so a heading that was reset would show. Thirty
    // steps of 1.2 units make 36, above the 30 asked for.
    DriftPlayer& car = Car({Vec3(0), 90});
    Steps(30);
    const Vec3 forward = car.transform().Forward();
    ASSERT_TRUE(Finite(forward));
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    EXPECT_TRUE(Finite(car.transform().Position()));
    EXPECT_GT(car.transform().Position().x, 30.0f);
}

TEST_F(Drive, TheCameraSittingOnTheCarKeepsItsLastGoodDirection) {
    Slab("Road", Vec3(0, 0, 100), 400);
    DriftPlayer& car = Car({});
    auto data = std::make_shared<CameraData>();
    data->distance.AddKey(0, 10);
    data->height.AddKey(0, 4);
    data->fov.AddKey(0, 60);
    data->cameraTransformLerp = 0;  // stays on the circle around the car
    GameObject& camera_object = GameObject::Create("Camera");
    // The object stays inactive until the player, the data and the position are set, so that the
    // camera does not start without them.
    camera_object.SetActive(false);
    auto& camera = camera_object.AddComponent<PlayerCamera>();
    camera._player = &car;
    camera._cameraData = engine::AssetRef<CameraData>(data);
    // Camera and car share one point, so the direction between them has length zero and
    // normalizing it would give NaN.
    camera_object.transform().SetPosition(car.transform().Position());
    camera_object.SetActive(true);
    Steps(5);
    EXPECT_TRUE(Finite(camera_object.transform().Position()));
    const engine::Quat r = camera_object.transform().Rotation();
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) &&
                std::isfinite(r.w));
    // The 10 is the straight-line distance with the height of 4 included; as separate legs they
    // would give about 10.8, outside the tolerance.
    EXPECT_NEAR(glm::distance(camera_object.transform().Position(), car.transform().Position()),
                10.0f, 0.5f);
}

TEST_F(Drive, LeavingTheRoadStartsAFall) {
    Slab("Road", Vec3(0, 0, 0), 10);
    DriftPlayer& car = Car({Vec3(0, 0, -2), 0, false, 20, false, true});
    // Longer than the fifteen steps of this test, 0.3 s, so a restart cannot lift the car back
    // before the last check.
    car._timeToRestart = 0.5f;
    Steps(10);  // 12 units: off the end
    EXPECT_TRUE(car.InAir());
    const float y = car.transform().Position().y;
    Steps(5);
    EXPECT_LT(car.transform().Position().y, y - 0.5f);
}

TEST_F(Drive, ObstaclesRestartUnlessInvincibleAndCrownsAreCounted) {
    Slab("Road", Vec3(0, 0, 100), 400);
    testing_support::LogCapture log;
    DriftPlayer& car = Car({});
    int picked = 0;
    car.Event_PickedUpGem = [&] { ++picked; };
    GameObject& crown = GameObject::Create("Crown");
    crown.SetTag("Gem");
    // TriggerEnter is called directly, so no physics step is needed to bring the colliders
    // together.
    car.TriggerEnter(crown.AddComponent<engine::SphereCollider>());
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(car.GemCount(), 1.0f);
    EXPECT_FALSE(crown.activeSelf());

    GameObject& rock = GameObject::Create("Rock");
    rock.SetTag("Obstacle");
    auto& rock_collider = rock.AddComponent<engine::SphereCollider>();
    // The invincible hit comes first because the log keeps its lines: after a real hit, the check
    // for no message could no longer pass.
    car.TestingTool()->SetIsInvinsible(true);
    car.TriggerEnter(rock_collider);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "hit obstacle!"));
    car.TestingTool()->SetIsInvinsible(false);
    car.TriggerEnter(rock_collider);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "hit obstacle!"));
}

}  // namespace
}  // namespace prototype_test
