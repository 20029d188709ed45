#pragma once

// Cameras draw the scene from their transform: they look along its forward (+z), with +y up.
// Screen points are in pixels of the camera's target with the origin at the bottom-left; their
// z is the distance in front of the camera along its forward. Viewport points are the same in
// 0..1 of the camera's rectangle.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/math/matrix.h"
#include "platform/math/types.h"
#include "platform/reflect/reflect.h"
#include "platform/render/frustum.h"
#include "platform/render/render_registry.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags {
    Color,  // background colour and depth
    Sky,    // the sky gradient (the active Sky, else the background colour) and depth
    Depth,  // depth only: draws over what earlier cameras left
    Nothing
};

class Camera final : public Component {
public:
    // Data files author these (see render_types.cpp).
    static void Reflect(TypeBuilder<Camera>& t);

    Camera() = default;
    Camera(const Camera& other);

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* Main();
    // Enabled cameras in the order they were enabled.
    static const std::vector<Camera*>& AllCameras();

    // Vertical field of view in degrees.
    float fieldOfView() const { return fov_; }
    void SetFieldOfView(float degrees) { fov_ = degrees; }
    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float distance) { near_ = distance; }
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float distance) { far_ = distance; }
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Half the view's height in world units, for orthographic cameras.
    float orthographicSize() const { return ortho_size_; }
    void SetOrthographicSize(float half_height) { ortho_size_ = half_height; }

    // Normalised rectangle of the target this camera draws into (0..1, origin bottom-left).
    const Rect& rect() const { return rect_; }
    void SetRect(const Rect& rect) { rect_ = rect; }
    CameraClearFlags clearFlags() const { return clear_flags_; }
    void SetClearFlags(CameraClearFlags flags) { clear_flags_ = flags; }
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color color) { background_ = color; }
    // Cameras draw in increasing depth; later ones draw over earlier ones.
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    LayerMask cullingMask() const { return culling_mask_; }
    void SetCullingMask(LayerMask mask) { culling_mask_ = mask; }

    // Null draws to the screen.
    const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> target) { target_ = std::move(target); }
    // When on, the camera's depth is available as the global texture "_CameraDepthTexture"
    // to its post-render callbacks (a camera drawing to the screen then draws off-screen
    // first and copies the result).
    bool depthTextureEnabled() const { return depth_texture_; }
    void SetDepthTextureEnabled(bool enabled) { depth_texture_ = enabled; }

    // Size in pixels of what the camera draws into: its target texture, else the screen.
    int TargetWidth() const;
    int TargetHeight() const;
    // The camera's rectangle in target pixels.
    Rect pixelRect() const;
    float aspect() const;

    // World to GL eye space (the view looks down -z there, so z is flipped).
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    Frustum frustum() const { return Frustum::FromViewProjection(viewProjectionMatrix()); }

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    // From the near plane through the point, direction normalised.
    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ViewportPointToRay(Vec2 viewport) const;

    // Called around this camera's drawing each frame (with its target bound, after clearing
    // for pre-render). Returns an id for RemoveRenderCallback.
    using RenderCallback = std::function<void(Camera&)>;
    // Called first for this camera each frame, before its target is read: a target set here
    // is drawn into that same frame.
    int AddPreCull(RenderCallback callback);
    void InvokePreCull();
    int AddPreRender(RenderCallback callback);
    int AddPostRender(RenderCallback callback);
    void RemoveRenderCallback(int id);
    void InvokePreRender();
    void InvokePostRender();

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    template <class, bool>
    friend class RenderList;

    struct Callback {
        int id;
        RenderCallback fn;
    };
    // Eye-space point for a viewport point at distance z in front of the camera.
    Vec3 ViewportToEye(Vec3 viewport) const;

    float fov_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    bool orthographic_ = false;
    float ortho_size_ = 5;
    Rect rect_{0, 0, 1, 1};
    CameraClearFlags clear_flags_ = CameraClearFlags::Sky;
    Color background_{0.19f, 0.30f, 0.47f, 1};
    float depth_ = 0;
    LayerMask culling_mask_ = Layers::kEverything;
    std::shared_ptr<RenderTexture> target_;
    bool depth_texture_ = false;
    std::vector<Callback> pre_cull_;
    std::vector<Callback> pre_render_;
    std::vector<Callback> post_render_;
    int next_callback_ = 1;
    RegistrySlot registry_slot_;
};

}  // namespace engine
