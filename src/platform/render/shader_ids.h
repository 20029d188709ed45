#pragma once

// Shader property names and keywords, interned once so that per-frame code compares integers.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using KeywordMask = std::uint64_t;

namespace shader_ids {

// The same id for the same name for the life of the process.
int Property(std::string_view name);
const std::string& PropertyName(int id);

// Keywords are bits of a 64-bit mask; a 65th distinct keyword is refused (logged) with -1.
inline constexpr int kMaxKeywords = 64;
int Keyword(std::string_view name);
const std::string& KeywordName(int index);
inline KeywordMask KeywordBit(int index) {
    return index < 0 ? 0 : (KeywordMask{1} << index);
}

// Names the built-in shaders and the renderer share.
struct Builtin {
    int color, main_tex, cutoff, lut, lut_blend;
    int object_to_world, object_to_world_normal, matrix_vp, matrix_v, matrix_p;
    int camera_pos, time;
    int light_direction, light_color, ambient_color;
    int fog_color, fog_param, haze_color, haze_param;
    int shadow_map, shadow_matrix, shadow_params;
    int sky_horizon, sky_zenith, sky_params, sky_ray_x, sky_ray_y, sky_ray_z;
    int camera_depth_texture;
    int kw_height_fog, kw_distance_haze, kw_shadows_on, kw_alpha_test, kw_instancing;
};
const Builtin& Ids();

}  // namespace shader_ids
}  // namespace engine
