/*
 * Collects triangles in parallel arrays, three new vertices per face, and copies them into a Mesh
 * on request. Quads and the facing variants all end in AddTriangle, which keeps the arrays equally
 * long. Writing does not empty the builder; only Clear does.
 */
#include "platform/render/mesh_builder.h"

#include "platform/render/mesh.h"

namespace engine {

void MeshBuilder::AddTriangle(Vec3 a, Vec3 b, Vec3 c, Color color, Vec2 uv_a, Vec2 uv_b,
                              Vec2 uv_c) {
    // Clockwise in our left-handed frame: cross(b - a, c - a) points out of the front.
    const Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has no direction, so it gets +y.
    const Vec3 normal = len > 0 ? n / len : Vec3(0, 1, 0);
    const auto base = static_cast<std::uint32_t>(positions_.size());
    const Vec3 corners[3] = {a, b, c};
    const Vec2 uvs[3] = {uv_a, uv_b, uv_c};
    for (int i = 0; i < 3; ++i) {
        positions_.push_back(corners[i]);
        normals_.push_back(normal);
        colors_.push_back(color);
        uvs_.push_back(uvs[i]);
        indices_.push_back(base + static_cast<std::uint32_t>(i));
    }
}

void MeshBuilder::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
    AddTriangle(a, b, c, color, {0, 0}, {0, 1}, {1, 1});
    AddTriangle(a, c, d, color, {0, 0}, {1, 1}, {1, 0});
}

void MeshBuilder::AddTriangleFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Color color) {
    // For (0,0,0), (0,1,0), (1,0,0) the cross product is (0,0,-1); with outward +z the dot is -1,
    // so b and c change places.
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0) {
        AddTriangle(a, c, b, color);
    } else {
        AddTriangle(a, b, c, color);
    }
}

void MeshBuilder::AddQuadFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Color color) {
    // The diagonals' cross product is the quad's normal even when one triangle is thin.
    if (glm::dot(glm::cross(c - a, d - b), outward) < 0) {
        // Swapping b and d reverses the winding but keeps the split along a to c.
        AddQuad(a, d, c, b, color);
    } else {
        AddQuad(a, b, c, d, color);
    }
}

void MeshBuilder::Clear() {
    positions_.clear();
    normals_.clear();
    colors_.clear();
    uvs_.clear();
    indices_.clear();
}

void MeshBuilder::WriteTo(Mesh& mesh) const {
    mesh.Clear();
    // Vertices go first because SetTriangles refuses indices beyond the current vertex count.
    mesh.SetVertices(positions_);
    mesh.SetNormals(normals_);
    mesh.SetColors(colors_);
    mesh.SetUVs(uvs_);
    mesh.SetTriangles(indices_, 0);
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    WriteTo(*mesh);
    return mesh;
}

}  // namespace engine
