/*
 * Keeps GL framebuffers with colour and depth textures for off-screen drawing, and a pool that
 * lends such targets out. GL objects are made lazily: Create runs on the first request for a
 * framebuffer or texture id, and ReleaseGpu drops them, so Resize only has to release them and
 * record the new size. Depth is also handed out as a separate Texture that asks its owner for the
 * id at each use. The pool is one shared list without a lock: GetTemporary marks an entry as in
 * use, ReleaseTemporary gives it back, and ReleaseUnusedTemporaries advances the count that idle
 * time is measured by.
 */
#include "platform/render/render_texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"

namespace engine {

PixelSize ScaledSize(int width, int height, float scale) {
    // Computed in double: 1080 * 0.7f in float is 755.99994, which must still give 756.
    const double s = static_cast<double>(scale);
    // lround rounds halves away from zero, so 101 at 0.5 is 50.5 and gives 51; 3 at 0.1 rounds to
    // 0 and is raised to 1.
    return {std::max(1, static_cast<int>(std::lround(width * s))),
            std::max(1, static_cast<int>(std::lround(height * s)))};
}

// Stands in for the owner's depth texture wherever a Texture is expected. It holds no GL name,
// only a plain pointer back, and shared holders may outlive the owner: the owner's destructor
// detaches the view, and NativeId then gives 0.
class RenderTexture::DepthView final : public Texture {
public:
    explicit DepthView(RenderTexture& owner)
        : Texture(owner.width(), owner.height()), owner_(&owner) {}
    unsigned NativeId() override { return owner_ ? owner_->DepthId() : 0; }
    void ReleaseGpu() override {}
    void Detach() { owner_ = nullptr; }
    void Resize(int w, int h) {
        width_ = w;
        height_ = h;
    }

private:
    RenderTexture* owner_;
};

RenderTexture::RenderTexture(int width, int height, int depth_bits, bool color)
    : Texture(std::max(width, 1), std::max(height, 1)), depth_bits_(depth_bits), color_(color) {
    SetWrapMode(WrapMode::Clamp);
    if (depth_bits_ > 0)
        depth_view_ = std::make_shared<DepthView>(*this);
}

RenderTexture::~RenderTexture() {
    RenderTexture::ReleaseGpu();
    if (depth_view_)
        static_cast<DepthView&>(*depth_view_).Detach();
}

// Only marks the parameters stale; DepthId writes them on its next call, so this needs no GL
// context.
void RenderTexture::SetDepthCompare(bool compare) {
    if (depth_compare_ != compare) {
        depth_compare_ = compare;
        depth_params_dirty_ = true;
    }
}

void RenderTexture::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_)
        return;
    ReleaseGpu();
    width_ = width;
    height_ = height;
    if (depth_view_)
        static_cast<DepthView&>(*depth_view_).Resize(width, height);
}

bool RenderTexture::Create() {
    if (framebuffer_)
        return true;
    // A failed attempt is remembered, so an incomplete target is not rebuilt and logged at each
    // use. ReleaseGpu, and so a Resize to another size, allows a new try.
    if (!gpu::Ready() || create_failed_)
        return false;
    // A material may first use this texture in the middle of drawing into another target;
    // put that target back afterwards.
    const unsigned previous = gpu::BoundFramebuffer();
    glGenFramebuffers(1, &framebuffer_);
    gpu::BindFramebuffer(framebuffer_);
    if (color_) {
        glGenTextures(1, &color_id_);
        gpu::BindTexture(gpu::kUploadUnit, color_id_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        MarkSamplerDirty();
        ApplySampler(false);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_id_, 0);
    } else {
        // A depth-only target draws nothing into colour.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    if (depth_bits_ > 0) {
        // OpenGL ES wants the type to match the internal format even though no pixels are passed.
        // 16 bits or fewer take the 16-bit format, 17 to 24 the 24-bit one, and more than 24 the
        // float one.
        GLint internal = GL_DEPTH_COMPONENT24;
        GLenum type = GL_UNSIGNED_INT;
        if (depth_bits_ <= 16) {
            internal = GL_DEPTH_COMPONENT16;
            type = GL_UNSIGNED_SHORT;
        } else if (depth_bits_ > 24) {
            internal = GL_DEPTH_COMPONENT32F;
            type = GL_FLOAT;
        }
        glGenTextures(1, &depth_id_);
        gpu::BindTexture(gpu::kUploadUnit, depth_id_);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, width_, height_, 0, GL_DEPTH_COMPONENT, type,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes DepthId write the filter and compare mode now. GL's default minifying filter
        // expects mipmaps, and with level 0 alone the texture would be incomplete for sampling.
        depth_params_dirty_ = true;
        DepthId();
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_id_, 0);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Render texture {0}x{1} is incomplete (GL status {2})", width_, height_,
                   static_cast<int>(status));
        ReleaseGpu();
        // Set after ReleaseGpu, which clears this flag.
        create_failed_ = true;
        if (previous != ~0u)
            gpu::BindFramebuffer(previous);
        return false;
    }
    if (previous != ~0u)
        gpu::BindFramebuffer(previous);
    return true;
}

unsigned RenderTexture::framebuffer() {
    Create();
    return framebuffer_;
}

unsigned RenderTexture::NativeId() {
    if (!Create())
        return 0;
    if (!color_)
        return DepthId();
    if (SamplerDirty()) {
        gpu::BindTexture(gpu::kUploadUnit, color_id_);
        ApplySampler(false);
    }
    return color_id_;
}

unsigned RenderTexture::DepthId() {
    if (!depth_id_ && !Create())
        return 0;
    if (depth_params_dirty_ && depth_id_) {
        depth_params_dirty_ = false;
        gpu::BindTexture(gpu::kUploadUnit, depth_id_);
        // Depth is filterable only when compared (the comparison then gives smooth edges).
        const GLint filter = depth_compare_ ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE,
                        depth_compare_ ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return depth_id_;
}

void RenderTexture::ReleaseGpu() {
    if (gpu::Ready()) {
        if (framebuffer_) {
            // GL may hand a deleted name out again, so the binding cache has to drop it first, or
            // a new object with the same number could pass for one already bound.
            gpu::ForgetFramebuffer(framebuffer_);
            glDeleteFramebuffers(1, &framebuffer_);
        }
        if (color_id_) {
            gpu::ForgetTexture(color_id_);
            glDeleteTextures(1, &color_id_);
        }
        if (depth_id_) {
            gpu::ForgetTexture(depth_id_);
            glDeleteTextures(1, &depth_id_);
        }
    }
    framebuffer_ = color_id_ = depth_id_ = 0;
    create_failed_ = false;
    depth_params_dirty_ = true;
    MarkSamplerDirty();
}

// ---- Pool --------------------------------------------------------------------------------

namespace {

struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    bool in_use = false;
    std::uint64_t last_used = 0;
};

struct Pool {
    std::vector<PoolEntry> entries;
    std::uint64_t frame = 0;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

// Reuse needs an exact match of size and depth bits. A reused target still holds the image and
// settings of its last use, so the borrower has to clear it.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth_bits) {
    Pool& pool = ThePool();
    width = std::max(width, 1);
    height = std::max(height, 1);
    for (PoolEntry& e : pool.entries) {
        if (!e.in_use && e.texture->width() == width && e.texture->height() == height &&
            e.texture->depthBits() == depth_bits) {
            e.in_use = true;
            e.last_used = pool.frame;
            return e.texture;
        }
    }
    PoolEntry entry;
    entry.texture = std::make_shared<RenderTexture>(width, height, depth_bits);
    entry.in_use = true;
    entry.last_used = pool.frame;
    pool.entries.push_back(entry);
    return entry.texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    for (PoolEntry& e : ThePool().entries) {
        if (e.texture == texture) {
            e.in_use = false;
            e.last_used = ThePool().frame;
            return;
        }
    }
    if (texture)
        Log::Warning("ReleaseTemporary: the render texture did not come from GetTemporary");
}

void RenderTexture::ReleaseUnusedTemporaries(int max_idle_frames) {
    Pool& pool = ThePool();
    // With 30 idle frames allowed, an entry last used at frame 10 stays through frame 40 and goes
    // at 41, when the gap is 31. Entries in use are kept whatever their age.
    ++pool.frame;
    std::erase_if(pool.entries, [&](const PoolEntry& e) {
        return !e.in_use && pool.frame - e.last_used > static_cast<std::uint64_t>(max_idle_frames);
    });
}

void RenderTexture::FreeAllTemporaries() {
    // Drops entries in use as well. A borrower's own reference keeps its texture alive, but
    // releasing it later finds no entry and logs the warning.
    ThePool().entries.clear();
}

int RenderTexture::TemporaryCount() {
    return static_cast<int>(ThePool().entries.size());
}

int RenderTexture::TemporariesInUse() {
    int n = 0;
    for (const PoolEntry& e : ThePool().entries)
        n += e.in_use ? 1 : 0;
    return n;
}

}  // namespace engine
