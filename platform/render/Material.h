#pragma once
// A material: a shader and the values of named properties. Values are kept whatever the
// shader, so a shader switch keeps them; HasProperty answers for the current shader.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace platform {

class Material {
public:
    // A null shader (a failed Shader::Find) is reported and replaced by the error shader.
    explicit Material(std::shared_ptr<const Shader> shader);
    // A copy of every value, the shader, the keywords and the name.
    Material(const Material& source);
    Material& operator=(const Material&) = delete;
    static std::shared_ptr<Material> Create(std::shared_ptr<const Shader> shader) {
        return std::make_shared<Material>(std::move(shader));
    }
    static std::shared_ptr<Material> Create(const Material& source) { return std::make_shared<Material>(source); }

    std::string name;

    const std::shared_ptr<const Shader>& shader() const { return shader_; }
    // Keeps the values; the render queue goes back to the new shader's.
    void SetShader(std::shared_ptr<const Shader> shader);

    bool HasProperty(std::string_view property) const;

    // "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(Vector2 s) { SetTextureScale("_MainTex", s); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vector2 o) { SetTextureOffset("_MainTex", o); }

    // Unset values read as the shader's default, or zero.
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color c);
    Vector4 GetVector(std::string_view property) const;
    void SetVector(std::string_view property, Vector4 v);
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    // Integers are kept as floats, as the original engine does.
    int GetInt(std::string_view property) const { return static_cast<int>(GetFloat(property)); }
    void SetInt(std::string_view property, int v) { SetFloat(property, static_cast<float>(v)); }
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> t);
    Vector2 GetTextureScale(std::string_view property) const;
    void SetTextureScale(std::string_view property, Vector2 s);
    Vector2 GetTextureOffset(std::string_view property) const;
    void SetTextureOffset(std::string_view property, Vector2 o);

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& shaderKeywords() const { return keywords_; }
    void SetShaderKeywords(std::vector<std::string> keywords);

    // -1 in the setter means "the shader's queue".
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    // Every value, the keywords and the render queue of another material; the shader and
    // the name stay.
    void CopyPropertiesFromMaterial(const Material& other);

    // Names of the properties of a type that the shader declares or that were set.
    std::vector<std::string> GetTexturePropertyNames() const;
    std::vector<std::string> GetPropertyNames(ShaderPropertyType type) const;

private:
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vector2 scale{1, 1};
        Vector2 offset{0, 0};
    };
    const ShaderProperty* Declared(std::string_view property) const { return shader_->FindProperty(property); }
    TextureSlot& Slot(std::string_view property);
    const TextureSlot* FindSlot(std::string_view property) const;

    std::shared_ptr<const Shader> shader_;
    // Colours and vectors share one store, as in the original engine.
    struct VectorValue {
        Vector4 value;
        bool isColor = false;
    };
    std::map<std::string, VectorValue, std::less<>> vectors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    std::vector<std::string> keywords_;
    int renderQueue_ = -1;
};

}  // namespace platform
