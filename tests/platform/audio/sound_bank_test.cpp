// Recipes and the shipped bank: repeatable renders, seamless loops, refused recipes, and every
// group the game names present, audible and below -1 dBFS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "loopback.h"
#include "platform/audio/sound_bank.h"
#include "platform/audio/synth.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace audio_test {
namespace {

using engine::SynthLayer;
using engine::SynthRecipe;
using testing_support::LogCapture;

// A loop that is hard to join: 97.3 Hz for 0.5 s is 48.65 cycles, so the saw ends in mid-cycle,
// and the noise has no period at all. The order of the layers matters, because the tests reach the
// saw as layers[0] and the noise as layers[1].
SynthRecipe NoisyLoop() {
    SynthRecipe r;
    r.duration = 0.5f;
    r.loop = true;
    SynthLayer saw;
    saw.wave = SynthLayer::Wave::Saw;
    saw.freq = 97.3f;  // no whole number of cycles in the loop
    saw.filter = SynthLayer::Filter::Lowpass;
    saw.cutoff = 2000;
    SynthLayer noise;
    noise.wave = SynthLayer::Wave::Noise;
    noise.filter = SynthLayer::Filter::Bandpass;
    noise.cutoff = 900;
    noise.seed = 7;
    r.layers = {saw, noise};
    return r;
}

// The largest step between neighbours inside the buffer, against the step across the join.
double JoinStepRatio(const std::vector<float>& s) {
    std::vector<double> steps;
    for (std::size_t i = 1; i < s.size(); ++i)
        steps.push_back(std::fabs(double(s[i]) - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The step that 99.9 per cent of the others do not exceed, so that a few outliers cannot hide
    // a click. With 24000 samples there are 23999 steps and the index is 23975, which leaves 23
    // above it. The sound must not be silent, or the division below is by zero.
    const double typical = steps[steps.size() * 999 / 1000];
    return std::fabs(double(s.front()) - s.back()) / typical;
}

TEST(Synth, RendersAreRepeatableAndSeedsMatter) {
    const SynthRecipe r = NoisyLoop();
    // Compared sample for sample, so noise has to come from the layer's seed alone and not from
    // state left behind by an earlier render.
    EXPECT_EQ(engine::RenderRecipe(r), engine::RenderRecipe(r));
    SynthRecipe other = r;
    other.layers[1].seed = 8;
    EXPECT_NE(engine::RenderRecipe(r), engine::RenderRecipe(other));
}

TEST(Synth, LoopsJoinWithoutAClickAndPeaksMeetTheTarget) {
    SynthRecipe r = NoisyLoop();
    const std::vector<float> loop = engine::RenderRecipe(r);
    // 0.5 s at 48000 Hz: making the join seamless must not change the length, or the loop would
    // drift from its stated duration.
    ASSERT_EQ(loop.size(), 24000u);
    EXPECT_LE(JoinStepRatio(loop), 1.0);
    // Without the join the same sound clicks: the test can tell.
    r.loop = false;
    // With a fade at either end, the first and last samples would lie near zero and the join would
    // look smooth without being a loop. Taking out attack and release in both layers leaves the
    // raw ends to be compared.
    r.layers[0].release = 0;
    r.layers[1].release = 0;
    r.layers[0].attack = 0;
    r.layers[1].attack = 0;
    EXPECT_GT(JoinStepRatio(engine::RenderRecipe(r)), 1.5);

    float peak = 0;
    for (float v : loop)
        peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(Db(peak), r.peak, 0.01);
}

// One broken variation, pasted as JSON text into the group Broken, with the part of the error
// message that must point to the fault.
struct RefusedCase {
    const char* name;
    const char* json;   // one variation
    const char* field;  // named in the error
};
using testing_support::PrintTo;

class RefusedRecipe : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedRecipe, IsAnErrorNamingTheGroupAndField) {
    const RefusedCase& c = GetParam();
    // Broken stands before Fine so that the test also shows that a refused group is dropped alone
    // and parsing goes on to the next.
    const std::string text = std::string(R"({"groups": {"Broken": {"variations": [)") + c.json +
                             R"(]}, "Fine": {"variations": [{"layers": [{}]}]}}})";
    LogCapture log;
    engine::SoundBankDef bank;
    engine::ParseSoundBank(text, "case.json", bank);
    ASSERT_EQ(bank.groups.size(), 1u);
    EXPECT_EQ(bank.groups[0].name, "Fine");
    ASSERT_EQ(log.CountAt(engine::LogLevel::Error), 1);
    const std::string& message = log.Entries()[0].message;
    EXPECT_NE(message.find("'Broken'"), std::string::npos) << message;
    EXPECT_NE(message.find(c.field), std::string::npos) << message;
}

// The group Fine passes with an empty layer, so the defaults are valid and each case fails for the
// one value it sets. The second layer in the negative frequency case shows that the index in the
// message is the real one.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRecipe,
    ::testing::Values(
        RefusedCase{"zero duration", R"({"duration": 0, "layers": [{}]})", "duration"},
        RefusedCase{"negative duration", R"({"duration": -1, "layers": [{}]})", "duration"},
        RefusedCase{"over thirty seconds", R"({"duration": 30.5, "layers": [{}]})", "duration"},
        RefusedCase{"zero frequency", R"({"layers": [{"freq": 0}]})", "layers[0].freq"},
        RefusedCase{"negative frequency", R"({"layers": [{}, {"freq": -20}]})", "layers[1].freq"},
        RefusedCase{"above hearing", R"({"layers": [{"freq": 30000}]})", "layers[0].freq"},
        RefusedCase{"bad sweep end", R"({"layers": [{"freqEnd": -5}]})", "freqEnd"},
        RefusedCase{"bad cutoff", R"({"layers": [{"filter": "lowpass", "cutoff": 0}]})", "cutoff"},
        RefusedCase{"bad note", R"({"layers": [{"notes": [[0, 0.1, 0]]}]})", "notes[0].freq"},
        RefusedCase{"peak at full scale", R"({"peak": 0, "layers": [{}]})", "peak"},
        RefusedCase{"no layers", R"({"layers": []})", "layers"},
        RefusedCase{"unknown wave", R"({"layers": [{"wave": "kazoo"}]})", "wave"},
        RefusedCase{"text for a number", R"({"duration": "long", "layers": [{}]})", "duration"}),
    testing_support::CaseName{});

// NaN never comes from JSON; recipes built in code are checked the same way.
TEST(Synth, NanIsRefusedInEveryField) {
    const float nan = std::nanf("");
    std::vector<std::pair<std::string, SynthRecipe>> cases;
    // Builds a default recipe with one layer and spoils a single field. NaN compares false with
    // everything, so a range check written as "below the minimum or above the maximum" would let
    // it through; each field needs a check that catches it.
    auto with = [&](const char* field, auto change) {
        SynthRecipe r;
        r.layers.emplace_back();
        change(r);
        cases.emplace_back(field, r);
    };
    with("duration", [&](SynthRecipe& r) { r.duration = nan; });
    with("peak", [&](SynthRecipe& r) { r.peak = nan; });
    with("layers[0].freq", [&](SynthRecipe& r) { r.layers[0].freq = nan; });
    with("layers[0].gain", [&](SynthRecipe& r) { r.layers[0].gain = nan; });
    with("layers[0].attack", [&](SynthRecipe& r) { r.layers[0].attack = nan; });
    with("layers[0].q", [&](SynthRecipe& r) { r.layers[0].q = nan; });
    for (const auto& [field, recipe] : cases) {
        const std::string why = engine::CheckRecipe(recipe);
        EXPECT_NE(why.find(field), std::string::npos) << field << ": " << why;
    }
    // The same recipe left unchanged gives an empty message, so the errors above come from the NaN
    // and not from the defaults.
    SynthRecipe fine;
    fine.layers.emplace_back();
    EXPECT_EQ(engine::CheckRecipe(fine), "");
}

// The shipped bank.
class ShippedBank : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::LoadSoundBankFolder(DRIFT_ASSETS "/sounds", bank));
    }
    // The pointer leads into bank.groups and holds as long as that vector is not changed; an
    // unknown name gives null.
    const engine::SoundGroupDef* Find(const std::string& name) const {
        for (const auto& g : bank.groups)
            if (g.name == name)
                return &g;
        return nullptr;
    }
    engine::SoundBankDef bank;
};

TEST_F(ShippedBank, HoldsEveryGroupTheGameNamesOnItsBus) {
    // Written out here and not read from the assets, so a group that is renamed, dropped or moved
    // to another bus in the bank fails the test.
    const std::vector<std::pair<const char*, std::vector<const char*>>> by_bus = {
        {"Engines", {"EngineStandard"}},
        {"Environment",
         {"CarCrash", "CarBump", "DeathFall", "PULayTrap", "EnvBreakRock", "TrophyCollect",
          "CarSkidDirt", "CarSkidRoad", "CarSkidGrass", "CarSkidWater", "CarSkidWood",
          "CarSkidSnow"}},
        {"Powerups",
         {"PowerupCollect", "PowerupCollectSuccess", "PUShieldOff", "PUBoostCharge", "PUBoostFire",
          "PUTeleportFireSmall", "PUTeleportEndSmall", "PUTurret", "HitBullet"}},
        {"UI",
         {"UIClick", "UIPurchase", "UILevelUp", "UILevelUpBigger", "UICarUnlock", "UICrateBurst",
          "UIFlourishSmall", "UIEngineRev", "CoinCollect"}},
        {"Music", {"UIIntroMusic"}},
    };
    for (const auto& [bus, groups] : by_bus) {
        for (const char* name : groups) {
            const engine::SoundGroupDef* g = Find(name);
            ASSERT_NE(g, nullptr) << name;
            EXPECT_EQ(g->bus, bus) << name;
        }
    }
    // Find is used without a null check because the loop above has already asserted that these
    // three names exist.
    for (const char* loop : {"EngineStandard", "CarSkidDirt", "CarSkidSnow"})
        EXPECT_TRUE(Find(loop)->loop) << loop;
    const auto music = std::find_if(bank.playlists.begin(), bank.playlists.end(),
                                    [](const auto& p) { return p.name == "Music"; });
    ASSERT_NE(music, bank.playlists.end());
    for (const std::string& g : music->groups)
        EXPECT_NE(Find(g), nullptr) << g;
    for (const char* snapshot : {"adOn", "adOff", "musicNormal", "musicFiltered"})
        EXPECT_TRUE(std::any_of(bank.snapshots.begin(), bank.snapshots.end(), [&](const auto& s) {
            return s.name == snapshot;
        })) << snapshot;
}

TEST_F(ShippedBank, EveryGroupIsAudibleNeverAboveMinusOneDbfsAndLoopsJoinCleanly) {
    for (const auto& g : bank.groups) {
        for (const SynthRecipe& recipe : g.variations) {
            const std::vector<float> s = engine::RenderRecipe(recipe);
            double sum = 0;
            float peak = 0;
            for (float v : s) {
                sum += double(v) * v;
                peak = std::max(peak, std::fabs(v));
            }
            // Taken over the whole sound, quiet tail included, and before the group volume; -40 dB
            // is an RMS of 0.01.
            EXPECT_GT(Db(std::sqrt(sum / double(s.size()))), -40.0) << g.name;
            // The group volume counts here, since it scales what is played: -1 dB allows a peak of
            // about 0.891 after it.
            EXPECT_LE(Db(peak * g.volume), -1.0) << g.name;
            if (g.loop) {
                // The flag is the group's, while the seamless render depends on the recipe's own
                // loop setting, so a looping group whose recipes were not marked as loops would be
                // caught here.
                EXPECT_LE(JoinStepRatio(s), 1.0) << g.name;
            }
        }
    }
}

TEST_F(ShippedBank, LoadsIntoTheServiceWithItsMixer) {
    LogCapture log;
    engine::AudioService service;
    ASSERT_TRUE(service.Open(engine::AudioDeviceKind::Loopback));
    service.LoadBank(bank);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
    for (const auto& g : bank.groups)
        EXPECT_TRUE(service.HasGroup(g.name)) << g.name;
    float reverb = 0;
    ASSERT_TRUE(service.GetParameter("SFX", "ReverbAmt", reverb));
    // The shipped bank must start with the reverb send at the bottom of its range, as the test
    // bank does, so effects are dry until something raises it.
    EXPECT_EQ(reverb, -10000.0f);
    service.StartPlaylist("Music");
    // Measured from the first sample, with no time for a slow start: the playlist has to be heard
    // within 0.5 s, at an average above -60 dBFS.
    EXPECT_GT(Rms(Listen(service, 0.5)), 0.001);
}

}  // namespace
}  // namespace audio_test
