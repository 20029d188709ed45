/*
 * Turns the canvases' graphics into one vertex list in screen pixels, one index list and a list of
 * draws, then uploads and draws them. BuildBatch refills the lists through Append, which works on
 * one graphic at a time with scratch_ as its temporary mesh. Render builds first, then calls
 * EnsureGpu for the program and buffers, and Draw last, since Draw relies on both the filled lists
 * and those GL objects. Painting order is list order, so draws are merged only with their direct
 * neighbour.
 */
#include "platform/ui/ui_renderer.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/shader_program.h"
#include "platform/render/shader_source.h"
#include "platform/render/texture.h"
#include "platform/ui/text_engine.h"
#include "platform/ui/ui_walk.h"

namespace engine {

namespace {

// Both stages share this source, and the VERTEX and FRAGMENT macros pick one. Positions go from
// pixels to clip space: on a screen 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5. The clip
// test leaves out the upper edges, so rectangles that touch do not share a pixel.
constexpr const char* kUiShader = R"(
#ifdef VERTEX
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_clip;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_clip;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_clip = a_clip;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 v_uv;
in vec4 v_color;
in vec4 v_clip;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec2 p = gl_FragCoord.xy;
    if (p.x < v_clip.x || p.y < v_clip.y || p.x >= v_clip.z || p.y >= v_clip.w)
        discard;
    o_color = texture(u_texture, v_uv) * v_color;
}
#endif
)";

// Far beyond pixel coordinates, so unclipped graphics pass the same shader test and can share
// draws with clipped ones.
constexpr float kNoClip = 1e9f;

}  // namespace

UiRenderer::UiRenderer() {
    canvases_.reserve(8);
}

UiRenderer::~UiRenderer() {
    // Deleting GL objects needs GL to be available; without it nothing is called.
    if (gpu::Ready())
        ReleaseGpu();
}

void UiRenderer::ReleaseGpu() {
    if (vao_) {
        // GL may hand out a deleted name again, so the gpu layer must forget it before the
        // deletion.
        gpu::ForgetVertexArray(vao_);
        glDeleteVertexArrays(1, &vao_);
    }
    if (vbo_)
        glDeleteBuffers(1, &vbo_);
    if (ibo_)
        glDeleteBuffers(1, &ibo_);
    if (program_)
        gpu::ForgetProgram(program_->id());
    program_.reset();
    // Zero capacities make the next Draw allocate storage for the new buffers, and the empty
    // program_ makes EnsureGpu create everything again.
    vao_ = vbo_ = ibo_ = 0;
    vbo_capacity_ = ibo_capacity_ = 0;
}

void UiRenderer::BuildBatch(Engine& engine) {
    stats_ = {};
    vertices_.clear();
    indices_.clear();
    draws_.clear();
    ui_walk::CollectRootCanvases(engine, canvases_);
    auto visit = [this](Graphic& graphic, const UiNodeState& state) { Append(graphic, state); };
    for (Canvas* canvas : canvases_)
        ui_walk::WalkCanvas(*canvas, visit);
    stats_.drawCalls = static_cast<int>(draws_.size());
    stats_.vertices = static_cast<int>(vertices_.size());
    stats_.triangles = static_cast<int>(indices_.size() / 3);
}

void UiRenderer::Append(Graphic& graphic, const UiNodeState& state) {
    if (state.hidden)
        return;
    Color colour = graphic.color() * graphic.tint();
    colour.a *= state.group.alpha;
    // Checked after the group's alpha is multiplied in, so a fully faded group adds no geometry.
    if (colour.a <= 0.0f)
        return;
    const Rect screen = ui_walk::ScreenRectOf(state);
    // Only clipped graphics are tested for visibility; one that lies wholly outside its clip
    // rectangle is dropped before its mesh is built.
    if (state.clipped) {
        const Rect visible = ui_walk::Intersect(screen, state.clip);
        if (visible.width <= 0 || visible.height <= 0)
            return;
    }
    scratch_.Clear();
    // A zero or negative canvas scale falls back to 1, so PopulateMesh gets a positive pixel
    // scale.
    const float pixel_scale = state.canvasScale > 0 ? state.canvasScale : 1.0f;
    graphic.PopulateMesh(scratch_, state.rect, colour, pixel_scale);
    if (scratch_.Indices().empty())
        return;
    ++stats_.graphics;

    TextEngine& text = TextEngine::Get();
    Texture* texture = graphic.mainTexture();
    const bool untextured = texture == nullptr;
    // A graphic without a texture samples the white spot of the text atlas, so plain panels and
    // text can share one draw.
    if (untextured)
        texture = text.Atlas().get();
    const Vec2 white = text.WhiteUv();
    // Width and height become a far corner: x = 10 with width 100 gives the range 10 to 110.
    const Vec4 clip = state.clipped
                          ? Vec4(state.clip.x, state.clip.y, state.clip.x + state.clip.width,
                                 state.clip.y + state.clip.height)
                          : Vec4(-kNoClip, -kNoClip, kNoClip, kNoClip);
    // Taken before the resize: this is where the graphic's vertices start, and its indices are
    // shifted by it below.
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const std::vector<UiVertex>& local = scratch_.Vertices();
    vertices_.resize(base + local.size());
    UiBatchVertex* out = vertices_.data() + base;
    for (const UiVertex& v : local) {
        out->position = state.space.ToScreen(v.position);
        out->uv = untextured ? white : v.uv;
        out->color = Vec4(v.color.r, v.color.g, v.color.b, v.color.a);
        out->clip = clip;
        ++out;
    }
    // Glyph bitmaps are rasterised at the canvas scale: at that scale, whole pixels keep them
    // sharp. (Scaled objects stretch their glyphs anyway, so they are left where they fall.)
    const Vec2 scale = glm::abs(state.space.scale);
    if (graphic.SnapQuadsToPixels() && std::abs(scale.x - pixel_scale) < 1e-4f &&
        std::abs(scale.y - pixel_scale) < 1e-4f) {
        for (std::size_t q = base; q + 3 < vertices_.size(); q += 4) {
            // The first corner's rounding offset moves all four corners, which keeps the quad's
            // size: edges at 10.3 and 18.3 become 10 and 18. This relies on the mesh holding its
            // vertices in groups of four, as AddQuad writes them.
            const Vec2 delta = glm::round(vertices_[q].position) - vertices_[q].position;
            for (std::size_t k = q; k < q + 4; ++k)
                vertices_[k].position += delta;
        }
    }
    // Only the last draw can be extended, because joining an earlier one would change what paints
    // over what. Textures A, A, B, A give three draws.
    if (draws_.empty() || draws_.back().texture != texture)
        draws_.push_back(UiDrawCall{texture, static_cast<std::uint32_t>(indices_.size()), 0});
    const std::size_t first = indices_.size();
    indices_.resize(first + scratch_.Indices().size());
    std::uint32_t* idx = indices_.data() + first;
    // Local indices start at 0 for each graphic; with base 8, the triangle 0, 1, 2 becomes 8, 9,
    // 10.
    for (std::uint32_t index : scratch_.Indices())
        *idx++ = base + index;
    draws_.back().index_count += static_cast<std::uint32_t>(scratch_.Indices().size());
}

bool UiRenderer::EnsureGpu() {
    if (program_)
        return true;
    // A failed build is remembered, so the shader is not compiled again every frame.
    if (gpu_failed_)
        return false;
    const bool gles = gpu::IsGles();
    program_ =
        ShaderProgram::Build("UI", ComposeShaderSource(ShaderStage::Vertex, gles, {}, kUiShader),
                             ComposeShaderSource(ShaderStage::Fragment, gles, {}, kUiShader));
    if (!program_) {
        gpu_failed_ = true;
        return false;
    }
    u_screen_ = program_->UniformLocation("u_screen");
    u_texture_ = program_->UniformLocation("u_texture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    gpu::BindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this index buffer binding, and each attribute pointer below records
    // the array buffer bound at that moment, so both buffers must be bound before the attributes
    // are set up.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(UiBatchVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiBatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiBatchVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiBatchVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiBatchVertex, clip)));
    return true;
}

void UiRenderer::Render(Engine& engine, int pixel_width, int pixel_height) {
    BuildBatch(engine);
    // The batch is already built here, so the lists and statistics are current even when nothing
    // can be drawn.
    if (!gpu::Ready() || draws_.empty() || pixel_width <= 0 || pixel_height <= 0)
        return;
    if (!EnsureGpu())
        return;
    Draw(pixel_width, pixel_height);
}

void UiRenderer::Draw(int pixel_width, int pixel_height) {
    // Resolve textures first: an upload binds its own unit and must not come between the
    // buffers being bound and the draws.
    for (const UiDrawCall& d : draws_)
        d.texture->NativeId();

    gpu::BindFramebuffer(gpu::ScreenFramebuffer());
    gpu::SetViewport(0, 0, pixel_width, pixel_height);
    gpu::SetBlend(BlendMode::Alpha);
    gpu::SetDepth(false, false);
    // A negative scale mirrors a graphic and flips its winding, so culling would make it vanish.
    gpu::SetCull(CullMode::Off);
    gpu::UseProgram(program_->id());
    glUniform2f(u_screen_, static_cast<float>(pixel_width), static_cast<float>(pixel_height));
    glUniform1i(u_texture_, 0);
    // This also brings back the index buffer, which the uploads to GL_ELEMENT_ARRAY_BUFFER below
    // depend on. The array buffer is not part of that state and is bound separately.
    gpu::BindVertexArray(vao_);

    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t vbytes = vertices_.size() * sizeof(UiBatchVertex);
    if (vbytes > vbo_capacity_) {
        // Twice the need is reserved, so a slowly growing UI seldom reallocates: 1000 bytes
        // reserve 2000, which lasts until a frame needs more than that.
        vbo_capacity_ = vbytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbo_capacity_), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vertices_.data());
    const std::size_t ibytes = indices_.size() * sizeof(std::uint32_t);
    if (ibytes > ibo_capacity_) {
        ibo_capacity_ = ibytes * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibo_capacity_), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices_.data());

    for (const UiDrawCall& d : draws_) {
        gpu::BindTexture(0, d.texture->NativeId());
        // The offset is in bytes: a draw whose first index is 6 starts at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.index_count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(d.first_index) *
                                               sizeof(std::uint32_t)));
    }
    gpu::SetBlend(BlendMode::Opaque);
}

}  // namespace engine
