/*
 * Checks SystemInfo from two sides: parsers fed with fixed text, and values read from the running
 * machine. The parsers take their text as an argument, so exact results can be written down for
 * them. The machine values are compared with sysconf. The graphics values need a GL context, so
 * they run on RenderFixture and are held mostly to lower bounds, since hardware varies.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/render/system_info.h"
#include "render_test_support.h"

namespace {

using engine::SystemInfo;

TEST(SystemInfo, ParsesMemTotal) {
    struct Case {
        const char* text;
        int mb;
    };
    // The kB figure is divided by 1024 and the fraction dropped: 16303948 / 1024 is 15921.8,
    // giving 15921. The line may stand anywhere, and a text without it gives 0.
    const Case cases[] = {
        {"MemTotal:       16303948 kB\nMemFree:          123 kB\n", 15921},
        {"MemFree: 5 kB\nMemTotal: 2048 kB\n", 2},
        {"MemTotal:\t3891200 kB", 3800},
        {"MemFree: 5 kB\n", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemInfo::ParseMemTotalMB(c.text), c.mb) << c.text;
}

TEST(SystemInfo, ParsesTheFastestCoreFromCpuInfo) {
    struct Case {
        const char* text;
        int mhz;
    };
    // The fastest core wins and is rounded, so 2800.600 gives 2801. BogoMIPS is not taken for a
    // clock speed.
    const Case cases[] = {
        {"processor\t: 0\ncpu MHz\t\t: 2445.414\n", 2445},
        {"cpu MHz : 1800.000\ncpu MHz : 2800.600\ncpu MHz : 1200.0\n", 2801},
        {"Processor\t: AArch64\nBogoMIPS\t: 38.40\n", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemInfo::ParseCpuInfoMHz(c.text), c.mhz) << c.text;
}

TEST(SystemInfo, ShaderLevelFromTheGlslVersion) {
    EXPECT_EQ(SystemInfo::ShaderLevelFromGlsl("OpenGL ES GLSL ES 3.00"), 30);
    EXPECT_EQ(SystemInfo::ShaderLevelFromGlsl("OpenGL ES GLSL ES 3.20"), 32);
    // The first number counts, as major times ten plus the first minor digit: 4.50 gives 45, and
    // the later 27.20 is ignored.
    EXPECT_EQ(SystemInfo::ShaderLevelFromGlsl("4.50 - Build 27.20"), 45);
    EXPECT_EQ(SystemInfo::ShaderLevelFromGlsl("3.30 NVIDIA via Cg compiler"), 33);
    EXPECT_EQ(SystemInfo::ShaderLevelFromGlsl("none"), 0);
}

TEST(SystemInfo, MachineValuesAgreeWithTheOperatingSystem) {
    EXPECT_EQ(SystemInfo::processorCount(), static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    const double physical_mb = static_cast<double>(sysconf(_SC_PHYS_PAGES)) *
                               static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    EXPECT_NEAR(SystemInfo::systemMemorySize(), physical_mb, physical_mb * 0.02);
}

class GraphicsInfo : public render_test::RenderFixture {};

TEST_F(GraphicsInfo, ReadFromTheContextAtInit) {
    EXPECT_FALSE(SystemInfo::graphicsDeviceName().empty());
    EXPECT_FALSE(SystemInfo::graphicsDeviceVersion().empty());
    EXPECT_GE(SystemInfo::maxTextureSize(), 2048) << "the GLES 3.0 minimum";
    EXPECT_GE(SystemInfo::graphicsShaderLevel(), 30);
    EXPECT_GT(SystemInfo::graphicsMemorySize(), 0);
    if (SystemInfo::graphicsMemoryIsEstimate()) {
        EXPECT_EQ(SystemInfo::graphicsMemorySize(), SystemInfo::systemMemorySize() / 4);
    }
}

}  // namespace
