/*
 * Turns a vertex and a fragment source into a linked GL program and records its active uniforms.
 * Build() compiles both stages, links them and calls Reflect(), which interns each uniform's name,
 * notes its location and ties samplers to texture units. Afterwards Find() looks uniforms up by
 * interned id, and UniformLocation() by name, from a cache that Reflect() has already filled.
 */
#include "platform/render/shader_program.h"

#include <epoxy/gl.h>

#include "platform/core/log.h"
#include "platform/render/gpu.h"
#include "platform/render/shader_ids.h"

namespace engine {

namespace {

// GL's length counts the terminating null and is 0 when there is no log, so the buffer holds at
// least one byte and trailing nulls and newlines are trimmed.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

// Returns 0 on failure, with the reason logged and the shader deleted; otherwise the caller must
// delete the shader.
GLuint CompileStage(std::string_view label, GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("Shader {0}: {1} stage failed to compile: {2}", label,
                   stage == GL_VERTEX_SHADER ? "vertex" : "fragment", ShaderLog(shader));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool IsSampler(GLenum type) {
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW;
}

}  // namespace

std::unique_ptr<ShaderProgram> ShaderProgram::Build(std::string_view label,
                                                    const std::string& vertex_source,
                                                    const std::string& fragment_source) {
    if (!gpu::Ready())
        return nullptr;
    const GLuint vs = CompileStage(label, GL_VERTEX_SHADER, vertex_source);
    // The fragment stage is not tried after a vertex failure, so one build logs at most one stage.
    const GLuint fs = vs ? CompileStage(label, GL_FRAGMENT_SHADER, fragment_source) : 0;
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        return nullptr;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Fixed attribute slots shared with Mesh's vertex layout.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_normal");
    glBindAttribLocation(program, 2, "a_color");
    glBindAttribLocation(program, 3, "a_uv");
    // Attribute bindings take effect only at link time, so they must all be set before this call.
    glLinkProgram(program);
    // The linked program keeps its own executable. Detaching first lets the deletes free the
    // shaders at once instead of when the program goes.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("Shader {0}: failed to link: {1}", label, ProgramLog(program));
        glDeleteProgram(program);
        return nullptr;
    }
    auto result = std::unique_ptr<ShaderProgram>(new ShaderProgram());
    // Reflect() queries GL through id_, so it must be set first; from here the destructor deletes
    // the program.
    result->id_ = program;
    result->label_ = std::string(label);
    result->Reflect();
    return result;
}

ShaderProgram::~ShaderProgram() {
    if (id_ && gpu::Ready()) {
        gpu::ForgetProgram(id_);
        glDeleteProgram(id_);
    }
}

void ShaderProgram::Reflect() {
    const auto& ids = shader_ids::Ids();
    GLint count = 0;
    glGetProgramiv(id_, GL_ACTIVE_UNIFORMS, &count);
    GLint max_length = 0;
    glGetProgramiv(id_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &max_length);
    std::string name(static_cast<std::size_t>(std::max(max_length, 1)), '\0');
    int next_unit = 0;
    // glUniform1i below writes to the bound program, so this one is bound and callers must not
    // count on their earlier binding.
    gpu::UseProgram(id_);
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id_, static_cast<GLuint>(i), max_length, &length, &size, &type,
                           name.data());
        std::string_view n(name.data(), static_cast<std::size_t>(length));
        // GL lists an array as "name[0]"; dropping the suffix gives it the same interned id as the
        // plain name.
        if (n.size() > 3 && n.substr(n.size() - 3) == "[0]")
            n = n.substr(0, n.size() - 3);
        UniformSlot slot;
        slot.property = shader_ids::Property(n);
        slot.location = glGetUniformLocation(id_, std::string(n).c_str());
        slot.type = type;
        slot.per_object =
            slot.property == ids.object_to_world || slot.property == ids.object_to_world_normal;
        if (IsSampler(type)) {
            // Units are handed out from 0 in the order GL lists the samplers. The program stores
            // the value, so it is set just once.
            slot.unit = next_unit++;
            glUniform1i(slot.location, slot.unit);
        }
        // Uniforms inside a uniform block have no location and are left out, so Find() returns
        // null for them.
        if (slot.location >= 0)
            uniforms_.push_back(slot);
        locations_.emplace(std::string(n), slot.location);
    }
}

const UniformSlot* ShaderProgram::Find(int property) const {
    for (const UniformSlot& s : uniforms_) {
        if (s.property == property)
            return &s;
    }
    return nullptr;
}

int ShaderProgram::UniformLocation(std::string_view name) {
    if (auto it = locations_.find(name); it != locations_.end())
        return it->second;
    const std::string key(name);
    // A missing name is cached as -1 too, so it costs one GL query.
    const int location = id_ ? glGetUniformLocation(id_, key.c_str()) : -1;
    locations_.emplace(key, location);
    return location;
}

}  // namespace engine
