/*
 * Holds a shader together with the values, keywords and render state that a draw uses. Setters
 * write only to the material's own values, while getters fall back to the shader's defaults. The
 * shader pointer is dereferenced without checks throughout, so each path that sets it goes through
 * OrError or copies it from another material. Property block getters look in the block alone.
 */
#include "platform/render/material.h"

#include "platform/core/log.h"
#include "platform/render/texture.h"

namespace engine {

namespace {

// Ids start at 1 and are handed out without locking, so materials must not be created on several
// threads at once.
int NextSortId() {
    static int next = 1;
    return next++;
}

// Shader::Find has already logged an unknown name; a null shader passed in is logged here.
std::shared_ptr<Shader> OrError(std::shared_ptr<Shader> shader, bool log = true) {
    if (shader)
        return shader;
    if (log)
        Log::Error("Material made without a shader; using Hidden/Error");
    return Shader::Find("Hidden/Error");
}

Color ToColor(Vec4 v) {
    return {v.x, v.y, v.z, v.w};
}

}  // namespace

// state_ is read from shader_, so shader_ has to be declared before state_ in the class: members
// initialize in declaration order, not in the order written here.
Material::Material(std::shared_ptr<Shader> shader)
    : shader_(OrError(std::move(shader))), state_(shader_->state()), sort_id_(NextSortId()) {
    name_ = shader_->name();
}

Material::Material(std::string_view shader_name)
    : Material(OrError(Shader::Find(shader_name), false)) {}

// The copy gets a new sort id, so it counts as a different material even while all its values
// match the original's.
Material::Material(const Material& other)
    : shader_(other.shader_),
      name_(other.name_),
      values_(other.values_),
      keywords_(other.keywords_),
      state_(other.state_),
      sort_id_(NextSortId()) {}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    shader_ = OrError(std::move(shader));
    // Replaces any render state changed on this material with the new shader's. Values, keywords
    // and the name stay, so values set under the old shader still apply by id.
    state_ = shader_->state();
}

void Material::SetFloat(int id, float value) {
    values_.SetFloat(id, value);
}
void Material::SetColor(int id, Color value) {
    values_.SetColor(id, value);
}
void Material::SetVector(int id, Vec4 value) {
    values_.SetVector(id, value);
}
void Material::SetMatrix(int id, const Mat4& value) {
    values_.SetMatrix(id, value);
}
void Material::SetTexture(int id, std::shared_ptr<Texture> value) {
    values_.SetTexture(id, std::move(value));
}

void Material::SetColor(Color value) {
    SetColor(shader_ids::Ids().color, value);
}

void Material::SetMainTexture(std::shared_ptr<Texture> texture) {
    SetTexture(shader_ids::Ids().main_tex, std::move(texture));
}

// The material's own value wins over the shader's default; null means neither has one.
const PropertyValue* Material::Lookup(int id) const {
    if (const PropertyValue* v = values_.Find(id))
        return v;
    return shader_->defaults().Find(id);
}

float Material::GetFloat(std::string_view name) const {
    const PropertyValue* v = Lookup(Shader::PropertyToID(name));
    // Floats live in the vector's x and the stored kind isn't checked, so asking for a vector
    // property returns its first component. An unset property reads as 0, which only HasProperty
    // can tell from a stored 0.
    return v ? v->vector.x : 0.0f;
}

Color Material::GetColor(std::string_view name) const {
    const PropertyValue* v = Lookup(Shader::PropertyToID(name));
    return v ? ToColor(v->vector) : Color::Clear;
}

Vec4 Material::GetVector(std::string_view name) const {
    const PropertyValue* v = Lookup(Shader::PropertyToID(name));
    return v ? v->vector : Vec4(0);
}

Mat4 Material::GetMatrix(std::string_view name) const {
    const PropertyValue* v = Lookup(Shader::PropertyToID(name));
    // An unset matrix reads as identity, not as zeros.
    return v ? v->matrix : Mat4(1);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    const PropertyValue* v = Lookup(Shader::PropertyToID(name));
    return v ? v->texture : nullptr;
}

bool Material::HasProperty(std::string_view name) const {
    return Lookup(Shader::PropertyToID(name)) != nullptr;
}

void Material::EnableKeyword(std::string_view keyword) {
    keywords_ |= shader_ids::KeywordBit(shader_ids::Keyword(keyword));
}

void Material::DisableKeyword(std::string_view keyword) {
    // Clears the material's bit only; a keyword that is also on globally still takes part, because
    // DrawFullScreen combines both masks.
    keywords_ &= ~shader_ids::KeywordBit(shader_ids::Keyword(keyword));
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    const KeywordMask bit = shader_ids::KeywordBit(shader_ids::Keyword(keyword));
    // A keyword whose bit is 0 reads as disabled, and enabling it changes nothing.
    return bit != 0 && (keywords_ & bit) != 0;
}

// Doesn't fall back to a material or shader default, so 0 may just mean that the block doesn't
// override this property.
float MaterialPropertyBlock::GetFloat(std::string_view name) const {
    const PropertyValue* v = sheet_.Find(Shader::PropertyToID(name));
    return v ? v->vector.x : 0.0f;
}

Color MaterialPropertyBlock::GetColor(std::string_view name) const {
    const PropertyValue* v = sheet_.Find(Shader::PropertyToID(name));
    return v ? ToColor(v->vector) : Color::Clear;
}

Vec4 MaterialPropertyBlock::GetVector(std::string_view name) const {
    const PropertyValue* v = sheet_.Find(Shader::PropertyToID(name));
    return v ? v->vector : Vec4(0);
}

}  // namespace engine
