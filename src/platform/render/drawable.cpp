/*
 * Keeps enabled drawables in the shared DrawableList and answers what a renderer needs to draw
 * one: its materials, property block, world matrix and bounds. MeshRenderer gets its mesh from the
 * MeshFilter on the same object.
 */
#include "platform/render/drawable.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/frustum.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace engine {

Drawable::~Drawable() {
    DrawableList().Remove(this, registry_slot_);
}

void Drawable::OnEnable() {
    DrawableList().Add(this, registry_slot_);
}

void Drawable::OnDisable() {
    DrawableList().Remove(this, registry_slot_);
}

void Drawable::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
}

const std::shared_ptr<Material>& Drawable::sharedMaterial() const {
    // A lasting empty pointer, so the method can return a reference even without materials.
    static const std::shared_ptr<Material> none;
    return materials_.empty() ? none : materials_.front();
}

void Drawable::SetSharedMaterial(std::shared_ptr<Material> material) {
    materials_.clear();
    materials_.push_back(std::move(material));
}

Material* Drawable::MaterialFor(int submesh) const {
    if (materials_.empty())
        return nullptr;
    // Submeshes beyond the list reuse the last material: with two materials, submesh 3 gets index
    // 1. The entry itself may still be null.
    const std::size_t i = std::min(static_cast<std::size_t>(submesh), materials_.size() - 1);
    return materials_[i].get();
}

void Drawable::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
    has_block_ = !block.empty();
}

void Drawable::ClearPropertyBlock() {
    block_.Clear();
    has_block_ = false;
}

Mat4 Drawable::LocalToWorld() const {
    return transform().LocalToWorld();
}

Bounds Drawable::WorldBounds(const Mesh& mesh) const {
    return TransformBounds(mesh.bounds(), LocalToWorld());
}

Mesh* MeshFilter::UniqueMesh() {
    // Copies only when someone else also holds the mesh, so edits through the result don't change
    // other objects. Without a mesh it returns null.
    if (mesh_ && mesh_.use_count() > 1)
        mesh_ = std::make_shared<Mesh>(*mesh_);
    return mesh_.get();
}

Mesh* MeshRenderer::MeshForCamera(const Camera&) {
    MeshFilter* filter = filter_.Get();
    // The filter is remembered after the first lookup, and searched for again on each call while
    // there is none.
    if (!filter) {
        filter = GetComponent<MeshFilter>();
        filter_ = filter;
    }
    return filter ? filter->sharedMesh().get() : nullptr;
}

}  // namespace engine
