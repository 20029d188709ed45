/*
 * Draws a camera's frame into a smaller temporary texture and then stretches it to the screen,
 * graded where possible. OnEnable hooks two callbacks onto the camera: BeforeCamera redirects it
 * into the texture, AfterCamera copies the result out and gives the texture back. _manualSource is
 * set only between the two, and Release can be called at any point. If the size is unusable the
 * camera draws straight to the screen; if the shader is, the copy is plain.
 */
#include "game/rendering/low_res_blitter.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/screen.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

void LowResBlitter::Reflect(engine::TypeBuilder<LowResBlitter>& t) {
    t.Name("LowResBlitter").Base<engine::Component>();
    t.Field("_downScaleRatio", &LowResBlitter::_downScaleRatio);
    t.Field("_enablePostEffect", &LowResBlitter::_enablePostEffect);
}

std::optional<engine::PixelSize> LowResBlitter::TextureSize(int width, int height, float ratio) {
    // Written as a negated comparison so that NaN is refused along with zero and negative ratios.
    if (!(ratio > 0) || !std::isfinite(ratio) || width < 1 || height < 1)
        return std::nullopt;
    // A thousandth of a pixel of slack: 0.7 held as a float is 0.69999999, and 1080 of it must
    // still be 756, not 755.
    const double r = static_cast<double>(ratio);
    const int w = static_cast<int>(std::floor(width * r + 1e-3));
    const int h = static_cast<int>(std::floor(height * r + 1e-3));
    // A ratio of 0.0005 on 1080 lines floors to 0, and a texture needs at least one pixel each
    // way.
    if (w < 1 || h < 1)
        return std::nullopt;
    return engine::PixelSize{w, h};
}

engine::Camera* LowResBlitter::Camera() {
    if (!_camera.Get())
        _camera = GetComponent<engine::Camera>();
    return _camera.Get();
}

void LowResBlitter::SetDownScaleRatio(float ratio) {
    _downScaleRatio = ratio;
    // A new ratio may be reported again if it is bad too.
    _ratioErrorLogged = false;
}

void LowResBlitter::Awake() {
    SetEnabled(true);
    if (auto shader = engine::Shader::Find(kShaderName)) {
        _blitMaterial = std::make_shared<engine::Material>(std::move(shader));
    } else {
        engine::Log::Error("LowResBlitter: no shader {0}; the frame is copied without grading",
                           kShaderName);
    }
    engine::Log::Info("BLITTER IS ENABLED: {0}", enabled());
}

void LowResBlitter::OnEnable() {
    engine::Camera* camera = Camera();
    // An existing hook means the callbacks are already in place; adding them twice would run each
    // twice a frame.
    if (!camera || _hookedCamera.Get())
        return;
    _hookedCamera = camera;
    _preCullId = camera->AddPreCull([this](engine::Camera& c) { BeforeCamera(c); });
    _postRenderId = camera->AddPostRender([this](engine::Camera& c) { AfterCamera(c); });
}

void LowResBlitter::OnDisable() {
    // Uses the camera that was hooked, since the callback ids belong to that one. The callbacks
    // capture this, so they must not outlive the component.
    engine::Camera* camera = _hookedCamera.Get();
    Release(camera);
    if (camera) {
        camera->RemoveRenderCallback(_preCullId);
        camera->RemoveRenderCallback(_postRenderId);
    }
    _hookedCamera.Reset();
    _lastSize = {};
}

void LowResBlitter::BeforeCamera(engine::Camera& camera) {
    const auto size =
        TextureSize(engine::Screen::width(), engine::Screen::height(), _downScaleRatio);
    if (!size) {
        // Only a ratio that is not positive is reported, and once, as this runs every frame. A
        // screen without pixels falls back silently.
        if (!(_downScaleRatio > 0) && !_ratioErrorLogged) {
            engine::Log::Error(
                "LowResBlitter: down-scale ratio {0} leaves no pixels; drawing at "
                "the screen's resolution",
                _downScaleRatio);
            _ratioErrorLogged = true;
        }
        _lastSize = {};
        return;
    }
    _manualSource = engine::RenderTexture::GetTemporary(size->width, size->height, 24);
    camera.SetTargetTexture(_manualSource);
    _lastSize = *size;
}

void LowResBlitter::AfterCamera(engine::Camera& camera) {
    // Does nothing when the frame was not redirected, or when the camera's target has been changed
    // since.
    if (!_manualSource || camera.targetTexture() != _manualSource)
        return;
    camera.SetTargetTexture(nullptr);
    engine::Material* material = nullptr;
    if (_blitMaterial && _enablePostEffect && !_shaderChecked) {
        // A grading shader that does not build would leave the screen empty: copy plainly.
        _shaderChecked = true;
        // Tried once, on the first frame that wants grading, with the material's and the global
        // keywords combined as they stand then.
        if (!_blitMaterial->shader()->Warmup(_blitMaterial->keywords() |
                                             engine::Shader::GlobalKeywords())) {
            engine::Log::Error(
                "LowResBlitter: {0} does not build; the frame is copied without "
                "grading",
                kShaderName);
            // Dropping the material makes this and later frames take the plain copy.
            _blitMaterial.reset();
        }
    }
    if (_blitMaterial) {
        static const int lut_id = engine::Shader::PropertyToID("_LUT");
        // Without a lookup the identity one: an empty texture would sample white and grade
        // the whole frame to white.
        static const std::shared_ptr<engine::Texture2D>& identity = engine::DefaultTexture("lut");
        _blitMaterial->SetTexture(lut_id, _lutTexture ? _lutTexture : identity);
        if (_enablePostEffect)
            material = _blitMaterial.get();
    }
    // The copy has to come before Release, which gives the source texture back.
    engine::Graphics::Blit(_manualSource.get(), nullptr, material);
    Release(nullptr);
}

void LowResBlitter::Release(engine::Camera* camera) {
    if (!_manualSource)
        return;
    // When disabled in the middle of a frame, the camera must not go on pointing at a texture that
    // has been given back.
    if (camera && camera->targetTexture() == _manualSource)
        camera->SetTargetTexture(nullptr);
    engine::RenderTexture::ReleaseTemporary(_manualSource);
    _manualSource.reset();
}
