/*
 * Puts a fog script through quality switches, road heights and car moves, and reads the outcome
 * from global shader state: the keyword HEIGHT_FOG, the colour and the band in _FogParam. A test
 * makes the quality rig and sets its level first, then the fog, then runs frames so that the fog
 * starts. Later quality switches reach the fog through the manager's onQualityChange event, with
 * no frame in between.
 */
#include "game/rendering/fog_script.h"

#include <gtest/gtest.h>

#include "game/vehicle/car_controller.h"
#include "quality_fixture.h"

namespace {

using engine::Shader;
using engine::Vec3;
using engine::Vec4;

constexpr engine::Color kHorizon{0.73f, 0.78f, 0.84f, 1};

class Fog : public quality_test::QualityFixture {
protected:
    FogScript& MakeFog(Vec3 at = Vec3(0)) {
        engine::GameObject& o = engine::GameObject::Create("Fog");
        // Inactive until the colour is set, so that the fog does not start up with another one.
        o.SetActive(false);
        o.transform().SetPosition(at);
        auto& fog = o.AddComponent<FogScript>();
        fog._fogColor = kHorizon;
        o.SetActive(true);
        return fog;
    }
    static bool KeywordOn() { return Shader::IsKeywordEnabled("HEIGHT_FOG"); }
};

TEST_F(Fog, TheFogFollowsTheQualityLevelAndSetsItsColourEachTimeItComesOn) {
    auto rig = MakeRig();
    rig.manager->SetIsLowQuality(true);
    FogScript& fog = MakeFog();
    Frames(1);
    ASSERT_TRUE(KeywordOn()) << "on when it starts at low quality";
    EXPECT_EQ(Shader::GetGlobalColor("_FogColor"), kHorizon);

    struct Step {
        bool low;
        bool on;
    };
    // Starts from low quality. The third step asks for low when it is low already, and the colour
    // must still be written again.
    const Step steps[] = {{false, false}, {true, true}, {true, true}, {false, false}};
    for (const auto& s : steps) {
        // Blacked out before each switch, so finding the horizon colour afterwards proves that
        // this switch wrote it.
        Shader::SetGlobalColor("_FogColor", engine::Color::Black);
        rig.manager->SetIsLowQuality(s.low);
        EXPECT_EQ(KeywordOn(), s.on) << "switched at once to " << (s.low ? "low" : "high");
        EXPECT_EQ(fog.HeightFogEnabled(), s.on);
        if (s.on) {
            EXPECT_EQ(Shader::GetGlobalColor("_FogColor"), kHorizon) << "colour set again";
        }
    }
}

TEST_F(Fog, StartingAtHighQualityLeavesItOffAndTheBandUnwritten) {
    auto rig = MakeRig();
    rig.manager->SetIsLowQuality(false);
    FogScript& fog = MakeFog();
    Frames(2);
    EXPECT_FALSE(KeywordOn());
    EXPECT_FALSE(fog.HeightFogEnabled());
    // Still zero after two frames: the band is not written while the fog is off.
    EXPECT_EQ(Shader::GetGlobalVector("_FogParam"), Vec4(0));
}

TEST_F(Fog, DestroyingTheFogTurnsTheKeywordOffAndStopsListening) {
    auto rig = MakeRig();
    rig.manager->SetIsLowQuality(true);
    FogScript& fog = MakeFog();
    Frames(1);
    ASSERT_TRUE(KeywordOn());
    engine.Destroy(fog.gameObject());
    // Destroy takes effect during a frame, so the keyword and the listener list are checked after
    // one.
    Frames(1);
    EXPECT_FALSE(KeywordOn());
    EXPECT_TRUE(rig.manager->onQualityChange.Empty());
    rig.manager->SetIsLowQuality(true);
    EXPECT_FALSE(KeywordOn()) << "a destroyed fog no longer answers";
}

TEST_F(Fog, DestroyedAfterTheQualityManagerItStillTurnsTheKeywordOff) {
    auto rig = MakeRig();
    rig.manager->SetIsLowQuality(true);
    FogScript& fog = MakeFog();
    Frames(1);
    // The manager goes first, so the fog's own clean-up has to manage without it and still switch
    // the keyword off.
    engine.DestroyImmediate(*rig.object);
    engine.DestroyImmediate(fog.gameObject());
    EXPECT_FALSE(KeywordOn());
}

TEST_F(Fog, FogParamIsTheBandAroundTheStartingHeight) {
    auto rig = MakeRig();
    rig.manager->SetIsLowQuality(true);
    struct Case {
        float originY, offset, height;
        Vec4 expected;
    };
    // With base = originY + offset, the band's x is base - height / 2 and its y is base + height +
    // 0.5. For the second case the base is 20 - 8.3 = 11.7, which gives 11.7 - 5 = 6.7 and 11.7 +
    // 10.5 = 22.2.
    const Case cases[] = {
        {0, -8.3f, 10, {-13.3f, 2.2f, 0, 0}},
        {20, -8.3f, 10, {6.7f, 22.2f, 0, 0}},
        {0, 0, 4, {-2, 4.5f, 0, 0}},
    };
    for (const auto& c : cases) {
        FogScript& fog = MakeFog(Vec3(0, c.originY, 0));
        // Set after the fog is switched on but before its first frame, which is early enough for
        // the band to use them.
        fog._fogOffset = c.offset;
        fog._fogHeight = c.height;
        Frames(1);
        const Vec4 p = Shader::GetGlobalVector("_FogParam");
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(p[i], c.expected[i], 1e-4f) << "origin " << c.originY << " [" << i << "]";
        // Removed at once, so that two fogs never write the same global vector.
        engine.DestroyImmediate(fog.gameObject());
    }
}

TEST_F(Fog, TheBandRisesAndFallsWithTheRoadUnderTheCar) {
    auto rig = MakeRig();
    rig.manager->SetIsLowQuality(true);
    FogScript& fog = MakeFog(Vec3(0, 1, 0));
    Frames(1);
    struct Step {
        float road;
        float band;  // the band's reference height
    };
    // The first road height seen is where the band started: only the climb since counts.
    const Step steps[] = {{5, 1}, {20, 16}, {5, 1}, {-30, -34}};
    for (const auto& s : steps) {
        fog.FollowRoad(s.road);
        EXPECT_FLOAT_EQ(fog.BandHeight(), s.band) << "road at " << s.road;
        // The numbers are the fog's defaults at work: an offset of -8.3 and a height of 10, half
        // of it below and 10.5 above.
        EXPECT_NEAR(fog.FogParam().x, s.band - 8.3f - 5, 1e-4f);
        EXPECT_NEAR(fog.FogParam().y, s.band - 8.3f + 10.5f, 1e-4f);
    }
}

TEST_F(Fog, ItFollowsTheCarButKeepsItsHeight) {
    auto rig = MakeRig();
    rig.manager->SetIsLowQuality(true);
    engine::GameObject& car = engine::GameObject::Create("Car");
    car.AddComponent<CarController>();
    car.transform().SetPosition(Vec3(1, 5, 2));
    FogScript& fog = MakeFog(Vec3(0, -3, 0));
    Frames(1);
    // Moves the car on all three axes; the fog must take over x and z within one frame and leave
    // its own y at -3.
    car.transform().SetPosition(Vec3(10, 30, 200));
    Frames(1);
    const Vec3 at = fog.transform().Position();
    EXPECT_FLOAT_EQ(at.x, 10);
    EXPECT_FLOAT_EQ(at.y, -3);
    EXPECT_FLOAT_EQ(at.z, 200);
}

TEST_F(Fog, WithoutACarOrCameraItStaysPut) {
    auto rig = MakeRig();
    rig.manager->SetIsLowQuality(true);
    FogScript& fog = MakeFog(Vec3(4, 2, 9));
    Frames(3);
    EXPECT_EQ(fog.transform().Position(), Vec3(4, 2, 9));
    // Having nothing to follow does not switch the fog off; the band is still written, from the
    // fog's own height of 2.
    EXPECT_TRUE(KeywordOn());
    EXPECT_NEAR(Shader::GetGlobalVector("_FogParam").x, 2 - 8.3f - 5, 1e-4f);
}

TEST_F(Fog, WithoutAQualityManagerTheFogStaysOff) {
    // No rig is made here, so there is no quality level to ask and no event to switch the fog on.
    MakeFog();
    Frames(2);
    EXPECT_FALSE(KeywordOn());
}

}  // namespace
