// The autopilot's lane choice and its drive through rows of obstacles with touch input.
#include "game/tools/autopilot.h"

#include <gtest/gtest.h>

#include "game/game/drift_ui_binding.h"
#include "game/game/game.h"
#include "game/progression/score_progression_system.h"
#include "game/screens/screen_bindings.h"
#include "platform/render/screen.h"
#include "platform/serialize/asset_database.h"
#include "platform/store/save_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets/widget_types.h"
#include "support/case_name.h"
#include "tools_fixture.h"

namespace tools_test {
namespace {

// Tests lane choice on hand-made lane views first, then the whole autopilot in a running game. The
// table cases fill three views, call ChooseLane and compare the index, with no scene needed. The
// driving tests build menu, game, car and obstacles, then repeat one frame: open the input frame,
// let the pilot act, step the engine. A death counter fed by the car's event tells them when a
// drive has failed.
constexpr float kNothing = LaneView::kNothing;

// Sets only the offsets and leaves the other fields at their defaults; callers then fill in what a
// lane should show.
std::array<LaneView, 3> Clear() {
    std::array<LaneView, 3> lanes{};
    for (int i = 0; i < 3; ++i)
        lanes[static_cast<std::size_t>(i)].offset = LaneScanner::kLaneOffsets[i];
    return lanes;
}

using testing_support::PrintTo;

struct ChoiceCase {
    const char* name;
    // Lane index from 0 to 2, in the order of LaneScanner::kLaneOffsets, as is `expected`.
    int current;
    // Per lane: hazard, gap, jump, crown distance, crown count.
    std::array<std::array<float, 5>, 3> seen;
    int expected;
};

class LaneChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(LaneChoice, PicksTheSafeAndRewardingLane) {
    const ChoiceCase c = GetParam();
    Autopilot pilot;  // skill 1: reacts 50 units ahead
    auto lanes = Clear();
    for (std::size_t i = 0; i < 3; ++i) {
        lanes[i].hazard = c.seen[i][0];
        lanes[i].gap = c.seen[i][1];
        lanes[i].jump = c.seen[i][2];
        lanes[i].crown = c.seen[i][3];
        // The count travels as a float because it shares a row with the distances.
        lanes[i].crowns = static_cast<int>(c.seen[i][4]);
    }
    EXPECT_EQ(pilot.ChooseLane(lanes, c.current), c.expected);
}

constexpr std::array<float, 5> kFree{kNothing, kNothing, kNothing, kNothing, 0};
constexpr std::array<float, 5> Rock(float d) {
    return {d, kNothing, kNothing, kNothing, 0};
}
constexpr std::array<float, 5> Gap(float d) {
    return {kNothing, d, kNothing, kNothing, 0};
}
// The arguments follow the road, ramp first, but the row stores the gap before the jump:
// RampThenGap(15, 25) gives gap 25 and jump 15.
constexpr std::array<float, 5> RampThenGap(float ramp, float gap) {
    return {kNothing, gap, ramp, kNothing, 0};
}
constexpr std::array<float, 5> Crowns(float d, int n) {
    return {kNothing, kNothing, kNothing, d, static_cast<float>(n)};
}

// Distances are read against the reaction distance of 50: a rock at 30 matters, one at 70 doesn't.
// From lane 0 with a rock at 30, reaching the free lane 2 means crossing lane 1: a rock there at
// 20 leaves room, one at 5 doesn't, so the pilot stays. When all three are blocked at 20, 10 and
// 40, the farthest wins, lane 2.
INSTANTIATE_TEST_SUITE_P(
    Autopilot, LaneChoice,
    testing::Values(
        // Wander lane is the middle one (lane 1) by default.
        ChoiceCase{"NothingAheadKeepsTheLane", 1, {kFree, kFree, kFree}, 1},
        ChoiceCase{"RockAheadMovesOneLane", 1, {kFree, Rock(30), Rock(30)}, 0},
        ChoiceCase{"FarRockIsNoReasonYet", 1, {kFree, Rock(70), kFree}, 1},
        ChoiceCase{"CrownsPullToTheirLane", 1, {kFree, kFree, Crowns(20, 3)}, 2},
        ChoiceCase{"CrownsBehindARockDoNot", 1, {kFree, kFree, {15, kNothing, kNothing, 25, 3}}, 1},
        ChoiceCase{"MissingRoadIsAvoided", 0, {Gap(20), kFree, kFree}, 1},
        ChoiceCase{"ARampJumpsTheGap", 1, {Gap(25), Gap(25), RampThenGap(15, 25)}, 2},
        ChoiceCase{"NoCuttingThroughANearRock", 0, {Rock(30), Rock(5), kFree}, 0},
        ChoiceCase{"CuttingAcrossAClearMiddle", 0, {Rock(30), Rock(20), kFree}, 2},
        ChoiceCase{"AllBlockedTakesTheFarthest", 1, {Rock(20), Rock(10), Rock(40)}, 2}),
    testing_support::CaseName());

TEST(AutopilotSkill, ReactsLaterAndErrsMoreWithLessSkill) {
    Autopilot expert;
    Autopilot novice;
    novice.skill = 0;
    EXPECT_FLOAT_EQ(expert.ReactionDistance(), 50);
    EXPECT_FLOAT_EQ(novice.ReactionDistance(), 6);
    EXPECT_GT(expert.MistakeRate(), 0);  // even an expert looks away now and then
    EXPECT_GT(novice.MistakeRate(), 4 * expert.MistakeRate());
    auto lanes = Clear();
    // A rock at 30 lies between the two reaction distances, 50 and 6, so the same view makes the
    // expert move and the novice stay.
    lanes[1].hazard = 30;
    EXPECT_EQ(expert.ChooseLane(lanes, 1), 0);
    EXPECT_EQ(novice.ChooseLane(lanes, 1), 1);  // not yet
}

// The whole loop: the main menu's layout, a tap on its start button, then the drive by touch
// through rows of rocks that leave one lane open each.
class Driving : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        // Starts from an empty store, so saved progress can't change the run, and then writes the
        // first-time flag as 0.
        engine::SaveStore().DeleteAll();
        engine::SaveStore().SetInt(Game::First_Time_Playing, 0);
        engine::Screen::SetSize(kScreenWidth, kScreenHeight);
        engine::RegisterUiTypes();
        engine::RegisterUiWidgetTypes();
        RegisterScreenBindingTypes();
        engine::AssetDatabase::Install(&assets);
        events = engine::EventSystem::Install(engine);
        MakeToolsLevel(12);
        engine::GameObject& o = engine::GameObject::Create("game");
        // Kept inactive while the components are added and pointed at each other, then activated
        // once the links are set.
        o.SetActive(false);
        auto& score = o.AddComponent<ScoreProgressionSystem>();
        menu = &o.AddComponent<DriftUIBinding>();
        menu->_layouts = {"ui/MainMenu", "ui/Loading"};
        auto& game = o.AddComponent<Game>();
        game._scoreProgressionSystem = &score;
        game._driftUIBinding = menu;
        game._car = car;
        menu->_game = &game;
        o.SetActive(true);
        engine.Step(kFrame);  // the layouts bind
        menu->ToggleLoadingScreen(false);
        pilot = &engine::GameObject::Create("pilot").AddComponent<Autopilot>();
        // Set before the explicit Awake below, so Awake runs with this seed in place; a fixed seed
        // keeps the drive repeatable.
        pilot->seed = 7;
        pilot->Awake();
        // Captures the fixture, whose counter ends the driving loops at the first death.
        car->onVehicleDie.Add([this] { ++deaths; });
        // Rows of three-unit rocks, each with one lane open, a new lane every row.
        const float open[] = {-3, 3, 0, -3, 3, 0, -3, 3};
        // Rows stand at z 60, 95 and so on up to 305. The first leaves -3 open, so its rocks are
        // at 0 and 3, and the next makes the car cross from -3 to 3 within 35 units.
        for (int row = 0; row < 8; ++row) {
            for (float x : {-3.0f, 0.0f, 3.0f}) {
                if (x != open[row])
                    Put("Obstacle", x, 60.0f + 35.0f * static_cast<float>(row),
                        engine::Vec3(2.6f, 2, 2));
            }
        }
    }
    // Drives until the car is past the last row or has crashed.
    void DriveThrough() {
        // Runs at most 960 frames. Comparing GameStarted with `started_` lets the loop wait
        // through the menu, where both are false, and ends it if a started game stops.
        for (int frame = 0; frame < 60 * 16 && deaths == 0 && car->GameStarted() == started_;
             ++frame) {
            // The input frame is opened before the pilot acts, so its touches belong to the frame
            // that Step then handles.
            input.BeginFrame();
            pilot->Drive();
            engine.Step(kFrame);
            if (car->GameStarted())
                started_ = true;
            // Ten units past the last row: 60 + 245 + 10 = 315.
            if (car->transform().Position().z > 60 + 35 * 7 + 10)
                break;
        }
    }

    // The event system goes before the engine is torn down, the database after it, and the store
    // is emptied so that nothing saved reaches the next test.
    void TearDown() override {
        events.reset();
        ToolsFixture::TearDown();
        engine::AssetDatabase::Install(nullptr);
        engine::SaveStore().DeleteAll();
    }

    engine::AssetDatabase assets{DRIFT_ASSETS};
    std::unique_ptr<engine::EventSystem> events;
    DriftUIBinding* menu = nullptr;
    Autopilot* pilot = nullptr;
    int deaths = 0;
    bool started_ = false;
};

TEST_F(Driving, AnExpertTakesTheOpenLaneOfEveryRow) {
    // Even an expert has blind moments; this one is spared them to show the eyes work.
    pilot->skill = 1;
    pilot->mistakeFloor = 0;
    DriveThrough();
    EXPECT_TRUE(started_);
    // The one tap is the press on the start button; steering must not count as taps.
    EXPECT_EQ(pilot->Taps(), 1);
    EXPECT_TRUE(car->GameStarted());
    EXPECT_GT(car->transform().Position().z, 60 + 35 * 7 + 10);
}

TEST_F(Driving, ANoviceCrashes) {
    pilot->skill = 0;
    // Has no finish line, unlike DriveThrough: it ends at the first death or after 960 frames, and
    // a novice who survives that long fails the test with zero deaths.
    for (int frame = 0; frame < 60 * 16 && deaths == 0; ++frame) {
        input.BeginFrame();
        pilot->Drive();
        engine.Step(kFrame);
    }
    EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace tools_test
