#pragma once

// A ribbon behind a moving object (drift marks in the air, boost streaks): the positions of the
// last few seconds, drawn as a strip that faces the camera, widening and colouring from the
// start (at the object) to the end (the oldest point). Fixed capacity; no allocation per frame.

#include <cstdint>
#include <vector>

#include "platform/math/types.h"
#include "platform/render/drawable.h"
#include "platform/render/mesh.h"

namespace engine {

struct TrailSettings {
    float time = 1;  // seconds a point lives
    float start_width = 0.5f;
    float end_width = 0;
    Color start_color = Color::White;
    Color end_color{1, 1, 1, 0};
    float min_vertex_distance = 0.1f;  // metres moved before a new point is kept
    int max_points = 64;               // the oldest point is dropped beyond this

    static void Reflect(TypeBuilder<TrailSettings>& t);
};

class TrailRenderer final : public Drawable {
public:
    // Points one trail keeps at most; a larger max_points is held to it.
    static constexpr int kMaxPoints = 4096;

    static void Reflect(TypeBuilder<TrailRenderer>& t);

    TrailRenderer();
    explicit TrailRenderer(TrailSettings settings);
    TrailRenderer(const TrailRenderer& other);

    TrailSettings& settings() { return settings_; }
    const TrailSettings& settings() const { return settings_; }
    bool emitting() const { return emitting_; }
    void SetEmitting(bool emitting) { emitting_ = emitting; }
    void Clear();

    // Records the head at position and time now (seconds), dropping points older than
    // settings().time. LateUpdate calls it with the transform and the game clock.
    void Sample(Vec3 position, double now);

    // Kept points, oldest first (the live head is not among them).
    int pointCount() const { return static_cast<int>(points_.size()); }
    Vec3 point(int index) const { return points_[static_cast<std::size_t>(index)].position; }
    Vec3 head() const { return head_; }

    void LateUpdate() override;
    Mesh* MeshForCamera(const Camera& camera) override;
    Mat4 LocalToWorld() const override { return Mat4(1); }

private:
    struct Point {
        Vec3 position;
        double time;
    };

    void ReserveFor(int max_points);

    TrailSettings settings_;
    int reserved_for_ = 0;
    std::vector<Point> points_;
    Vec3 head_{0};
    double now_ = 0;
    bool emitting_ = true;
    bool has_head_ = false;
    Mesh mesh_{"Trail"};
    std::vector<Vec3> positions_;
    std::vector<Color> colors_;
    std::vector<Vec2> uvs_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine
