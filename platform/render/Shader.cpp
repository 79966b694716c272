/*
 * Keeps one process-wide table of shader descriptions by name and looks up the properties in them.
 * The table fills itself with the built-in entries on first access, and Register adds to it or
 * replaces an entry. Shaders are handed out as shared pointers to const, so many holders can use
 * one description without changing it.
 */
#include "platform/render/Shader.h"

#include <map>

namespace platform {

namespace {
using P = ShaderProperty;
using T = ShaderPropertyType;

P Col(const char* n, float r, float g, float b, float a = 1.f) { return {n, T::Color, {r, g, b, a}}; }
// A single number goes into the first of the four value components; the rest stay 0.
P Num(const char* n, float v) { return {n, T::Float, {v, 0, 0, 0}}; }
P Rng(const char* n, float v) { return {n, T::Range, {v, 0, 0, 0}}; }
P Tex(const char* n) { return {n, T::Texture, {}}; }

// The properties common to both Standard variants. Their order fixes what FindPropertyIndex
// returns: these 25 take 0 to 24, and the first one a variant appends, such as _Metallic, gets 25.
// Inserting one in the middle shifts the indices after it.
std::vector<P> StandardCommon() {
    return {Col("_Color", 1, 1, 1),       Tex("_MainTex"),          Rng("_Cutoff", 0.5f),
            Rng("_Glossiness", 0.5f),     Rng("_GlossMapScale", 1), Num("_SmoothnessTextureChannel", 0),
            Num("_SpecularHighlights", 1), Num("_GlossyReflections", 1), Num("_BumpScale", 1),
            Tex("_BumpMap"),              Rng("_Parallax", 0.02f),  Tex("_ParallaxMap"),
            Rng("_OcclusionStrength", 1), Tex("_OcclusionMap"),     Col("_EmissionColor", 0, 0, 0),
            Tex("_EmissionMap"),          Tex("_DetailMask"),       Tex("_DetailAlbedoMap"),
            Num("_DetailNormalMapScale", 1), Tex("_DetailNormalMap"), Num("_UVSec", 0),
            Num("_Mode", 0),              Num("_SrcBlend", 1),      Num("_DstBlend", 0),
            Num("_ZWrite", 1)};
}

using Registry = std::map<std::string, std::shared_ptr<const Shader>, std::less<>>;

Registry& Shaders() {
    // The lambda runs once, on the first call, so Find and Register both meet a table that already
    // holds the built-ins.
    static Registry reg = [] {
        Registry r;
        auto add = [&r](std::string name, std::vector<P> props, int queue, bool lit) {
            // name is copied into the shader, not moved: the right side of the assignment runs
            // first, and r[name] still needs it as the key.
            r[name] = std::make_shared<const Shader>(name, std::move(props), queue, lit);
        };
        auto standard = StandardCommon();
        standard.push_back(Rng("_Metallic", 0));
        standard.push_back(Tex("_MetallicGlossMap"));
        add("Standard", standard, 2000, true);
        auto specular = StandardCommon();
        specular.push_back(Col("_SpecColor", 0.2f, 0.2f, 0.2f));
        specular.push_back(Tex("_SpecGlossMap"));
        add("Standard (Specular setup)", specular, 2000, true);
        add("Legacy Shaders/Diffuse", {Col("_Color", 1, 1, 1), Tex("_MainTex")}, 2000, true);
        add("Legacy Shaders/Bumped Diffuse", {Col("_Color", 1, 1, 1), Tex("_MainTex"), Tex("_BumpMap")}, 2000, true);
        add("Legacy Shaders/Bumped Specular",
            {Col("_Color", 1, 1, 1), Col("_SpecColor", 0.5f, 0.5f, 0.5f), Rng("_Shininess", 0.078125f),
             Tex("_MainTex"), Tex("_BumpMap")},
            2000, true);
        add("Legacy Shaders/Transparent/Diffuse", {Col("_Color", 1, 1, 1), Tex("_MainTex")}, 3000, true);
        // Our own fabric shader: the fabric picture arrives as the detail layer.
        add("Custom/Dursel",
            {Col("_Color", 1, 1, 1), Tex("_MainTex"), Tex("_DetailAlbedoMap"), Tex("_BumpMap"), Num("_BumpScale", 1)},
            2000, true);
        add("Unlit/ColorML", {Col("_Color", 1, 1, 1)}, 2000, false);
        // With no properties, lookups on this shader give null or -1 for any name.
        add("Hidden/InternalErrorShader", {}, 2000, false);
        return r;
    }();
    return reg;
}
}  // namespace

Shader::Shader(std::string name, std::vector<ShaderProperty> properties, int renderQueue, bool lit)
    : name_(std::move(name)), properties_(std::move(properties)), renderQueue_(renderQueue), lit_(lit) {}

// The result points into properties_, so the caller must keep the shader alive while using it.
const ShaderProperty* Shader::FindProperty(std::string_view property) const {
    for (auto& p : properties_)
        if (p.name == property) return &p;
    return nullptr;
}

int Shader::FindPropertyIndex(std::string_view property) const {
    for (size_t i = 0; i < properties_.size(); ++i)
        if (properties_[i].name == property) return static_cast<int>(i);
    // 0 is a valid index, so a missing name needs a negative result.
    return -1;
}

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
    auto& reg = Shaders();
    // The map's std::less<> lets it compare a string_view directly, without building a std::string
    // for each lookup.
    auto it = reg.find(name);
    // An unknown name gives null, with no fallback to the error shader.
    return it == reg.end() ? nullptr : it->second;
}

std::shared_ptr<const Shader> Shader::Register(std::string name, std::vector<ShaderProperty> properties,
                                               int renderQueue, bool lit) {
    auto s = std::make_shared<const Shader>(name, std::move(properties), renderQueue, lit);
    // Replacing a name affects later Find calls only; whoever holds the earlier pointer keeps that
    // shader.
    Shaders()[name] = s;
    return s;
}

std::shared_ptr<const Shader> Shader::ErrorShader() { return Find("Hidden/InternalErrorShader"); }

}  // namespace platform
