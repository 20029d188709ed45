#pragma once

// The engine's own shaders, registered the first time any shader is looked up.

#include <vector>

#include "platform/render/shader.h"

namespace engine {

std::vector<ShaderDesc> BuiltinShaderDescs();

}  // namespace engine
