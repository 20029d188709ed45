/*
 * Builds the list of built-in shaders by joining GLSL snippets and attaching keywords, default
 * properties and render state. Mesh shaders share a prefix with transforms, fog, shadows and
 * vertex inputs; screen effects share a full-screen vertex stage, and the sky brings its own. Each
 * source holds both stages, separated by the VERTEX and FRAGMENT macros, so it has to be compiled
 * once per stage with one of them defined. Keywords work the same way, as macros that switch parts
 * of the text on.
 */
#include "platform/render/builtin_shaders.h"

#include <string>

namespace engine {

namespace {

// Uniforms every mesh shader may use; unused ones are dropped by the GLSL compiler.
// With INSTANCING_ON (set by the renderer on batches of one mesh and material) the object
// matrices come per instance from vertex attributes 4-10 instead of uniforms.
constexpr const char* kCommon = R"(
uniform mat4 _MatrixVP;
uniform mat4 _ObjectToWorld;
uniform mat3 _ObjectToWorldNormal;
uniform vec3 _WorldSpaceCameraPos;
#if defined(VERTEX) && defined(INSTANCING_ON)
layout(location = 4) in mat4 a_objectToWorld;
layout(location = 8) in mat3 a_objectToWorldNormal;
#define OBJECT_TO_WORLD a_objectToWorld
#define OBJECT_TO_WORLD_NORMAL a_objectToWorldNormal
#else
#define OBJECT_TO_WORLD _ObjectToWorld
#define OBJECT_TO_WORLD_NORMAL _ObjectToWorldNormal
#endif
)";

// Two fogs, each under its own keyword, applied band first, then haze.
// HEIGHT_FOG, the quality level's band: _FogParam = (x: height at and below which the fog is
// full, y: height at and above which there is none, unused, unused); the amount falls linearly
// between them. DISTANCE_HAZE, the level's haze: _HazeParam = (x: distance where it starts,
// y: distance where it is full, z: height below which it is at full strength, w: how fast it
// thins above that height, per metre, exponential). Each colour's alpha scales its effect.
constexpr const char* kFog = R"(
#ifdef HEIGHT_FOG
uniform vec4 _FogColor;
uniform vec4 _FogParam;
vec3 ApplyHeightFog(vec3 color, vec3 world_pos) {
    float band = max(_FogParam.y - _FogParam.x, 1e-4);
    float amount = clamp((_FogParam.y - world_pos.y) / band, 0.0, 1.0);
    return mix(color, _FogColor.rgb, amount * _FogColor.a);
}
#else
vec3 ApplyHeightFog(vec3 color, vec3 world_pos) { return color; }
#endif
#ifdef DISTANCE_HAZE
uniform vec4 _HazeColor;
uniform vec4 _HazeParam;
vec3 ApplyHaze(vec3 color, vec3 world_pos) {
    float dist = distance(world_pos, _WorldSpaceCameraPos);
    float along = clamp((dist - _HazeParam.x) / max(_HazeParam.y - _HazeParam.x, 1e-4), 0.0, 1.0);
    float height = exp(-max(world_pos.y - _HazeParam.z, 0.0) * _HazeParam.w);
    return mix(color, _HazeColor.rgb, along * height * _HazeColor.a);
}
#else
vec3 ApplyHaze(vec3 color, vec3 world_pos) { return color; }
#endif
vec3 ApplyFog(vec3 color, vec3 world_pos) {
    return ApplyHaze(ApplyHeightFog(color, world_pos), world_pos);
}
)";

// Locations 0-3 belong to the vertex. The instance matrices in kCommon follow directly: a mat4
// fills 4-7 and a mat3 fills 8-10, so a new vertex attribute must stay clear of all of these.
constexpr const char* kMeshInputs = R"(
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
#endif
)";

// _ShadowParams: x = strength (0 none, 1 black), y = one texel of the map in uv, z = normal
// offset in metres against acne.
constexpr const char* kShadows = R"(
#if defined(FRAGMENT) && defined(SHADOWS_ON)
#ifdef GL_ES
precision highp sampler2DShadow;
#endif
uniform sampler2DShadow _ShadowMap;
uniform mat4 _ShadowMatrix;
uniform vec4 _ShadowParams;
float SampleShadow(vec3 world_pos, vec3 normal) {
    vec4 c = _ShadowMatrix * vec4(world_pos + normal * _ShadowParams.z, 1.0);
    vec3 p = c.xyz / c.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
        return 1.0;
    float t = _ShadowParams.y * 0.5;
    float lit = texture(_ShadowMap, vec3(p.xy + vec2(-t, -t), p.z))
              + texture(_ShadowMap, vec3(p.xy + vec2(t, -t), p.z))
              + texture(_ShadowMap, vec3(p.xy + vec2(-t, t), p.z))
              + texture(_ShadowMap, vec3(p.xy + vec2(t, t), p.z));
    return mix(1.0, lit * 0.25, _ShadowParams.x);
}
#else
float SampleShadow(vec3 world_pos, vec3 normal) { return 1.0; }
#endif
)";

// Needs no vertex buffer, only a draw of three vertices. The ids 0, 1 and 2 land at clip positions
// (-1,-1), (3,-1) and (-1,3), so the visible part has uv from 0 to 1. Fragment snippets joined to
// this one must read v_uv.
constexpr const char* kFullScreenVertex = R"(
#ifdef VERTEX
out vec2 v_uv;
void main() {
    // One triangle covering the screen: (0,0), (2,0), (0,2) in uv.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
#endif
)";

// The alpha test runs after tinting: texture alpha 0.8 times _Color alpha 0.5 is 0.4, which a
// cutoff of 0.5 discards, while exactly 0.5 stays. Fog needs the world position, hence v_world,
// and changes only rgb, so alpha passes through.
constexpr const char* kUnlit = R"(
#ifdef VERTEX
out vec3 v_world;
out vec2 v_uv;
void main() {
    vec4 w = OBJECT_TO_WORLD * vec4(a_position, 1.0);
    v_world = w.xyz;
    v_uv = a_uv;
    gl_Position = _MatrixVP * w;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Cutoff;
in vec3 v_world;
in vec2 v_uv;
out vec4 o_color;
void main() {
    vec4 c = _Color * texture(_MainTex, v_uv);
#ifdef _ALPHATEST_ON
    if (c.a < _Cutoff)
        discard;
#endif
    o_color = vec4(ApplyFog(c.rgb, v_world), c.a);
}
#endif
)";

// Takes its colour from the mesh instead of a texture, so the mesh must supply a_color; a_uv is
// not read.
constexpr const char* kVertexColor = R"(
#ifdef VERTEX
out vec3 v_world;
out vec4 v_color;
void main() {
    vec4 w = OBJECT_TO_WORLD * vec4(a_position, 1.0);
    v_world = w.xyz;
    v_color = a_color;
    gl_Position = _MatrixVP * w;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
in vec3 v_world;
in vec4 v_color;
out vec4 o_color;
void main() {
    vec4 c = v_color * _Color;
    o_color = vec4(ApplyFog(c.rgb, v_world), c.a);
}
#endif
)";

constexpr const char* kLit = R"(
#ifdef VERTEX
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
void main() {
    vec4 w = OBJECT_TO_WORLD * vec4(a_position, 1.0);
    v_world = w.xyz;
    v_normal = OBJECT_TO_WORLD_NORMAL * a_normal;
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = _MatrixVP * w;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec3 _LightDirection;  // towards the light
uniform vec4 _LightColor;      // colour times intensity
uniform vec4 _AmbientColor;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
out vec4 o_color;
void main() {
    vec4 albedo = v_color * _Color * texture(_MainTex, v_uv);
    vec3 n = normalize(v_normal);
    float ndl = max(dot(n, _LightDirection), 0.0);
    float shadow = ndl > 0.0 ? SampleShadow(v_world, n) : 1.0;
    vec3 lit = albedo.rgb * (_AmbientColor.rgb + _LightColor.rgb * (ndl * shadow));
    o_color = vec4(ApplyFog(lit, v_world), albedo.a);
}
#endif
)";

// Unlit, with vertex colour multiplied in so that each particle can carry its own tint and fade in
// one mesh. Alpha is left for blending and never tested.
constexpr const char* kParticles = R"(
#ifdef VERTEX
out vec3 v_world;
out vec4 v_color;
out vec2 v_uv;
void main() {
    vec4 w = OBJECT_TO_WORLD * vec4(a_position, 1.0);
    v_world = w.xyz;
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = _MatrixVP * w;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec3 v_world;
in vec4 v_color;
in vec2 v_uv;
out vec4 o_color;
void main() {
    vec4 c = v_color * _Color * texture(_MainTex, v_uv);
    o_color = vec4(ApplyFog(c.rgb, v_world), c.a);
}
#endif
)";

// The fragment stage has no outputs, so the draw produces depth only. _MatrixVP must hold the
// light's view-projection while this is drawn.
constexpr const char* kShadowCaster = R"(
#ifdef VERTEX
void main() {
    gl_Position = _MatrixVP * (OBJECT_TO_WORLD * vec4(a_position, 1.0));
}
#endif
#ifdef FRAGMENT
void main() {}
#endif
)";

// Solid magenta. It reads only the position and the transforms, so it depends on no material
// property or texture.
constexpr const char* kError = R"(
#ifdef VERTEX
void main() {
    gl_Position = _MatrixVP * (OBJECT_TO_WORLD * vec4(a_position, 1.0));
}
#endif
#ifdef FRAGMENT
out vec4 o_color;
void main() { o_color = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
)";

// Has no vertex stage of its own and relies on kFullScreenVertex for v_uv. _Color scales alpha as
// well as rgb.
constexpr const char* kBlit = R"(
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_uv;
out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv) * _Color; }
#endif
)";

// See color_grading.h for the strip layout.
constexpr const char* kColorGrade = R"(
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LUT;
uniform float _LUTBlend;
in vec2 v_uv;
out vec4 o_color;
vec3 Grade(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    float blue = c.b * 15.0;
    float slice0 = floor(blue);
    float slice1 = min(slice0 + 1.0, 15.0);
    vec2 uv = vec2((c.r * 15.0 + 0.5) / 256.0, (c.g * 15.0 + 0.5) / 16.0);
    vec3 a = texture(_LUT, uv + vec2(slice0 / 16.0, 0.0)).rgb;
    vec3 b = texture(_LUT, uv + vec2(slice1 / 16.0, 0.0)).rgb;
    return mix(a, b, blue - slice0);
}
void main() {
    vec4 c = texture(_MainTex, v_uv);
    o_color = vec4(mix(c.rgb, Grade(c.rgb), _LUTBlend), c.a);
}
#endif
)";

// Direction through a pixel = _SkyRayZ + ndc.x * _SkyRayX + ndc.y * _SkyRayY (camera axes
// scaled by the half-angles). _SkyParams.x shapes the gradient (1 = linear in elevation).
constexpr const char* kSky = R"(
#ifdef VERTEX
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_ndc = p * 2.0 - 1.0;
    gl_Position = vec4(v_ndc, 1.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _SkyHorizon;
uniform vec4 _SkyZenith;
uniform vec4 _SkyParams;
uniform vec3 _SkyRayX;
uniform vec3 _SkyRayY;
uniform vec3 _SkyRayZ;
in vec2 v_ndc;
out vec4 o_color;
void main() {
    vec3 dir = normalize(_SkyRayZ + v_ndc.x * _SkyRayX + v_ndc.y * _SkyRayY);
    float t = pow(clamp(dir.y, 0.0, 1.0), max(_SkyParams.x, 1e-3));
    o_color = vec4(mix(_SkyHorizon.rgb, _SkyZenith.rgb, t), 1.0);
}
#endif
)";

// The order matters because GLSL needs declarations before use: kFog reads _WorldSpaceCameraPos
// from kCommon, and the body calls into all four pieces. None of them has a #version line, so that
// line, the stage macro and the keyword macros must be placed ahead of this text.
std::string MeshShader(const char* body) {
    return std::string(kCommon) + kFog + kShadows + kMeshInputs + body;
}

// The last member names a default texture and stays empty for properties that are not textures.
ShaderProperty Color4(const char* name, Vec4 value) {
    return {name, PropertyType::Color, value, ""};
}
// A single float travels in x; the other components are zero.
ShaderProperty Float1(const char* name, float value) {
    return {name, PropertyType::Float, Vec4(value, 0, 0, 0), ""};
}
ShaderProperty Tex(const char* name, const char* texture) {
    return {name, PropertyType::Texture, Vec4(0), texture};
}

}  // namespace

// Builds a fresh list on each call. Each description is moved into the list when finished, so it
// must be filled in completely before its push_back.
std::vector<ShaderDesc> BuiltinShaderDescs() {
    std::vector<ShaderDesc> list;
    // The neutral tint: the shaders multiply by _Color, so white leaves colours unchanged.
    const Vec4 white(1);

    ShaderDesc unlit;
    unlit.name = "Unlit";
    unlit.source = MeshShader(kUnlit);
    unlit.keywords = {"HEIGHT_FOG", "DISTANCE_HAZE", "DISTANCE_HAZE", "_ALPHATEST_ON",
                      "INSTANCING_ON"};
    unlit.properties = {Color4("_Color", white), Tex("_MainTex", "white"), Float1("_Cutoff", 0.5f)};
    list.push_back(std::move(unlit));

    ShaderDesc vertex_color;
    vertex_color.name = "VertexColor";
    vertex_color.source = MeshShader(kVertexColor);
    // Each fog keyword replaces a function that returns its input with one that mixes in fog. With
    // the band full at 10 and gone at 30, a point at height 15 gets (30 - 15) / 20 = 0.75 of the
    // fog colour's alpha. SHADOWS_ON is not listed because this body never calls SampleShadow.
    vertex_color.keywords = {"HEIGHT_FOG", "DISTANCE_HAZE", "INSTANCING_ON"};
    vertex_color.properties = {Color4("_Color", white)};
    list.push_back(std::move(vertex_color));

    ShaderDesc lit;
    lit.name = "Lit";
    lit.source = MeshShader(kLit);
    // SHADOWS_ON replaces a constant 1.0 with four averaged lookups. If they sum to 2 and the
    // strength is 0.6, the light factor is 1 - 0.5 * 0.6 = 0.7. Points outside the map count as
    // lit.
    lit.keywords = {"HEIGHT_FOG", "DISTANCE_HAZE", "SHADOWS_ON", "INSTANCING_ON"};
    // The light, ambient and shadow uniforms have no defaults here, so the drawing code has to set
    // them.
    lit.properties = {Color4("_Color", white), Tex("_MainTex", "white")};
    list.push_back(std::move(lit));

    ShaderDesc particles;
    particles.name = "Particles";
    particles.source = MeshShader(kParticles);
    // Without INSTANCING_ON the object matrices come from the uniforms.
    particles.keywords = {"HEIGHT_FOG", "DISTANCE_HAZE"};
    particles.properties = {Color4("_Color", white), Tex("_MainTex", "softdot")};
    // Set by position: the two bools are adjacent, so swapping them would still compile.
    particles.state = {BlendMode::Alpha, false, true, CullMode::Off, kQueueTransparent};
    list.push_back(std::move(particles));

    ShaderDesc caster;
    caster.name = "Hidden/ShadowCaster";
    caster.source = MeshShader(kShadowCaster);
    // Lets instanced batches use their per-instance matrices in the shadow pass too.
    caster.keywords = {"INSTANCING_ON"};
    list.push_back(std::move(caster));

    ShaderDesc error;
    error.name = "Hidden/Error";
    error.source = MeshShader(kError);
    list.push_back(std::move(error));

    ShaderDesc blit;
    blit.name = "Hidden/Blit";
    blit.source = std::string(kFullScreenVertex) + kBlit;
    blit.properties = {Tex("_MainTex", "white"), Color4("_Color", white)};
    blit.state = {BlendMode::Opaque, false, false, CullMode::Off, kQueueOpaque};
    list.push_back(std::move(blit));

    ShaderDesc grade;
    grade.name = "ColorGrade";
    // The lookup blends two of 16 slices. Blue 0.5 gives 7.5, so slices 7 and 8 mix equally. Red 1
    // in slice 7 samples at (15.5 + 112) / 256, the centre of that slice's last texel, so
    // filtering does not bleed into the next slice.
    grade.source = std::string(kFullScreenVertex) + kColorGrade;
    // A blend of 1 shows the fully graded colour and 0 the original.
    grade.properties = {Tex("_MainTex", "white"), Tex("_LUT", "lut"), Float1("_LUTBlend", 1)};
    grade.state = {BlendMode::Opaque, false, false, CullMode::Off, kQueueOpaque};
    list.push_back(std::move(grade));

    // The low-resolution blit's grading copy, looked up by this name.
    ShaderDesc correction;
    // Shares its source with ColorGrade, so an edit to kColorGrade changes both.
    correction.name = "Hidden/ColorCorrectionSimple";
    correction.source = std::string(kFullScreenVertex) + kColorGrade;
    correction.properties = {Tex("_MainTex", "white"), Tex("_LUT", "lut"), Float1("_LUTBlend", 1)};
    correction.state = {BlendMode::Opaque, false, false, CullMode::Off, kQueueOpaque};
    list.push_back(std::move(correction));

    ShaderDesc sky;
    sky.name = "Hidden/Sky";
    // Used without kFullScreenVertex because the ray needs positions from -1 to 1, not uv; adding
    // that snippet would define main twice.
    sky.source = kSky;
    // The three ray vectors are not listed, so they must be set for the camera in use. The default
    // exponent 1 keeps t equal to dir.y; with 2, dir.y 0.5 gives 0.25 and the horizon colour
    // reaches higher. Directions below the horizon clamp to the horizon colour.
    sky.properties = {Color4("_SkyHorizon", white),
                      Color4("_SkyZenith", white),
                      {"_SkyParams", PropertyType::Vector, Vec4(1, 0, 0, 0), ""}};
    sky.state = {BlendMode::Opaque, false, false, CullMode::Off, kQueueOpaque};
    list.push_back(std::move(sky));

    return list;
}

}  // namespace engine
