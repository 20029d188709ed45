#pragma once

// Triangle meshes: positions, normals, colours and uvs per vertex, and one index list per
// sub-mesh (each sub-mesh draws with its own material). Editable at run time; the GPU copy is
// refreshed lazily on the next draw after a change, reusing its buffers when the data fits.
// Works without GL (tests, generators); nothing is uploaded until a context exists.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/matrix.h"
#include "platform/math/types.h"
#include "platform/render/gpu.h"

namespace engine {

// Where a sub-mesh's indices sit in the shared index buffer.
struct SubMeshRange {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

class Mesh final : public GpuResource {
public:
    explicit Mesh(std::string name = "Mesh");
    ~Mesh() override;
    // Copies the CPU data; the copy has its own GPU buffers.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Removes everything (vertices, attributes, sub-meshes).
    void Clear();

    // Also recalculates the bounds. Attribute arrays must be empty or match the vertex count;
    // a mismatch is filled with defaults at upload (normal +y, colour white, uv 0).
    void SetVertices(std::span<const Vec3> vertices);
    void SetNormals(std::span<const Vec3> normals);
    void SetColors(std::span<const Color> colors);
    void SetUVs(std::span<const Vec2> uvs);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    void SetSubMeshCount(int count);
    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    // Three indices per triangle, clockwise seen from the front. False (logged, nothing
    // changed) if an index is out of range or the count is not a multiple of three.
    bool SetTriangles(std::span<const std::uint32_t> indices, int submesh = 0);
    const std::vector<std::uint32_t>& GetTriangles(int submesh = 0) const;
    int TriangleCount() const;

    // Smooth normals: each vertex gets the area-weighted average of the faces using it. For the
    // flat-shaded look, give every face its own vertices (the procedural meshes do).
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    // Overrides the bounds (e.g. a vertex shader moves vertices further than they are).
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }

    // Hint that the mesh changes often; its buffers are then made for frequent updates.
    void MarkDynamic() { dynamic_ = true; }
    // Sizes the CPU copies for meshes rebuilt every frame, so
    // that rebuilding up to these counts never allocates.
    void Reserve(int vertex_count, int index_count);
    bool isDynamic() const { return dynamic_; }

    // GPU side. Upload is a no-op without GL. Returns false when there is nothing to draw.
    bool Upload();
    bool UploadPending() const { return vertices_dirty_ || indices_dirty_; }
    unsigned vertexArray() const { return vao_; }
    SubMeshRange subMeshRange(int submesh) const;
    void ReleaseGpu() override;

    // Bumped on every change, for caches keyed on the mesh's contents.
    std::uint32_t version() const { return version_; }

private:
    void Touch(bool vertices, bool indices);
    void WriteVertices(unsigned char* out) const;
    void WriteIndices(std::uint32_t* out);
    template <class Fill>
    void WriteBuffer(unsigned target, std::size_t bytes, std::size_t& capacity, unsigned usage,
                     std::vector<std::uint32_t>& scratch, Fill&& fill);

    std::string name_;
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Color> colors_;
    std::vector<Vec2> uvs_;
    std::vector<std::vector<std::uint32_t>> submeshes_;
    Bounds bounds_;
    bool dynamic_ = false;
    std::uint32_t version_ = 0;

    // GPU copy.
    bool vertices_dirty_ = true;
    bool indices_dirty_ = true;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
    std::size_t vbo_capacity_ = 0;  // bytes
    std::size_t ibo_capacity_ = 0;
    std::vector<std::uint32_t> staging_;  // only where the driver cannot map a buffer
    std::vector<SubMeshRange> ranges_;
};

}  // namespace engine
