#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class Camera;
class RenderTexture;
class Shader;
}  // namespace engine

// Kept for scenes that carry it: three authoring slots for a depth pass, and no behaviour.
class RenderDepth : public engine::Component {
public:
    std::shared_ptr<engine::Shader> _depthShader;
    std::shared_ptr<engine::RenderTexture> _depthTex;
    engine::Handle<engine::Camera> _renderCamera;

    static void Reflect(engine::TypeBuilder<RenderDepth>& t);
};
