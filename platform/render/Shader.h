#pragma once
// Shaders are names with a property list: materials ask them which properties exist and
// what the defaults are, and the software renderer asks whether they are lit. The
// built-in set holds the shader families that materials in packages and scenes name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

enum class ShaderPropertyType { Color, Vector, Float, Range, Texture, Int };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 defaultValue;  // a colour as (r, g, b, a), a number in x
};

class Shader {
public:
    Shader(std::string name, std::vector<ShaderProperty> properties, int renderQueue, bool lit);

    const std::string& name() const { return name_; }
    // 2000 opaque geometry, 2450 alpha test, 3000 transparent.
    int renderQueue() const { return renderQueue_; }
    bool lit() const { return lit_; }
    bool isSupported() const { return true; }
    const std::vector<ShaderProperty>& properties() const { return properties_; }
    const ShaderProperty* FindProperty(std::string_view property) const;
    int GetPropertyCount() const { return static_cast<int>(properties_.size()); }
    // Index in the property list, or -1.
    int FindPropertyIndex(std::string_view property) const;

    // The shader of that exact name, or null (as the original engine answers).
    static std::shared_ptr<const Shader> Find(std::string_view name);
    // Adds (or replaces) a shader for scene data that needs one beyond the built-in set.
    static std::shared_ptr<const Shader> Register(std::string name, std::vector<ShaderProperty> properties,
                                                  int renderQueue = 2000, bool lit = true);
    // What materials fall back to when their shader cannot be found.
    static std::shared_ptr<const Shader> ErrorShader();

private:
    std::string name_;
    std::vector<ShaderProperty> properties_;
    int renderQueue_;
    bool lit_;
};

}  // namespace platform
