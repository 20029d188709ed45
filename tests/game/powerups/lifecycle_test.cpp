// A power-up's run as the car lives it: on, flashing, ended with its sound; restarted by a
// second box of its kind; ended silently by a death; the faults of bad timings and of a missing
// manager.
#include <gtest/gtest.h>

#include "powerup_fixture.h"
#include "support/log_capture.h"

namespace powerup_test {
namespace {

using Type = PowerUp::PowerUpType;

class Lifecycle : public PowerUpFixture {
protected:
    void SetUp() override {
        PowerUpFixture::SetUp();
        MakePowerUpLevel();
        MakeManager();
    }
    std::size_t RunningCount() const { return car->CurrentPowerUps().size(); }
};

TEST_F(Lifecycle, FiveSecondsAreFullyOnThenFlashThriceThenEndWithItsSound) {
    testing_support::LogCapture log;
    PickUp(Type::Shield);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "checking if has powerup: Shield"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "adding Shield to current powerups"));
    EXPECT_EQ(audio->LastSound(), "PowerupCollectSuccess");
    PowerUp* shield = Running(Type::Shield);
    ASSERT_NE(shield, nullptr);
    engine::Handle<PowerUp> handle(shield);
    EXPECT_EQ(&shield->transform().Parent()->gameObject(), car->_powerupAttachPoint.Get());
    EXPECT_TRUE(shield->_renderers[0]->activeSelf());

    const std::int64_t before = audio->SoundsRequested();
    Seconds(3.4);
    EXPECT_FALSE(shield->Fading());
    EXPECT_TRUE(shield->RendererEnabled());
    EXPECT_EQ(audio->SoundsRequested(), before);

    // Flashes: 0.25 s on, 0.25 s off, three times; the sound comes when a flash turns the
    // visuals back on (the second and third).
    struct Moment {
        double at;
        bool on;
        int sounds;
    };
    const Moment moments[] = {{3.62, true, 0},  {3.87, false, 0}, {4.12, true, 1},
                              {4.37, false, 1}, {4.62, true, 2},  {4.87, false, 2}};
    double now = 3.4;
    for (const Moment& m : moments) {
        Seconds(m.at - now);
        now = m.at;
        SCOPED_TRACE(m.at);
        ASSERT_TRUE(handle);
        EXPECT_TRUE(shield->Fading());
        EXPECT_EQ(shield->RendererEnabled(), m.on);
        EXPECT_EQ(audio->SoundsRequested() - before, m.sounds);
    }
    EXPECT_EQ(audio->LastSound(), "PowerupCollect");
    Seconds(0.2);
    EXPECT_FALSE(handle);
    EXPECT_EQ(RunningCount(), 0u);
    EXPECT_EQ(audio->LastSound(), "PUShieldOff");
    EXPECT_EQ(audio->SoundsRequested() - before, 3);
}

TEST_F(Lifecycle, ASecondBoxTwoSecondsInEndsTheFirstSilentlyAndRunsInFull) {
    testing_support::LogCapture log;
    PickUp(Type::Shield);
    engine::Handle<PowerUp> first(Running(Type::Shield));
    Seconds(2.0);
    const std::int64_t before = audio->SoundsRequested();
    PickUp(Type::Shield);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "has powerup! turning off"));
    Frames(1);
    EXPECT_FALSE(first);
    // Only the pick-up's own sound: the first one ended without "PUShieldOff".
    EXPECT_EQ(audio->SoundsRequested() - before, 1);
    PowerUp* second = Running(Type::Shield);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(RunningCount(), 1u);
    Seconds(4.9);
    ASSERT_EQ(Running(Type::Shield), second);
    Seconds(0.2);
    EXPECT_EQ(Running(Type::Shield), nullptr);
    EXPECT_EQ(audio->LastSound(), "PUShieldOff");
}

TEST_F(Lifecycle, DifferentKindsRunTogetherAndADeathEndsThemAllSilently) {
    StartRun();
    PickUp(Type::Shield);
    PickUp(Type::CoinMagnet);
    PickUp(Type::Turret);
    EXPECT_EQ(RunningCount(), 3u);
    EXPECT_NE(Running(Type::Shield), nullptr);
    EXPECT_NE(Running(Type::Turret), nullptr);
    EXPECT_NE(Running(Type::CoinMagnet), nullptr);
    EXPECT_EQ(Running(Type::Invinsibility), nullptr);
    car->Die(false);
    // The death resets the road and the power-ups 2 s later; nothing may sound "PUShieldOff".
    bool ended_with_sound = false;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        ended_with_sound = ended_with_sound || audio->LastSound() == "PUShieldOff";
    }
    EXPECT_EQ(RunningCount(), 0u);
    EXPECT_FALSE(ended_with_sound);
}

TEST_F(Lifecycle, BadTimingsNeitherDivideByZeroNorWaitNegativeTimes) {
    struct Case {
        const char* name;
        float duration;
        float fadeOut;
        float flash;
        bool warns;
    };
    const Case cases[] = {
        {"no flash length", 3.0f, 1.5f, 0.0f, true},
        {"negative flash length", 3.0f, 1.5f, -1.0f, true},
        {"duration below the fade-out", 1.0f, 1.5f, 0.5f, false},
        {"no duration", 0.0f, 1.5f, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* shield = dynamic_cast<Shield*>(manager->GetPowerupTemplate(Type::Shield));
        ASSERT_NE(shield, nullptr);
        shield->_duration = c.duration;
        shield->_fadeOutTime = c.fadeOut;
        shield->_flashTime = c.flash;
        testing_support::LogCapture log;
        PickUp(Type::Shield);
        engine::Handle<PowerUp> running(Running(Type::Shield));
        ASSERT_TRUE(running);
        // Never longer than its duration (a frame's grace), and never a flash off.
        int frames = 0;
        bool everOff = false;
        while (running && frames < 600) {
            everOff = everOff || (c.warns && !running->RendererEnabled());
            Frames(1);
            ++frames;
        }
        EXPECT_FALSE(running);
        EXPECT_LE(frames, static_cast<int>(c.duration * 60.0f) + 3);
        EXPECT_FALSE(everOff);
        EXPECT_EQ(log.CountAt(engine::LogLevel::Warning) > 0, c.warns);
        EXPECT_EQ(RunningCount(), 0u);
    }
}

TEST_F(Lifecycle, ABoxWithoutAManagerIsUsedUpAndStartsNothing) {
    PowerUpBox* box = manager->FetchPowerupBox(Type::Shield);
    ASSERT_NE(box, nullptr);
    engine::Handle<PowerUpBox> boxHandle(box);
    engine.DestroyImmediate(manager->gameObject());
    testing_support::LogCapture log;
    holder->HitPowerUp(static_cast<PowerUpPickup&>(*box));
    Frames(1);
    // Used up: out of play, kept switched off by the manager for a later segment.
    EXPECT_TRUE(!boxHandle || !boxHandle->gameObject().activeInHierarchy());
    EXPECT_EQ(RunningCount(), 0u);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 1);
}

TEST_F(Lifecycle, APowerUpWhoseManagerWentStillGoesAtItsEnd) {
    PickUp(Type::Shield);
    engine::Handle<PowerUp> shield(Running(Type::Shield));
    ASSERT_TRUE(shield);
    engine.DestroyImmediate(manager->gameObject());
    ASSERT_EQ(PowerupManager::Instance(), nullptr);
    Seconds(5.2);
    EXPECT_FALSE(shield);
    EXPECT_EQ(RunningCount(), 0u);
}

TEST_F(Lifecycle, ABoxTheManagerHasNoPowerUpForIsUsedUpAndStartsNothing) {
    manager->_powerupTemplates.clear();
    PowerUpBox* box = manager->FetchPowerupBox(Type::Turret);
    ASSERT_NE(box, nullptr);
    engine::Handle<PowerUpBox> boxHandle(box);
    holder->HitPowerUp(static_cast<PowerUpPickup&>(*box));
    Frames(1);
    // Used up: out of play, kept switched off by the manager for a later segment.
    EXPECT_TRUE(!boxHandle || !boxHandle->gameObject().activeInHierarchy());
    EXPECT_EQ(RunningCount(), 0u);
}

}  // namespace
}  // namespace powerup_test
