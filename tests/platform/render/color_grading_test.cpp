// The LUT strip layout and the ColorGrade copy that reads it.

#include <gtest/gtest.h>

#include "platform/render/color_grading.h"
#include "platform/render/render_texture.h"
#include "platform/render/texture.h"
#include "render_test_support.h"

namespace {

using namespace engine;
using render_test::PixelNear;

// Checks the colour lookup strip in two stages: first the cell arithmetic and stored values read
// through GetPixel, then a ColorGrade blit judged against a plain C++ function of the same
// mapping. A cell sits at x = b * 16 + r and y = g, so (3, 7, 15) lands at x = 15 * 16 + 3 = 243,
// y = 7. Source() builds a one-row texture of sample colours and Check() grades it into a target
// of equal size, so pixel i of the result answers to colour i.
TEST(LutLayout, SlicesRunAlongXWithRedInsideAndGreenUp) {
    struct Case {
        int r, g, b;
        int x, y;
    };
    const Case cases[] = {{0, 0, 0, 0, 0},  {15, 0, 0, 15, 0},  {0, 15, 0, 0, 15},
                          {0, 0, 1, 16, 0}, {3, 7, 15, 243, 7}, {15, 15, 15, 255, 15}};
    const auto lut = BuildIdentityLut();
    ASSERT_EQ(lut->width(), 256);
    ASSERT_EQ(lut->height(), 16);
    for (const Case& c : cases) {
        const LutTexel t = LutTexelFor(c.r, c.g, c.b);
        EXPECT_EQ(t.x, c.x);
        EXPECT_EQ(t.y, c.y);
        const Color stored = lut->GetPixel(t.x, t.y);
        // Grid value k / 15 equals the byte 17 * k exactly, so half a byte of tolerance allows for
        // float rounding but not for a neighbouring byte.
        EXPECT_NEAR(stored.r, c.r / 15.0f, 0.5f / 255);
        EXPECT_NEAR(stored.g, c.g / 15.0f, 0.5f / 255);
        EXPECT_NEAR(stored.b, c.b / 15.0f, 0.5f / 255);
    }
}

class ColorGrade : public render_test::RenderFixture {
protected:
    // Colours off the 16-step grid as well as on it, to exercise the interpolation.
    static constexpr int kColours = 6;
    const Color colours_[kColours] = {{0, 0, 0, 1},          {1, 1, 1, 1},
                                      {0.2f, 0.5f, 0.9f, 1}, {0.71f, 0.13f, 0.37f, 1},
                                      {0.5f, 0.5f, 0.5f, 1}, {0.93f, 0.61f, 0.04f, 1}};

    std::shared_ptr<Texture2D> Source() {
        auto t = std::make_shared<Texture2D>(kColours, 1);
        for (int i = 0; i < kColours; ++i)
            t->SetPixel(i, 0, colours_[i]);
        t->Apply();
        // Point sampling keeps neighbouring colours from mixing in the one-to-one copy.
        t->SetFilterMode(FilterMode::Point);
        return t;
    }

    // The expected mapping is a plain function pointer, so the lambdas passed in cannot capture
    // anything.
    void Check(Material& grade, Color (*expected)(Color)) {
        auto target = std::make_shared<RenderTexture>(kColours, 1, 0);
        auto source = Source();
        Graphics::Blit(source.get(), target.get(), &grade);
        for (int i = 0; i < kColours; ++i) {
            // The source holds bytes; grade what it holds.
            const Color in = source->GetPixel(i, 0);
            EXPECT_TRUE(PixelNear(TexturePixel(*target, i, 0), expected(in), 3.0f / 255))
                << "colour " << i;
        }
    }
};

TEST_F(ColorGrade, IdentityStripLeavesColoursAlone) {
    Material grade("ColorGrade");
    // No _LUT is set, so this relies on the material's default leaving colours as they are.
    Check(grade, [](Color c) { return c; });
}

// Linear maps are exact under the strip's interpolation, so a wrong layout shows at once.
TEST_F(ColorGrade, StripRemapsColoursByItsLayout) {
    Material invert("ColorGrade");
    invert.SetTexture("_LUT", BuildLut([](Color c) {
                          return Color{1 - c.r, 1 - c.g, 1 - c.b, 1};
                      }));
    Check(invert, [](Color c) { return Color{1 - c.r, 1 - c.g, 1 - c.b, 1}; });

    Material swap("ColorGrade");
    // Each output channel comes from a different input channel: (0.2, 0.5, 0.9) must become (0.9,
    // 0.2, 0.5).
    swap.SetTexture("_LUT", BuildLut([](Color c) { return Color{c.b, c.r, c.g, 1}; }));
    Check(swap, [](Color c) { return Color{c.b, c.r, c.g, 1}; });
}

TEST_F(ColorGrade, BlendZeroShowsTheSource) {
    Material grade("ColorGrade");
    grade.SetTexture("_LUT", BuildLut([](Color) { return Color::Black; }));
    grade.SetFloat("_LUTBlend", 0);
    Check(grade, [](Color c) { return c; });
    grade.SetFloat("_LUTBlend", 0.5f);
    // Halfway towards a black strip halves the colour, so 0.9 becomes 0.45.
    Check(grade, [](Color c) { return Color{c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1}; });
}

}  // namespace
