/*
 * Looks up a shared material by name in Awake and sets it to additive or alpha blending with depth
 * writes off; with an empty name or a lookup that yields nothing, no material is touched.
 */
#include "game/powerups/translucent_material.h"

#include "platform/render/gpu.h"
#include "platform/render/material.h"
#include "platform/render/material_library.h"

void TranslucentMaterial::Reflect(engine::TypeBuilder<TranslucentMaterial>& t) {
    t.Name("TranslucentMaterial").Base<engine::Component>();
    t.Field("_material", &TranslucentMaterial::_material);
    t.Field("_additive", &TranslucentMaterial::_additive);
}

void TranslucentMaterial::Awake() {
    if (_material.empty())
        return;
    held_ = engine::MaterialLibrary::Get(_material);
    if (!held_)
        return;
    held_->SetBlendMode(_additive ? engine::BlendMode::Additive : engine::BlendMode::Alpha);
    held_->SetZWrite(false);
}
