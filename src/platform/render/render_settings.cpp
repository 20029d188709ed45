/*
 * Haze lives in global shader state, with the keyword as the only record of whether it is on;
 * quality values are plain settings with defaults.
 */
#include "platform/render/render_settings.h"

#include <algorithm>

#include "platform/render/shader.h"

namespace engine {

void RenderSettings::EnableDistanceHaze(const DistanceHaze& haze) {
    const auto& ids = shader_ids::Ids();
    Shader::SetGlobalColor(ids.haze_color, haze.color);
    Shader::SetGlobalVector(ids.haze_param, haze.AsParam());
    Shader::EnableKeyword("DISTANCE_HAZE");
}

void RenderSettings::DisableDistanceHaze() {
    Shader::DisableKeyword("DISTANCE_HAZE");
}

bool RenderSettings::distanceHazeEnabled() {
    return Shader::IsKeywordEnabled("DISTANCE_HAZE");
}

// Haze colour and parameters keep their last values; only the keyword goes off.
void RenderSettings::Reset() {
    ambient_ = {0.40f, 0.42f, 0.46f, 1};
    DisableDistanceHaze();
}

void QualitySettings::SetRenderScale(float scale) {
    // A scale of 0 becomes 0.1 and 1.5 becomes 1.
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
