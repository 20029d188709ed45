#pragma once

// Plain CPU-side meshes for the mesh generators: what they read (source pieces) and what they
// write (the bent result). The renderer uploads a MeshBuffer into its own mesh.

#include <vector>

#include "platform/math/types.h"

namespace engine {

struct MeshBounds {
    Vec3 min{0};
    Vec3 max{0};

    Vec3 Size() const { return max - min; }
    Vec3 Center() const { return (min + max) * 0.5f; }
    // Half the size, per axis.
    Vec3 Extents() const { return (max - min) * 0.5f; }
};

// Vertices and triangles. normals, colors and uvs are either empty or hold one entry per
// position. subMeshes[k] lists the triangle indices (three per triangle) drawn with material k;
// triangles holds every triangle of the mesh, the sub-mesh lists one after another. A buffer
// with no sub-mesh lists draws `triangles` as one.
struct MeshBuffer {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<Vec2> uvs;
    std::vector<int> triangles;
    std::vector<std::vector<int>> subMeshes;

    int VertexCount() const { return static_cast<int>(positions.size()); }
    // Empties every list but keeps the memory, so refilling to the same size does not allocate.
    // The sub-mesh lists stay in place, each emptied.
    void Clear();
    // Copies other's contents, reusing this buffer's memory where it is large enough.
    void CopyFrom(const MeshBuffer& other);
    // Rebuilds `triangles` from the sub-mesh lists.
    void GatherTriangles();
    // Bounds of the positions; all zero for an empty buffer.
    MeshBounds CalculateBounds() const;
};

// Vertices of a source mesh at one position along its length axis (local z).
struct VertexGroup {
    float position = 0;  // distance from the mesh's start (its smallest z)
    float fraction = 0;  // position as a fraction 0..1 of the mesh's length
    std::vector<int> indices;
};

// A source mesh prepared for bending: the mesh itself, its bounds, and its vertices grouped by
// their z (vertices closer than kGroupTolerance share a group), groups in rising z.
class MeshDefinition {
public:
    static constexpr float kGroupTolerance = 1e-4f;

    MeshDefinition() = default;
    explicit MeshDefinition(MeshBuffer mesh);

    const MeshBuffer& Mesh() const { return mesh_; }
    const MeshBounds& Bounds() const { return bounds_; }
    const std::vector<VertexGroup>& Groups() const { return groups_; }
    // Full length along z.
    float Length() const { return bounds_.max.z - bounds_.min.z; }

    // Writes the mesh into target, reusing target's memory. With materialOverride >= 0 every
    // triangle goes to sub-mesh materialOverride (lower lists are left empty); otherwise the
    // sub-mesh lists are copied as they are.
    void WriteTo(MeshBuffer& target, int materialOverride = -1) const;

private:
    MeshBuffer mesh_;
    MeshBounds bounds_;
    std::vector<VertexGroup> groups_;
};

}  // namespace engine
