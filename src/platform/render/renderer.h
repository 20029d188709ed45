#pragma once

// The render service: each frame it draws every enabled camera in depth order with the
// drawables that pass its culling mask and frustum, sorted by render queue, shader variant and
// material so that GL state changes stay few; opaque drawables that share a mesh and a material
// (the props a road segment repeats) go out as one instanced draw. Owns the shadow map. One
// renderer per GL context.

#include <memory>
#include <vector>

#include "platform/math/types.h"
#include "platform/render/gpu.h"
#include "platform/render/property_sheet.h"
#include "platform/render/shader_ids.h"

namespace engine {

class Camera;
class Drawable;
class Engine;
class InstanceBuffer;
class Light;
class Material;
class Mesh;
class RenderTexture;
class ShaderProgram;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Call with the window's GL context current; gles picks the shader header. False (logged)
    // when the context lacks OpenGL ES 3.0 / OpenGL 3.3 features.
    bool Init(bool gles);
    // Releases every GL object the render module made; done by the destructor too. Must run
    // while the context is still current.
    void Shutdown();
    bool ready() const { return ready_; }

    // Draws the frame into the screen of the given pixel size (the window's drawable size).
    void RenderFrame(Engine& engine, int pixel_width, int pixel_height);

    // Counters of the last completed frame.
    const RenderStats& Stats() const { return last_stats_; }

    // When set, cameras that draw to the screen draw off-screen first and are copied to the
    // screen through this material (a ColorGrade material with a "_LUT", say). Null: none.
    void SetPresentMaterial(std::shared_ptr<Material> material) {
        present_material_ = std::move(material);
    }

    // Opaque drawables with the same mesh, sub-mesh, material and keywords and no property
    // block are drawn as one instanced draw (on by default). Off draws each one by one, the
    // same picture with more draw calls: for comparisons.
    void SetInstancing(bool on) { instancing_ = on; }
    bool instancing() const { return instancing_; }

    // The colour of a frame where no camera clears the whole screen.
    static constexpr float kFallbackClear[4] = {0.725f, 0.780f, 0.839f, 1.0f};

private:
    struct DrawItem {
        ShaderProgram* program;
        Material* material;
        Mesh* mesh;
        const Drawable* drawable;  // for its property block
        Mat4 world;
        int submesh;
        int queue;
        float distance;
        KeywordMask keywords;  // the program's, for finding its instanced variant
        // Set when planning: the first item of an instanced run holds the run's length and
        // where its matrices start in the instance buffer; every other item has batch 1.
        int batch = 1;
        int first_instance = 0;
        ShaderProgram* instanced = nullptr;
    };
    struct ShadowItem {
        Mesh* mesh;
        int submesh;
        Mat4 world;
        int batch = 1;
        int first_instance = 0;
    };

    void SetFrameGlobals(Engine& engine);
    void RenderShadowMap(const Camera& view, const Light& light);
    void RenderCamera(Camera& camera);
    void ClearTarget(Camera& camera);
    void DrawSky(const Camera& camera);
    void Collect(Camera& camera);
    void PlanBatches(std::vector<DrawItem>& items);
    void DrawItems(const std::vector<DrawItem>& items);
    void DrawShadowCasters(ShaderProgram& program);
    bool ClearsWholeScreen(const Camera& camera) const;
    bool DrawsOffscreen(const Camera& camera) const;
    void DiscardDepthStencil(bool screen);
    void Present(RenderTexture& source, const Camera& camera);

    bool ready_ = false;
    RenderStats last_stats_;
    std::vector<Camera*> cameras_;
    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> transparent_;
    std::vector<ShadowItem> shadow_items_;
    std::unique_ptr<InstanceBuffer> instances_;
    bool instancing_ = true;
    bool can_discard_ = false;  // glInvalidateFramebuffer is there
    std::shared_ptr<RenderTexture> shadow_map_;
    bool shadows_active_ = false;
    std::unique_ptr<Material> sky_material_;
    std::unique_ptr<Material> caster_material_;
    std::unique_ptr<Material> error_material_;
    std::unique_ptr<Material> copy_material_;
    std::shared_ptr<Material> present_material_;
    PropertySheet sky_values_;
    PropertySheet present_values_;
};

}  // namespace engine
