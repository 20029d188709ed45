#pragma once

// One shader source serves both stages and both GL backends: the body tests VERTEX / FRAGMENT
// and keyword macros, and only the first lines differ per backend.

#include <span>
#include <string>
#include <string_view>

namespace engine {

enum class ShaderStage { Vertex, Fragment };

// "#version 300 es" + "precision highp float;" for GLES, "#version 330 core" for desktop GL.
std::string_view ShaderVersionHeader(bool gles);

// The text handed to GL for one stage of one variant: the backend's header, the stage define,
// one "#define NAME" per keyword, then the body with line numbers restarting at 1 (so GL's
// messages point into the body as written).
std::string ComposeShaderSource(ShaderStage stage, bool gles,
                                std::span<const std::string_view> keywords, std::string_view body);

}  // namespace engine
