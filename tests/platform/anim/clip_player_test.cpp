// The clip player: curves drive transform, rectangle, canvas-group, colour and fill numbers of
// the objects below it on unscaled time; it stops at the end (or loops), skips what it cannot
// find, and reads clips from data files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "clip_support.h"
#include "platform/anim/anim_types.h"
#include "platform/anim/clip_player.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/serialize/asset_database.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_types.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace anim_test {
namespace {

using engine::ClipPlayer;
using engine::ClipProperty;
using engine::GameObject;
using engine::Vec3;

// Builds Screen > Panel > Title with the player on Screen, so curve paths start below Screen, as
// in "Panel/Title". The rectangle and canvas group sit on Panel and the image on Title; a curve
// aimed at the wrong one of them finds no component to drive.
class ClipPlayers : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        engine::RegisterUiTypes();
        engine::RegisterAnimTypes();
        root = &GameObject::Create("Screen");
        panel = &GameObject::Create("Panel");
        panel->transform().SetParent(&root->transform());
        title = &GameObject::Create("Title");
        title->transform().SetParent(&panel->transform());
        rect = &panel->AddComponent<engine::RectTransform>();
        group = &panel->AddComponent<engine::CanvasGroup>();
        image = &title->AddComponent<engine::Image>();
        player = &root->AddComponent<ClipPlayer>();
        // Tests start clips themselves through Play(), so the moment a clip begins is known to the
        // frame.
        player->playAutomatically = false;
    }
    // Reads a property from the object that the table of cases aims it at: position, colour and
    // fill from Title, the others from Panel. A new case in the table needs a branch here as well.
    float Read(ClipProperty p) const {
        switch (p) {
            case ClipProperty::LocalPositionY:
                return title->transform().LocalPosition().y;
            case ClipProperty::LocalScaleX:
                return panel->transform().LocalScale().x;
            case ClipProperty::AnchoredPositionX:
                return rect->anchoredPosition().x;
            case ClipProperty::SizeDeltaY:
                return rect->sizeDelta().y;
            case ClipProperty::Alpha:
                return group->alpha();
            case ClipProperty::ColorG:
                return image->color().g;
            case ClipProperty::FillAmount:
                return image->fillAmount();
            default:
                // Lies outside the ranges used by the cases, so a property without a branch fails
                // its check instead of matching by chance.
                return -999;
        }
    }

    GameObject* root = nullptr;
    GameObject* panel = nullptr;
    GameObject* title = nullptr;
    engine::RectTransform* rect = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Image* image = nullptr;
    ClipPlayer* player = nullptr;
};

TEST_F(ClipPlayers, EachPropertyFollowsItsCurveAndHoldsItsEndValue) {
    struct Case {
        const char* path;
        ClipProperty property;
        float from, to;
    };
    // Start, middle and end differ in each row, so a value that never moved cannot pass all three
    // checks.
    const Case cases[] = {
        {"Panel/Title", ClipProperty::LocalPositionY, -200, 0},
        {"Panel", ClipProperty::LocalScaleX, 0.5f, 1.5f},
        {"Panel", ClipProperty::AnchoredPositionX, 600, 0},
        {"Panel", ClipProperty::SizeDeltaY, 10, 110},
        {"Panel", ClipProperty::Alpha, 0, 1},
        {"Panel/Title", ClipProperty::ColorG, 1, 0},
        {"Panel/Title", ClipProperty::FillAmount, 0, 1},
    };
    for (const Case& c : cases) {
        ClipMaker clip;
        clip.Line(c.path, c.property, c.from, c.to, 1.0f);
        ASSERT_TRUE(player->Play(clip.Ref()));
        // Checked before any frame has run: Play() itself applies the values at the start of the
        // clip.
        EXPECT_FLOAT_EQ(Read(c.property), c.from) << c.path << " " << int(c.property);
        // A frame is 1/60 s, so 30 frames reach the middle of a one-second clip;
        // AnchoredPositionX, for one, has gone from 600 to 300.
        Frames(30);
        EXPECT_NEAR(Read(c.property), (c.from + c.to) / 2, 1e-3f) << int(c.property);
        EXPECT_TRUE(player->IsPlaying());
        // 61 frames in all, one more than a second needs, so rounding in the summed frame times
        // cannot leave the clip just short of its end.
        Frames(31);
        EXPECT_FLOAT_EQ(Read(c.property), c.to) << int(c.property);
        EXPECT_FALSE(player->IsPlaying());
    }
}

TEST_F(ClipPlayers, RunsOnUnscaledTimeUnlessToldOtherwise) {
    // With a scale of 0, scaled time stands still, which tells the two clocks apart.
    engine::Time::SetTimeScale(0);
    ClipMaker clip;
    clip.Line("Panel", ClipProperty::Alpha, 0, 1, 1.0f);
    player->Play(clip.Ref());
    Frames(30);
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-3f) << "a paused game still animates its menus";

    player->ignoreTimeScale = false;
    player->Play(clip.Ref());
    Frames(30);
    // The scale is still 0, so the 30 frames add nothing. Play() has put alpha back from 0.5 to
    // the first value and there it stays.
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    // The scale belongs to engine::Time and not to the player, so it is put back here.
    engine::Time::SetTimeScale(1);
}

TEST_F(ClipPlayers, AClipThatLoopsStartsAgainAndOneThatDoesNotReportsItsEndOnce) {
    int finished = 0;
    player->onFinished.AddListener([&finished] { ++finished; });
    ClipMaker looped;
    looped.Line("Panel", ClipProperty::Alpha, 0, 1, 0.5f);
    looped.clip->loop = true;
    player->Play(looped.Ref());
    Frames(45);  // 0.75 s: a quarter into the second pass
    // 0.75 s less one pass of 0.5 s leaves 0.25 s, half of the second pass, so alpha is 0.5.
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-3f);
    EXPECT_TRUE(player->IsPlaying());
    // Wrapping round is not an end: one pass is complete, yet the listener has not been called.
    EXPECT_EQ(finished, 0);

    ClipMaker once;
    once.Line("Panel", ClipProperty::Alpha, 1, 0, 0.5f);
    player->Play(once.Ref());
    Frames(60);
    // 60 frames are twice the length of this clip, yet the end is reported a single time. The
    // looping clip that Play() replaced adds no call of its own.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(ClipPlayers, PlayingAgainStartsFromTheBeginningAndStopLeavesValuesWhereTheyAre) {
    ClipMaker clip;
    clip.Line("Panel", ClipProperty::AnchoredPositionX, 0, 100, 1.0f);
    player->Play(clip.Ref());
    Frames(30);
    // The first run is at 50 by now; playing the same clip again rewinds it and writes 0 at once,
    // without waiting for a frame.
    player->Play(clip.Ref());
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 0);
    Frames(15);
    player->Stop();
    const float stopped = rect->anchoredPosition().x;
    Frames(30);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, stopped);
    // 15 frames after the restart are 0.25 s, a quarter of the way to 100. Had the second Play()
    // gone on from the middle, this would be 75.
    EXPECT_NEAR(stopped, 25, 1e-3f);
}

// Both curves write to one rotation. If each built the whole rotation from its own angle, the one
// applied last would wipe out the other and one of the checks would read 0.
TEST_F(ClipPlayers, TwoEulerAxesOfOneObjectCombine) {
    ClipMaker clip;
    clip.Line("Panel", ClipProperty::LocalEulerZ, 0, 90, 1.0f)
        .Line("Panel", ClipProperty::LocalEulerX, 0, 30, 1.0f);
    player->Play(clip.Ref());
    Frames(61);
    const Vec3 e = engine::EulerAngles(panel->transform().LocalRotation());
    EXPECT_NEAR(e.x, 30, 1e-2f);
    EXPECT_NEAR(e.z, 90, 1e-2f);
}

TEST_F(ClipPlayers, MissingTargetsAreReportedAndSkippedAndTheRestPlays) {
    // Has to exist before Play(), since the warnings come from binding and not from the frames
    // that follow.
    testing_support::LogCapture log;
    ClipMaker clip;
    clip.Line("Panel/Nothing", ClipProperty::Alpha, 0, 1, 1.0f)
        .Line("Panel/Title", ClipProperty::Alpha, 0, 1, 1.0f)  // no canvas group there
        .Line("Panel", ClipProperty::Alpha, 0, 1, 1.0f);
    player->Play(clip.Ref());
    // One warning per curve that cannot be bound: the first names no object, the second an object
    // without the component. The good curve stands last, so binding must carry on after both
    // misses.
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 2);
    Frames(30);
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-3f);
}

TEST_F(ClipPlayers, AnObjectDestroyedMidClipIsSkipped) {
    ClipMaker clip;
    clip.Line("Panel/Title", ClipProperty::FillAmount, 0, 1, 1.0f)
        .Line("Panel", ClipProperty::Alpha, 0, 1, 1.0f);
    player->Play(clip.Ref());
    Frames(10);
    // `engine` is the fixture's member here, not the namespace. Title goes while the player is
    // still bound to its image, and from this line on `title` and `image` must not be used.
    engine.DestroyImmediate(*title);
    Frames(20);
    // 10 frames before and 20 after make 0.5 s, so the remaining curve lost no time when its
    // neighbour's target went away.
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-3f);
}

TEST_F(ClipPlayers, PlaysByNameAndAutomaticallyWhenEnabled) {
    testing_support::LogCapture log;
    ClipMaker in, out;
    in.Line("Panel", ClipProperty::Alpha, 0, 1, 1.0f);
    out.Line("Panel", ClipProperty::Alpha, 1, 0, 1.0f);
    player->clip = in.Ref("in");
    // "out" is in the list while `clip` holds "in", so Play("out") has to search the list too.
    player->clips = {out.Ref("out")};
    EXPECT_TRUE(player->Play("out"));
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    // An unknown name gives false and a single warning.
    EXPECT_FALSE(player->Play("sideways"));
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 1);

    GameObject& other = GameObject::Create("Other");
    // Kept inactive while the parts are put together, because automatic play begins when the
    // object is enabled and needs its clip by then.
    other.SetActive(false);
    auto& group2 = other.AddComponent<engine::CanvasGroup>();
    auto& auto_player = other.AddComponent<ClipPlayer>();
    ClipMaker self;
    self.Line("", ClipProperty::Alpha, 0.25f, 1, 1.0f);
    auto_player.clip = self.Ref("self");
    other.SetActive(true);
    // Nobody called Play() and playAutomatically was left alone, so starting when enabled is the
    // default.
    EXPECT_TRUE(auto_player.IsPlaying());
    EXPECT_FLOAT_EQ(group2.alpha(), 0.25f);
}

TEST_F(ClipPlayers, ClipsComeFromDataFilesAndTheLengthDefaultsToTheLastKey) {
    testing_support::LogCapture log;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("anim_clips_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "tuning");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is loaded. It gives no length for the clip.
    std::ofstream(dir / "tuning" / "menu_in.json") << R"({"type": "AnimationClip", "fields": {
        "name": "MenuIn",
        "curves": [
          {"path": "Panel", "property": "Alpha", "curve": {"keys": [[0, 0, 0, 0], [0.5, 1, 0, 0]]}},
          {"path": "Panel", "property": "AnchoredPositionY",
           "curve": {"keys": [[0, -300, 0, 0], [0.25, 0, 0, 0]]}}]}})";
    engine::AssetDatabase assets(dir.string());
    engine::AssetRef<engine::AnimationClip> clip =
        assets.Load<engine::AnimationClip>("tuning/menu_in");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "MenuIn");
    // The curves end at 0.5 and 0.25; the later key sets the length.
    EXPECT_FLOAT_EQ(clip->Duration(), 0.5f);
    player->Play(clip);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -300);
    Frames(31);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    // This curve ended at 0.25 s and has held its last value while the other ran on to 0.5 s.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 0.0f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
    std::filesystem::remove_all(dir);
}

TEST_F(ClipPlayers, AClipWithTooManyCurvesIsRefusedWithAnError) {
    testing_support::LogCapture log;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("anim_big_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "tuning");
    std::string curves;
    // Writes 65 entries, with a comma before all but the first.
    for (int i = 0; i < 65; ++i)
        curves += std::string(i ? "," : "") + R"({"property": "Alpha"})";
    std::ofstream(dir / "tuning" / "big.json")
        << R"({"type": "AnimationClip", "fields": {"name": "Big", "curves": [)" + curves + "]}}";
    engine::AssetDatabase assets(dir.string());
    engine::AssetRef<engine::AnimationClip> clip = assets.Load<engine::AnimationClip>("tuning/big");
    ASSERT_TRUE(clip);
    // Too many curves do not make the load fail: the reference is valid and the name is read, but
    // the whole curve list is dropped, not cut short, with one error. A caller that tests only the
    // reference gets a clip with nothing to play.
    EXPECT_TRUE(clip->curves.empty());
    EXPECT_EQ(clip->name, "Big");
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 1);
    std::filesystem::remove_all(dir);
}

TEST_F(ClipPlayers, PlayedBackwardsAClipRunsFromItsEndToItsStart) {
    int finished = 0;
    player->onFinished.AddListener([&finished] { ++finished; });
    ClipMaker clip;
    clip.Line("Panel", ClipProperty::Alpha, 0, 1, 0.5f);
    player->speed = -1;
    player->Play(clip.Ref());
    // At negative speed Play() starts at the end of the clip, so the first value shown is the
    // curve's last.
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    Frames(15);
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-3f);
    Frames(20);
    // 35 frames are about 0.58 s, past the start of the 0.5 s clip. Reaching the start counts as
    // the end of a backward run: alpha holds there and the listener is called once.
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace anim_test
