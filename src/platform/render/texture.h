#pragma once

// Textures. Pixels live on the CPU and go to GL lazily on first use, so textures can be made
// and edited without a context (tests, loading screens before the window).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/types.h"
#include "platform/render/gpu.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp, Mirror };

class Texture : public GpuResource {
public:
    ~Texture() override = default;

    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode() const { return filter_; }
    void SetFilterMode(FilterMode mode);
    WrapMode wrapMode() const { return wrap_; }
    void SetWrapMode(WrapMode mode);

    // The GL texture name, uploading or creating the texture first; 0 without GL or on failure.
    virtual unsigned NativeId() = 0;

protected:
    Texture(int width, int height) : width_(width), height_(height) {}
    Texture(const Texture&) = default;
    // Applies filter and wrap to the bound texture when they changed since the last call.
    void ApplySampler(bool has_mipmaps);
    void MarkSamplerDirty() { sampler_dirty_ = true; }
    bool SamplerDirty() const { return sampler_dirty_; }

    int width_;
    int height_;

private:
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Repeat;
    bool sampler_dirty_ = true;
};

// An RGBA8 image. Row 0 is the bottom row (GL's convention, so uv (0,0) is the bottom-left);
// images loaded from files are flipped on load to match.
class Texture2D : public Texture {
public:
    // Filled with fill.
    Texture2D(int width, int height, Color fill = Color::Clear);
    ~Texture2D() override;
    Texture2D(const Texture2D& other);
    Texture2D& operator=(const Texture2D&) = delete;

    // Null (logged) when rgba does not hold width * height * 4 bytes.
    static std::shared_ptr<Texture2D> FromPixels(int width, int height,
                                                 std::span<const std::uint8_t> rgba);
    // PNG, JPEG, TGA, BMP... through stb_image, converted to RGBA. Null (logged) on failure.
    static std::shared_ptr<Texture2D> Load(const std::string& path);

    Color GetPixel(int x, int y) const;
    // Takes effect on the GPU at the next Apply.
    void SetPixel(int x, int y, Color color);
    // Replaces every pixel and schedules an upload. False (logged) on a size mismatch.
    bool SetPixels(std::span<const std::uint8_t> rgba);
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    void Apply() { upload_pending_ = true; }

    bool mipmaps() const { return mipmaps_; }
    void SetMipmaps(bool mipmaps);

    unsigned NativeId() override;
    void ReleaseGpu() override;

private:
    std::vector<std::uint8_t> pixels_;
    unsigned id_ = 0;
    bool upload_pending_ = true;
    bool mipmaps_ = false;
};

// Shared read-only textures: "white", "black", "gray", "softdot" (a round particle with a soft
// edge) and "lut" (the identity colour-grading strip). Unknown names give "white".
const std::shared_ptr<Texture2D>& DefaultTexture(std::string_view name);

}  // namespace engine
