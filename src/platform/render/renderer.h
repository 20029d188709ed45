#pragma once

// The render service: each frame it draws every enabled camera in depth order with the
// drawables that pass its culling mask and frustum, sorted by render queue, shader variant and
// material so that GL state changes stay few. Owns the shadow map. One renderer per GL context.

#include <memory>
#include <vector>

#include "platform/math/types.h"
#include "platform/render/gpu.h"
#include "platform/render/property_sheet.h"

namespace engine {

class Camera;
class Drawable;
class Engine;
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
    };

    void SetFrameGlobals(Engine& engine);
    void RenderShadowMap(const Camera& view, const Light& light);
    void RenderCamera(Camera& camera);
    void ClearTarget(Camera& camera);
    void DrawSky(const Camera& camera);
    void Collect(Camera& camera);
    void DrawItems(const std::vector<DrawItem>& items);
    void Present(RenderTexture& source, const Camera& camera);

    bool ready_ = false;
    RenderStats last_stats_;
    std::vector<Camera*> cameras_;
    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> transparent_;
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
