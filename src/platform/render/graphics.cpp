/*
 * Draws full-screen passes and reads pixels back through the cached GL state in gpu. Blit binds
 * the target, places the source in a temporary property sheet and hands over to DrawFullScreen,
 * which draws into whatever is bound. Targets stay bound afterwards, so later drawing has to
 * select its own.
 */
#include "platform/render/graphics.h"

#include <epoxy/gl.h>

#include <memory>

#include "platform/core/log.h"
#include "platform/render/gpu.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/screen.h"
#include "platform/render/shader_program.h"
#include "platform/render/uniform_upload.h"

namespace engine {

namespace {

Material& CopyMaterial() {
    static Material material("Hidden/Blit");
    return material;
}

}  // namespace

void Graphics::SetRenderTarget(RenderTexture* target) {
    if (!gpu::Ready())
        return;
    if (target) {
        gpu::BindFramebuffer(target->framebuffer());
        gpu::SetViewport(0, 0, target->width(), target->height());
    } else {
        gpu::BindFramebuffer(gpu::ScreenFramebuffer());
        gpu::SetViewport(0, 0, Screen::width(), Screen::height());
    }
    // Counted on every call, even when the cache found the target already bound.
    gpu::CountStateChange();
}

void Graphics::DrawFullScreen(Material& material, const PropertySheet* override_values) {
    if (!gpu::Ready())
        return;
    const Shader& shader = *material.shader();
    // The material's keywords and the global ones together select the program; without one,
    // nothing is drawn.
    ShaderProgram* program =
        material.shader()->Program(material.keywords() | Shader::GlobalKeywords());
    if (!program)
        return;
    gpu::UseProgram(program->id());
    UploadMaterialUniforms(*program, shader, &material, nullptr, override_values);
    // A copy, so turning off depth and culling leaves the material's own state intact; its blend
    // mode still applies.
    ShaderRenderState state = material.renderState();
    state.ztest = false;
    state.zwrite = false;
    state.cull = CullMode::Off;
    ApplyRenderState(state);
    gpu::CountStateChange();
    gpu::BindVertexArray(gpu::EmptyVertexArray());
    // The empty vertex array supplies no per-vertex data, so the vertex shader must place the
    // three corners itself, for instance from gl_VertexID.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    gpu::CountDraw(1);
}

void Graphics::Blit(Texture* src, RenderTexture* dst, Material* material) {
    if (!gpu::Ready())
        return;
    // The source's texture must exist before the target is bound (creating it binds nothing
    // to the framebuffer, but a render texture source may need its own framebuffer made).
    if (src)
        src->NativeId();
    SetRenderTarget(dst);
    // Shared by all calls, so Blit must not run on two threads at once.
    static PropertySheet override_sheet;
    // A non-owning pointer: the aliasing constructor with an empty owner allocates nothing.
    override_sheet.SetTexture(shader_ids::Ids().main_tex,
                              std::shared_ptr<Texture>(std::shared_ptr<Texture>(), src));
    DrawFullScreen(material ? *material : CopyMaterial(), &override_sheet);
    // The sheet outlives this call but doesn't own src, so the pointer is dropped before src can
    // be destroyed.
    override_sheet.SetTexture(shader_ids::Ids().main_tex, nullptr);
}

bool Graphics::ReadPixels(RenderTexture* src, int x, int y, int width, int height,
                          std::vector<std::uint8_t>& rgba) {
    if (!gpu::Ready()) {
        Log::Error("ReadPixels needs a GL context");
        return false;
    }
    const int tw = src ? src->width() : Screen::width();
    const int th = src ? src->height() : Screen::height();
    // On a target 100 wide, x = 60 with width 50 ends at 110 and is refused. Every failure returns
    // before rgba is resized.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > tw || y + height > th) {
        Log::Error("ReadPixels: rectangle {0},{1} {2}x{3} is outside the {4}x{5} target", x, y,
                   width, height, tw, th);
        return false;
    }
    if (src && !src->hasColor()) {
        Log::Error("ReadPixels: the render texture has no colour");
        return false;
    }
    gpu::BindFramebuffer(src ? src->framebuffer() : gpu::ScreenFramebuffer());
    // The cast comes first so the product is computed in size_t: 16384 x 32768 x 4 is 2^31, too
    // large for a 32-bit int.
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Rows are packed without padding, matching the buffer size above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return true;
}

}  // namespace engine
