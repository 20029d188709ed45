#include "platform/ui/ui_mesh.h"

#include <cmath>

namespace engine {

void UiMesh::AddQuad(Vec2 min, Vec2 max, Vec2 uv_min, Vec2 uv_max, Color color) {
    const std::uint32_t i = VertexCount();
    AddVertex(min, uv_min, color);
    AddVertex(Vec2(min.x, max.y), Vec2(uv_min.x, uv_max.y), color);
    AddVertex(max, uv_max, color);
    AddVertex(Vec2(max.x, min.y), Vec2(uv_max.x, uv_min.y), color);
    AddTriangle(i, i + 1, i + 2);
    AddTriangle(i + 2, i + 3, i);
}

float UiMesh::Area() const {
    float area = 0;
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const Vec2 a = vertices_[indices_[i]].position;
        const Vec2 b = vertices_[indices_[i + 1]].position;
        const Vec2 c = vertices_[indices_[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

}  // namespace engine
