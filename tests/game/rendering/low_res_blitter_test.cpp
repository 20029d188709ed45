/*
 * Renders a red quad through a camera carrying a LowResBlitter and checks the size of the texture
 * drawn into, the pixels that reach the screen, and that steady frames allocate nothing.
 * AddBlitter puts the component on the camera and then hooks a pre-render callback, which records
 * the camera's target and the manual source while a frame is under way; a test therefore renders
 * first and reads those records afterwards. The shader registry outlives a test, so the fixture
 * puts the grading shader back at teardown.
 */
#include "game/rendering/low_res_blitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/render/builtin_shaders.h"
#include "platform/render/color_grading.h"
#include "platform/render/render_texture.h"
#include "platform/render/texture.h"
#include "render_test_support.h"
#include "support/allocation_counter.h"
#include "support/log_capture.h"

namespace {

using engine::Color;
using engine::PixelSize;
using render_test::PixelNear;

TEST(BlitSize, IsTheFloorOfEachSideTimesTheRatioAndNeverZeroPixels) {
    struct Case {
        int width, height;
        float ratio;
        std::optional<PixelSize> expected;
    };
    // NaN compares false with everything, so a plain ratio <= 0 check would let it through; the
    // table demands that it is refused like a negative ratio.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.7f lies slightly below 0.7, so 1080 * 0.7f is really about 755.99999. Rounded to a float
    // the product is 756 and its floor is 756, while a floor taken in double would give 755. For
    // 101 x 99 at 0.5 the products are 50.5 and 49.5, hence 50 x 49. 1 x 1 at 0.7 floors to 0,
    // which is no size at all.
    const Case cases[] = {
        {1080, 1920, 0.7f, PixelSize{756, 1344}},
        {540, 960, 0.7f, PixelSize{378, 672}},
        {540, 960, 1.0f, PixelSize{540, 960}},
        {101, 99, 0.5f, PixelSize{50, 49}},  // floor, not rounding
        {1, 1, 0.7f, std::nullopt},          // a minimised window
        {0, 960, 0.7f, std::nullopt},
        {540, 960, 0.0f, std::nullopt},
        {540, 960, -0.5f, std::nullopt},
        {540, 960, nan, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LowResBlitter::TextureSize(c.width, c.height, c.ratio), c.expected)
            << c.width << "x" << c.height << " at " << c.ratio;
    }
}

// A red quad filling a 64 x 64 screen, seen through the main camera with the blit on it.
class Blitter : public render_test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        camera = &MakeCamera({0, 0, -5}, {}, Color::Black);
        camera->gameObject().SetTag("MainCamera");
        MakeQuad(Unlit(Color::Red), {0, 0, 0}, 20);
    }
    void TearDown() override {
        RenderFixture::TearDown();
        // Put back what a test removed or replaced.
        for (engine::ShaderDesc& desc : engine::BuiltinShaderDescs()) {
            // Only the grading shader is created again, since no test here touches the other
            // built-in ones.
            if (desc.name == LowResBlitter::kShaderName)
                engine::Shader::Create(std::move(desc));
        }
    }
    // The component goes on before the callback, so the callback sees the target the blit has just
    // set. Calling this again, as the shader test does for each row, adds another callback to the
    // same camera; each writes the same two fields.
    LowResBlitter& AddBlitter() {
        LowResBlitter& b = camera->gameObject().AddComponent<LowResBlitter>();
        // Watch what the camera draws into, after the blit's own callback has set it.
        camera->AddPreRender([this](engine::Camera& c) {
            seen_target = c.targetTexture().get();
            seen_source = LowResBlitter::ManualSource();
        });
        return b;
    }
    // Maps every input colour to green, so a graded red quad cannot be mistaken for an ungraded
    // one.
    static std::shared_ptr<engine::Texture2D> AllGreen() {
        return engine::BuildLut([](Color) { return Color::Green; });
    }

    engine::Camera* camera = nullptr;
    // Written during each render and kept until the next one. Null means the camera drew straight
    // to the screen.
    engine::RenderTexture* seen_target = nullptr;
    engine::RenderTexture* seen_source = nullptr;
};

TEST_F(Blitter, TheCameraDrawsIntoTheRatiosTextureThatSameFrameAndItIsCopiedToTheScreen) {
    LowResBlitter& blitter = AddBlitter();
    blitter.SetDownScaleRatio(0.5f);
    Render();
    ASSERT_NE(seen_target, nullptr) << "the target set before the camera is read that frame";
    EXPECT_EQ(seen_target, seen_source);
    // 64 * 0.5 = 32. No temporary is in use any more once Render returns, so reading the size here
    // relies on released textures staying in the pool.
    EXPECT_EQ(seen_target->width(), 32);
    EXPECT_EQ(seen_target->height(), 32);
    EXPECT_EQ(blitter.LastTextureSize(), (PixelSize{32, 32}));
    EXPECT_EQ(camera->targetTexture(), nullptr) << "back to the screen after the camera";
    EXPECT_EQ(LowResBlitter::ManualSource(), nullptr);
    EXPECT_EQ(engine::RenderTexture::TemporariesInUse(), 0);
    EXPECT_TRUE(PixelNear(Centre(), Color::Red));
    // Centre and corner together show that the 32 x 32 image is stretched over the 64 x 64 screen,
    // not copied at its own size into one part of it.
    EXPECT_TRUE(PixelNear(ScreenPixel(1, 1), Color::Red));
}

TEST_F(Blitter, ThePostEffectGradesThroughTheLookupAndOtherwiseTheCopyIsUnchanged) {
    struct Case {
        const char* name;
        bool post_effect;
        bool lut;
        Color expected;
    };
    // Grading needs both the switch and a lookup. One blitter serves all the rows, so the second
    // row also checks that the green of the first does not linger.
    const Case cases[] = {
        {"graded", true, true, Color::Green},
        {"not graded", false, true, Color::Red},
        {"graded without a lookup: identity", true, false, Color::Red},
    };
    LowResBlitter& blitter = AddBlitter();
    for (const auto& c : cases) {
        blitter.SetEnablePostEffect(c.post_effect);
        blitter.SetLutTexture(c.lut ? AllGreen() : nullptr);
        Render();
        // Four steps of an 8-bit channel are allowed, which still leaves red and green far apart.
        EXPECT_TRUE(PixelNear(Centre(), c.expected, 4.0f / 255)) << c.name;
    }
}

TEST_F(Blitter, AMissingOrBrokenGradingShaderFallsBackToAPlainCopyWithAnError) {
    struct Case {
        const char* name;
        bool broken;  // false: missing
        const char* error;
    };
    const Case cases[] = {
        {"missing", false,
         "LowResBlitter: no shader Hidden/ColorCorrectionSimple; the frame is copied without "
         "grading"},
        {"broken", true,
         "LowResBlitter: Hidden/ColorCorrectionSimple does not build; the frame is copied without "
         "grading"},
    };
    for (const auto& c : cases) {
        if (c.broken) {
            engine::ShaderDesc bad;
            bad.name = LowResBlitter::kShaderName;
            bad.source = "#ifdef FRAGMENT\nthis is not GLSL\n#endif\n";
            engine::Shader::Create(std::move(bad));
        } else {
            engine::Shader::Remove(LowResBlitter::kShaderName);
        }
        // Capturing starts before the component is added, so the error is caught whether it is
        // logged on adding or on rendering.
        testing_support::LogCapture log;
        LowResBlitter& blitter = AddBlitter();
        blitter.SetEnablePostEffect(true);
        blitter.SetLutTexture(AllGreen());
        Render();
        // The pixel is read after the second frame, so the plain copy has to go on working after
        // the failure has been met.
        Render();
        EXPECT_TRUE(PixelNear(Centre(), Color::Red)) << c.name << ": the frame still arrives";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.name;
        // The next row needs a blitter that has not dealt with the shader yet, and the built-in
        // shader registered again. Here engine is the fixture's object; engine:: still names the
        // namespace, because lookup before :: ignores variables.
        engine.DestroyImmediate(blitter);
        for (engine::ShaderDesc& desc : engine::BuiltinShaderDescs()) {
            if (desc.name == LowResBlitter::kShaderName)
                engine::Shader::Create(std::move(desc));
        }
    }
}

TEST_F(Blitter, ARatioOfZeroOrLessOrAMinimisedWindowDrawsStraightToTheScreen) {
    LowResBlitter& blitter = AddBlitter();
    testing_support::LogCapture log;
    // Taken before the first render, so an equal count at the end means that none of the frames
    // asked the pool for a new texture.
    const int pooled = engine::RenderTexture::TemporaryCount();
    for (const float ratio : {0.0f, -1.0f}) {
        blitter.SetDownScaleRatio(ratio);
        Render();
        // Two frames for each ratio separate an error per frame, which would give 4, from an error
        // per bad ratio set, which gives 2.
        Render();
        EXPECT_EQ(seen_target, nullptr) << ratio;
        EXPECT_EQ(blitter.LastTextureSize(), (PixelSize{0, 0})) << ratio;
        EXPECT_TRUE(PixelNear(Centre(), Color::Red)) << ratio;
    }
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 2) << "once for each bad ratio set";
    blitter.SetDownScaleRatio(0.7f);
    Render(1, 1);
    EXPECT_EQ(seen_target, nullptr) << "a 1 x 1 screen has no pixels at 0.7";
    EXPECT_EQ(engine::RenderTexture::TemporaryCount(), pooled) << "no texture asked for";
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 2) << "a small window is no error";
}

TEST_F(Blitter, SteadyBlitsAllocateNothing) {
    LowResBlitter& blitter = AddBlitter();
    blitter.SetLutTexture(AllGreen());
    for (const bool low : {true, false}) {
        blitter.SetDownScaleRatio(low ? 0.7f : 1.0f);
        blitter.SetEnablePostEffect(!low);
        // The first frames may create textures and fill caches. The window opens only after them,
        // so it counts what a settled frame costs.
        for (int i = 0; i < 3; ++i)
            Render();
        testing_support::AllocationWindow window;
        for (int i = 0; i < 20; ++i)
            Render();
        EXPECT_EQ(window.Allocations(), 0u) << (low ? "low" : "high");
    }
}

TEST_F(Blitter, DisablingItReturnsTheCameraToTheScreen) {
    LowResBlitter& blitter = AddBlitter();
    // Draws one frame through the blit first, so that disabling it has a target and a recorded
    // size to undo.
    Render();
    blitter.SetEnabled(false);
    Render();
    EXPECT_EQ(seen_target, nullptr);
    EXPECT_EQ(blitter.LastTextureSize(), (PixelSize{0, 0}));
    EXPECT_TRUE(PixelNear(Centre(), Color::Red));
}

}  // namespace
