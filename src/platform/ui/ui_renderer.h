#pragma once

// The 2D UI batch: after the 3D frame it walks every root canvas in drawing order, asks each
// graphic for its geometry, maps it to screen pixels and appends it to one vertex buffer. Runs
// of consecutive graphics that sample the same texture become one draw call; clipping by masks
// is a per-vertex rectangle tested in the fragment shader, so it never splits a run. Buffers
// are kept from frame to frame: a steady UI allocates nothing per frame.
//
// BuildBatch is the CPU half (tests and benchmarks use it without GL); Render builds and draws.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/matrix.h"
#include "platform/math/types.h"
#include "platform/render/gpu.h"
#include "platform/ui/ui_mesh.h"

namespace engine {

class Canvas;
class Engine;
class Graphic;
class ShaderProgram;
struct UiNodeState;
class Texture;

struct UiBatchVertex {
    Vec2 position;  // screen pixels
    Vec2 uv;
    Vec4 color;
    Vec4 clip;  // screen rect (x min, y min, x max, y max) the pixel must be inside
};

struct UiDrawCall {
    Texture* texture = nullptr;  // null: white
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
};

struct UiBatchStats {
    int graphics = 0;
    int drawCalls = 0;
    int vertices = 0;
    int triangles = 0;
};

class UiRenderer : public GpuResource {
public:
    UiRenderer();
    ~UiRenderer() override;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Walks the canvases and fills the vertex, index and draw lists.
    void BuildBatch(Engine& engine);
    // BuildBatch, then draws over the bound framebuffer (the screen) of this pixel size.
    // Without GL it only builds.
    void Render(Engine& engine, int pixel_width, int pixel_height);

    const std::vector<UiBatchVertex>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    const std::vector<UiDrawCall>& DrawCalls() const { return draws_; }
    const UiBatchStats& Stats() const { return stats_; }

    void ReleaseGpu() override;

private:
    void Append(Graphic& graphic, const UiNodeState& state);
    bool EnsureGpu();
    void Draw(int pixel_width, int pixel_height);

    std::vector<Canvas*> canvases_;
    std::vector<UiBatchVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UiDrawCall> draws_;
    UiMesh scratch_;
    UiBatchStats stats_;
    std::unique_ptr<ShaderProgram> program_;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
    std::size_t vbo_capacity_ = 0;
    std::size_t ibo_capacity_ = 0;
    int u_screen_ = -1;
    int u_texture_ = -1;
    bool gpu_failed_ = false;
};

}  // namespace engine
