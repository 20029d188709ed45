// The shadow pass of Renderer: one depth map for the main directional light, fitted to the
// main camera's near view, drawn before the cameras so Lit surfaces can sample it.

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/math/rotation.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/frustum.h"
#include "platform/render/instance_buffer.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/render/shader_program.h"
#include "platform/render/uniform_upload.h"

namespace engine {

namespace {

// Queues from here up are transparent and cast no shadow.
constexpr int kFirstTransparentQueue = 2500;

}  // namespace

void Renderer::RenderShadowMap(const Camera& view, const Light& light) {
    const auto& ids = shader_ids::Ids();
    const int resolution = QualitySettings::shadowResolution();
    if (!shadow_map_ || shadow_map_->width() != resolution) {
        shadow_map_ = std::make_shared<RenderTexture>(resolution, resolution, 24, false);
        shadow_map_->SetDepthCompare(true);
    }
    if (!shadow_map_->Create())
        return;

    // A sphere around the part of the view that gets shadows; a sphere keeps the map's size
    // fixed as the camera turns, which stops shadow edges from swimming.
    const float near = view.nearClipPlane();
    const float far = std::min(view.farClipPlane(), QualitySettings::shadowDistance());
    Vec3 corners[8];
    Vec3 center(0);
    for (int i = 0; i < 8; ++i) {
        corners[i] = view.ViewportToWorldPoint(
            Vec3(static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1), i < 4 ? near : far));
        center += corners[i] * 0.125f;
    }
    float radius = 0;
    for (const Vec3& c : corners)
        radius = std::max(radius, glm::length(c - center));
    radius = std::ceil(radius);

    const Vec3 dir = light.direction();
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Quat rotation = LookRotation(dir, up);
    // Casters up to this far behind the sphere (towards the light) still cast into it.
    constexpr float kBehind = 60.0f;
    const Mat4 flip = glm::scale(Mat4(1), Vec3(1, 1, -1));
    Mat4 light_view = flip * InverseTRS(center, rotation, Vec3(1));
    // Snap the centre to whole texels in light space.
    const float texel = 2.0f * radius / static_cast<float>(resolution);
    const Vec4 origin = light_view * Vec4(0, 0, 0, 1);
    const Vec2 snapped = glm::floor(Vec2(origin) / texel) * texel;
    light_view = glm::translate(Mat4(1), Vec3(snapped - Vec2(origin), 0)) * light_view;
    const Mat4 light_proj = glm::ortho(-radius, radius, -radius, radius, -radius - kBehind, radius);
    const Mat4 light_vp = light_proj * light_view;
    const Frustum frustum = Frustum::FromViewProjection(light_vp);

    Shader::SetGlobalMatrix(ids.matrix_vp, light_vp);
    ShaderProgram* program = caster_material_->shader()->Program(0);
    if (!program)
        return;
    gpu::BindFramebuffer(shadow_map_->framebuffer());
    gpu::SetViewport(0, 0, resolution, resolution);
    gpu::CountStateChange();
    gpu::SetDepth(true, true);
    glClear(GL_DEPTH_BUFFER_BIT);  // a depth-only map: nothing else to clear
    ++gpu::FrameStats().clears;
    gpu::SetBlend(BlendMode::Opaque);
    gpu::SetCull(CullMode::Back);
    gpu::CountStateChange();
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 4.0f);
    shadow_items_.clear();
    const LayerMask mask = view.cullingMask();
    for (Drawable* d : DrawableList().items()) {
        if (!d->castShadows() || !Layers::Contains(mask, d->gameObject().layer()))
            continue;
        Mesh* mesh = d->MeshForCamera(view);
        if (!mesh || mesh->vertexCount() == 0 || !frustum.Intersects(d->WorldBounds(*mesh)))
            continue;
        if (!mesh->Upload())
            continue;
        const Mat4 world = d->LocalToWorld();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const Material* m = d->MaterialFor(s);
            if (m && m->renderQueue() >= kFirstTransparentQueue)
                continue;
            if (mesh->subMeshRange(s).count == 0)
                continue;
            shadow_items_.push_back({mesh, s, world});
        }
        ++gpu::FrameStats().shadowCasters;
    }
    DrawShadowCasters(*program);
    glDisable(GL_POLYGON_OFFSET_FILL);

    // Clip space to [0,1] texture space and depth.
    const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    Shader::SetGlobalMatrix(ids.shadow_matrix, bias * light_vp);
    Shader::SetGlobalTexture(ids.shadow_map, shadow_map_->depthTexture());
    Shader::SetGlobalVector(ids.shadow_params,
                            Vec4(light.shadowStrength(), 1.0f / resolution, texel * 1.5f, 0));
    shadows_active_ = true;
}

void Renderer::DrawShadowCasters(ShaderProgram& program) {
    // Depth only: the order of the casters does not change the map, so group them by mesh.
    std::sort(shadow_items_.begin(), shadow_items_.end(),
              [](const ShadowItem& a, const ShadowItem& b) {
                  if (a.mesh != b.mesh)
                      return a.mesh < b.mesh;
                  return a.submesh < b.submesh;
              });
    ShaderProgram* instanced = nullptr;
    instances_->Clear();
    if (instancing_) {
        const KeywordMask bit = shader_ids::KeywordBit(shader_ids::Ids().kw_instancing);
        instanced = caster_material_->shader()->Program(bit);
    }
    const std::size_t n = shadow_items_.size();
    for (std::size_t i = 0; instanced && i < n;) {
        std::size_t end = i + 1;
        while (end < n && shadow_items_[end].mesh == shadow_items_[i].mesh &&
               shadow_items_[end].submesh == shadow_items_[i].submesh)
            ++end;
        // As in the camera passes: in pieces when the room left is short, one by one without.
        for (std::size_t k = i; end - k >= 2 && instances_->Fits(2);) {
            const std::size_t room =
                static_cast<std::size_t>(instances_->capacity() - instances_->count());
            const std::size_t piece = std::min(end - k, room);
            shadow_items_[k].batch = static_cast<int>(piece);
            shadow_items_[k].first_instance = instances_->count();
            for (std::size_t m = k; m < k + piece; ++m)
                instances_->Add(shadow_items_[m].world);
            k += piece;
        }
        i = end;
    }
    instances_->Upload();

    // Building the instanced variant above may have bound it, so bind from scratch. The runs
    // first, then the single draws: each program is bound once.
    ShaderProgram* current = nullptr;
    for (const bool runs : {true, false}) {
        for (std::size_t i = 0; i < n; i += static_cast<std::size_t>(shadow_items_[i].batch)) {
            const ShadowItem& item = shadow_items_[i];
            if ((item.batch > 1) != runs)
                continue;
            ShaderProgram* wanted = runs ? instanced : &program;
            if (wanted != current) {
                gpu::UseProgram(wanted->id());
                UploadMaterialUniforms(*wanted, *caster_material_->shader(), caster_material_.get(),
                                       nullptr, nullptr);
                current = wanted;
                gpu::CountStateChange();
            }
            gpu::BindVertexArray(item.mesh->vertexArray());
            const SubMeshRange r = item.mesh->subMeshRange(item.submesh);
            void* first_index = reinterpret_cast<void*>(static_cast<std::uintptr_t>(r.first) * 4);
            if (runs) {
                instances_->BindAttributes(item.first_instance);
                glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(r.count),
                                        GL_UNSIGNED_INT, first_index, item.batch);
            } else {
                UploadObjectUniforms(*current, item.world);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                               first_index);
            }
            gpu::CountDraw(static_cast<int>(r.count / 3) * item.batch);
        }
    }
}

}  // namespace engine
