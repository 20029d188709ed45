/*
 * Copies, gathers and measures CPU-side triangle lists, and prepares a source mesh for bending.
 * Constructing a MeshDefinition completes the flat triangle list, takes the bounds, sorts the
 * vertices by z and cuts the sorted run into groups, so a bend can compute one transform per group
 * instead of one per vertex. Group positions are measured from the smallest z, so the bounds must
 * be known before the grouping starts.
 */
#include "platform/spline/mesh_buffer.h"

#include <algorithm>
#include <numeric>

namespace engine {

void MeshBuffer::Clear() {
    positions.clear();
    normals.clear();
    colors.clear();
    uvs.clear();
    triangles.clear();
    for (auto& list : subMeshes)
        list.clear();
}

void MeshBuffer::CopyFrom(const MeshBuffer& other) {
    positions.assign(other.positions.begin(), other.positions.end());
    normals.assign(other.normals.begin(), other.normals.end());
    colors.assign(other.colors.begin(), other.colors.end());
    uvs.assign(other.uvs.begin(), other.uvs.end());
    triangles.assign(other.triangles.begin(), other.triangles.end());
    // resize keeps the inner vectors that survive, and their memory.
    subMeshes.resize(other.subMeshes.size());
    for (std::size_t i = 0; i < other.subMeshes.size(); ++i)
        subMeshes[i].assign(other.subMeshes[i].begin(), other.subMeshes[i].end());
}

// Without sub-mesh lists the total is 0 and `triangles` ends up empty, so a mesh that holds only a
// flat list must not be passed through here.
void MeshBuffer::GatherTriangles() {
    std::size_t total = 0;
    for (const auto& list : subMeshes)
        total += list.size();
    triangles.resize(total);
    std::size_t at = 0;
    for (const auto& list : subMeshes) {
        std::copy(list.begin(), list.end(), triangles.begin() + static_cast<std::ptrdiff_t>(at));
        at += list.size();
    }
}

MeshBounds MeshBuffer::CalculateBounds() const {
    MeshBounds b;
    if (positions.empty())
        return b;
    // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
    // it.
    b.min = b.max = positions.front();
    for (const Vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

MeshDefinition::MeshDefinition(MeshBuffer mesh) : mesh_(std::move(mesh)) {
    if (mesh_.triangles.empty() && !mesh_.subMeshes.empty())
        mesh_.GatherTriangles();
    bounds_ = mesh_.CalculateBounds();
    const int count = mesh_.VertexCount();
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Ties keep index order (a plain sort with the index as tie-break: no temporary buffer).
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const float za = mesh_.positions[static_cast<std::size_t>(a)].z;
        const float zb = mesh_.positions[static_cast<std::size_t>(b)].z;
        return za < zb || (za == zb && a < b);
    });
    const float length = Length();
    float group_start = 0;
    for (int index : order) {
        const float z = mesh_.positions[static_cast<std::size_t>(index)].z;
        // Measured from the group's first vertex, not the previous one, so close vertices cannot
        // chain into one long group: z of 0, 0.00006 and 0.00012 gives two groups, the third
        // vertex starting the second.
        if (groups_.empty() || z - group_start > kGroupTolerance) {
            VertexGroup g;
            g.position = z - bounds_.min.z;
            g.fraction = length > 0 ? g.position / length : 0.0f;
            groups_.push_back(std::move(g));
            group_start = z;
        }
        groups_.back().indices.push_back(index);
    }
}

void MeshDefinition::WriteTo(MeshBuffer& target, int materialOverride) const {
    target.CopyFrom(mesh_);
    if (materialOverride < 0)
        return;
    // An override of 2 leaves three lists, with 0 and 1 empty.
    target.subMeshes.resize(static_cast<std::size_t>(materialOverride) + 1);
    for (auto& list : target.subMeshes)
        list.clear();
    target.subMeshes.back().assign(mesh_.triangles.begin(), mesh_.triangles.end());
}

}  // namespace engine
