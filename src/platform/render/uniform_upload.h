#pragma once

// Fills a program's uniforms from the value chain: an override sheet (full-screen copies), the
// drawable's property block, the material, the shader's declared defaults, then the globals.
// A uniform found nowhere gets zero (white for textures), so values never leak from the
// previous material that used the same program. Internal to the render module.

#include "platform/math/types.h"

namespace engine {

class Material;
class PropertySheet;
class Shader;
class ShaderProgram;
struct ShaderRenderState;

void UploadMaterialUniforms(ShaderProgram& program, const Shader& shader, const Material* material,
                            const PropertySheet* block, const PropertySheet* override_sheet);
// Only the uniforms the block sets (after the material's were uploaded).
void UploadBlockUniforms(ShaderProgram& program, const PropertySheet& block);
void UploadObjectUniforms(ShaderProgram& program, const Mat4& object_to_world);
void ApplyRenderState(const ShaderRenderState& state);

}  // namespace engine
