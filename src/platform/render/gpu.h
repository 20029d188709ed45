#pragma once

// The GL side shared by every render object: whether a context is up, the resources that hold
// GL names (so they can all be released before the context goes), a cache of bound state so
// redundant GL calls are skipped, and the per-frame counters. Internal to the render module.

#include <cstdint>

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };

// Counters for one frame, reset at the start of Renderer::RenderFrame.
struct RenderStats {
    int drawCalls = 0;
    // Program switches, material switches (uniforms, textures, blend/depth/cull) and render
    // target switches: the GL work that sorting by material is meant to keep low.
    int stateChanges = 0;
    int triangles = 0;
    int visibleDrawables = 0;
    int culledDrawables = 0;
    int cameras = 0;
    int shadowCasters = 0;
    // Drawables that went out as part of an instanced draw (each such draw counts once above).
    int instancedDrawables = 0;
    // glClear calls: one per target drawn (screen, off-screen copies, shadow map), each clearing
    // colour, depth and stencil together where the target has them.
    int clears = 0;
};

// Anything that owns GL names. Registered for its whole life so that a context shutdown can
// release every name while the context is still current; GL names are created lazily again if
// a new context starts.
class GpuResource {
public:
    GpuResource();
    virtual ~GpuResource();
    GpuResource(const GpuResource&);
    GpuResource& operator=(const GpuResource&) { return *this; }

    // Deletes the GL names (only called while a context is current) and forgets them.
    virtual void ReleaseGpu() = 0;

private:
    std::uint32_t registry_index_ = 0;
    friend struct GpuRegistryAccess;
};

namespace gpu {

// True between Renderer::Init and the renderer's shutdown; no GL call is made otherwise, so
// meshes, textures and materials work on the CPU without a context.
bool Ready();
bool IsGles();
void Start(bool gles);
// Releases every GpuResource, then marks the context gone.
void Stop();

RenderStats& FrameStats();
void CountDraw(int triangles);
void CountStateChange();

// The framebuffer that presents (0 on desktop; recorded at start because some platforms differ).
unsigned ScreenFramebuffer();

// Texture uploads bind here, so they never disturb the units a draw has set up.
inline constexpr int kUploadUnit = 15;

// Cached GL state. Each setter skips the call when the value is already bound.
void UseProgram(unsigned program);
void BindFramebuffer(unsigned framebuffer);
// The framebuffer the cache believes is bound (~0u when unknown).
unsigned BoundFramebuffer();
void BindVertexArray(unsigned vertex_array);
void BindTexture(int unit, unsigned texture);
void SetBlend(BlendMode mode);
void SetDepth(bool test, bool write);
void SetCull(CullMode mode);
void SetViewport(int x, int y, int width, int height);
// Forgets the cache, for after code outside the renderer touched GL state.
void InvalidateState();
// Forgets bindings to a name that is being deleted, so a later name reuse is not skipped.
void ForgetProgram(unsigned program);
void ForgetTexture(unsigned texture);
void ForgetFramebuffer(unsigned framebuffer);
void ForgetVertexArray(unsigned vertex_array);

// An empty vertex array for full-screen triangles (core profiles need one bound to draw).
unsigned EmptyVertexArray();

}  // namespace gpu
}  // namespace engine
