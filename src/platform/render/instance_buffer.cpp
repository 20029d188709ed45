#include "platform/render/instance_buffer.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

constexpr GLuint kWorldLocation = 4;   // a mat4 takes four locations
constexpr GLuint kNormalLocation = 8;  // a mat3 takes three

void* Offset(std::size_t bytes) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(bytes));
}

}  // namespace

InstanceBuffer::InstanceBuffer(int capacity) : staging_(static_cast<std::size_t>(capacity)) {}

InstanceBuffer::~InstanceBuffer() {
    ReleaseGpu();
}

int InstanceBuffer::Add(const Mat4& object_to_world) {
    Instance& out = staging_[static_cast<std::size_t>(count_)];
    std::memcpy(out.world, glm::value_ptr(object_to_world), sizeof(out.world));
    // The same normal matrix the per-object uniform path computes, so both look alike.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(object_to_world)));
    std::memcpy(out.normal, glm::value_ptr(n), sizeof(out.normal));
    return count_++;
}

void InstanceBuffer::Upload() {
    if (!gpu::Ready() || count_ == 0)
        return;
    if (!buffer_)
        glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Fresh storage of just the size in use: the GPU may still read the old one for an earlier
    // pass, and a new store spares the driver a wait (and copying the unused rest).
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count_ * sizeof(Instance)),
                 staging_.data(), GL_STREAM_DRAW);
}

void InstanceBuffer::BindAttributes(int first) {
    if (!buffer_)
        return;
    constexpr auto kStride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    for (GLuint column = 0; column < 4; ++column) {
        const GLuint location = kWorldLocation + column;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, kStride,
                              Offset(base + offsetof(Instance, world) + column * 16));
        glVertexAttribDivisor(location, 1);
    }
    for (GLuint column = 0; column < 3; ++column) {
        const GLuint location = kNormalLocation + column;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, kStride,
                              Offset(base + offsetof(Instance, normal) + column * 12));
        glVertexAttribDivisor(location, 1);
    }
}

void InstanceBuffer::ReleaseGpu() {
    if (gpu::Ready() && buffer_)
        glDeleteBuffers(1, &buffer_);
    buffer_ = 0;
}

}  // namespace engine
