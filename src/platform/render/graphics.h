#pragma once

// Immediate drawing outside the camera loop: full-screen copies (post effects, upscaling) and
// reading pixels back.

#include <cstdint>
#include <vector>

namespace engine {

class Material;
class PropertySheet;
class RenderTexture;
class Texture;

class Graphics {
public:
    // Draws src stretched over all of dst (null: the screen) through material (null: a plain
    // copy). src is the material's "_MainTex" for this draw only. Blending follows the
    // material; depth is neither tested nor written.
    static void Blit(Texture* src, RenderTexture* dst, Material* material = nullptr);

    // Binds a target (null: the screen) with a viewport covering all of it.
    static void SetRenderTarget(RenderTexture* target);

    // RGBA bytes of a rectangle of src (null: the screen), rows bottom-up. False (logged)
    // without GL or for a rectangle outside the target.
    static bool ReadPixels(RenderTexture* src, int x, int y, int width, int height,
                           std::vector<std::uint8_t>& rgba);

    // One full-screen triangle with material over the bound target and viewport; for the
    // renderer's sky and for effects that set up their own target.
    static void DrawFullScreen(Material& material, const PropertySheet* override_values);
};

}  // namespace engine
