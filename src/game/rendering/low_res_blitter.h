#pragma once

#include <memory>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/render_texture.h"

namespace engine {
class Camera;
class Material;
class Texture2D;
}  // namespace engine

// The main camera's low-resolution blit: each frame the camera draws into a pooled texture of
// a fraction of the screen, which is then copied to the screen, through the colour-correction
// shader with the level's lookup texture when the post effect is on, unchanged otherwise.
class LowResBlitter : public engine::Component {
public:
    static constexpr const char* kShaderName = "Hidden/ColorCorrectionSimple";

    // The off-screen texture of the frame being drawn; null outside the camera's drawing.
    static engine::RenderTexture* ManualSource() { return _manualSource.get(); }

    engine::Camera* Camera();

    float DownScaleRatio() const { return _downScaleRatio; }
    void SetDownScaleRatio(float ratio);
    void SetEnablePostEffect(bool on) { _enablePostEffect = on; }
    bool PostEffectEnabled() const { return _enablePostEffect; }
    void SetLutTexture(std::shared_ptr<engine::Texture2D> lut) { _lutTexture = std::move(lut); }
    const std::shared_ptr<engine::Texture2D>& LutTexture() const { return _lutTexture; }
    // The grading material, or null when the shader is missing (the copy is then plain).
    engine::Material* BlitMaterial() const { return _blitMaterial.get(); }

    // floor(side x ratio) each way, or none when the pass would have no pixels (a ratio of 0
    // or less, or a screen too small for it): the camera then draws straight to the screen.
    static std::optional<engine::PixelSize> TextureSize(int width, int height, float ratio);
    // The size of the last frame's off-screen texture; 0 x 0 when the last frame had none.
    engine::PixelSize LastTextureSize() const { return _lastSize; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<LowResBlitter>& t);

private:
    void BeforeCamera(engine::Camera& camera);
    void AfterCamera(engine::Camera& camera);
    void Release(engine::Camera* camera);

    static inline std::shared_ptr<engine::RenderTexture> _manualSource;
    engine::Handle<engine::Camera> _camera;
    float _downScaleRatio = 1;
    bool _enablePostEffect = false;
    bool _ratioErrorLogged = false;
    bool _shaderChecked = false;
    std::shared_ptr<engine::Texture2D> _lutTexture;
    std::shared_ptr<engine::Material> _blitMaterial;
    engine::PixelSize _lastSize;
    engine::Handle<engine::Camera> _hookedCamera;  // the camera holding the two callbacks
    int _preCullId = 0;
    int _postRenderId = 0;
};
