/*
 * Checks how the quality level is chosen, applied, stored and announced. The device's capabilities
 * give the level for a first start, a stored choice takes precedence over the device, and a level
 * requested at start replaces the device's as well; the manager then sets up the blitter, shadows
 * and camera and tells its listeners. The cached device level, the request and the save store
 * outlive a single manager, so rows that stand for a new run reset them before MakeRig starts one.
 */
#include "game/rendering/performance_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quality_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::DeviceCapabilities;
using quality_test::Capable;

class Quality : public quality_test::QualityFixture {};

TEST_F(Quality, EachDeviceThresholdCountsAndOneBelowItMakesTheDeviceLow) {
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*change)(DeviceCapabilities&);
        int level;
    };
    // Each row but the last changes at most one value of a phone that sits exactly on every limit,
    // so a changed result can be pinned on that value. A frequency of 0 counts as too slow, not as
    // passing for want of data.
    const Case cases[] = {
        {"at every limit", [](DeviceCapabilities&) {}, 1},
        {"shader level 29", [](DeviceCapabilities& d) { d.shaderLevel = 29; }, 0},
        {"1499 MB", [](DeviceCapabilities& d) { d.systemMemoryMB = 1499; }, 0},
        {"2 cores", [](DeviceCapabilities& d) { d.processorCount = 2; }, 0},
        {"1999 MHz", [](DeviceCapabilities& d) { d.processorMHz = 1999; }, 0},
        {"unknown frequency", [](DeviceCapabilities& d) { d.processorMHz = 0; }, 0},
        // Logged but not counted.
        {"no graphics memory", [](DeviceCapabilities& d) { d.graphicsMemoryMB = 0; }, 1},
        {"small textures", [](DeviceCapabilities& d) { d.maxTextureSize = 1; }, 1},
        {"far above", [](DeviceCapabilities& d) { d = {8192, 45, 16000, 16384, 3000, 8}; }, 1},
    };
    for (const auto& c : cases) {
        // Without this the level computed for the first row would be returned for the later ones
        // too.
        PerformanceManager::ForgetCachedLevel();
        device.values = Capable();
        c.change(device.values);
        EXPECT_EQ(PerformanceManager::GetMaxLevel(), c.level) << c.name;
    }
}

TEST_F(Quality, TheDeviceIsAskedOnceAndLoggedWithItsSixValues) {
    // The values follow the order of the struct's fields: graphics memory, shader level, system
    // memory, texture size, MHz, cores. All six differ, so two that were swapped would show in the
    // logged line.
    device.values = {6024, 32, 24099, 16384, 2696, 15};
    testing_support::LogCapture log;
    EXPECT_EQ(PerformanceManager::GetMaxLevel(), 1);
    // A second look at the device would now give 0, so the 1 below must come from the cache.
    device.values = quality_test::Weak();
    EXPECT_EQ(PerformanceManager::GetMaxLevel(), 1) << "computed once per run";
    EXPECT_EQ(device.reads, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "TextureMemory 6024, ShaderLevel 32, SystemMemory 24099, "
                             "maxTextureSize 16384, mhz 2696, cores 15"));
}

TEST_F(Quality, AFirstStartFollowsTheDeviceAndAPlayersChoiceSurvivesARestart) {
    struct Case {
        const char* name;
        bool capable;
        // Holds the low flag, so 1 is low and 0 is high, the reverse of GetMaxLevel's numbers.
        int stored;  // -1: nothing stored
        bool low;
    };
    const Case cases[] = {
        {"low device, first start", false, -1, true},
        {"capable device, first start", true, -1, false},
        {"low device, player chose high", false, 0, false},
        {"capable device, player chose low", true, 1, true},
    };
    for (const auto& c : cases) {
        engine::SaveStore().DeleteAll();
        PerformanceManager::ForgetCachedLevel();
        device.values = c.capable ? Capable() : quality_test::Weak();
        if (c.stored >= 0)
            engine::SaveStore().SetInt("LowQuality", c.stored);
        {
            // Each row plays one run of the game in an Engine of its own, which is destroyed
            // before the next row clears the store.
            engine::Engine world;
            auto rig = MakeRig();
            EXPECT_EQ(rig.manager->IsLowQuality(), c.low) << c.name;
            // The level is written back at start even when nothing was stored; a missing key would
            // show as -1.
            EXPECT_EQ(engine::SaveStore().GetInt("LowQuality", -1), c.low ? 1 : 0) << c.name;
        }
    }
}

TEST_F(Quality, SwitchingToHighOnALowDeviceIsKeptForTheNextStart) {
    device.values = quality_test::Weak();
    {
        engine::Engine world;
        auto rig = MakeRig();
        ASSERT_TRUE(rig.manager->IsLowQuality());
        EXPECT_EQ(engine::SaveStore().GetInt("LowQuality", -1), 1);
        rig.manager->SetIsLowQuality(false);
    }
    // The level is worked out again from the weak device and would be low, so high in the second
    // run can come only from the store.
    PerformanceManager::ForgetCachedLevel();  // a new run of the game
    engine::Engine world;
    auto rig = MakeRig();
    EXPECT_FALSE(rig.manager->IsLowQuality());
}

TEST_F(Quality, EachLevelSetsTheBlitShadowsFarPlaneAndDepthTexture) {
    auto rig = MakeRig();
    struct Case {
        bool low;
        float ratio;
        bool graded, shadows;
        float far;
        bool depth;
    };
    // The rig is the same throughout, so the third row checks that going back to low undoes what
    // high switched on. Both far planes differ from the 1000 that MakeRig sets, so neither can
    // pass by being left alone.
    const Case cases[] = {
        {true, 0.7f, false, false, 300, false},
        {false, 1.0f, true, true, 400, true},
        {true, 0.7f, false, false, 300, false},
    };
    for (const auto& c : cases) {
        rig.manager->SetIsLowQuality(c.low);
        EXPECT_FLOAT_EQ(rig.blitter->DownScaleRatio(), c.ratio) << c.low;
        EXPECT_EQ(rig.blitter->PostEffectEnabled(), c.graded) << c.low;
        EXPECT_EQ(engine::QualitySettings::shadows(), c.shadows) << c.low;
        EXPECT_FLOAT_EQ(rig.camera->farClipPlane(), c.far) << c.low;
        EXPECT_EQ(rig.camera->depthTextureEnabled(), c.depth) << c.low;
        EXPECT_EQ(engine::SaveStore().GetInt("LowQuality", -1), c.low ? 1 : 0);
    }
    EXPECT_EQ(engine::QualitySettings::targetFrameRate(), 60);
}

TEST_F(Quality, EveryWriteTellsTheListenersEvenWithoutAChange) {
    auto rig = MakeRig();
    std::vector<bool> heard;
    // Added after MakeRig, so the level applied at start is not heard. Of the four writes below,
    // the last comes after Remove, which leaves three entries.
    const int id = rig.manager->onQualityChange.Add([&](bool low) { heard.push_back(low); });
    rig.manager->SetIsLowQuality(true);
    rig.manager->SetIsLowQuality(true);
    rig.manager->SetIsLowQuality(false);
    rig.manager->onQualityChange.Remove(id);
    rig.manager->SetIsLowQuality(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, true, false}));
}

TEST_F(Quality, AListenerMayLeaveWhileItIsTold) {
    auto rig = MakeRig();
    int first = 0, second = 0;
    // Declared before the lambda and captured by reference, because Add returns the id only after
    // the lambda has been made.
    int id = 0;
    id = rig.manager->onQualityChange.Add([&](bool) {
        ++first;
        rig.manager->onQualityChange.Remove(id);
    });
    rig.manager->onQualityChange.Add([&](bool) { ++second; });
    rig.manager->SetIsLowQuality(true);
    rig.manager->SetIsLowQuality(false);
    EXPECT_EQ(first, 1);
    // The second listener must hear both writes. A list that erased the first entry in the middle
    // of its loop could skip the next one on the first write and leave 1 here.
    EXPECT_EQ(second, 2);
}

TEST_F(Quality, TheCommandLinesChoiceIsAppliedOnceAtStartAndKept) {
    struct Case {
        const char* name;
        bool capable;
        std::optional<bool> requested;
        bool low;
    };
    const Case cases[] = {
        {"low asked on a capable device", true, true, true},
        {"high asked on a low device", false, false, false},
        {"nothing asked", true, std::nullopt, false},
    };
    for (const auto& c : cases) {
        engine::SaveStore().DeleteAll();
        PerformanceManager::ForgetCachedLevel();
        device.values = c.capable ? Capable() : quality_test::Weak();
        // Has to come before MakeRig, because the manager picks its level when the rig is
        // activated.
        PerformanceManager::RequestLevelAtStart(c.requested);
        engine::Engine world;
        auto rig = MakeRig();
        EXPECT_EQ(rig.manager->IsLowQuality(), c.low) << c.name;
        EXPECT_EQ(engine::SaveStore().GetInt("LowQuality", -1), c.low ? 1 : 0) << c.name;
        auto second = MakeRig("second");
        EXPECT_EQ(second.manager->IsLowQuality(), c.low) << c.name << ": once only";
    }
}

TEST_F(Quality, TheInstanceIsTheManagerThatStarted) {
    EXPECT_EQ(PerformanceManager::Instance(), nullptr);
    auto rig = MakeRig();
    EXPECT_EQ(PerformanceManager::Instance(), rig.manager);
    // Instance must be null at once, not at the end of the frame. The other pointers in rig are
    // dangling from here on.
    engine.DestroyImmediate(*rig.object);
    EXPECT_EQ(PerformanceManager::Instance(), nullptr);
}

}  // namespace
