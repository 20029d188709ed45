/*
 * Builds the text of one shader stage by putting the backend header, the stage macro and the
 * keyword macros before a shared body.
 */
#include "platform/render/shader_source.h"

namespace engine {

std::string_view ShaderVersionHeader(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

std::string ComposeShaderSource(ShaderStage stage, bool gles,
                                std::span<const std::string_view> keywords, std::string_view body) {
    std::string out;
    out.reserve(body.size() + 128);
    // GLSL wants #version ahead of everything but comments and blanks, so the header goes first.
    out += ShaderVersionHeader(gles);
    out += stage == ShaderStage::Vertex ? "#define VERTEX 1\n" : "#define FRAGMENT 1\n";
    for (std::string_view k : keywords) {
        out += "#define ";
        out += k;
        out += " 1\n";
    }
    out += "#line 1\n";
    out += body;
    return out;
}

}  // namespace engine
