/*
 * Stores property values by name beside a shader and answers reads from them. A read looks at the
 * stored value first, then at the shader's declaration, while textures skip the declaration and
 * come from their slots alone. Setters do not check names against the shader, which is why values
 * can outlive a shader switch. The render queue is an override, with a negative value deferring to
 * the shader.
 */
#include "platform/render/Material.h"

#include <algorithm>
#include <set>

#include "platform/core/Log.h"

namespace platform {

// The other methods use shader_ without a null check, so a null one is replaced here.
Material::Material(std::shared_ptr<const Shader> shader) : shader_(std::move(shader)) {
    if (!shader_) {
        Log::Error("Material: no shader given; using the error shader");
        shader_ = Shader::ErrorShader();
    }
}

// Textures are shared with the source, not duplicated. A new member has to be added to this list
// by hand, or copies will lack it.
Material::Material(const Material& s)
    : name(s.name),
      shader_(s.shader_),
      vectors_(s.vectors_),
      floats_(s.floats_),
      textures_(s.textures_),
      keywords_(s.keywords_),
      renderQueue_(s.renderQueue_) {}

// Unlike the constructor, a null shader changes nothing here and the current one stays.
void Material::SetShader(std::shared_ptr<const Shader> shader) {
    if (!shader) {
        Log::Error("Material '" + name + "': cannot set a missing shader");
        return;
    }
    shader_ = std::move(shader);
    renderQueue_ = -1;
}

bool Material::HasProperty(std::string_view property) const { return Declared(property) != nullptr; }

// Reads the shared store, so a value set with SetVector comes back as a colour, x as red through w
// as alpha.
Color Material::GetColor(std::string_view property) const {
    Vector4 v = GetVector(property);
    return {v.x, v.y, v.z, v.w};
}

void Material::SetColor(std::string_view property, Color c) {
    // The last setter decides the flag: a later SetVector on the same name turns the entry into a
    // vector for GetPropertyNames.
    vectors_.insert_or_assign(std::string(property), VectorValue{{c.r, c.g, c.b, c.a}, true});
}

Vector4 Material::GetVector(std::string_view property) const {
    if (auto it = vectors_.find(property); it != vectors_.end()) return it->second.value;
    if (auto* p = Declared(property)) return p->defaultValue;
    return {};
}

void Material::SetVector(std::string_view property, Vector4 v) {
    vectors_.insert_or_assign(std::string(property), VectorValue{v, false});
}

float Material::GetFloat(std::string_view property) const {
    if (auto it = floats_.find(property); it != floats_.end()) return it->second;
    // A scalar property has its default in the x of the default vector.
    if (auto* p = Declared(property)) return p->defaultValue.x;
    return 0.f;
}

void Material::SetFloat(std::string_view property, float v) {
    floats_.insert_or_assign(std::string(property), v);
}

// Creates the slot on first use, so setting just a scale leaves a slot with a null texture that
// GetPropertyNames still lists.
Material::TextureSlot& Material::Slot(std::string_view property) {
    auto it = textures_.find(property);
    if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
    return it->second;
}

// Does not insert, so reading an unknown name adds nothing to the property names.
const Material::TextureSlot* Material::FindSlot(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : &it->second;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    auto* s = FindSlot(property);
    return s ? s->texture : nullptr;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> t) { Slot(property).texture = std::move(t); }

Vector2 Material::GetTextureScale(std::string_view property) const {
    auto* s = FindSlot(property);
    return s ? s->scale : Vector2(1, 1);
}

void Material::SetTextureScale(std::string_view property, Vector2 v) { Slot(property).scale = v; }

Vector2 Material::GetTextureOffset(std::string_view property) const {
    auto* s = FindSlot(property);
    return s ? s->offset : Vector2(0, 0);
}

void Material::SetTextureOffset(std::string_view property, Vector2 v) { Slot(property).offset = v; }

void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), keyword), keywords_.end());
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

// Adding through EnableKeyword drops repeats: A, B, A becomes A, B. The list is taken by value, so
// passing this material's own keywords survives the clear.
void Material::SetShaderKeywords(std::vector<std::string> keywords) {
    keywords_.clear();
    for (auto& k : keywords) EnableKeyword(k);
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    if (&other == this) return;
    vectors_ = other.vectors_;
    floats_ = other.floats_;
    textures_ = other.textures_;
    keywords_ = other.keywords_;
    // A value of -1 is copied as it is, so the queue then follows this material's own shader, not
    // the other's.
    renderQueue_ = other.renderQueue_;
}

std::vector<std::string> Material::GetTexturePropertyNames() const { return GetPropertyNames(ShaderPropertyType::Texture); }

// Lists the shader's declarations in their order first, then names that were merely set, in the
// map's sorted order; seen keeps a name from appearing twice.
std::vector<std::string> Material::GetPropertyNames(ShaderPropertyType type) const {
    auto same = [type](ShaderPropertyType t) {
        // Range and Int count as Float, since all three are kept in floats_.
        auto family = [](ShaderPropertyType x) {
            return x == ShaderPropertyType::Range || x == ShaderPropertyType::Int ? ShaderPropertyType::Float : x;
        };
        return family(t) == family(type);
    };
    std::vector<std::string> out;
    std::set<std::string, std::less<>> seen;
    for (auto& p : shader_->properties())
        if (same(p.type) && seen.insert(p.name).second) out.push_back(p.name);
    auto add = [&](const std::string& k) {
        if (seen.insert(k).second) out.push_back(k);
    };
    // Stored entries are sorted by how they were last set. A property declared as a colour but set
    // with SetVector is therefore listed under both types.
    if (type == ShaderPropertyType::Color || type == ShaderPropertyType::Vector) {
        for (auto& [k, v] : vectors_)
            if (v.isColor == (type == ShaderPropertyType::Color)) add(k);
    } else if (type == ShaderPropertyType::Texture) {
        for (auto& kv : textures_) add(kv.first);
    } else {
        for (auto& kv : floats_) add(kv.first);
    }
    return out;
}

}  // namespace platform
