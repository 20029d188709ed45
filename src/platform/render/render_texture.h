#pragma once

// Off-screen render targets: a colour texture and a depth texture (both sampleable), plus a pool
// of temporaries for passes that need a target for a frame or two.

#include <memory>

#include "platform/render/texture.h"

namespace engine {

// The size of a target scaled from a full size, each side rounded to the nearest pixel and at
// least 1: 1080 x 1920 at 0.7 gives 756 x 1344.
struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};
PixelSize ScaledSize(int width, int height, float scale);

class RenderTexture : public Texture {
public:
    // depth_bits 0 gives no depth buffer; color false gives a depth-only target (shadow maps).
    RenderTexture(int width, int height, int depth_bits = 24, bool color = true);
    ~RenderTexture() override;
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    bool hasColor() const { return color_; }
    int depthBits() const { return depth_bits_; }
    // Depth sampled as a comparison (sampler2DShadow) rather than as a value.
    void SetDepthCompare(bool compare);

    // Makes the GL objects. False (logged) without GL or when the framebuffer is incomplete.
    bool Create();
    bool IsCreated() const { return framebuffer_ != 0; }
    // Changes the size; the GL objects are made again on next use.
    void Resize(int width, int height);

    unsigned framebuffer();
    // Colour texture (the depth texture for a depth-only target).
    unsigned NativeId() override;
    unsigned DepthId();
    // The depth buffer as a texture for materials and globals (e.g. _CameraDepthTexture).
    const std::shared_ptr<Texture>& depthTexture() const { return depth_view_; }

    void ReleaseGpu() override;

    // Pool. A temporary is reused by a later GetTemporary of the same size and depth once
    // released; released ones unused for a while are freed by ReleaseUnusedTemporaries.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth_bits = 24);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Frees released temporaries not requested during the last max_idle_frames calls.
    static void ReleaseUnusedTemporaries(int max_idle_frames = 30);
    static void FreeAllTemporaries();
    static int TemporaryCount();
    static int TemporariesInUse();

private:
    class DepthView;

    int depth_bits_;
    bool color_;
    bool depth_compare_ = false;
    bool depth_params_dirty_ = true;
    unsigned framebuffer_ = 0;
    unsigned color_id_ = 0;
    unsigned depth_id_ = 0;
    bool create_failed_ = false;
    std::shared_ptr<Texture> depth_view_;
};

}  // namespace engine
