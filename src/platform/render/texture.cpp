/*
 * Holds RGBA pixels in memory and turns them into a GL texture only when NativeId is called with
 * GL ready. Two flags carry the outstanding work: one says the image must be uploaded, the other
 * that filter and wrap must be sent again. Setters raise the flags without touching GL, and
 * NativeId does what they ask and lowers them. ReleaseGpu raises both, so the next NativeId
 * rebuilds the texture from the pixels still held.
 */
#include "platform/render/texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <stb/stb_image.h>

#include "platform/core/log.h"
#include "platform/render/color_grading.h"

namespace engine {

namespace {

// Adding 0.5 before the cast rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The clamp
// comes first so that a colour of 2.0 gives 255 instead of a value that does not fit a byte.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

GLint GlWrap(WrapMode mode) {
    switch (mode) {
        case WrapMode::Repeat:
            return GL_REPEAT;
        case WrapMode::Clamp:
            return GL_CLAMP_TO_EDGE;
        case WrapMode::Mirror:
            return GL_MIRRORED_REPEAT;
    }
    return GL_REPEAT;
}

}  // namespace

void Texture::SetFilterMode(FilterMode mode) {
    if (filter_ != mode) {
        filter_ = mode;
        sampler_dirty_ = true;
    }
}

void Texture::SetWrapMode(WrapMode mode) {
    if (wrap_ != mode) {
        wrap_ = mode;
        sampler_dirty_ = true;
    }
}

// glTexParameteri acts on the bound texture, so the caller must bind this one first. The flag is
// cleared here, so a call with another texture bound would lose the change.
void Texture::ApplySampler(bool has_mipmaps) {
    if (!sampler_dirty_)
        return;
    sampler_dirty_ = false;
    GLint min_filter = GL_LINEAR;
    GLint mag_filter = GL_LINEAR;
    switch (filter_) {
        case FilterMode::Point:
            // A mipmap filter is chosen only when the levels exist; GL treats a texture whose
            // filter needs missing levels as incomplete, and it would not sample properly.
            min_filter = has_mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
            mag_filter = GL_NEAREST;
            break;
        case FilterMode::Bilinear:
            // Bilinear reads the single nearest level, while trilinear blends two. Without mipmaps
            // both come down to GL_LINEAR.
            min_filter = has_mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
            break;
        case FilterMode::Trilinear:
            min_filter = has_mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
            break;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GlWrap(wrap_));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GlWrap(wrap_));
}

// Sizes below 1 are raised to 1, and the body uses the stored width_ and height_, not the
// parameters. A request for 0x5 makes a 1x5 image of 20 bytes, so pixels_ is never empty, which
// GetPixel's clamping relies on.
Texture2D::Texture2D(int width, int height, Color fill)
    : Texture(std::max(width, 1), std::max(height, 1)) {
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    const std::uint8_t c[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4)
        std::memcpy(&pixels_[i], c, 4);
}

// id_ is not copied and keeps its initial 0, so the copy makes a GL texture of its own. Sharing
// the name would have both destructors delete it.
Texture2D::Texture2D(const Texture2D& other)
    : Texture(other), pixels_(other.pixels_), mipmaps_(other.mipmaps_) {
    MarkSamplerDirty();
}

Texture2D::~Texture2D() {
    Texture2D::ReleaseGpu();
}

std::shared_ptr<Texture2D> Texture2D::FromPixels(int width, int height,
                                                 std::span<const std::uint8_t> rgba) {
    // The signs are tested before the casts, since a negative int becomes a huge size_t. The
    // product is computed in size_t because 40000 x 40000 x 4 does not fit an int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        Log::Error("Texture of {0}x{1} needs {2} bytes of RGBA, got {3}", width, height,
                   static_cast<std::int64_t>(width) * height * 4, rgba.size());
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(width, height);
    texture->SetPixels(rgba);
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, which the row size of w *
    // 4 below depends on.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Error("Cannot load texture {0}: {1}", path, stbi_failure_reason());
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(w, h);
    // Files store the top row first; flip so that row 0 is the bottom, as GL samples it.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // With h = 4, file row 0 lands in row 3 and file row 3 in row 0. Writing pixels_ directly
    // needs no Apply, because a new texture starts with its upload pending.
    for (int y = 0; y < h; ++y)
        std::memcpy(&texture->pixels_[(h - 1 - y) * row], data + y * row, row);
    stbi_image_free(data);
    return texture;
}

Color Texture2D::GetPixel(int x, int y) const {
    // Reads outside the image give the nearest edge pixel: in a 4-wide image (5, 1) reads (3, 1),
    // at byte (1 * 4 + 3) * 4 = 28.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color color) {
    // Unlike GetPixel, writes outside are dropped; clamping them would smear a shape that crosses
    // the border along the edge.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

bool Texture2D::SetPixels(std::span<const std::uint8_t> rgba) {
    if (rgba.size() != pixels_.size()) {
        Log::Error("Texture of {0}x{1} needs {2} bytes of RGBA, got {3}", width_, height_,
                   pixels_.size(), rgba.size());
        return false;
    }
    std::copy(rgba.begin(), rgba.end(), pixels_.begin());
    upload_pending_ = true;
    return true;
}

void Texture2D::SetMipmaps(bool mipmaps) {
    if (mipmaps_ != mipmaps) {
        mipmaps_ = mipmaps;
        // The levels are generated only on the upload path and the minifying filter depends on
        // them, so both flags are raised.
        upload_pending_ = true;
        MarkSamplerDirty();
    }
}

unsigned Texture2D::NativeId() {
    if (!gpu::Ready())
        return 0;
    const bool created = id_ == 0;
    if (created) {
        glGenTextures(1, &id_);
        // A new GL name has neither an image nor this texture's sampler settings, so it needs the
        // full path below.
        upload_pending_ = true;
        MarkSamplerDirty();
    }
    if (!upload_pending_) {
        // Sampler settings may still have changed.
        if (SamplerDirty()) {
            gpu::BindTexture(gpu::kUploadUnit, id_);
            ApplySampler(mipmaps_);
        }
        return id_;
    }
    gpu::BindTexture(gpu::kUploadUnit, id_);
    // The pixel store setting is shared by the whole context. Rows here have no padding, and an
    // alignment of 8 left by other code would misread a 1-pixel row of 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels_.data());
    if (mipmaps_)
        glGenerateMipmap(GL_TEXTURE_2D);
    upload_pending_ = false;
    MarkSamplerDirty();
    ApplySampler(mipmaps_);
    return id_;
}

void Texture2D::ReleaseGpu() {
    if (id_ && gpu::Ready()) {
        // GL may hand a deleted name out again, so the gpu module is told to forget it before the
        // delete.
        gpu::ForgetTexture(id_);
        glDeleteTextures(1, &id_);
    }
    id_ = 0;
    upload_pending_ = true;
    MarkSamplerDirty();
}

namespace {

std::shared_ptr<Texture2D> MakeSoftDot() {
    constexpr int kSize = 32;
    auto t = std::make_shared<Texture2D>(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Maps pixel centres to -1..1: x = 0 gives -0.96875 and x = 31 gives 0.96875, so the
            // dot is symmetric.
            const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Solid centre, smooth fade over the outer 40 %.
            float a = std::clamp((1.0f - d) / 0.4f, 0.0f, 1.0f);
            // Smoothstep flattens both ends of the fade: 0.5 stays 0.5, while 0.25 drops to
            // 0.15625.
            a = a * a * (3.0f - 2.0f * a);
            t->SetPixel(x, y, {1, 1, 1, a});
        }
    }
    // Clamping keeps bilinear sampling at the rim from blending in texels of the opposite edge.
    t->SetWrapMode(WrapMode::Clamp);
    t->Apply();
    return t;
}

std::shared_ptr<Texture2D> MakeSolid(Color c) {
    auto t = std::make_shared<Texture2D>(1, 1, c);
    t->SetFilterMode(FilterMode::Point);
    return t;
}

}  // namespace

// The first call builds all five textures, whatever name it asks for. They are function statics,
// so the returned reference stays valid afterwards, and a change made to one shows for everyone
// who uses it.
const std::shared_ptr<Texture2D>& DefaultTexture(std::string_view name) {
    static const std::shared_ptr<Texture2D> white = MakeSolid(Color::White);
    static const std::shared_ptr<Texture2D> black = MakeSolid(Color::Black);
    static const std::shared_ptr<Texture2D> gray = MakeSolid(Color::Gray);
    static const std::shared_ptr<Texture2D> softdot = MakeSoftDot();
    static const std::shared_ptr<Texture2D> lut = BuildIdentityLut();
    if (name == "black")
        return black;
    if (name == "gray")
        return gray;
    if (name == "softdot")
        return softdot;
    if (name == "lut")
        return lut;
    return white;
}

}  // namespace engine
