/*
 * Bakes a colour function into a strip texture by calling it once for each grid colour and storing
 * the result at the texel LutTexelFor gives.
 */
#include "platform/render/color_grading.h"

#include "platform/render/texture.h"

namespace engine {

LutTexel LutTexelFor(int r_index, int g_index, int b_index) {
    // Red 3, green 5, blue 2 lands at x = 2 * 16 + 3 = 35, y = 5.
    return {b_index * kLutSize + r_index, g_index};
}

std::shared_ptr<Texture2D> BuildLut(const std::function<Color(Color)>& grade) {
    auto lut = std::make_shared<Texture2D>(kLutWidth, kLutHeight);
    // Divides by 15, not 16, so that the last index reaches exactly 1.
    constexpr float kStep = 1.0f / (kLutSize - 1);
    for (int b = 0; b < kLutSize; ++b) {
        for (int g = 0; g < kLutSize; ++g) {
            for (int r = 0; r < kLutSize; ++r) {
                Color out = grade({r * kStep, g * kStep, b * kStep, 1});
                out.a = 1;
                const LutTexel t = LutTexelFor(r, g, b);
                lut->SetPixel(t.x, t.y, out);
            }
        }
    }
    lut->SetWrapMode(WrapMode::Clamp);
    lut->SetFilterMode(FilterMode::Bilinear);
    lut->Apply();
    return lut;
}

std::shared_ptr<Texture2D> BuildIdentityLut() {
    return BuildLut([](Color c) { return c; });
}

}  // namespace engine
