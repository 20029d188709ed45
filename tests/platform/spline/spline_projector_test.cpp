// The projector keeps the spline's sample nearest its object, and keeps the last one when the
// spline goes.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/spline/spline_projector.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::SplineComputer;
using engine::SplineProjector;
using engine::Vec3;

// Supplies straight two-point splines, so the expected percent is simply how far along the line
// the nearest point lies. The test moves an object around and checks which sample its projector
// holds.
class Projector : public testing_support::EngineFixture {
protected:
    SplineComputer& Line(const char* name, Vec3 a, Vec3 b) {
        GameObject& object = GameObject::Create(name);
        auto& spline = object.AddComponent<SplineComputer>();
        spline.SetPoints(
            {{a, {0, 1, 0}, 1, engine::Color::White}, {b, {0, 1, 0}, 1, engine::Color::White}});
        return spline;
    }
};

TEST_F(Projector, FollowsItsObjectEveryFrameAndAtOnceOnANewSpline) {
    SplineComputer& along_z = Line("Z", Vec3(0), Vec3(0, 0, 100));
    SplineComputer& along_x = Line("X", Vec3(0, 0, 50), Vec3(100, 0, 50));
    GameObject& car = GameObject::Create("Car");
    auto& projector = car.AddComponent<SplineProjector>();
    Frames(1);
    EXPECT_FALSE(projector.HasResult());

    car.transform().SetPosition(Vec3(3, 1, 25));
    // The sample must be there without running a frame. The nearest point to (3, 1, 25) is (0, 0,
    // 25), hence 0.25.
    projector.SetSpline(&along_z);
    ASSERT_TRUE(projector.HasResult());
    EXPECT_NEAR(projector.Result().percent, 0.25, 1e-4);

    car.transform().SetPosition(Vec3(-2, 0, 75));
    Frames(1);
    EXPECT_NEAR(projector.Result().percent, 0.75, 1e-4);
    EXPECT_NEAR(projector.Result().position.z, 75.0f, 1e-3f);

    // Nearest on the new line is (40, 0, 50), or 0.4. The old line would give 0.6, so the value
    // tells which spline was used.
    car.transform().SetPosition(Vec3(40, 0, 60));
    projector.SetSpline(&along_x);
    EXPECT_NEAR(projector.Result().percent, 0.4, 1e-4);

    // The spline is destroyed: the last sample stays.
    engine::Destroy(along_x.gameObject());
    Frames(1);
    // A projector still using the destroyed line would now read 0.9, so 0.4 shows the kept sample.
    car.transform().SetPosition(Vec3(90, 0, 0));
    Frames(1);
    EXPECT_TRUE(projector.HasResult());
    EXPECT_NEAR(projector.Result().percent, 0.4, 1e-4);
}

}  // namespace
