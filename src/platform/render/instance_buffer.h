#pragma once

// Per-instance object matrices for instanced draws: one CPU staging array and one GL buffer,
// both sized once and refilled each pass, so batching never allocates per frame. The mesh
// shaders read them as vertex attributes 4-7 (object to world) and 8-10 (its normal matrix)
// when INSTANCING_ON is set. Internal to the render module.

#include <vector>

#include "platform/math/types.h"
#include "platform/render/gpu.h"

namespace engine {

class InstanceBuffer final : public GpuResource {
public:
    static constexpr int kDefaultCapacity = 4096;

    explicit InstanceBuffer(int capacity = kDefaultCapacity);
    ~InstanceBuffer() override;
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;

    // Forgets the instances of the previous pass.
    void Clear() { count_ = 0; }
    int count() const { return count_; }
    int capacity() const { return static_cast<int>(staging_.size()); }
    // Room for n more instances?
    bool Fits(int n) const { return count_ + n <= capacity(); }
    // Adds one instance (the caller checked Fits); returns its index.
    int Add(const Mat4& object_to_world);

    // Sends the instances added since Clear to the GPU. No-op without GL.
    void Upload();
    // Points the per-instance attributes of the bound vertex array at instance `first`.
    void BindAttributes(int first);
    void ReleaseGpu() override;

private:
    struct Instance {
        float world[16];
        float normal[9];
    };

    std::vector<Instance> staging_;
    int count_ = 0;
    unsigned buffer_ = 0;
};

}  // namespace engine
