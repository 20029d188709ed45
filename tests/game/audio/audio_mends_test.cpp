// Repeats within the shipped bank's voice limits: the landing's bump asked for every frame and
// the score fill's coin sound never pile up, and kept one-shots give their voice back.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio_manager_fixture.h"

namespace audio_manager_test {
namespace {

class ShippedBankManager : public ManagerFixture {
protected:
    void SetUp() override {
        ManagerFixture::SetUp();
        engine::SoundBankDef bank;
        ASSERT_TRUE(engine::LoadSoundBankFolder(DRIFT_ASSETS "/sounds", bank));
        service.LoadBank(bank);
    }
};

TEST_F(ShippedBankManager, ABumpEveryFrameAndACoinEveryFrameStayWithinTheirLimits) {
    int most = 0;
    for (int f = 0; f < 90; ++f) {
        audio->PlaySoundAtTransform("CarBump", car->transform());
        Listen(1.0 / 60);
        most = std::max(most, service.VoicesPlaying());
    }
    EXPECT_EQ(most, 1);
    // A 0.22 s bump over 1.5 s: a new one only once the last has ended, not one a frame.
    EXPECT_LE(service.Plays("CarBump"), 8);
    Listen(0.5);
    EXPECT_EQ(service.VoicesPlaying(), 0) << "the kept bump freed its voice when it ended";

    most = 0;
    for (int f = 0; f < 90; ++f) {
        audio->CollectCoin();
        Listen(1.0 / 60);
        most = std::max(most, service.VoicesPlaying());
    }
    EXPECT_LE(most, 3);
    EXPECT_EQ(service.ClippedSamples(), 0);
}

}  // namespace
}  // namespace audio_manager_test
