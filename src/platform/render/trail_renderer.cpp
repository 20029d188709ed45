/*
 * Records where an object has been and turns that path into a strip of triangles facing the
 * camera. LateUpdate passes the current position to Sample, which drops expired points, moves the
 * live head and may keep a new point. MeshForCamera then rebuilds the vertices from those points
 * for the camera it is given. Positions are in world space, matching the identity LocalToWorld, so
 * the ribbon stays behind as the object moves on.
 */
#include "platform/render/trail_renderer.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/scalar.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"

namespace engine {

namespace {

// One material serves all trails that were given none, so a change to it shows on each of them.
const std::shared_ptr<Material>& DefaultTrailMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>("Particles");
        m->SetMainTexture(DefaultTexture("white"));
        return m;
    }();
    return material;
}

}  // namespace

TrailRenderer::TrailRenderer() {
    SetCastShadows(false);
    SetReceiveShadows(false);
    mesh_.MarkDynamic();
    ReserveFor(settings_.max_points);
}

TrailRenderer::TrailRenderer(TrailSettings settings) : TrailRenderer() {
    settings_ = settings;
    ReserveFor(settings_.max_points);
}

// Points and head are not copied: the copy starts with an empty trail instead of a ribbon at the
// source's old places.
TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Drawable(other), settings_(other.settings_), emitting_(other.emitting_) {
    mesh_.MarkDynamic();
    ReserveFor(settings_.max_points);
}

void TrailRenderer::ReserveFor(int max_points) {
    // One more point than kept: the live head.
    const auto n = static_cast<std::size_t>(std::clamp(max_points, 1, kMaxPoints)) + 1;
    // With max_points 64, n is 65: room for 130 vertices and 390 indices.
    points_.reserve(n);
    positions_.reserve(n * 2);
    colors_.reserve(n * 2);
    uvs_.reserve(n * 2);
    indices_.reserve(n * 6);
    mesh_.Reserve(static_cast<int>(n * 2), static_cast<int>(n * 6));
    // Keeps the unclamped value, because Sample compares it with the setting. Storing the clamped
    // one would make a max_points of 10000 reserve again on each call.
    reserved_for_ = max_points;
}

void TrailRenderer::Clear() {
    points_.clear();
    has_head_ = false;
}

void TrailRenderer::Sample(Vec3 position, double now) {
    if (settings_.max_points != reserved_for_)
        ReserveFor(settings_.max_points);
    now_ = now;
    // Oldest first, so expired points are a prefix.
    const auto expired = std::find_if(points_.begin(), points_.end(), [&](const Point& p) {
        // Relies on now not going backwards between calls. With a time of 0 the test fails for
        // points of any age, so all of them go.
        return now - p.time < settings_.time;
    });
    points_.erase(points_.begin(), expired);
    head_ = position;
    has_head_ = true;
    // Switching emission off only stops new points; the expiry above goes on, so the trail runs
    // out by itself.
    if (!emitting_)
        return;
    const float min_distance = std::max(settings_.min_vertex_distance, 0.0f);
    // The distance is measured from the last kept point, not the last head, so slow movement adds
    // up: at 0.1, two steps of 0.06 in a line keep a point on the second.
    if (points_.empty() || glm::distance(points_.back().position, position) >= min_distance) {
        const auto capacity =
            static_cast<std::size_t>(std::clamp(settings_.max_points, 1, kMaxPoints));
        if (points_.size() >= capacity)
            points_.erase(points_.begin());
        points_.push_back({position, now});
    }
}

void TrailRenderer::LateUpdate() {
    Sample(transform().Position(), Time::GameTime());
}

Mesh* TrailRenderer::MeshForCamera(const Camera& camera) {
    // The strip runs through the kept points, then on to the live head if it has moved on.
    const std::size_t kept = points_.size();
    // A head still on the last kept point would add a segment of no length, so it is left out.
    const bool extra_head = has_head_ && kept > 0 && points_.back().position != head_;
    const std::size_t n = kept + (extra_head ? 1 : 0);
    if (n < 2)
        return nullptr;
    positions_.resize(n * 2);
    colors_.resize(n * 2);
    uvs_.resize(n * 2);
    const Vec3 eye = camera.transform().Position();
    auto at = [&](std::size_t i) { return i < kept ? points_[i].position : head_; };
    auto time_at = [&](std::size_t i) { return i < kept ? points_[i].time : now_; };
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = at(i);
        // The direction spans both neighbours, which smooths the corners; the two ends use their
        // single segment.
        const Vec3 along = at(std::min(i + 1, n - 1)) - at(i > 0 ? i - 1 : 0);
        Vec3 side = glm::cross(along, eye - p);
        const float len = glm::length(side);
        // The cross product vanishes when the trail points straight at the eye or the neighbours
        // coincide. A fixed side avoids dividing by zero.
        side = len > 1e-6f ? side / len : Vec3(1, 0, 0);
        // 0 at the head (start), 1 for a point about to expire (end).
        const float age = settings_.time > 0
                              ? Clamp01(static_cast<float>((now_ - time_at(i)) / settings_.time))
                              : 0.0f;
        // With the default settings a point 0.25 s old has age 0.25, a width of 0.375 and so a
        // half width of 0.1875.
        const float half = Lerp(settings_.start_width, settings_.end_width, age) * 0.5f;
        const Color c = Lerp(settings_.start_color, settings_.end_color, age);
        positions_[i * 2] = p - side * half;
        positions_[i * 2 + 1] = p + side * half;
        colors_[i * 2] = colors_[i * 2 + 1] = c;
        // u runs from 0 at the oldest point to 1 at the newest. The early return for n < 2 keeps
        // the divisor above zero.
        const float u = static_cast<float>(i) / static_cast<float>(n - 1);
        uvs_[i * 2] = {u, 0};
        uvs_[i * 2 + 1] = {u, 1};
    }
    const std::size_t index_count = (n - 1) * 6;
    // The indices depend only on the number of points, so they are rebuilt just when it changes.
    // The first segment gives triangles 0, 1, 3 and 0, 3, 2.
    if (indices_.size() != index_count) {
        indices_.resize(index_count);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const auto a = static_cast<std::uint32_t>(i * 2);
            std::uint32_t* out = &indices_[i * 6];
            out[0] = a;
            out[1] = a + 1;
            out[2] = a + 3;
            out[3] = a;
            out[4] = a + 3;
            out[5] = a + 2;
        }
        mesh_.SetVertices(positions_);
        mesh_.SetTriangles(indices_);
    } else {
        mesh_.SetVertices(positions_);
    }
    mesh_.SetColors(colors_);
    mesh_.SetUVs(uvs_);
    if (!sharedMaterial())
        SetSharedMaterial(DefaultTrailMaterial());
    return &mesh_;
}

}  // namespace engine
