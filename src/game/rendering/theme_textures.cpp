/*
 * Computes a noise texture and a grading strip from a few reflected numbers. Each is built by the
 * first call to Texture and kept, so the fields must hold their final values before that call;
 * later changes to them do not reach the kept texture.
 */
#include "game/rendering/theme_textures.h"

#include <algorithm>

#include "platform/math/noise.h"
#include "platform/math/scalar.h"
#include "platform/render/color_grading.h"
#include "platform/render/texture.h"

void ThemeTexture::Reflect(engine::TypeBuilder<ThemeTexture>& t) {
    t.Name("ThemeTexture");
    t.Field("colorA", &ThemeTexture::colorA).Field("colorB", &ThemeTexture::colorB);
    t.Field("scale", &ThemeTexture::scale).Field("size", &ThemeTexture::size);
}

const std::shared_ptr<engine::Texture2D>& ThemeTexture::Texture() {
    if (texture_)
        return texture_;
    // A size of 0 or less still gives a 2 x 2 texture, and no size gives more than 1024 a side.
    const int n = std::clamp(size, 2, 1024);
    texture_ = std::make_shared<engine::Texture2D>(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // With the default size 64 and scale 8, x = 16 samples the noise at 16 / 64 * 8 = 2.
            const float u = static_cast<float>(x) / n * scale;
            const float v = static_cast<float>(y) / n * scale;
            const float k = engine::PerlinNoise(u, v);
            texture_->SetPixel(x, y, engine::Lerp(colorA, colorB, k));
        }
    }
    texture_->Apply();
    return texture_;
}

void ThemeLut::Reflect(engine::TypeBuilder<ThemeLut>& t) {
    t.Name("ThemeLut");
    t.Field("tint", &ThemeLut::tint).Field("saturation", &ThemeLut::saturation);
    t.Field("contrast", &ThemeLut::contrast);
}

const std::shared_ptr<engine::Texture2D>& ThemeLut::Texture() {
    if (texture_)
        return texture_;
    // The settings are copied into locals so that the function handed to BuildLut does not depend
    // on this object.
    const engine::Color tint_color = tint;
    const float sat = saturation;
    const float con = contrast;
    texture_ = engine::BuildLut([tint_color, sat, con](engine::Color c) {
        // The weights add up to 1, so a grey input keeps its value whatever the saturation.
        const float grey = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
        auto grade = [&](float channel, float t) {
            const float saturated = grey + (channel - grey) * sat;
            // Contrast pivots on 0.5: a channel of 0.6 at contrast 1.5 becomes 0.65. The tint
            // multiplies after the clamp.
            return std::clamp((saturated - 0.5f) * con + 0.5f, 0.0f, 1.0f) * t;
        };
        return engine::Color{grade(c.r, tint_color.r), grade(c.g, tint_color.g),
                             grade(c.b, tint_color.b), c.a};
    });
    return texture_;
}
