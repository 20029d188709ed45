#pragma once

// Base of every component the renderer draws (mesh renderers, particle systems, trails): its
// materials (one per sub-mesh), an optional property block and shadow flags. Enabled drawables
// are listed for the renderer; each frame it asks them, per camera, for the mesh to draw.

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/matrix.h"
#include "platform/render/material.h"
#include "platform/render/render_registry.h"

namespace engine {

class Camera;
class Mesh;

class Drawable : public Component {
public:
    ~Drawable() override;

    bool castShadows() const { return cast_shadows_; }
    void SetCastShadows(bool cast) { cast_shadows_ = cast; }
    bool receiveShadows() const { return receive_shadows_; }
    void SetReceiveShadows(bool receive) { receive_shadows_ = receive; }

    // Sub-mesh i draws with material i; sub-meshes beyond the list use the last material.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // Material for sub-mesh i (null when there are none).
    Material* MaterialFor(int submesh) const;

    // Copies the block's values; they override the materials' for this drawable only.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void ClearPropertyBlock();
    bool HasPropertyBlock() const { return has_block_; }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

    // For the renderer. The mesh to draw for this camera (particles and trails build theirs
    // facing it); null when there is nothing to draw.
    virtual Mesh* MeshForCamera(const Camera& camera) = 0;
    // Object to world for the draw.
    virtual Mat4 LocalToWorld() const;
    // Bounds in world space of the mesh MeshForCamera returned.
    virtual Bounds WorldBounds(const Mesh& mesh) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Drawable() = default;
    Drawable(const Drawable&) = default;

private:
    template <class, bool>
    friend class RenderList;

    std::vector<std::shared_ptr<Material>> materials_;
    MaterialPropertyBlock block_;
    bool has_block_ = false;
    bool cast_shadows_ = true;
    bool receive_shadows_ = true;
    RegistrySlot registry_slot_;
};

}  // namespace engine
