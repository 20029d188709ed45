/*
 * Keeps a mesh's vertex arrays and per-sub-mesh index lists on the CPU and mirrors them into one
 * interleaved vertex buffer and one index buffer. Edits to vertices, attributes or triangles go
 * through Touch, which bumps the version and marks the vertex side, the index side or both as
 * dirty; Upload later rewrites only the dirty side. Sub-mesh ranges are filled while the indices
 * are written, so they describe the last upload and not the latest edit. Triangles are checked
 * against the current vertices, so vertices must be set first.
 */
#include "platform/render/mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"

namespace engine {

namespace {

// Interleaved layout: position (3 floats), normal (3 floats), colour (4 bytes), uv (2 floats).
constexpr int kFloatsPerVertex = 9;
// 36 bytes, because the four colour bytes fill the room of one float. Position starts at byte 0,
// normal at 12, colour at 24 and uv at 28; the attribute pointers in Upload must agree.
constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);

// GetTriangles returns a reference, so a bad sub-mesh number needs an empty list that outlives the
// call.
const std::vector<std::uint32_t> kNoIndices;

std::uint8_t ToByte(float v) {
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 128, and 1 gives 255.5,
    // cut to 255. Without the clamp, values outside 0 to 1 would not fit a byte.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

// The uploaded ranges get their room with the sub-meshes: a mesh made at load but first drawn
// in play (a kept look shown for the first time) then uploads without a heap block.
Mesh::Mesh(std::string name) : name_(std::move(name)) {
    // At least one sub-mesh exists from here on (Clear and SetSubMeshCount keep it so), which is
    // why Reserve may index sub-mesh 0 unchecked.
    submeshes_.resize(1);
    ranges_.reserve(1);
}

// The members left out (buffer names, capacities, dirty flags, version) take their in-class
// defaults, so the copy never shares the other's buffers and its first Upload writes everything.
Mesh::Mesh(const Mesh& other)
    : GpuResource(other),
      name_(other.name_),
      vertices_(other.vertices_),
      normals_(other.normals_),
      colors_(other.colors_),
      uvs_(other.uvs_),
      submeshes_(other.submeshes_),
      bounds_(other.bounds_),
      dynamic_(other.dynamic_) {
    ranges_.reserve(submeshes_.size());
}

Mesh::~Mesh() {
    Mesh::ReleaseGpu();
}

// Flags only accumulate: an index change still waiting for Upload stays marked when a vertex
// change follows it.
void Mesh::Touch(bool vertices, bool indices) {
    ++version_;
    vertices_dirty_ = vertices_dirty_ || vertices;
    indices_dirty_ = indices_dirty_ || indices;
}

// The vectors are emptied but keep their storage, so refilling to the same size needs no new
// memory. Sub-meshes after the first are dropped.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uvs_.clear();
    for (auto& s : submeshes_)
        s.clear();
    submeshes_.resize(1);
    bounds_ = {};
    Touch(true, true);
}

void Mesh::SetVertices(std::span<const Vec3> vertices) {
    vertices_.assign(vertices.begin(), vertices.end());
    // This replaces any bounds given through SetBounds, so an override has to be set again after
    // new vertices.
    RecalculateBounds();
    Touch(true, false);
}

void Mesh::SetNormals(std::span<const Vec3> normals) {
    normals_.assign(normals.begin(), normals.end());
    Touch(true, false);
}

void Mesh::SetColors(std::span<const Color> colors) {
    colors_.assign(colors.begin(), colors.end());
    Touch(true, false);
}

void Mesh::SetUVs(std::span<const Vec2> uvs) {
    uvs_.assign(uvs.begin(), uvs.end());
    Touch(true, false);
}

void Mesh::SetSubMeshCount(int count) {
    // Lists below the new count are kept, added ones start empty, and a count of zero or less
    // still leaves one.
    submeshes_.resize(static_cast<std::size_t>(std::max(count, 1)));
    ranges_.reserve(submeshes_.size());
    Touch(false, true);
}

// Every check comes before the assignment, so a refused call leaves the old list, flags and
// version as they were. An empty span passes and empties the sub-mesh.
bool Mesh::SetTriangles(std::span<const std::uint32_t> indices, int submesh) {
    if (submesh < 0 || submesh >= subMeshCount()) {
        Log::Error("Mesh {0}: sub-mesh {1} does not exist (it has {2})", name_, submesh,
                   subMeshCount());
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh {0}: {1} indices is not a whole number of triangles", name_,
                   indices.size());
        return false;
    }
    const std::uint32_t n = static_cast<std::uint32_t>(vertices_.size());
    for (std::uint32_t i : indices) {
        if (i >= n) {
            Log::Error("Mesh {0}: index {1} is out of range ({2} vertices)", name_, i, n);
            return false;
        }
    }
    submeshes_[submesh].assign(indices.begin(), indices.end());
    Touch(false, true);
    return true;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int submesh) const {
    if (submesh < 0 || submesh >= subMeshCount())
        return kNoIndices;
    return submeshes_[submesh];
}

int Mesh::TriangleCount() const {
    std::size_t n = 0;
    for (const auto& s : submeshes_)
        n += s.size();
    return static_cast<int>(n / 3);
}

void Mesh::RecalculateNormals() {
    // Sums start at zero and each face adds to its three corners: a face of area 2 adds a vector
    // of length 4, one of area 1 a vector of length 2, so the larger face pulls twice as hard.
    normals_.assign(vertices_.size(), Vec3(0));
    for (const auto& s : submeshes_) {
        // Written as i + 2 < size because size - 2 would wrap around for an empty list.
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            const Vec3& a = vertices_[s[i]];
            const Vec3& b = vertices_[s[i + 1]];
            const Vec3& c = vertices_[s[i + 2]];
            // Clockwise front faces in a left-handed frame: cross(b - a, c - a) points out.
            // Its length is twice the area, which gives the weighting for free.
            const Vec3 n = glm::cross(b - a, c - a);
            normals_[s[i]] += n;
            normals_[s[i + 1]] += n;
            normals_[s[i + 2]] += n;
        }
    }
    for (Vec3& n : normals_) {
        const float len = glm::length(n);
        // A vertex that no face uses, or whose faces cancel out or have no area, sums to zero; it
        // gets +y instead of a division by zero.
        n = len > 0 ? n / len : Vec3(0, 1, 0);
    }
    Touch(true, false);
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Seeded from a vertex and not from zero, so a mesh spanning x 5 to 8 gets just that box and
    // not one stretched to the origin.
    Vec3 lo = vertices_[0];
    Vec3 hi = vertices_[0];
    for (const Vec3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::Reserve(int vertex_count, int index_count) {
    // A negative count would turn into a huge size in the cast, hence the max. Only sub-mesh 0
    // gets index room.
    const auto v = static_cast<std::size_t>(std::max(vertex_count, 0));
    const auto i = static_cast<std::size_t>(std::max(index_count, 0));
    vertices_.reserve(v);
    normals_.reserve(v);
    colors_.reserve(v);
    uvs_.reserve(v);
    submeshes_[0].reserve(i);
}

SubMeshRange Mesh::subMeshRange(int submesh) const {
    // Checked against the uploaded ranges and not the sub-mesh count: before the first index
    // upload, or for a sub-mesh added since the last one, the result is an empty range.
    if (submesh < 0 || submesh >= static_cast<int>(ranges_.size()))
        return {};
    return ranges_[submesh];
}

void Mesh::WriteVertices(unsigned char* out) const {
    const std::size_t n = vertices_.size();
    // An attribute array of the wrong length is ignored as a whole: 3 normals for 4 vertices give
    // all four the default.
    const bool has_normals = normals_.size() == n;
    const bool has_colors = colors_.size() == n;
    const bool has_uvs = uvs_.size() == n;
    for (std::size_t i = 0; i < n; ++i, out += kStride) {
        const Vec3& p = vertices_[i];
        const Vec3 nm = has_normals ? normals_[i] : Vec3(0, 1, 0);
        const Color c = has_colors ? colors_[i] : Color::White;
        const Vec2 uv = has_uvs ? uvs_[i] : Vec2(0);
        // The 0 only holds the seventh float's place; the second memcpy puts the colour bytes over
        // it.
        const float values[kFloatsPerVertex] = {p.x, p.y, p.z, nm.x, nm.y, nm.z, 0, uv.x, uv.y};
        std::memcpy(out, values, sizeof values);
        const std::uint8_t rgba[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
        std::memcpy(out + 6 * sizeof(float), rgba, sizeof rgba);
    }
}

// Lays the sub-meshes end to end and notes where each begins: lists of 6 and 3 indices give the
// ranges {0, 6} and {6, 3}. Upload must have sized ranges_ beforehand. WriteBuffer may run this
// twice for one upload, with the same result.
void Mesh::WriteIndices(std::uint32_t* out) {
    std::uint32_t at = 0;
    const std::uint32_t n = static_cast<std::uint32_t>(vertices_.size());
    for (std::size_t i = 0; i < submeshes_.size(); ++i) {
        ranges_[i] = {at, static_cast<std::uint32_t>(submeshes_[i].size())};
        for (std::uint32_t index : submeshes_[i]) {
            // Vertices may have shrunk since SetTriangles; never let GL read past them.
            out[at++] = index < n ? index : 0;
        }
    }
}

// Fills the bound buffer's first `bytes` through a mapping of it, so no CPU copy of the GPU
// data is kept or grown; the buffer's storage is made anew only when it must grow. A driver
// that cannot map falls back to `scratch` (which then may grow) and a plain upload.
template <class Fill>
void Mesh::WriteBuffer(unsigned target, std::size_t bytes, std::size_t& capacity, unsigned usage,
                       std::vector<std::uint32_t>& scratch, Fill&& fill) {
    if (bytes > capacity) {
        glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, usage);
        capacity = bytes;
    }
    // Invalidating lets the driver drop the old contents instead of waiting for draws that still
    // read them. This requires fill to write all of the bytes in use.
    void* mapped = glMapBufferRange(target, 0, static_cast<GLsizeiptr>(bytes),
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (mapped) {
        fill(mapped);
        // False only when the driver lost the contents (a display mode change): write again.
        if (glUnmapBuffer(target) == GL_TRUE)
            return;
    }
    // Rounds up to whole 32-bit words, so 37 bytes would take 10. Word storage gives WriteIndices
    // the alignment it needs.
    scratch.resize((bytes + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t));
    fill(scratch.data());
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), scratch.data());
}

// An early false leaves the dirty flags alone, so the work is still done once a context and
// vertices exist. A mesh with vertices but no indices returns true with empty ranges.
bool Mesh::Upload() {
    if (!gpu::Ready() || vertices_.empty())
        return false;
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        // The vertex array records the index buffer binding and, at each attribute pointer call,
        // the current vertex buffer, so all three are bound before the attributes are described.
        gpu::BindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        // GL_TRUE maps the bytes back to 0 to 1 for the shader, reversing ToByte.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                              reinterpret_cast<void*>(24));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(28));
        vertices_dirty_ = indices_dirty_ = true;
        vbo_capacity_ = ibo_capacity_ = 0;
    }
    // The usage takes effect only when WriteBuffer makes new storage, so MarkDynamic on an
    // uploaded mesh matters from the next growth on.
    const GLenum usage = dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    if (vertices_dirty_) {
        const std::size_t n = vertices_.size();
        const std::size_t bytes = n * kFloatsPerVertex * sizeof(float);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        WriteBuffer(GL_ARRAY_BUFFER, bytes, vbo_capacity_, usage, staging_,
                    [&](void* out) { WriteVertices(static_cast<unsigned char*>(out)); });
        vertices_dirty_ = false;
    }
    if (indices_dirty_) {
        ranges_.resize(submeshes_.size());
        std::size_t total = 0;
        for (const auto& s : submeshes_)
            total += s.size();
        const std::size_t bytes = total * sizeof(std::uint32_t);
        // The index buffer binding belongs to the bound vertex array; with another one current,
        // the next line would change that one's index buffer.
        gpu::BindVertexArray(vao_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        // GL rejects mapping a range of length zero, so an empty index list only resets the
        // ranges.
        if (bytes > 0) {
            WriteBuffer(GL_ELEMENT_ARRAY_BUFFER, bytes, ibo_capacity_, usage, staging_,
                        [&](void* out) { WriteIndices(static_cast<std::uint32_t*>(out)); });
        } else {
            for (auto& range : ranges_)
                range = {};
        }
        indices_dirty_ = false;
    }
    return true;
}

// Can be called repeatedly. Without a context the names are just forgotten; the CPU data stays,
// and the dirty flags make the next Upload rebuild both buffers.
void Mesh::ReleaseGpu() {
    if (gpu::Ready()) {
        if (vao_) {
            gpu::ForgetVertexArray(vao_);
            glDeleteVertexArrays(1, &vao_);
        }
        if (vbo_)
            glDeleteBuffers(1, &vbo_);
        if (ibo_)
            glDeleteBuffers(1, &ibo_);
    }
    vao_ = vbo_ = ibo_ = 0;
    vbo_capacity_ = ibo_capacity_ = 0;
    vertices_dirty_ = indices_dirty_ = true;
}

}  // namespace engine
