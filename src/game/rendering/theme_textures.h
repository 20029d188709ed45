#pragma once

#include <memory>

#include "platform/math/types.h"
#include "platform/reflect/reflect.h"

namespace engine {
class Texture2D;
}  // namespace engine

// A scenery texture made from data: mottled noise between two colours, so the ground of each
// theme has some grain without an image file.
class ThemeTexture {
public:
    engine::Color colorA = engine::Color::White;
    engine::Color colorB = engine::Color::Black;
    float scale = 8;  // noise cells across the texture
    int size = 64;

    // Built on first use and kept.
    const std::shared_ptr<engine::Texture2D>& Texture();

    static void Reflect(engine::TypeBuilder<ThemeTexture>& t);

private:
    std::shared_ptr<engine::Texture2D> texture_;
};

// A colour-grading lookup strip made from data: a tint, a saturation and a contrast applied to
// the identity strip.
class ThemeLut {
public:
    engine::Color tint = engine::Color::White;
    float saturation = 1;
    float contrast = 1;

    const std::shared_ptr<engine::Texture2D>& Texture();

    static void Reflect(engine::TypeBuilder<ThemeLut>& t);

private:
    std::shared_ptr<engine::Texture2D> texture_;
};
