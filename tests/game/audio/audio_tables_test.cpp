// The manager's mapping tables, the skid formulas, the on-screen margins and the rail gun's
// layers, case by case.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio_manager_fixture.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace audio_manager_test {
namespace {

using Kind = AudioManager::Request::Kind;
using testing_support::CaseName;
using testing_support::LogCapture;
using testing_support::PrintTo;

// The groups the manager asked for, in order.
std::vector<std::string> Asked(const AudioManager& audio) {
    // The names are copied into strings, so the list stays usable after a test clears the
    // requests.
    std::vector<std::string> out;
    for (int i = 0; i < audio.RequestCount(); ++i)
        out.emplace_back(audio.RequestAt(i).Group());
    return out;
}

// One kind of death with what should follow: the group requested, how far below the car it plays,
// and whether the engine loop is stopped.
struct DeathCase {
    const char* name;
    AudioDeathType type;
    bool player;
    const char* group;  // null: nothing
    float drop;
    bool stopsEngines;
};
class Death : public ManagerFixture, public ::testing::WithParamInterface<DeathCase> {};

// Starts an engine first so that stopping it can be observed, then clears the requests so that
// index 0 belongs to the death and not to the engine.
TEST_P(Death, PlaysItsGroupWhereItShould) {
    const DeathCase& c = GetParam();
    audio->UpdateEnginePitch(1, AudioEngineType::standard);
    audio->ClearRequests();
    audio->CarDeath({2, 5, 7}, c.type, c.player);
    if (!c.group) {
        EXPECT_EQ(audio->RequestCount(), 0);
    } else {
        // More requests may follow the first, so the count is a lower bound and the death sound is
        // looked for at index 0.
        ASSERT_GE(audio->RequestCount(), 1);
        EXPECT_EQ(audio->RequestAt(0).Group(), c.group);
        // A drop of 10 puts the sound at 5 - 10 = -5; an explosion has a drop of 0 and plays at
        // the car's own height.
        EXPECT_EQ(audio->RequestAt(0).position, engine::Vec3(2, 5 - c.drop, 7));
    }
    EXPECT_EQ(audio->engineIsOn, !c.stopsEngines);
}

// An explosion is the one kind whose group depends on the player flag, and the player's own
// explosion is the one case that stops the engines. The value 9 lies outside the kinds listed here
// and must be ignored without a request.
INSTANTIATE_TEST_SUITE_P(
    Cases, Death,
    ::testing::Values(
        DeathCase{"fall", AudioDeathType::fall, false, "DeathFall", 10, false},
        DeathCase{"water", AudioDeathType::water, true, "DeathWater", 10, false},
        DeathCase{"player explodes", AudioDeathType::explosion, true, "DeathCollision", 0, true},
        DeathCase{"other car explodes", AudioDeathType::explosion, false, "Explosion", 0, false},
        DeathCase{"unknown kind", static_cast<AudioDeathType>(9), false, nullptr, 0, false}),
    CaseName{});

// The value is a plain int so that a case can hold a number outside the enum; the test casts it
// when it makes the call.
struct GroupCase {
    const char* name;
    int value;
    const char* group;  // null: nothing
};
class Outcome : public ManagerFixture, public ::testing::WithParamInterface<GroupCase> {};

// The same pickup is collected twice, first without a camera and then with one that sees the car
// 20 units ahead. The single request at the end must therefore come from the second call.
TEST_P(Outcome, PlaysAtTheCarWhenItIsOnScreen) {
    const GroupCase& c = GetParam();
    car->transform().SetPosition({0, 0, 20});
    audio->CollectPowerup(car->transform(), static_cast<CollectOutcome>(c.value));
    EXPECT_EQ(audio->RequestCount(), 0) << "no camera: nothing is on screen";
    MakeCamera();
    audio->CollectPowerup(car->transform(), static_cast<CollectOutcome>(c.value));
    ASSERT_EQ(audio->RequestCount(), 1);
    EXPECT_EQ(Last().Group(), c.group);
    EXPECT_EQ(Last().position, engine::Vec3(0, 0, 20));
}

// Both 0 and the out-of-range 12 give the plain collect sound, so an unexpected outcome is still
// heard.
INSTANTIATE_TEST_SUITE_P(Cases, Outcome,
                         ::testing::Values(GroupCase{"unknown", 0, "PowerupCollect"},
                                           GroupCase{"success", 1, "PowerupCollectSuccess"},
                                           GroupCase{"queue", 2, "PowerupCollectQueue"},
                                           GroupCase{"fail", 3, "PowerupCollectFail"},
                                           GroupCase{"outside", 12, "PowerupCollect"}),
                         CaseName{});

// A material has separate groups for breaking and for bumping, and either may be missing.
struct MaterialCase {
    const char* name;
    int material;
    const char* breaks;  // null: nothing
    const char* bumps;
};
class Material : public ManagerFixture, public ::testing::WithParamInterface<MaterialCase> {};

// Both calls are made for each material and compared as one list, so a missing group must leave no
// request at all. A material with both must list the break before the bump.
TEST_P(Material, BreaksAndBumpsByMaterial) {
    const MaterialCase& c = GetParam();
    MakeCamera();
    const auto material = static_cast<AudioMaterial>(c.material);
    audio->DestroyEnvironment(material, {0, 0, 20});
    audio->BumpEnvironment(material, {0, 0, 20}, 10);
    std::vector<std::string> expected;
    if (c.breaks)
        expected.emplace_back(c.breaks);
    if (c.bumps)
        expected.emplace_back(c.bumps);
    EXPECT_EQ(Asked(*audio), expected);
    // Without a bump group, the last request would be the break or none at all, so the volume is
    // checked just for materials that bump.
    if (c.bumps) {
        EXPECT_FLOAT_EQ(Last().volume, 0.35f) << "clamp01(10 x 0.05) x 0.7";
    }
}

// Some materials share groups: big wood has its own break but bumps like wood, and the big voxel
// uses both voxel groups. Metal, cardboard and rubber bump without a break sound, squishy breaks
// without a bump sound, and 0 and 11 are silent for both.
INSTANTIATE_TEST_SUITE_P(
    Cases, Material,
    ::testing::Values(MaterialCase{"none", 0, nullptr, nullptr},
                      MaterialCase{"rock", 1, "EnvBreakRock", "EnvBumpRock"},
                      MaterialCase{"metal", 2, nullptr, "EnvBumpMetal"},
                      MaterialCase{"wood", 3, "EnvBreakWood", "EnvBumpWood"},
                      MaterialCase{"ceramic", 4, "EnvBreakCeramic", "EnvBumpCeramic"},
                      MaterialCase{"cardboard", 5, nullptr, "EnvBumpCardboard"},
                      MaterialCase{"rubber", 6, nullptr, "EnvBumpRubber"},
                      MaterialCase{"woodbig", 7, "EnvBreakWoodBig", "EnvBumpWood"},
                      MaterialCase{"voxel", 8, "EnvBreakVoxel", "EnvBumpVoxel"},
                      MaterialCase{"voxelbig", 9, "EnvBreakVoxel", "EnvBumpVoxel"},
                      MaterialCase{"squishy", 10, "EnvBreakSquishy", nullptr},
                      MaterialCase{"outside", 11, nullptr, nullptr}),
    CaseName{});

TEST_F(ManagerFixture, BumpVolumesFollowTheirVelocity) {
    MakeCamera();
    // 40 x 0.05 = 2 is clamped to 1 and then scaled by 0.7, so 0.7 is the loudest an environment
    // bump gets.
    audio->BumpEnvironment(AudioMaterial::rock, {0, 0, 20}, 40);
    EXPECT_FLOAT_EQ(Last().volume, 0.7f);
    // The volume follows the length of the velocity: (6, 0, 8) has length 10, and 10 x 0.05 = 0.5.
    // Unlike the environment bump there is no 0.7 factor, so the speed of 90 below reaches the
    // full 1.0.
    audio->CarBump({0, 0, 20}, {6, 0, 8});
    EXPECT_FLOAT_EQ(Last().volume, 0.5f);
    audio->CarBump({0, 0, 20}, {0, 0, 90});
    EXPECT_FLOAT_EQ(Last().volume, 1.0f);
    audio->ClearRequests();
    // Both speeds would give full volume on screen, so the empty list is due to the positions
    // alone.
    audio->CarBump({-5000, 0, 20}, {0, 0, 90});
    audio->BumpEnvironment(AudioMaterial::rock, {9000, 0, 20}, 40);
    EXPECT_EQ(audio->RequestCount(), 0) << "off screen";
}

// The groups expected from starting a special, from stopping it with a fade and from stopping it
// instantly. A null means that the call makes no request.
struct SpecialCase {
    const char* name;
    int type;
    const char* start;
    const char* fade;
    const char* instant;
};
class Special : public ManagerFixture, public ::testing::WithParamInterface<SpecialCase> {};

// Takes one special through its three calls, clearing the requests in between so that each list
// shows the work of one call.
TEST_P(Special, StartsFadesAndStopsItsGroup) {
    const SpecialCase& c = GetParam();
    const auto type = static_cast<AudioSpecialType>(c.type);
    const engine::Transform& tf = car->transform();
    audio->StartSpecial(tf, type);
    EXPECT_EQ(Asked(*audio),
              c.start ? std::vector<std::string>{c.start} : std::vector<std::string>{});
    if (c.start) {
        EXPECT_TRUE(Last().kept);
    }
    audio->ClearRequests();
    audio->StopSpecialInstantly(tf, type);
    EXPECT_EQ(Asked(*audio),
              c.instant ? std::vector<std::string>{c.instant} : std::vector<std::string>{});
    audio->ClearRequests();
    // The stop request is not made by the call itself but comes after the fade. It must be absent
    // for 180 frames and present after 20 more, so changing the fade's length means changing these
    // frame counts too.
    audio->StopSpecial(tf, type, 0.2f);
    Frames(60 * 3);
    EXPECT_EQ(audio->RequestCount(), 0) << "still fading";
    Frames(20);
    EXPECT_EQ(Asked(*audio),
              c.fade ? std::vector<std::string>{c.fade} : std::vector<std::string>{});
}

// Not all specials can be stopped: the short siren, the horse and the submarine have a start group
// alone, and the dragon stops instantly but makes no request after a fade. Types 0 and 10 do
// nothing in any of the calls.
INSTANTIATE_TEST_SUITE_P(
    Cases, Special,
    ::testing::Values(SpecialCase{"none", 0, nullptr, nullptr, nullptr},
                      SpecialCase{"icecream", 1, "SirenIceCream", "SirenIceCream", "SirenIceCream"},
                      SpecialCase{"siren", 2, "SirenPolice", "SirenPolice", "SirenPolice"},
                      SpecialCase{"firehose", 3, "FireHose", "FireHose", "FireHose"},
                      SpecialCase{"sirenshort", 4, "SirenPoliceShort", nullptr, nullptr},
                      SpecialCase{"dragon", 5, "SirenDragon", nullptr, "SirenDragon"},
                      SpecialCase{"horse", 6, "SirenHorse", nullptr, nullptr},
                      SpecialCase{"submarine", 7, "SirenSub", nullptr, nullptr},
                      SpecialCase{"icecreamevil", 8, "SirenIceCreamEvil", "SirenIceCreamEvil",
                                  "SirenIceCreamEvil"},
                      SpecialCase{"party", 9, "SirenParty", "SirenParty", "SirenParty"},
                      SpecialCase{"outside", 10, nullptr, nullptr, nullptr}),
    CaseName{});

// Uses static members alone, so it runs without the engine fixture. The names are listed in enum
// order, and a type's number, its place in allEngineTypes and its name here must all agree; a new
// type has to be added at the same place in each.
TEST(AudioEngineTypes, EveryTypeNamesItsEngineGroup) {
    const char* names[] = {"Standard", "Nimble", "Heavy",     "Drift",     "Vintage", "Retro",
                           "F1",       "Boat",   "Hover",     "Pod",       "Tanker",  "Monster",
                           "Horse",    "Silly",  "Superhero", "Motorbike", "Cart",    "Helicopter",
                           "Veyron",   "Sleigh", "Prop",      "Skate",     "Trolly",  "Train"};
    // An assertion that ends the test, because the loop below indexes the table up to 23.
    ASSERT_EQ(AudioManager::allEngineTypes.size(), 24u);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(static_cast<int>(AudioManager::allEngineTypes[i]), i);
        EXPECT_EQ(AudioManager::GetEngineString(AudioManager::allEngineTypes[i]),
                  std::string("Engine") + names[i]);
    }
    // Values just past either end of the range give an empty name and not a neighbour's.
    EXPECT_EQ(AudioManager::GetEngineString(static_cast<AudioEngineType>(24)), "");
    EXPECT_EQ(AudioManager::GetEngineString(static_cast<AudioEngineType>(-1)), "");
}

// The lateral force is set on the manager, while the argument is what gets passed to the formulas.
// The cases vary the argument to show that it changes nothing.
struct SkidCase {
    const char* name;
    float lateralForce;
    float argument;  // ignored by both formulas
    float pitch;
    float volume;
};
class Skid : public ManagerFixture, public ::testing::WithParamInterface<SkidCase> {};

// With t as the force divided by 8 and clamped to 0..1, the pitch is 1.5 - 0.4 t and the volume is
// t squared. A force of 4 gives t = 0.5, pitch 1.3 and volume 0.25.
TEST_P(Skid, FollowsTheLateralForce) {
    const SkidCase& c = GetParam();
    audio->currentLateralForce = c.lateralForce;
    EXPECT_FLOAT_EQ(audio->CalculateSkidPitch(c.argument), c.pitch);
    EXPECT_NEAR(audio->CalculateSkidVolume(c.argument), c.volume, 1e-6f);
}

// At no force the pitch is 2, not the 1.5 that the line through the other cases would give. The
// same holds for 1e-9, whose effect is too small to change a float near 1.5. Forces above 8 give
// the same result as 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, Skid,
    ::testing::Values(SkidCase{"no force gives two", 0, 5, 2.0f, 0},
                      SkidCase{"negative force clamps to none", -3, 0, 2.0f, 0},
                      SkidCase{"a force too small to move the pitch", 1e-9f, 0, 2.0f, 0},
                      SkidCase{"half", 4, 100, 1.3f, 0.25f}, SkidCase{"full", 8, 0, 1.1f, 1},
                      SkidCase{"beyond full", 40, 0, 1.1f, 1},
                      SkidCase{"a quarter", 2, -7, 1.4f, 0.0625f}),
    CaseName{});

// All six surface loops are requested together in a fixed order, whatever the surface, and
// stopping makes one request for each of them.
TEST_F(ManagerFixture, SkidsStartAndStopTheSixLoopsOnTheTransform) {
    audio->StartSkid(car->transform());
    EXPECT_TRUE(audio->isSkidding);
    EXPECT_EQ(Asked(*audio),
              (std::vector<std::string>{"CarSkidDirt", "CarSkidRoad", "CarSkidGrass",
                                        "CarSkidWater", "CarSkidWood", "CarSkidSnow"}));
    audio->ClearRequests();
    audio->StopSkid(car->transform());
    EXPECT_FALSE(audio->isSkidding);
    EXPECT_EQ(audio->RequestCount(), 6);
    EXPECT_EQ(audio->RequestAt(0).kind, Kind::Stop);
}

// A point in screen pixels with its distance from the camera, and whether it should count as on
// screen.
struct ScreenCase {
    const char* name;
    float x, y, depth;
    bool on;
};
class OnScreen : public ManagerFixture, public ::testing::WithParamInterface<ScreenCase> {};

// Each pixel position is turned into a world point through the camera, and the manager has to map
// it back. This keeps the cases in pixels whatever the camera's field of view.
TEST_P(OnScreen, CountsTheMarginAroundTheScreen) {
    const ScreenCase& c = GetParam();
    const engine::Vec3 world = MakeCamera().ScreenToWorldPoint({c.x, c.y, c.depth});
    EXPECT_EQ(audio->IsPositionOnScreen(world), c.on);
}

// On the 540 x 960 screen a margin of 100 accepts x from -100 to 640 and y from -100 to 1060. The
// cases sit one pixel to either side of each limit, so that rounding in the conversion there and
// back cannot flip a result.
INSTANTIATE_TEST_SUITE_P(Cases, OnScreen,
                         ::testing::Values(ScreenCase{"middle", 270, 480, 20, true},
                                           ScreenCase{"left margin", -99, 480, 20, true},
                                           ScreenCase{"past the left margin", -101, 480, 20, false},
                                           ScreenCase{"right margin", 639, 480, 20, true},
                                           ScreenCase{"past the right margin", 641, 480, 20, false},
                                           ScreenCase{"bottom margin", 270, -99, 20, true},
                                           ScreenCase{"past the bottom margin", 270, -101, 20,
                                                      false},
                                           ScreenCase{"top margin", 270, 1059, 20, true},
                                           ScreenCase{"past the top margin", 270, 1061, 20, false}),
                         CaseName{});

TEST_F(ManagerFixture, WithoutACameraNothingIsOnScreenAndTheMarginIsAField) {
    EXPECT_FALSE(audio->IsPositionOnScreen({0, 0, 10}));
    engine::Camera& camera = MakeCamera();
    // 50 pixels left of the screen is inside the default margin of 100, and outside once the
    // margin is 0.
    const engine::Vec3 just_off = camera.ScreenToWorldPoint({-50, 480, 20});
    EXPECT_TRUE(audio->IsPositionOnScreen(just_off));
    // Takes effect on the very next call, with no frame stepped.
    audio->screenSizeMargin = 0;
    EXPECT_FALSE(audio->IsPositionOnScreen(just_off));
}

// The level is passed as text, so a case can also hold something that is not a number.
struct RailCase {
    const char* name;
    const char* level;
    const char* layer;  // null: no layer
    bool warns;
};
class RailGun : public ManagerFixture, public ::testing::WithParamInterface<RailCase> {};

// The base shot is requested at any level, even an unreadable one; the level decides just whether
// a layer is added after it.
TEST_P(RailGun, AddsTheLayerOfAWholeNumberLevel) {
    const RailCase& c = GetParam();
    LogCapture log;
    audio->PURailGunFire({1, 0, 2}, c.level);
    std::vector<std::string> expected{"PURailGunFire"};
    if (c.layer)
        expected.emplace_back(c.layer);
    EXPECT_EQ(Asked(*audio), expected);
    // Counts the messages that mention the weapon level, so that other log entries, such as one
    // about a group, do not upset the result.
    int warnings = 0;
    for (const auto& e : log.Entries())
        warnings += e.message.find("weapon level") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, c.warns ? 1 : 0);
}

// Layers begin at level 2: fire at 2, electric at 3, and magic from 4 upwards. Whole numbers below
// 2 add no layer and give no warning. The entire text must be a whole number, so "3x" is not read
// as 3 but warns, just as "2.5" and the empty text do.
INSTANTIATE_TEST_SUITE_P(Cases, RailGun,
                         ::testing::Values(RailCase{"level one", "1", nullptr, false},
                                           RailCase{"level zero", "0", nullptr, false},
                                           RailCase{"negative", "-3", nullptr, false},
                                           RailCase{"level two", "2", "PULayerFire", false},
                                           RailCase{"level three", "3", "PULayerElectric", false},
                                           RailCase{"level four", "4", "PULayerMagic", false},
                                           RailCase{"level nine", "9", "PULayerMagic", false},
                                           RailCase{"a fraction", "2.5", nullptr, true},
                                           RailCase{"words", "two", nullptr, true},
                                           RailCase{"empty", "", nullptr, true},
                                           RailCase{"trailing text", "3x", nullptr, true}),
                         CaseName{});

}  // namespace
}  // namespace audio_manager_test
