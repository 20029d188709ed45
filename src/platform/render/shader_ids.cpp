/*
 * Gives property and keyword names small consecutive numbers that hold for the life of the
 * process. Properties and keywords have separate tables, so the same number can mean one of each.
 * Keywords are capped because each number also picks a bit in a mask, while properties have no
 * such limit. The engine's own names are interned together on first use and then read as plain
 * fields. Nothing here locks, so new names must not be added from several threads at once.
 */
#include "platform/render/shader_ids.h"

#include <deque>
#include <functional>
#include <unordered_map>

#include "platform/core/log.h"

namespace engine::shader_ids {

namespace {

// Together with the transparent std::equal_to<>, this lets the map be searched by string_view
// without building a std::string for each lookup.
struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A deque keeps names at stable addresses as it grows.
struct Table {
    std::unordered_map<std::string, int, Hash, std::equal_to<>> ids;
    std::deque<std::string> names;

    int Intern(std::string_view name) {
        if (auto it = ids.find(name); it != ids.end())
            return it->second;
        // The id is the name's index in the deque: the first name gets 0, the third 2. Removing or
        // reordering names would break ids already handed out.
        const int id = static_cast<int>(names.size());
        names.emplace_back(name);
        ids.emplace(std::string(name), id);
        return id;
    }
};

Table& Properties() {
    static Table table;
    return table;
}

Table& Keywords() {
    static Table table;
    return table;
}

const std::string kUnknown = "<unknown>";

}  // namespace

int Property(std::string_view name) {
    return Properties().Intern(name);
}

const std::string& PropertyName(int id) {
    const auto& names = Properties().names;
    return id >= 0 && id < static_cast<int>(names.size()) ? names[id] : kUnknown;
}

int Keyword(std::string_view name) {
    Table& t = Keywords();
    // Known names are looked up before the limit is checked, so they keep working when the table
    // is full; only a new name is then refused with -1.
    if (auto it = t.ids.find(name); it != t.ids.end())
        return it->second;
    if (t.names.size() >= static_cast<std::size_t>(kMaxKeywords)) {
        Log::Error("Shader keyword {0} refused: all {1} keyword slots are taken", name,
                   kMaxKeywords);
        return -1;
    }
    return t.Intern(name);
}

const std::string& KeywordName(int index) {
    const auto& names = Keywords().names;
    // The -1 of a refused keyword lands here as "<unknown>" instead of indexing out of range.
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : kUnknown;
}

const Builtin& Ids() {
    // Built once, on the first call; later calls return the same ids without any lookup by name.
    static const Builtin ids = [] {
        Builtin b{};
        b.color = Property("_Color");
        b.main_tex = Property("_MainTex");
        b.cutoff = Property("_Cutoff");
        b.lut = Property("_LUT");
        b.lut_blend = Property("_LUTBlend");
        b.object_to_world = Property("_ObjectToWorld");
        b.object_to_world_normal = Property("_ObjectToWorldNormal");
        b.matrix_vp = Property("_MatrixVP");
        b.matrix_v = Property("_MatrixV");
        b.matrix_p = Property("_MatrixP");
        b.camera_pos = Property("_WorldSpaceCameraPos");
        b.time = Property("_Time");
        b.light_direction = Property("_LightDirection");
        b.light_color = Property("_LightColor");
        b.ambient_color = Property("_AmbientColor");
        b.fog_color = Property("_FogColor");
        b.fog_param = Property("_FogParam");
        b.haze_color = Property("_HazeColor");
        b.haze_param = Property("_HazeParam");
        b.shadow_map = Property("_ShadowMap");
        b.shadow_matrix = Property("_ShadowMatrix");
        b.shadow_params = Property("_ShadowParams");
        b.sky_horizon = Property("_SkyHorizon");
        b.sky_zenith = Property("_SkyZenith");
        b.sky_params = Property("_SkyParams");
        b.sky_ray_x = Property("_SkyRayX");
        b.sky_ray_y = Property("_SkyRayY");
        b.sky_ray_z = Property("_SkyRayZ");
        b.camera_depth_texture = Property("_CameraDepthTexture");
        // These share the slots with all other keywords. One refused here would stay -1 until the
        // process ends, because the block is not built again.
        b.kw_height_fog = Keyword("HEIGHT_FOG");
        b.kw_distance_haze = Keyword("DISTANCE_HAZE");
        b.kw_shadows_on = Keyword("SHADOWS_ON");
        b.kw_instancing = Keyword("INSTANCING_ON");
        b.kw_alpha_test = Keyword("_ALPHATEST_ON");
        return b;
    }();
    return ids;
}

}  // namespace engine::shader_ids
