/*
 * Draws a whole frame: it sets the shader globals, orders the cameras, makes the shadow map if
 * wanted, clears the screen once and then renders each camera. For a camera, Collect turns the
 * visible drawables into opaque and transparent lists, which are sorted, the opaque ones grouped
 * into instanced runs by PlanBatches, and both drawn by DrawItems. A camera that needs it renders
 * into a pooled texture first, which Present draws to the screen. The item lists and the instance
 * buffer are members reused by each camera, so one camera has to be finished before the next
 * begins. Init must succeed before RenderFrame does anything, and Shutdown needs the GL context
 * still current.
 */
#include "platform/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/math/scalar.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/frustum.h"
#include "platform/render/graphics.h"
#include "platform/render/instance_buffer.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_texture.h"
#include "platform/render/screen.h"
#include "platform/render/shader.h"
#include "platform/render/shader_program.h"
#include "platform/render/sky.h"
#include "platform/render/system_info.h"
#include "platform/render/uniform_upload.h"

namespace engine {

namespace {

// Queues from here up draw after the opaque ones, back to front.
constexpr int kFirstTransparentQueue = 2500;

// glClear obeys the depth mask and the scissor box, so the caller sets both beforehand. The clear
// colour is left alone when colour is not among the buffers.
void ClearBuffers(GLbitfield buffers, float r, float g, float b, float a) {
    if (buffers & GL_COLOR_BUFFER_BIT)
        glClearColor(r, g, b, a);
    glClear(buffers);
    ++gpu::FrameStats().clears;
}

}  // namespace

// Clearing a vector keeps its capacity, so after this the lists allocate during a frame only when
// a scene outgrows these sizes.
Renderer::Renderer() : instances_(std::make_unique<InstanceBuffer>()) {
    opaque_.reserve(1024);
    transparent_.reserve(256);
    shadow_items_.reserve(1024);
    cameras_.reserve(8);
}

// Does nothing more if Shutdown was already called or Init never succeeded, since ready_ is false
// then.
Renderer::~Renderer() {
    Shutdown();
}

// A second call returns true at once. On failure ready_ stays false, which turns RenderFrame and
// Shutdown into no-ops. Discarding buffers is built into ES 3.0 and desktop 4.3, and an older
// desktop context needs the extension.
bool Renderer::Init(bool gles) {
    if (ready_)
        return true;
    // epoxy gives the version as ten times the major number plus the minor, so 33 is 3.3 and the
    // error message splits it with / 10 and % 10.
    const int version = epoxy_gl_version();
    const bool desktop = epoxy_is_desktop_gl();
    if ((desktop && version < 33) || (!desktop && version < 30)) {
        Log::Error("The renderer needs OpenGL ES 3.0 or OpenGL 3.3; the context offers {0}.{1}",
                   version / 10, version % 10);
        return false;
    }
    gpu::Start(gles);
    // Telling the driver that depth and stencil are not needed after a pass spares tile GPUs
    // writing them back to memory.
    can_discard_ = !desktop || version >= 43 || epoxy_has_gl_extension("GL_ARB_invalidate_subdata");
    SystemInfo::CaptureGraphics();
    sky_material_ = std::make_unique<Material>("Hidden/Sky");
    caster_material_ = std::make_unique<Material>("Hidden/ShadowCaster");
    error_material_ = std::make_unique<Material>("Hidden/Error");
    copy_material_ = std::make_unique<Material>("Hidden/Blit");
    ready_ = true;
    return true;
}

void Renderer::Shutdown() {
    if (!ready_)
        return;
    // Pool and shadow map first: they are render textures, whose release needs the context.
    RenderTexture::FreeAllTemporaries();
    shadow_map_.reset();
    Shader::SetGlobalTexture(shader_ids::Ids().shadow_map, nullptr);
    // This global may still name the depth view of a pooled target that was just freed.
    Shader::SetGlobalTexture(shader_ids::Ids().camera_depth_texture, nullptr);
    // Comes after the textures are dropped, because RenderTexture::ReleaseGpu deletes its GL names
    // only while gpu::Ready() holds.
    gpu::Stop();
    ready_ = false;
}

// Sets the values that are the same for every camera of the frame; the matrices and camera
// position follow in RenderCamera.
void Renderer::SetFrameGlobals(Engine& engine) {
    const auto& ids = shader_ids::Ids();
    const float t = static_cast<float>(engine.clock().time);
    // Slow to fast copies of the time, so shaders need not scale it: at 10 seconds this is (0.5,
    // 10, 20, 30).
    Shader::SetGlobalVector(ids.time, Vec4(t / 20.0f, t, t * 2.0f, t * 3.0f));
    Shader::SetGlobalColor(ids.ambient_color, RenderSettings::ambientLight());
    if (const Light* light = Light::Main()) {
        // Shaders want the direction towards the light.
        Shader::SetGlobalVector(ids.light_direction, Vec4(-light->direction(), 0));
        const Color c = light->color() * light->intensity();
        // Alpha is written as 1 and not taken from c, where the intensity may have scaled it too.
        Shader::SetGlobalVector(ids.light_color, Vec4(c.r, c.g, c.b, 1));
    } else {
        // Without a light the direction is still a unit vector, so shaders can use it as usual,
        // and the black colour makes its contribution zero.
        Shader::SetGlobalVector(ids.light_direction, Vec4(0, 1, 0, 0));
        Shader::SetGlobalVector(ids.light_color, Vec4(0));
    }
}

void Renderer::RenderFrame(Engine& engine, int pixel_width, int pixel_height) {
    if (!ready_)
        return;
    RenderStats& stats = gpu::FrameStats();
    // stats refers to the shared counters, so this zeroes what every draw and clear of the frame
    // adds to. The totals are copied to last_stats_ at the end.
    stats = {};
    Screen::SetSize(pixel_width, pixel_height);
    // Something outside the renderer (the app's clear, a debug overlay) may have changed GL
    // state since the last frame.
    gpu::InvalidateState();
    SetFrameGlobals(engine);

    // Insertion sort: stable (equal depths keep enabling order) without the buffer
    // std::stable_sort allocates, and there are only a few cameras.
    cameras_.assign(Camera::AllCameras().begin(), Camera::AllCameras().end());
    // Lowest depth comes first, so higher cameras draw over lower ones. Depths 2, 0, 1 become 0,
    // 2, 1 and then 0, 1, 2; the strict comparison stops at an equal depth.
    for (std::size_t i = 1; i < cameras_.size(); ++i) {
        for (std::size_t j = i; j > 0 && cameras_[j]->depth() < cameras_[j - 1]->depth(); --j)
            std::swap(cameras_[j], cameras_[j - 1]);
    }

    // Collect reads this flag to pick shadow-receiving shader variants, so it must not stay set
    // from an earlier frame that had shadows.
    shadows_active_ = false;
    const Light* light = Light::Main();
    if (QualitySettings::shadows() && light && light->shadows() && !cameras_.empty()) {
        const Camera* view = Camera::Main();
        // With no main camera the shadows are fitted to the camera that draws first, which is why
        // the sort comes before this.
        RenderShadowMap(view ? *view : *cameras_.front(), *light);
    }
    // The screen is cleared once: by a camera that covers it, else here (no camera at all, or
    // only cameras that draw over part of it or through an off-screen copy).
    const bool camera_clears_screen =
        std::any_of(cameras_.begin(), cameras_.end(),
                    [this](const Camera* c) { return ClearsWholeScreen(*c); });
    if (!camera_clears_screen) {
        gpu::BindFramebuffer(gpu::ScreenFramebuffer());
        gpu::SetViewport(0, 0, pixel_width, pixel_height);
        gpu::SetDepth(true, true);  // glClear honours the depth mask
        ClearBuffers(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                     kFallbackClear[0], kFallbackClear[1], kFallbackClear[2], kFallbackClear[3]);
    }
    for (Camera* camera : cameras_)
        RenderCamera(*camera);

    // Called once per frame, so the pool's default limit of 30 calls means 30 frames.
    RenderTexture::ReleaseUnusedTemporaries();
    gpu::BindFramebuffer(gpu::ScreenFramebuffer());
    gpu::SetViewport(0, 0, pixel_width, pixel_height);
    // The UI and overlays draw after this without depth; only the colour goes to the display.
    DiscardDepthStencil(true);
    last_stats_ = stats;
}

// RenderCamera and ClearsWholeScreen both ask this, so that the screen is cleared in RenderFrame
// whenever the camera's own clear goes to a temporary instead.
bool Renderer::DrawsOffscreen(const Camera& camera) const {
    const bool clears = camera.clearFlags() == CameraClearFlags::Color ||
                        camera.clearFlags() == CameraClearFlags::Sky;
    // Off-screen first when the image is scaled, graded, or its depth is wanted afterwards.
    // Cameras that draw over earlier ones (depth-only, nothing) stay on the screen, where the
    // earlier image is.
    return !camera.targetTexture() && clears &&
           (QualitySettings::renderScale() < 1.0f || present_material_ ||
            camera.depthTextureEnabled());
}

// Two cameras that each take half of the screen both give false. RenderFrame then clears all of
// it, and each camera clears its own half again.
bool Renderer::ClearsWholeScreen(const Camera& camera) const {
    if (camera.targetTexture() || DrawsOffscreen(camera))
        return false;
    if (camera.clearFlags() != CameraClearFlags::Color &&
        camera.clearFlags() != CameraClearFlags::Sky)
        return false;
    const Rect pixels = camera.pixelRect();
    return pixels.x <= 0 && pixels.y <= 0 && pixels.width >= camera.TargetWidth() &&
           pixels.height >= camera.TargetHeight();
}

// Works on the framebuffer bound at the time, so the caller binds the right one first. Colour is
// not listed and survives, while the contents of depth and stencil are undefined afterwards.
void Renderer::DiscardDepthStencil(bool screen) {
    if (!can_discard_)
        return;
    // The default framebuffer names its buffers differently from a framebuffer object's.
    if (screen && gpu::ScreenFramebuffer() == 0) {
        const GLenum buffers[2] = {GL_DEPTH, GL_STENCIL};
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, buffers);
    } else {
        const GLenum buffers[2] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, buffers);
    }
}

// ---- Cameras -----------------------------------------------------------------------------

void Renderer::RenderCamera(Camera& camera) {
    const auto& ids = shader_ids::Ids();
    ++gpu::FrameStats().cameras;
    // Runs before the target and rectangle are read, so what the callback changes on the camera
    // counts for this frame. It also runs for a camera that then returns because its rectangle is
    // under one pixel.
    camera.InvokePreCull();
    RenderTexture* target = camera.targetTexture().get();
    const Rect pixels = camera.pixelRect();
    if (pixels.width < 1 || pixels.height < 1)
        return;
    const bool offscreen = DrawsOffscreen(camera);
    std::shared_ptr<RenderTexture> temporary;
    if (offscreen) {
        // The temporary is sized from the camera's rectangle, not the whole screen: 800 x 600 at a
        // scale of 0.5 gives 400 x 300, with the viewport starting at 0, 0.
        const PixelSize size =
            ScaledSize(static_cast<int>(pixels.width), static_cast<int>(pixels.height),
                       QualitySettings::renderScale());
        temporary = RenderTexture::GetTemporary(size.width, size.height, 24);
        // If the target can't be made, the camera draws straight to the screen at full size. The
        // pool entry remembers the failure, so later frames that get it back fall through here
        // without another attempt.
        if (!temporary->Create()) {
            RenderTexture::ReleaseTemporary(temporary);
            temporary.reset();
        }
    }
    if (temporary) {
        gpu::BindFramebuffer(temporary->framebuffer());
        gpu::SetViewport(0, 0, temporary->width(), temporary->height());
    } else {
        gpu::BindFramebuffer(target ? target->framebuffer() : gpu::ScreenFramebuffer());
        gpu::SetViewport(static_cast<int>(pixels.x), static_cast<int>(pixels.y),
                         static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    }
    gpu::CountStateChange();

    const Mat4 view = camera.worldToCameraMatrix();
    const Mat4 proj = camera.projectionMatrix();
    Shader::SetGlobalMatrix(ids.matrix_v, view);
    Shader::SetGlobalMatrix(ids.matrix_p, proj);
    // The view matrix is applied to a point first and the projection second, hence this order of
    // the product.
    Shader::SetGlobalMatrix(ids.matrix_vp, proj * view);
    Shader::SetGlobalVector(ids.camera_pos, Vec4(camera.transform().Position(), 1));

    // Clearing covers only this camera's rectangle when it shares the target.
    const bool partial =
        !temporary && (pixels.x > 0 || pixels.y > 0 || pixels.width < camera.TargetWidth() ||
                       pixels.height < camera.TargetHeight());
    // glClear ignores the viewport, so without the scissor box a small camera would wipe the image
    // of its neighbours. It is switched off again right after, or it would cut later drawing too.
    if (partial) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<int>(pixels.x), static_cast<int>(pixels.y),
                  static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    }
    ClearTarget(camera);
    if (partial)
        glDisable(GL_SCISSOR_TEST);

    // Runs after the clear and before Collect, so drawables or materials changed by the callback
    // are picked up in this same frame.
    camera.InvokePreRender();
    Collect(camera);
    // Draws that share a program, material, mesh and submesh end up side by side. That keeps state
    // changes few, and PlanBatches depends on it, since it only joins neighbours.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (a.program != b.program)
            return a.program < b.program;
        const int ma = a.material->sortId(), mb = b.material->sortId();
        if (ma != mb)
            return ma < mb;
        if (a.mesh != b.mesh)
            return a.mesh < b.mesh;
        if (a.submesh != b.submesh)
            return a.submesh < b.submesh;
        // Drawables with their own values last, so they do not split an instanced run.
        return !a.drawable->HasPropertyBlock() && b.drawable->HasPropertyBlock();
    });
    // Farthest first within a queue, because blending needs what lies behind to be drawn already:
    // distances 5, 12 and 8 are drawn as 12, 8, 5.
    std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        return a.distance > b.distance;
    });
    // Only the opaque list gets runs. The transparent items keep a batch of 1, so their
    // back-to-front order stays whole. Planning has to follow the sort and come before drawing.
    PlanBatches(opaque_);
    DrawItems(opaque_);
    DrawItems(transparent_);

    // Published before the post-render callback, which can therefore sample it. A camera drawing
    // straight to the screen has no such texture, and neither does a target made without depth;
    // the global is then left as it was.
    if (camera.depthTextureEnabled()) {
        RenderTexture* depth_source = temporary ? temporary.get() : target;
        if (depth_source && depth_source->depthTexture())
            Shader::SetGlobalTexture(ids.camera_depth_texture, depth_source->depthTexture());
    }
    camera.InvokePostRender();
    if (temporary) {
        gpu::BindFramebuffer(temporary->framebuffer());
        DiscardDepthStencil(false);
        Present(*temporary, camera);
        RenderTexture::ReleaseTemporary(temporary);
    }
}

// The caller has bound the target and set the scissor box. Depth-only clearing keeps the earlier
// colour so that this camera draws over it, and Nothing keeps the depth as well.
void Renderer::ClearTarget(Camera& camera) {
    gpu::SetDepth(true, true);  // glClear honours the depth mask
    const Color c = camera.backgroundColor();
    switch (camera.clearFlags()) {
        case CameraClearFlags::Color:
        case CameraClearFlags::Sky:
            // Colour too under a sky that covers it: one clear of every buffer lets a tile GPU
            // start the pass without loading the old image.
            ClearBuffers(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, c.r,
                         c.g, c.b, c.a);
            // With no active sky the background colour just cleared stays visible.
            if (camera.clearFlags() == CameraClearFlags::Sky && Sky::Active())
                DrawSky(camera);
            break;
        case CameraClearFlags::Depth:
            ClearBuffers(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, 0, 0, 0, 0);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
}

// Needs an active sky, which ClearTarget checks first. ray_x and ray_y reach from the forward
// direction to the right and top edges of the view at distance 1: a field of view of 60 degrees
// and an aspect of 2 give lengths of about 1.155 and 0.577. For an orthographic camera both stay
// zero, as its view rays are parallel.
void Renderer::DrawSky(const Camera& camera) {
    const auto& ids = shader_ids::Ids();
    const Sky& sky = *Sky::Active();
    const Transform& t = camera.transform();
    Vec3 ray_x(0), ray_y(0);
    if (!camera.orthographic()) {
        const float tan_half = std::tan(camera.fieldOfView() * 0.5f * kDeg2Rad);
        ray_x = t.Right() * (tan_half * camera.aspect());
        ray_y = t.Up() * tan_half;
    }
    sky_values_.SetColor(ids.sky_horizon, sky.horizon());
    sky_values_.SetColor(ids.sky_zenith, sky.zenith());
    sky_values_.SetVector(ids.sky_params, Vec4(sky.exponent(), 0, 0, 0));
    sky_values_.SetVector(ids.sky_ray_x, Vec4(ray_x, 0));
    sky_values_.SetVector(ids.sky_ray_y, Vec4(ray_y, 0));
    sky_values_.SetVector(ids.sky_ray_z, Vec4(t.Forward(), 0));
    Graphics::DrawFullScreen(*sky_material_, &sky_values_);
}

// Fills both lists with one item per non-empty submesh of each drawable that passes the layer mask
// and the frustum. An object outside the view is dropped before its mesh is uploaded, so this pass
// spends no upload on it.
void Renderer::Collect(Camera& camera) {
    opaque_.clear();
    transparent_.clear();
    RenderStats& stats = gpu::FrameStats();
    const Frustum frustum = camera.frustum();
    const LayerMask mask = camera.cullingMask();
    const Vec3 eye = camera.transform().Position();
    const Vec3 forward = camera.transform().Forward();
    const KeywordMask globals = Shader::GlobalKeywords();
    const KeywordMask shadows = shader_ids::KeywordBit(shader_ids::Ids().kw_shadows_on);
    for (Drawable* d : DrawableList().items()) {
        if (!Layers::Contains(mask, d->gameObject().layer()))
            continue;
        Mesh* mesh = d->MeshForCamera(camera);
        if (!mesh || mesh->vertexCount() == 0)
            continue;
        const Bounds bounds = d->WorldBounds(*mesh);
        if (!frustum.Intersects(bounds)) {
            ++stats.culledDrawables;
            continue;
        }
        if (!mesh->Upload())
            continue;
        ++stats.visibleDrawables;
        const Mat4 world = d->LocalToWorld();
        // Measured along the view direction, not in a straight line: a centre 3 ahead and 4 to the
        // side counts as 3, not 5.
        const float distance = glm::dot(bounds.center - eye, forward);
        // Added per drawable, so one material can draw both with and without shadows, through two
        // program variants.
        const KeywordMask receive = shadows_active_ && d->receiveShadows() ? shadows : 0;
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            if (mesh->subMeshRange(s).count == 0)
                continue;
            Material* material = d->MaterialFor(s);
            if (!material)
                material = error_material_.get();
            ShaderProgram* program =
                material->shader()->Program(material->keywords() | globals | receive);
            // A shader variant that can't be had is replaced by the error material without
            // keywords. The submesh is skipped only if that fails too.
            if (!program) {
                material = error_material_.get();
                program = material->shader()->Program(0);
                if (!program)
                    continue;
            }
            const int queue = material->renderQueue();
            DrawItem item{program, material, mesh,
                          d,       world,    s,
                          queue,   distance, material->keywords() | globals | receive};
            // The limit itself counts as transparent: queue 2499 goes to the opaque list and 2500
            // to the other.
            if (queue >= kFirstTransparentQueue) {
                transparent_.push_back(item);
            } else {
                opaque_.push_back(item);
            }
        }
    }
}

// Marks runs of equal draws in the sorted list. The first item of a run gets the instanced
// program, the run length and its place in the instance buffer; the items behind it are not
// changed, as DrawItems steps over them.
void Renderer::PlanBatches(std::vector<DrawItem>& items) {
    instances_->Clear();
    if (!instancing_)
        return;
    const KeywordMask instancing = shader_ids::KeywordBit(shader_ids::Ids().kw_instancing);
    const std::size_t n = items.size();
    for (std::size_t i = 0; i < n;) {
        DrawItem& head = items[i];
        std::size_t end = i + 1;
        // A drawable with its own property values needs its own uniform upload, so it can't share
        // a draw call.
        const bool can_batch = !head.drawable->HasPropertyBlock() &&
                               (head.material->shader()->keywordMask() & instancing) != 0;
        if (can_batch) {
            // Sorting put every draw of one mesh and material next to each other.
            while (end < n && items[end].program == head.program &&
                   items[end].material == head.material && items[end].mesh == head.mesh &&
                   items[end].submesh == head.submesh && !items[end].drawable->HasPropertyBlock())
                ++end;
        }
        ShaderProgram* instanced = nullptr;
        if (end - i >= 2)
            instanced = head.material->shader()->Program(head.keywords | instancing);
        // A run longer than the room left goes out in pieces; what finds no room (or no
        // program) is drawn one by one, each keeping batch 1.
        for (std::size_t k = i; instanced && end - k >= 2 && instances_->Fits(2);) {
            // For example, a run of 10 with room for 6 makes one batch of 6, and the remaining 4
            // are drawn singly.
            const std::size_t room =
                static_cast<std::size_t>(instances_->capacity() - instances_->count());
            const std::size_t piece = std::min(end - k, room);
            items[k].instanced = instanced;
            items[k].batch = static_cast<int>(piece);
            items[k].first_instance = instances_->count();
            // Matrices go in without gaps and in item order, so the run occupies batch consecutive
            // places from first_instance.
            for (std::size_t m = k; m < k + piece; ++m)
                instances_->Add(items[m].world);
            k += piece;
        }
        i = end;
    }
    // One upload serves all runs of this camera and has to be done before DrawItems draws the
    // first of them.
    instances_->Upload();
}

// Draws the list while skipping program and material uploads that would repeat the previous ones.
// It starts with nothing remembered, so the first item sets everything.
void Renderer::DrawItems(const std::vector<DrawItem>& items) {
    RenderStats& stats = gpu::FrameStats();
    ShaderProgram* current_program = nullptr;
    const Material* current_material = nullptr;
    bool block_applied = false;  // the last upload carried a property block
    auto draw = [&](const DrawItem& item) {
        ShaderProgram* program = item.batch > 1 ? item.instanced : item.program;
        if (program != current_program) {
            gpu::UseProgram(program->id());
            current_program = program;
            // Uniform values belong to a program, so after a switch the material has to be
            // uploaded again even if it is the same one.
            current_material = nullptr;
            gpu::CountStateChange();
        }
        const bool has_block = item.drawable->HasPropertyBlock();
        // Property values from a block stay in the program after its draw. For one material drawn
        // plain, with a block, then plain again, all three upload: the last one restores the
        // material's own values.
        if (item.material != current_material || has_block || block_applied) {
            UploadMaterialUniforms(*program, *item.material->shader(), item.material,
                                   has_block ? &item.drawable->propertyBlock().values() : nullptr,
                                   nullptr);
            ApplyRenderState(item.material->renderState());
            current_material = item.material;
            block_applied = has_block;
            gpu::CountStateChange();
        }
        gpu::BindVertexArray(item.mesh->vertexArray());
        const SubMeshRange r = item.mesh->subMeshRange(item.submesh);
        // GL wants a byte offset into the index buffer, and each index takes 4 bytes: a submesh
        // starting at index 300 gives 1200.
        void* first_index = reinterpret_cast<void*>(static_cast<std::uintptr_t>(r.first) * 4);
        if (item.batch > 1) {
            // The instanced draw call takes no starting instance, so the start of the run is
            // passed here. The mesh's vertex array has to be bound already, as it is what records
            // attribute settings.
            instances_->BindAttributes(item.first_instance);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                                    first_index, item.batch);
            // Counts triangles over all copies: 36 indices in a batch of 10 are 120 triangles.
            gpu::CountDraw(static_cast<int>(r.count / 3) * item.batch);
            stats.instancedDrawables += item.batch;
        } else {
            // Needed for single draws only; a batch reads its world matrices from the instance
            // buffer.
            UploadObjectUniforms(*program, item.world);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                           first_index);
            gpu::CountDraw(static_cast<int>(r.count / 3));
        }
    };
    // Per queue and program: the instanced runs first, then the single draws, so the program
    // switches to its instanced variant once rather than at every run. The order of opaque
    // draws within a queue was the sort's choice anyway; transparent ones have no runs and keep
    // their order.
    const std::size_t n = items.size();
    // A run never crosses the end of a group, because its items share one program and one
    // material, and so one queue.
    for (std::size_t group = 0; group < n;) {
        std::size_t end = group + 1;
        while (end < n && items[end].queue == items[group].queue &&
               items[end].program == items[group].program)
            ++end;
        for (const bool runs : {true, false}) {
            // Stepping by batch jumps from the head of a run past the items it covers. This relies
            // on every batch being at least 1, as a 0 would never advance.
            for (std::size_t i = group; i < end; i += static_cast<std::size_t>(items[i].batch)) {
                if ((items[i].batch > 1) == runs)
                    draw(items[i]);
            }
        }
        group = end;
    }
}

// Draws the off-screen image over the camera's rectangle, stretching it if it was rendered at
// another size. DrawsOffscreen rules out cameras with their own target, so the destination is the
// screen.
void Renderer::Present(RenderTexture& source, const Camera& camera) {
    const Rect pixels = camera.pixelRect();
    gpu::BindFramebuffer(gpu::ScreenFramebuffer());
    gpu::SetViewport(static_cast<int>(pixels.x), static_cast<int>(pixels.y),
                     static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    gpu::CountStateChange();
    // The pointer shares no ownership: it only wraps the address of source, which the caller keeps
    // alive during the call. That is why it is taken out again after the draw.
    present_values_.SetTexture(shader_ids::Ids().main_tex,
                               std::shared_ptr<Texture>(std::shared_ptr<Texture>(), &source));
    // A material set for presenting, such as one that grades the image, takes the place of the
    // plain copy.
    Material& material = present_material_ ? *present_material_ : *copy_material_;
    Graphics::DrawFullScreen(material, &present_values_);
    present_values_.SetTexture(shader_ids::Ids().main_tex, nullptr);
}

}  // namespace engine
