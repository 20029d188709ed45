#pragma once

// Accumulates flat-shaded triangles (each face its own vertices and normal) for the procedural
// meshes, then writes them into a Mesh.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/types.h"

namespace engine {

class Mesh;

class MeshBuilder {
public:
    // Corners clockwise seen from the front; the normal is the face's.
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, Color color, Vec2 uv_a = Vec2(0), Vec2 uv_b = Vec2(0),
                     Vec2 uv_c = Vec2(0));
    // Corners a b c d clockwise seen from the front; two triangles (a b c, a c d), each with
    // its own normal, so a bent quad still reads as two facets.
    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color);
    // As above, but the winding is chosen so the face points along outward (for generators
    // that find the order awkward to reason about).
    void AddTriangleFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Color color);
    void AddQuadFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Color color);

    int vertexCount() const { return static_cast<int>(positions_.size()); }
    void Clear();

    // Replaces mesh's contents with one sub-mesh of everything added.
    void WriteTo(Mesh& mesh) const;
    std::shared_ptr<Mesh> Build(std::string name) const;

private:
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Color> colors_;
    std::vector<Vec2> uvs_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine
