/*
 * Checks how pointer movement becomes sideways movement of the car, its camera and its body. Input
 * events are fed in frame by frame; the controller turns them into a change measured in screen
 * widths, which moves a wanted offset that the actual offset then approaches over later frames.
 * Tests therefore check the wanted offset right after a swipe and the actual one after more
 * frames. Lane-based steering jumps between three fixed positions once enough movement has built
 * up, while free steering follows the finger in proportion, up to a limit on either side.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "support/case_name.h"
#include "vehicle_fixture.h"

namespace vehicle_test {
namespace {

using engine::InputEvent;

class Steering : public VehicleFixture {};

TEST_F(Steering, TheFirstFrameOfAPressHasNoMovement) {
    engine::GameObject& object = engine::GameObject::Create("Car");
    auto& controller = object.AddComponent<CarController>();
    // Plays one input frame and returns the change it caused. The change is relative to the
    // previous frame, so GetDeltaChange is called once for each frame.
    auto pointer = [&](std::initializer_list<InputEvent> events) {
        input.BeginFrame();
        for (const auto& e : events)
            input.HandleEvent(e);
        return controller.GetDeltaChange();
    };
    EXPECT_FLOAT_EQ(pointer({InputEvent::MouseDown(0, {100, 500})}), 0.0f);
    EXPECT_TRUE(controller.IsPressing());
    // From x = 100 to 300 is 200 pixels, or 0.2 of the 1000-pixel screen; the step after it goes
    // back 50, giving -0.05.
    EXPECT_FLOAT_EQ(pointer({InputEvent::MouseMove({300, 500})}), 200.0f / kScreenWidth);
    EXPECT_FLOAT_EQ(pointer({InputEvent::MouseMove({250, 900})}), -50.0f / kScreenWidth)
        << "only horizontal movement counts";
    EXPECT_FLOAT_EQ(pointer({}), 0.0f);
    EXPECT_FLOAT_EQ(pointer({InputEvent::MouseUp(0, {250, 900})}), 0.0f);
    EXPECT_FALSE(controller.IsPressing());
    EXPECT_FLOAT_EQ(pointer({InputEvent::MouseMove({900, 500})}), 0.0f) << "not pressed";
    // A new press far from the last one starts from where it lands.
    EXPECT_FLOAT_EQ(pointer({InputEvent::MouseDown(0, {800, 500})}), 0.0f);
    EXPECT_FLOAT_EQ(pointer({InputEvent::MouseMove({850, 500})}), 50.0f / kScreenWidth);
}

TEST_F(Steering, LaneSwipesMoveOneLaneAtATimeThroughTheCentre) {
    MakeLevel();
    car->Controller()->SetUseLaneBasedControls(true);
    lane_data->laneChangeSensitivity = 0.16f;
    StartRun();

    struct Step {
        float swipe;     // fraction of the screen width, signed
        float expected;  // wanted offset afterwards
    };
    // The lanes lie at -lane, 0 and +lane. The table visits them in turn and swipes once more at
    // each outer lane, where the wanted offset must stay put.
    const float lane = RoadManager::ROAD_SIZE / 3.0f;
    const Step steps[] = {{0.2f, lane},   {0.2f, lane},   {-0.2f, 0.0f},
                          {-0.2f, -lane}, {-0.2f, -lane}, {0.2f, 0.0f}};
    for (const Step& s : steps) {
        const float x0 = 500;
        // Swipe moves in four steps of 0.05 of the screen, so the sum passes the sensitivity of
        // 0.16 only on the last step, at 0.2, and each swipe makes one lane change.
        Swipe(x0, x0 + s.swipe * kScreenWidth);
        EXPECT_FLOAT_EQ(car->WantedOffset().x, s.expected) << "swipe " << s.swipe;
        EXPECT_FLOAT_EQ(camera->WantedOffset(), s.expected) << "camera follows the same step";
        Frames(60);  // settle in the lane
        EXPECT_NEAR(car->Offset().x, s.expected, 0.05f);
        EXPECT_NEAR(car->Follower()->motion.offset.x, s.expected, 0.05f);
        EXPECT_NEAR(camera->Offset(), s.expected, 0.05f);
    }
    EXPECT_EQ(car->WantedOffset().y, 0.0f) << "the vertical offset is not steered";
}

TEST_F(Steering, ALaneChangeNeedsEnoughMovementInOnePress) {
    MakeLevel();
    car->Controller()->SetUseLaneBasedControls(true);
    lane_data->laneChangeSensitivity = 0.16f;
    StartRun();
    const float lane = RoadManager::ROAD_SIZE / 3.0f;

    Frame({InputEvent::MouseDown(0, {500, 500})});
    Frame({InputEvent::MouseMove({600, 500})});  // 0.1 of the screen
    EXPECT_EQ(car->WantedOffset().x, 0.0f);
    EXPECT_NEAR(car->Controller()->CurrentChange(), 0.1f, 1e-6f);
    Frame({InputEvent::MouseMove({670, 500})});  // 0.17 in all
    EXPECT_FLOAT_EQ(car->WantedOffset().x, lane);
    // The sum starts again from zero after a lane change, so the movement already used cannot
    // count towards another.
    EXPECT_EQ(car->Controller()->CurrentChange(), 0.0f);
    Frame({InputEvent::MouseUp(0, {670, 500})});

    // An unfinished swipe is forgotten on release.
    Frame({InputEvent::MouseDown(0, {500, 500})});
    Frame({InputEvent::MouseMove({400, 500})});
    Frame({InputEvent::MouseUp(0, {400, 500})});
    EXPECT_EQ(car->Controller()->CurrentChange(), 0.0f);
    Frame({InputEvent::MouseDown(0, {500, 500})});
    // Together with the earlier 0.1 this would make 0.19 and pass 0.16, so the car stays in its
    // lane only if the release cleared the sum.
    Frame({InputEvent::MouseMove({410, 500})});  // 0.09: would complete the forgotten one
    Frame({InputEvent::MouseUp(0, {410, 500})});
    EXPECT_FLOAT_EQ(car->WantedOffset().x, lane);
}

using testing_support::PrintTo;

struct FreeCase {
    const char* name;
    float swipe;  // fraction of the screen width
    bool backward;
};

class FreeSteering : public VehicleFixture, public testing::WithParamInterface<FreeCase> {};

TEST_P(FreeSteering, TheCarFollowsTheFingerWithinTheRoad) {
    const FreeCase c = GetParam();
    MakeLevel();
    free_data->sensitivity = 1.0f;
    const float width = camera->GameSceneWidth();
    // The expected offsets are multiples of this width, so the test stops here if it is not a
    // usable number.
    ASSERT_TRUE(std::isfinite(width));
    ASSERT_GT(width, 0.0f);
    StartRun();
    // Turned round only once the run is under way. The same swipe then gives the car's offset the
    // opposite sign, while the camera's keeps its own.
    if (c.backward)
        car->Follower()->direction = engine::SplineDirection::Backward;

    Swipe(500, 500 + c.swipe * kScreenWidth);
    // With sensitivity 1, a swipe across the whole screen is worth the full scene width, so 0.05
    // of the screen moves the car by 0.05 of that width.
    const float moved = c.swipe * width;
    const float limit = RoadManager::ROAD_SIZE / 3.0f;
    const float expected = engine::Clamp(c.backward ? -moved : moved, -limit, limit);
    EXPECT_NEAR(car->WantedOffset().x, expected, 1e-4f);
    EXPECT_NEAR(camera->WantedOffset(), engine::Clamp(moved, -limit, limit), 1e-4f)
        << "the camera follows the finger, whichever way the car runs";
    Frames(120);
    EXPECT_NEAR(car->Offset().x, expected, 1e-3f);
    EXPECT_LE(std::fabs(car->Offset().x), limit);
}

INSTANTIATE_TEST_SUITE_P(Car, FreeSteering,
                         testing::Values(FreeCase{"SmallRight", 0.05f, false},
                                         FreeCase{"SmallLeft", -0.08f, false},
                                         FreeCase{"FarRightStopsAtTheEdge", 0.6f, false},
                                         FreeCase{"FarLeftStopsAtTheEdge", -0.9f, false},
                                         FreeCase{"BackwardIsMirrored", 0.05f, true}),
                         testing_support::CaseName());

TEST_F(Steering, BodyYawNeverExceedsTheClampAndIsOwnedByTheBody) {
    MakeLevel();
    // So high that even steps of 10 pixels, 0.01 of the screen, push the yaw against the clamp of
    // 7.
    free_data->rotationSensitivity = 1000;
    free_data->rotationClamp = 7;
    StartRun();
    Frame({InputEvent::MouseDown(0, {100, 500})});
    float largest = 0;
    for (int i = 1; i <= 30; ++i) {
        Frame({InputEvent::MouseMove({100.0f + 10.0f * static_cast<float>(i), 500})});
        largest = std::fmax(largest, std::fabs(car->Rotation().y));
    }
    EXPECT_LE(largest, 7.0f + 1e-4f);
    EXPECT_GT(largest, 6.0f) << "a steady swipe turns the body up to the clamp";
    EXPECT_GT(car->Rotation().y, 0.0f) << "yaws into a move to the right";
    const engine::Vec3 euler = car->Rotation();
    const engine::Quat body = car->CarObject()->transform().LocalRotation();
    // A quaternion and its negative stand for the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(body, engine::Euler(euler))), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace vehicle_test
