#include "platform/render/render_settings.h"

#include <algorithm>

#include "platform/render/shader.h"

namespace engine {

void RenderSettings::EnableHeightFog(const HeightFog& fog) {
    const auto& ids = shader_ids::Ids();
    Shader::SetGlobalColor(ids.fog_color, fog.color);
    Shader::SetGlobalVector(ids.fog_param, fog.AsParam());
    Shader::EnableKeyword("HEIGHT_FOG");
}

void RenderSettings::DisableHeightFog() {
    Shader::DisableKeyword("HEIGHT_FOG");
}

bool RenderSettings::heightFogEnabled() {
    return Shader::IsKeywordEnabled("HEIGHT_FOG");
}

void RenderSettings::Reset() {
    ambient_ = {0.40f, 0.42f, 0.46f, 1};
    DisableHeightFog();
}

void QualitySettings::SetRenderScale(float scale) {
    render_scale_ = std::clamp(scale, 0.1f, 1.0f);
}

void QualitySettings::Reset() {
    shadows_ = true;
    shadow_resolution_ = 1024;
    shadow_distance_ = 40;
    render_scale_ = 1;
    target_frame_rate_ = 60;
}

}  // namespace engine
