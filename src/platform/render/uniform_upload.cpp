/*
 * Sends property values to a GL program's uniforms and sets the blend, depth and cull state. The
 * per_object flag splits the work: UploadMaterialUniforms looks up the unflagged uniforms, while
 * UploadObjectUniforms fills flagged ones from the object's matrix. UploadBlockUniforms then lays
 * a block's values over a material already uploaded. The glUniform calls act on the program in
 * use, so it must be made current before these run.
 */
#include "platform/render/uniform_upload.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gpu.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/render/shader_program.h"
#include "platform/render/texture.h"

namespace engine {

namespace {

// The slot's GL type decides what is sent, not the type of the value. A null value stands for a
// default-built one.
void Upload(const UniformSlot& slot, const PropertyValue* value) {
    static const PropertyValue kZero{};
    const PropertyValue& v = value ? *value : kZero;
    const Vec4& x = v.vector;
    switch (slot.type) {
        case GL_FLOAT:
            glUniform1f(slot.location, x.x);
            break;
        case GL_FLOAT_VEC2:
            glUniform2f(slot.location, x.x, x.y);
            break;
        case GL_FLOAT_VEC3:
            glUniform3f(slot.location, x.x, x.y, x.z);
            break;
        case GL_FLOAT_VEC4:
            glUniform4f(slot.location, x.x, x.y, x.z, x.w);
            break;
        case GL_INT:
        case GL_BOOL:
            // Integers and booleans are held in the vector's first component, and the cast cuts
            // off the fraction: 2.9 is sent as 2.
            glUniform1i(slot.location, static_cast<int>(x.x));
            break;
        case GL_FLOAT_MAT3: {
            // A value that is not a matrix gives zeros instead of whatever its matrix field holds.
            // The mat3 takes the upper left 3x3 part.
            const glm::mat3 m(v.type == PropertyType::Matrix ? v.matrix : Mat4(0));
            glUniformMatrix3fv(slot.location, 1, GL_FALSE, glm::value_ptr(m));
            break;
        }
        case GL_FLOAT_MAT4: {
            const Mat4 m = v.type == PropertyType::Matrix ? v.matrix : Mat4(0);
            glUniformMatrix4fv(slot.location, 1, GL_FALSE, glm::value_ptr(m));
            break;
        }
        case GL_SAMPLER_2D:
        case GL_SAMPLER_2D_SHADOW: {
            Texture* t = v.type == PropertyType::Texture ? v.texture.get() : nullptr;
            // White stands in only for plain samplers. A shadow sampler compares depths, which a
            // colour image cannot supply, so it gets texture 0.
            if (!t && slot.type == GL_SAMPLER_2D)
                t = DefaultTexture("white").get();
            // NativeId may bind the texture to the upload unit while uploading, so it runs before
            // the bind to the slot's own unit.
            const unsigned id = t ? t->NativeId() : 0;
            gpu::BindTexture(slot.unit, id);
            break;
        }
        default:
            break;
    }
}

}  // namespace

void UploadMaterialUniforms(ShaderProgram& program, const Shader& shader, const Material* material,
                            const PropertySheet* block, const PropertySheet* override_sheet) {
    const PropertySheet& globals = Shader::Globals();
    for (const UniformSlot& slot : program.uniforms()) {
        if (slot.per_object)
            continue;
        // The first sheet that has the property wins, and a null sheet is passed over. A colour
        // set in both block and material therefore comes from the block.
        const PropertyValue* v = nullptr;
        if (override_sheet)
            v = override_sheet->Find(slot.property);
        if (!v && block)
            v = block->Find(slot.property);
        if (!v && material)
            v = material->values().Find(slot.property);
        if (!v)
            v = shader.defaults().Find(slot.property);
        if (!v)
            v = globals.Find(slot.property);
        Upload(slot, v);
    }
}

void UploadBlockUniforms(ShaderProgram& program, const PropertySheet& block) {
    // Walks the block instead of the program, so properties the program does not use are skipped.
    // What is sent stays in the program, so a following draw without the block needs the
    // material's values uploaded again.
    for (const PropertyValue& v : block.values()) {
        if (const UniformSlot* slot = program.Find(v.id))
            Upload(*slot, &v);
    }
}

void UploadObjectUniforms(ShaderProgram& program, const Mat4& object_to_world) {
    const auto& ids = shader_ids::Ids();
    for (const UniformSlot& slot : program.uniforms()) {
        if (!slot.per_object)
            continue;
        if (slot.property == ids.object_to_world) {
            glUniformMatrix4fv(slot.location, 1, GL_FALSE, glm::value_ptr(object_to_world));
        } else if (slot.property == ids.object_to_world_normal) {
            // Inverse transpose keeps normals perpendicular under non-uniform scale.
            const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(object_to_world)));
            // For a scale of (2, 1, 1) the normal matrix has the diagonal (0.5, 1, 1).
            glUniformMatrix3fv(slot.location, 1, GL_FALSE, glm::value_ptr(n));
        }
    }
}

void ApplyRenderState(const ShaderRenderState& state) {
    gpu::SetBlend(state.blend);
    gpu::SetDepth(state.ztest, state.zwrite);
    gpu::SetCull(state.cull);
}

}  // namespace engine
