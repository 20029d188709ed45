/*
 * Keeps a process-wide list of shaders by name, compiles their programs on demand, and holds the
 * global values and keywords. Creating, finding or removing a shader first registers the
 * built-ins, once. Constructing a shader turns its keyword and property names into a mask and a
 * sheet of defaults. The mask later trims each requested keyword set before the matching variant
 * is looked up or built. Globals live apart from the list, so resetting them leaves shaders and
 * compiled programs alone.
 */
#include "platform/render/shader.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/shader_program.h"
#include "platform/render/shader_source.h"
#include "platform/render/texture.h"

namespace engine {

namespace {

struct Registry {
    std::vector<std::shared_ptr<Shader>> shaders;
    bool builtins_registered = false;
    // Goes up with each shader constructed and is not reused, so a replacement sorts apart from
    // the shader whose name it took.
    int next_sort_id = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

void EnsureBuiltins() {
    Registry& r = TheRegistry();
    if (r.builtins_registered)
        return;
    // Must be set before the loop: Create calls this function again and would otherwise recurse
    // without end.
    r.builtins_registered = true;
    for (ShaderDesc& desc : BuiltinShaderDescs())
        Shader::Create(std::move(desc));
}

struct GlobalState {
    PropertySheet values;
    KeywordMask keywords = 0;
};

GlobalState& TheGlobals() {
    static GlobalState state;
    return state;
}

}  // namespace

Shader::Shader(ShaderDesc desc) : desc_(std::move(desc)), sort_id_(TheRegistry().next_sort_id++) {
    for (const std::string& k : desc_.keywords)
        keyword_mask_ |= shader_ids::KeywordBit(shader_ids::Keyword(k));
    // DeclaresProperty answers from this sheet, so a property that got no default here would count
    // as undeclared.
    for (const ShaderProperty& p : desc_.properties) {
        const int id = shader_ids::Property(p.name);
        switch (p.type) {
            case PropertyType::Float:
                defaults_.SetFloat(id, p.value.x);
                break;
            case PropertyType::Color:
                defaults_.SetColor(id, {p.value.x, p.value.y, p.value.z, p.value.w});
                break;
            case PropertyType::Vector:
                defaults_.SetVector(id, p.value);
                break;
            case PropertyType::Matrix:
                // A Vec4 cannot hold a matrix, so the value given in the description is ignored
                // for this type.
                defaults_.SetMatrix(id, Mat4(1));
                break;
            case PropertyType::Texture:
                defaults_.SetTexture(id, DefaultTexture(p.texture));
                break;
        }
    }
}

Shader::~Shader() = default;

std::shared_ptr<Shader> Shader::Create(ShaderDesc desc) {
    EnsureBuiltins();
    auto shader = std::make_shared<Shader>(std::move(desc));
    auto& list = TheRegistry().shaders;
    // Names stay unique in the list, which is why Find can stop at its first match.
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const auto& s) { return s->name() == shader->name(); });
    if (it != list.end()) {
        *it = shader;
    } else {
        list.push_back(shader);
    }
    return shader;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    EnsureBuiltins();
    for (const auto& s : TheRegistry().shaders) {
        if (s->name() == name)
            return s;
    }
    Log::Error("Shader {0} not found", name);
    return nullptr;
}

bool Shader::Remove(std::string_view name) {
    // Registering first lets a built-in be removed before anything else has used the list; the
    // flag stays set, so it does not come back by itself.
    EnsureBuiltins();
    return std::erase_if(TheRegistry().shaders, [&](const auto& s) { return s->name() == name; }) >
           0;
}

ShaderProgram* Shader::Program(KeywordMask keywords) {
    // Sets that differ only in keywords this shader does not list share one variant: with a mask
    // of 0101, a request for 0111 becomes 0101.
    keywords &= keyword_mask_;
    for (const Variant& v : variants_) {
        if (v.keywords == keywords)
            return v.program.get();
    }
    // Nothing is recorded here, unlike after a failed build, so the same call compiles normally
    // once GL is ready.
    if (!gpu::Ready())
        return nullptr;
    std::vector<std::string_view> names;
    std::string label = desc_.name;
    for (int bit = 0; bit < shader_ids::kMaxKeywords; ++bit) {
        if (keywords & shader_ids::KeywordBit(bit)) {
            names.push_back(shader_ids::KeywordName(bit));
            // The size is read after the push, so 1 means the first keyword: shader Lit with
            // keywords A and B is labelled "Lit [A B]", and with none just "Lit".
            label += names.size() == 1 ? " [" : " ";
            label += names.back();
        }
    }
    if (!names.empty())
        label += "]";
    const bool gles = gpu::IsGles();
    const std::string vs = ComposeShaderSource(ShaderStage::Vertex, gles, names, desc_.source);
    const std::string fs = ComposeShaderSource(ShaderStage::Fragment, gles, names, desc_.source);
    // A failed build is remembered as null so it is reported once, not every frame.
    variants_.push_back({keywords, ShaderProgram::Build(label, vs, fs)});
    // The variant owns the program through a pointer, so the address returned survives growth of
    // the list and ends with ReleaseGpu.
    return variants_.back().program.get();
}

void Shader::ReleaseGpu() {
    // Also forgets failed builds, so they are tried again on the next request. Pointers that
    // Program returned earlier are invalid after this.
    variants_.clear();
}

// ---- Globals -----------------------------------------------------------------------------

void Shader::SetGlobalFloat(int id, float value) {
    TheGlobals().values.SetFloat(id, value);
}
void Shader::SetGlobalColor(int id, Color value) {
    TheGlobals().values.SetColor(id, value);
}
void Shader::SetGlobalVector(int id, Vec4 value) {
    TheGlobals().values.SetVector(id, value);
}
void Shader::SetGlobalMatrix(int id, const Mat4& value) {
    TheGlobals().values.SetMatrix(id, value);
}
void Shader::SetGlobalTexture(int id, std::shared_ptr<Texture> value) {
    TheGlobals().values.SetTexture(id, std::move(value));
}
void Shader::SetGlobalFloat(std::string_view name, float value) {
    // The name is looked up on every call; code that sets a value each frame can keep the id and
    // use the other overload.
    SetGlobalFloat(PropertyToID(name), value);
}
void Shader::SetGlobalColor(std::string_view name, Color value) {
    SetGlobalColor(PropertyToID(name), value);
}
void Shader::SetGlobalVector(std::string_view name, Vec4 value) {
    SetGlobalVector(PropertyToID(name), value);
}
void Shader::SetGlobalMatrix(std::string_view name, const Mat4& value) {
    SetGlobalMatrix(PropertyToID(name), value);
}
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> value) {
    SetGlobalTexture(PropertyToID(name), std::move(value));
}

float Shader::GetGlobalFloat(std::string_view name) {
    const PropertyValue* v = TheGlobals().values.Find(PropertyToID(name));
    // Floats, colours and vectors are read back from the same field with no check of the type; a
    // global that was never set reads as zero.
    return v ? v->vector.x : 0.0f;
}

Color Shader::GetGlobalColor(std::string_view name) {
    const PropertyValue* v = TheGlobals().values.Find(PropertyToID(name));
    return v ? Color{v->vector.x, v->vector.y, v->vector.z, v->vector.w} : Color::Clear;
}

Vec4 Shader::GetGlobalVector(std::string_view name) {
    const PropertyValue* v = TheGlobals().values.Find(PropertyToID(name));
    return v ? v->vector : Vec4(0);
}

const PropertySheet& Shader::Globals() {
    return TheGlobals().values;
}

void Shader::EnableKeyword(std::string_view keyword) {
    TheGlobals().keywords |= shader_ids::KeywordBit(shader_ids::Keyword(keyword));
}

void Shader::DisableKeyword(std::string_view keyword) {
    TheGlobals().keywords &= ~shader_ids::KeywordBit(shader_ids::Keyword(keyword));
}

bool Shader::IsKeywordEnabled(std::string_view keyword) {
    // Even asking about a new name registers it and takes one of the limited keyword slots.
    const KeywordMask bit = shader_ids::KeywordBit(shader_ids::Keyword(keyword));
    return bit != 0 && (TheGlobals().keywords & bit) != 0;
}

KeywordMask Shader::GlobalKeywords() {
    return TheGlobals().keywords;
}

// Ids handed out for names stay valid, since only the values and the enabled bits are dropped.
void Shader::ResetGlobals() {
    TheGlobals().values.Clear();
    TheGlobals().keywords = 0;
}

}  // namespace engine
