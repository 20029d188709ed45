// Textures and render targets: pixel access, files, sizes and the pool of temporaries.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <stb/stb_image_write.h>

#include "platform/render/render_texture.h"
#include "platform/render/texture.h"
#include "render_test_support.h"
#include "support/log_capture.h"

namespace {

using namespace engine;
using render_test::PixelNear;

// Each side is scaled on its own, rounded and then held to at least one. For 3 x 5 at 0.5 the
// products 1.5 and 2.5 become 2 and 3; for 1 x 1 at 0.1 the product would round to 0 without the
// lower limit.
TEST(ScaledSize, RoundsEachSideToTheNearestPixel) {
    struct Case {
        int w, h;
        float scale;
        PixelSize expected;
    };
    const Case cases[] = {
        {1080, 1920, 0.7f, {756, 1344}},  // 1080 * 0.7f is 755.99994 in float
        {540, 960, 0.5f, {270, 480}},
        {1080, 1920, 1.0f, {1080, 1920}},
        {1000, 1000, 0.333f, {333, 333}},
        {3, 5, 0.5f, {2, 3}},  // halves round up
        {1, 1, 0.1f, {1, 1}},  // never below one pixel
        {720, 1280, 0.75f, {540, 960}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaledSize(c.w, c.h, c.scale), c.expected)
            << c.w << "x" << c.h << " at " << c.scale;
}

TEST(Texture2D, PixelsReadBackAndSizeMismatchIsRefused) {
    Texture2D t(3, 2, Color::Red);
    EXPECT_EQ(t.GetPixel(2, 1), Color::Red);
    t.SetPixel(1, 0, Color{0, 1, 0, 0.5f});
    // Half alpha falls between two 8-bit steps, 127 / 255 and 128 / 255, so it is compared with a
    // tolerance of one step, while a full channel survives exactly.
    const Color c = t.GetPixel(1, 0);
    EXPECT_NEAR(c.a, 0.5f, 1.0f / 255);
    EXPECT_EQ(c.g, 1);
    testing_support::LogCapture log;
    // Four bytes are one RGBA pixel. A 2 x 2 texture needs 16 and t, at 3 x 2, needs 24, so both
    // calls refuse and each logs one error.
    const std::uint8_t few[4] = {};
    EXPECT_EQ(Texture2D::FromPixels(2, 2, few), nullptr);
    EXPECT_FALSE(t.SetPixels(few));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 2);
}

TEST(Texture2D, FileRowsAreFlippedSoRowZeroIsTheBottom) {
    const auto path = std::filesystem::temp_directory_path() / "drift_render_texture_test.png";
    // Top row red, bottom row blue, as an image viewer shows it.
    const std::uint8_t rows[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 4, rows, 8));
    auto t = Texture2D::Load(path.string());
    // Removed before the checks, so a failed load does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->GetPixel(0, 0), Color::Blue);
    EXPECT_EQ(t->GetPixel(1, 1), Color::Red);
}

TEST(Texture2D, MissingFileIsLoggedWithItsPath) {
    testing_support::LogCapture log;
    EXPECT_EQ(Texture2D::Load("/no/such/texture.png"), nullptr);
    ASSERT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_NE(log.Entries()[0].message.find("/no/such/texture.png"), std::string::npos);
}

class Targets : public render_test::RenderFixture {
protected:
    // The pool of temporaries is static, so leftovers would upset the counts in the next test. It
    // is emptied before the base TearDown, while the fixture is still up.
    void TearDown() override {
        RenderTexture::FreeAllTemporaries();
        RenderFixture::TearDown();
    }
};

TEST_F(Targets, ReducedResolutionTargetHasTheScaledSize) {
    const PixelSize size = ScaledSize(1080, 1920, 0.7f);
    RenderTexture rt(size.width, size.height);
    ASSERT_TRUE(rt.Create());
    Camera& cam = MakeCamera({0, 0, -5}, {}, Color::Green);
    // This shared_ptr shares ownership with an empty one, so it points at rt without ever deleting
    // it. rt lives on the stack, so the camera has to let go of it before the test ends, which the
    // last line does.
    cam.SetTargetTexture(std::shared_ptr<RenderTexture>(std::shared_ptr<RenderTexture>(), &rt));
    Render();
    EXPECT_EQ(cam.pixelRect().width, 756);
    EXPECT_EQ(cam.pixelRect().height, 1344);
    // The far corner is inside a 756 x 1344 target and was cleared.
    EXPECT_TRUE(PixelNear(TexturePixel(rt, 755, 1343), Color::Green));
    std::vector<std::uint8_t> rgba;
    testing_support::LogCapture log;
    EXPECT_FALSE(Graphics::ReadPixels(&rt, 756, 0, 1, 1, rgba)) << "one past the edge";
    cam.SetTargetTexture(nullptr);
}

TEST_F(Targets, ResizeRebuildsAtTheNewSize) {
    RenderTexture rt(8, 8);
    ASSERT_TRUE(rt.Create());
    rt.Resize(20, 10);
    // Resize leaves the target uncreated, and Create then builds color and depth afresh. Pixel
    // (19, 9) lies outside the old 8 x 8 area, so reading it shows that the new size took effect.
    EXPECT_FALSE(rt.IsCreated());
    ASSERT_TRUE(rt.Create());
    Graphics::Blit(DefaultTexture("white").get(), &rt);
    EXPECT_TRUE(PixelNear(TexturePixel(rt, 19, 9), Color::White));
    EXPECT_EQ(rt.depthTexture()->width(), 20);
}

TEST_F(Targets, DepthOnlyTargetIsComplete) {
    RenderTexture shadow(64, 64, 24, false);
    EXPECT_TRUE(shadow.Create());
    EXPECT_NE(shadow.DepthId(), 0u);
    EXPECT_FALSE(shadow.hasColor());
}

TEST_F(Targets, TemporariesAreReusedOnlyOnceReleased) {
    auto a = RenderTexture::GetTemporary(32, 16);
    auto b = RenderTexture::GetTemporary(32, 16);
    EXPECT_NE(a, b) << "both in use";
    RenderTexture::ReleaseTemporary(a);
    auto c = RenderTexture::GetTemporary(32, 16);
    EXPECT_EQ(c, a);
    auto d = RenderTexture::GetTemporary(16, 16);
    EXPECT_NE(d, a) << "another size is another texture";
    // Four requests made three textures, because c took over the one a had released.
    EXPECT_EQ(RenderTexture::TemporaryCount(), 3);
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 3);
    RenderTexture::ReleaseTemporary(b);
    RenderTexture::ReleaseTemporary(c);
    RenderTexture::ReleaseTemporary(d);
    RenderTexture::ReleaseUnusedTemporaries(2);
    EXPECT_EQ(RenderTexture::TemporaryCount(), 3) << "recently used ones stay";
    // No frame runs between these calls, so the calls themselves age the pool: one leaves the
    // three released textures in place, and after three more none is left.
    for (int i = 0; i < 3; ++i)
        RenderTexture::ReleaseUnusedTemporaries(2);
    EXPECT_EQ(RenderTexture::TemporaryCount(), 0);
}

TEST_F(Targets, ReleasingAForeignTextureWarns) {
    testing_support::LogCapture log;
    RenderTexture::ReleaseTemporary(std::make_shared<RenderTexture>(4, 4));
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
}

}  // namespace
