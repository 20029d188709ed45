/*
 * Turns a camera's transform, lens and rectangle into matrices, and converts points between world,
 * viewport and screen. The forward path multiplies by the view and projection matrices, while the
 * way back inverts nothing and rebuilds the point in ViewportToEye from field of view, size and
 * aspect, so both paths must agree on those values. Matrices are computed on demand from the
 * fields, with no cached copy to invalidate. Enabled cameras sit in the shared CameraList, which
 * Main and AllCameras read.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/scalar.h"
#include "platform/render/render_texture.h"
#include "platform/render/screen.h"

namespace engine {

// The target texture is shared, so a copy draws into the same one as the original. The registry
// slot stays at its default, since the original's slot belongs to its own entry in CameraList.
Camera::Camera(const Camera& other)
    : Component(other),
      fov_(other.fov_),
      near_(other.near_),
      far_(other.far_),
      orthographic_(other.orthographic_),
      ortho_size_(other.ortho_size_),
      rect_(other.rect_),
      clear_flags_(other.clear_flags_),
      background_(other.background_),
      depth_(other.depth_),
      culling_mask_(other.culling_mask_),
      target_(other.target_),
      depth_texture_(other.depth_texture_) {
    // Callbacks are bound to the original's owners, so a copy starts without them.
}

// Keeps a dead pointer out of CameraList. After OnDisable this is a second Remove for the same
// slot.
Camera::~Camera() {
    CameraList().Remove(this, registry_slot_);
}

void Camera::OnEnable() {
    CameraList().Add(this, registry_slot_);
}

void Camera::OnDisable() {
    CameraList().Remove(this, registry_slot_);
}

Camera* Camera::Main() {
    for (Camera* c : CameraList().items()) {
        if (c->gameObject().CompareTag("MainCamera"))
            return c;
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::AllCameras() {
    return CameraList().items();
}

int Camera::TargetWidth() const {
    return target_ ? target_->width() : Screen::width();
}

int Camera::TargetHeight() const {
    return target_ ? target_->height() : Screen::height();
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(TargetWidth());
    const float h = static_cast<float>(TargetHeight());
    return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    // On a 1920 x 1080 target, a rectangle half as wide gives 960 / 1080, about 0.89. An empty
    // height gives 1, which avoids a division by zero here.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
    // The object's own scale is left out (scale 1), so scaling a camera or its parent does not
    // distort the view.
    const Transform& t = transform();
    // Our camera looks along +z; GL's eye space looks along -z, hence the flip.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * InverseTRS(t.Position(), t.Rotation(), Vec3(1));
}

Mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic_) {
        return glm::ortho(-ortho_size_ * a, ortho_size_ * a, -ortho_size_, ortho_size_, near_,
                          far_);
    }
    return glm::perspective(fov_ * kDeg2Rad, a, near_, far_);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec4 eye = worldToCameraMatrix() * Vec4(world, 1);
    const Vec4 clip = projectionMatrix() * eye;
    // Only a w close to zero is replaced, to avoid dividing by it. Points behind a perspective
    // camera keep their negative w and come out mirrored in x and y, so check that z is positive
    // before using them.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // The minus undoes the GL flip, so z is again the distance along forward that ViewportToEye
    // expects.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    const Rect r = pixelRect();
    return {r.width != 0 ? (s.x - r.x) / r.width : 0.0f,
            r.height != 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ViewportToEye(Vec3 v) const {
    const float nx = v.x * 2.0f - 1.0f;
    const float ny = v.y * 2.0f - 1.0f;
    const float a = aspect();
    if (orthographic_)
        return {nx * ortho_size_ * a, ny * ortho_size_, v.z};
    // Half the view's height at distance 1. With 60 degrees it is about 0.577, so viewport (1,
    // 0.5) at z 10 and aspect 2 gives x = 1 * 10 * 0.577 * 2, about 11.5, and y = 0.
    const float tan_half = std::tan(fov_ * 0.5f * kDeg2Rad);
    // In the camera's own frame (+z forward); the GL flip is not needed here.
    return {nx * v.z * tan_half * a, ny * v.z * tan_half, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const Transform& t = transform();
    return t.Position() + t.Rotation() * ViewportToEye(viewport);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    const Transform& t = transform();
    const Vec3 origin = ViewportToWorldPoint(Vec3(viewport, near_));
    // Orthographic rays are all parallel to forward and differ only in origin; perspective rays
    // fan out, so their direction comes from the point at distance 1.
    if (orthographic_)
        return Ray(origin, t.Forward());
    return Ray(origin, t.Rotation() * ViewportToEye(Vec3(viewport, 1.0f)));
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const Vec3 v = ScreenToViewportPoint(Vec3(screen, 0));
    return ViewportPointToRay(Vec2(v));
}

// All three lists draw ids from one counter, so an id is found in one list at most and
// RemoveRenderCallback can search them all without knowing the kind.
int Camera::AddPreCull(RenderCallback callback) {
    pre_cull_.push_back({next_callback_, std::move(callback)});
    return next_callback_++;
}

int Camera::AddPreRender(RenderCallback callback) {
    pre_render_.push_back({next_callback_, std::move(callback)});
    return next_callback_++;
}

int Camera::AddPostRender(RenderCallback callback) {
    post_render_.push_back({next_callback_, std::move(callback)});
    return next_callback_++;
}

void Camera::RemoveRenderCallback(int id) {
    std::erase_if(pre_cull_, [id](const Callback& c) { return c.id == id; });
    std::erase_if(pre_render_, [id](const Callback& c) { return c.id == id; });
    std::erase_if(post_render_, [id](const Callback& c) { return c.id == id; });
}

void Camera::InvokePreCull() {
    for (std::size_t i = 0; i < pre_cull_.size(); ++i)
        pre_cull_[i].fn(*this);
}

void Camera::InvokePreRender() {
    // Indexes: a callback may add another.
    for (std::size_t i = 0; i < pre_render_.size(); ++i)
        pre_render_[i].fn(*this);
}

void Camera::InvokePostRender() {
    for (std::size_t i = 0; i < post_render_.size(); ++i)
        post_render_[i].fn(*this);
}

}  // namespace engine
