/*
 * Appends quads to a mesh's vertex and index lists and measures the area its triangles cover;
 * indices count from this mesh's own first vertex, so joining meshes means offsetting them.
 */
#include "platform/ui/ui_mesh.h"

#include <cmath>

namespace engine {

void UiMesh::AddQuad(Vec2 min, Vec2 max, Vec2 uv_min, Vec2 uv_max, Color color) {
    // Written in place: quads are most of the UI's geometry (every glyph is one).
    const std::uint32_t i = VertexCount();
    vertices_.resize(i + 4);
    UiVertex* v = vertices_.data() + i;
    v[0] = {min, uv_min, color};
    v[1] = {Vec2(min.x, max.y), Vec2(uv_min.x, uv_max.y), color};
    v[2] = {max, uv_max, color};
    v[3] = {Vec2(max.x, min.y), Vec2(uv_max.x, uv_min.y), color};
    const std::size_t n = indices_.size();
    indices_.resize(n + 6);
    std::uint32_t* idx = indices_.data() + n;
    // Both triangles share the min-max diagonal: the first quad of an empty mesh gets 0, 1, 2 and
    // 2, 3, 0.
    idx[0] = i;
    idx[1] = i + 1;
    idx[2] = i + 2;
    idx[3] = i + 2;
    idx[4] = i + 3;
    idx[5] = i;
}

float UiMesh::Area() const {
    float area = 0;
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const Vec2 a = vertices_[indices_[i]].position;
        const Vec2 b = vertices_[indices_[i + 1]].position;
        const Vec2 c = vertices_[indices_[i + 2]].position;
        // Half the absolute cross product, so winding does not matter and overlapping triangles
        // count twice.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

}  // namespace engine
