#pragma once

// Named shaders. A shader is one GLSL source for both stages and both backends, a list of the
// keywords it has variants for, its properties with defaults and its render state. Programs are
// compiled per keyword set on first use. Also home to the global shader values and keywords.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/types.h"
#include "platform/render/gpu.h"
#include "platform/render/property_sheet.h"
#include "platform/render/shader_ids.h"

namespace engine {

class ShaderProgram;
class Texture;

struct ShaderProperty {
    std::string name;
    PropertyType type = PropertyType::Float;
    Vec4 value{0};                  // default (x for floats, rgba for colours)
    std::string texture = "white";  // default texture name for texture properties
};

struct ShaderRenderState {
    BlendMode blend = BlendMode::Opaque;
    bool zwrite = true;
    bool ztest = true;
    CullMode cull = CullMode::Back;
    int queue = 2000;  // draw order: < 2500 opaque (front to back by state), else back to front
};

inline constexpr int kQueueOpaque = 2000;
inline constexpr int kQueueTransparent = 3000;

struct ShaderDesc {
    std::string name;
    std::string source;                 // body: #ifdef VERTEX ... #ifdef FRAGMENT ...
    std::vector<std::string> keywords;  // keywords this shader has variants for
    std::vector<ShaderProperty> properties;
    ShaderRenderState state;
};

class Shader final : public GpuResource {
public:
    explicit Shader(ShaderDesc desc);
    ~Shader() override;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Registers a shader under its name, replacing one of the same name (materials made from
    // the old one keep it).
    static std::shared_ptr<Shader> Create(ShaderDesc desc);
    // The built-ins: "Unlit", "Lit", "VertexColor", "Particles", "ColorGrade", "Hidden/Blit",
    // "Hidden/Sky", "Hidden/ShadowCaster", "Hidden/Error". Null (logged) for an unknown name.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Unregisters a shader (materials made from it keep it); false if none has the name. For
    // tests and tools that check what a missing shader does; Create brings one back.
    static bool Remove(std::string_view name);

    const std::string& name() const { return desc_.name; }
    const std::string& source() const { return desc_.source; }
    const ShaderRenderState& state() const { return desc_.state; }
    const std::vector<ShaderProperty>& properties() const { return desc_.properties; }
    // Defaults of the declared properties, by id.
    const PropertySheet& defaults() const { return defaults_; }
    bool DeclaresProperty(int id) const { return defaults_.Find(id) != nullptr; }
    // Keywords this shader compiles variants for.
    KeywordMask keywordMask() const { return keyword_mask_; }
    // An id that changes only with the shader, for sorting draws.
    int sortId() const { return sort_id_; }

    // The program for a keyword set (keywords the shader does not use are ignored); compiled on
    // first use. Null without GL, or when this variant failed to build (logged once).
    ShaderProgram* Program(KeywordMask keywords);
    // Compiles the variant now; false if it does not build.
    bool Warmup(KeywordMask keywords = 0) { return Program(keywords) != nullptr; }
    void ReleaseGpu() override;

    static int PropertyToID(std::string_view name) { return shader_ids::Property(name); }

    // Global values: used by every shader that declares the uniform, unless the material or a
    // property block sets it.
    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalColor(std::string_view name, Color value);
    static void SetGlobalVector(std::string_view name, Vec4 value);
    static void SetGlobalMatrix(std::string_view name, const Mat4& value);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> value);
    static void SetGlobalFloat(int id, float value);
    static void SetGlobalColor(int id, Color value);
    static void SetGlobalVector(int id, Vec4 value);
    static void SetGlobalMatrix(int id, const Mat4& value);
    static void SetGlobalTexture(int id, std::shared_ptr<Texture> value);
    static float GetGlobalFloat(std::string_view name);
    static Color GetGlobalColor(std::string_view name);
    static Vec4 GetGlobalVector(std::string_view name);
    static const PropertySheet& Globals();

    // Global keywords apply to every material (each shader uses those it lists).
    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);
    static KeywordMask GlobalKeywords();

    // Clears global values and keywords (tests, scene reloads that start from scratch).
    static void ResetGlobals();

private:
    struct Variant {
        KeywordMask keywords;
        std::unique_ptr<ShaderProgram> program;  // null when the build failed
    };

    ShaderDesc desc_;
    PropertySheet defaults_;
    KeywordMask keyword_mask_ = 0;
    int sort_id_;
    std::vector<Variant> variants_;
};

}  // namespace engine
