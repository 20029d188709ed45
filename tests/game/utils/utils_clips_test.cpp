// Clips played from authored events and driven by the tween service.
#include <gtest/gtest.h>

#include "game/utils/play_animation.h"
#include "game/utils/utils.h"
#include "platform/anim/clip_player.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using com::kestrune::utils::PlayAnimation;
using com::kestrune::utils::Utils;
using engine::GameObject;

// Builds a clip with one linear curve on local x, from 0 at time 0 to `to` at `seconds`. The clip
// length equals the time of the last key, so the expected x at time t is to * t / seconds:
// Slide("out", 8, 2) stands at 4 after one second.
engine::AssetRef<engine::AnimationClip> Slide(const std::string& name, float to, float seconds) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    engine::ClipCurve c;
    c.property = engine::ClipProperty::LocalPositionX;
    c.curve = engine::AnimationCurve::Linear(0, 0, seconds, to);
    clip->curves.push_back(c);
    clip->length = seconds;
    return engine::AssetRef<engine::AnimationClip>(clip, "tuning/test/" + name);
}

class UtilsClips : public testing_support::EngineFixture {
protected:
    // Adding 0.5 before the cast rounds to the nearest frame at 60 a second, so 1.1 s gives 66
    // frames even if the float product falls just short.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    engine::ClipPlayer& Player() {
        GameObject& o = GameObject::Create("panel");
        auto& player = o.AddComponent<engine::ClipPlayer>();
        // With automatic play off, movement of the panel comes from the call under test.
        player.playAutomatically = false;
        return player;
    }
    // A member of the derived fixture is destroyed before its base, so the tweens go before the
    // fixture they were installed on.
    std::unique_ptr<engine::TweenManager> tweens_ = engine::TweenManager::Install(engine);
};

TEST_F(UtilsClips, PlayAnimPlaysTheGivenClipOnTheObjectsPlayer) {
    engine::ClipPlayer& player = Player();
    auto& play = player.gameObject().AddComponent<PlayAnimation>();
    Frames(1);
    play.PlayAnim(Slide("in", 10, 1));
    EXPECT_TRUE(player.IsPlaying());
    ASSERT_NE(player.CurrentClip(), nullptr);
    EXPECT_EQ(player.CurrentClip()->name, "in");
    // Runs past the one-second clip, so x must have reached its end value.
    Seconds(1.1f);
    EXPECT_NEAR(player.transform().LocalPosition().x, 10, 1e-3);
    play.PlayAnim({});  // no clip: nothing changes
    EXPECT_EQ(player.CurrentClip()->name, "in");

    auto& alone = GameObject::Create("alone").AddComponent<PlayAnimation>();
    Frames(1);
    testing_support::LogCapture log;
    // This object has no clip player, which must give one warning and no crash.
    alone.PlayAnim(Slide("in", 10, 1));
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 1);
}

TEST_F(UtilsClips, ATweenMovesAFrozenClipFromStartToEnd) {
    engine::ClipPlayer& player = Player();
    player.clips.push_back(Slide("out", 8, 2));
    Frames(1);
    Utils::PlayUsingTween(player, "out");
    EXPECT_FALSE(player.IsPlaying());  // the tween, not the player, moves it
    Seconds(1.0f);
    // Half of the two-second clip is 4. The tolerance of 0.3 allows about four frames of drift,
    // since a frame moves x by 8 / 120, or 0.067.
    EXPECT_NEAR(player.transform().LocalPosition().x, 4, 0.3f);
    Seconds(1.2f);
    EXPECT_NEAR(player.transform().LocalPosition().x, 8, 1e-3);

    // A quarter of the clip is 0.5 s, where x is 8 * 0.25 = 2.
    Utils::PauseAtNormalisedTime(player, player.clips[0], 0.25f);
    EXPECT_NEAR(player.transform().LocalPosition().x, 2, 1e-3);
    Seconds(0.5f);
    EXPECT_NEAR(player.transform().LocalPosition().x, 2, 1e-3);  // it stands still

    testing_support::LogCapture log;
    EXPECT_FALSE(Utils::PlayUsingTween(player, "missing").IsActive());
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 1);
}

}  // namespace
