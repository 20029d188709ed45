#pragma once

// A mesh on a game object: MeshFilter holds the (shared) mesh, MeshRenderer draws it with its
// materials.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/drawable.h"
#include "platform/render/mesh.h"

namespace engine {

class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}
    MeshFilter(const MeshFilter&) = default;

    // Shared between every filter given the same mesh; editing it changes them all.
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    // This filter's own mesh: the shared one is copied the first time, if others hold it.
    Mesh* UniqueMesh();

private:
    std::shared_ptr<Mesh> mesh_;
};

class MeshRenderer final : public Drawable {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> material) {
        SetSharedMaterial(std::move(material));
    }
    MeshRenderer(const MeshRenderer& other) : Drawable(other) {}

    Mesh* MeshForCamera(const Camera& camera) override;

private:
    Handle<MeshFilter> filter_;  // cached look-up; empty again if the filter is destroyed
};

}  // namespace engine
