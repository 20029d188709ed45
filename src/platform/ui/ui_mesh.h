#pragma once

// Geometry a graphic hands to the UI batch: triangles in the graphic's local units (relative
// to its pivot), with texture coordinates and colours. The batch maps them to the screen.
// Buffers are reused from frame to frame, so filling them does not allocate once warm.

#include <cstdint>
#include <vector>

#include "platform/math/types.h"

namespace engine {

struct UiVertex {
    Vec2 position{0.0f, 0.0f};
    Vec2 uv{0.0f, 0.0f};
    Color color{1, 1, 1, 1};
};

class UiMesh {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    // Index of the next vertex added.
    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(vertices_.size()); }
    void AddVertex(Vec2 position, Vec2 uv, Color color) {
        vertices_.push_back({position, uv, color});
    }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
    }
    // An axis-aligned quad from min to max with uv from uv_min to uv_max.
    void AddQuad(Vec2 min, Vec2 max, Vec2 uv_min, Vec2 uv_max, Color color);

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    std::vector<UiVertex>& MutableVertices() { return vertices_; }
    // Sum of the triangles' areas, for tests of fill geometry.
    float Area() const;

private:
    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine
