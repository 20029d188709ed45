#pragma once

// Materials: a shader plus values for its properties, keywords and render state. Property
// blocks carry per-renderer overrides without making a new material (so draws still batch by
// material).

#include <memory>
#include <string>
#include <string_view>

#include "platform/math/types.h"
#include "platform/render/property_sheet.h"
#include "platform/render/shader.h"

namespace engine {

class Texture;

class Material {
public:
    // A missing shader (null, or an unknown name) is logged and replaced by "Hidden/Error", so
    // the mistake shows as magenta rather than as nothing.
    explicit Material(std::shared_ptr<Shader> shader);
    explicit Material(std::string_view shader_name);
    // Copies values, keywords and state; the copy sorts as a different material.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    // Keeps values already set; the render state returns to the new shader's defaults.
    void SetShader(std::shared_ptr<Shader> shader);
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Values. Names a shader does not declare can still be set (a later shader may use them).
    void SetFloat(std::string_view name, float value) {
        SetFloat(Shader::PropertyToID(name), value);
    }
    void SetColor(std::string_view name, Color value) {
        SetColor(Shader::PropertyToID(name), value);
    }
    void SetVector(std::string_view name, Vec4 value) {
        SetVector(Shader::PropertyToID(name), value);
    }
    void SetMatrix(std::string_view name, const Mat4& value) {
        SetMatrix(Shader::PropertyToID(name), value);
    }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> value) {
        SetTexture(Shader::PropertyToID(name), std::move(value));
    }
    void SetFloat(int id, float value);
    void SetColor(int id, Color value);
    void SetVector(int id, Vec4 value);
    void SetMatrix(int id, const Mat4& value);
    void SetTexture(int id, std::shared_ptr<Texture> value);

    // The value set on this material, else the shader's default, else zero (null texture).
    float GetFloat(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    Vec4 GetVector(std::string_view name) const;
    Mat4 GetMatrix(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    // True if the shader declares the property or it was set on this material.
    bool HasProperty(std::string_view name) const;

    // "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value);
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture);

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    KeywordMask keywords() const { return keywords_; }

    // Render state, from the shader unless changed here.
    int renderQueue() const { return state_.queue; }
    void SetRenderQueue(int queue) { state_.queue = queue; }
    BlendMode blendMode() const { return state_.blend; }
    void SetBlendMode(BlendMode mode) { state_.blend = mode; }
    bool zWrite() const { return state_.zwrite; }
    void SetZWrite(bool write) { state_.zwrite = write; }
    CullMode cullMode() const { return state_.cull; }
    void SetCullMode(CullMode mode) { state_.cull = mode; }
    const ShaderRenderState& renderState() const { return state_; }

    const PropertySheet& values() const { return values_; }
    // Unique per material object; draws sort by it.
    int sortId() const { return sort_id_; }

private:
    const PropertyValue* Lookup(int id) const;

    std::shared_ptr<Shader> shader_;
    std::string name_;
    PropertySheet values_;
    KeywordMask keywords_ = 0;
    ShaderRenderState state_;
    int sort_id_;
};

// Per-renderer values that override the material's without copying it (e.g. a tint per car).
class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float value) {
        sheet_.SetFloat(Shader::PropertyToID(name), value);
    }
    void SetColor(std::string_view name, Color value) {
        sheet_.SetColor(Shader::PropertyToID(name), value);
    }
    void SetVector(std::string_view name, Vec4 value) {
        sheet_.SetVector(Shader::PropertyToID(name), value);
    }
    void SetMatrix(std::string_view name, const Mat4& value) {
        sheet_.SetMatrix(Shader::PropertyToID(name), value);
    }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> value) {
        sheet_.SetTexture(Shader::PropertyToID(name), std::move(value));
    }
    void SetFloat(int id, float value) { sheet_.SetFloat(id, value); }
    void SetColor(int id, Color value) { sheet_.SetColor(id, value); }
    void SetVector(int id, Vec4 value) { sheet_.SetVector(id, value); }
    float GetFloat(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    Vec4 GetVector(std::string_view name) const;
    bool HasProperty(std::string_view name) const {
        return sheet_.Find(Shader::PropertyToID(name)) != nullptr;
    }
    void Clear() { sheet_.Clear(); }
    bool empty() const { return sheet_.empty(); }
    const PropertySheet& values() const { return sheet_; }

private:
    PropertySheet sheet_;
};

}  // namespace engine
