/*
 * Puts a source material's look onto a target object and works out the tiling of its detail layer.
 * ChangeMaterial first looks at the shader the target is drawn with, then at the source's: two
 * cases edit the renderer's own material in place, and the rest go to Convert, which builds a new
 * material by the source's shader name. A source family that Convert does not list gives null, and
 * the target then keeps its material. CalculateTiling stands apart and keeps its base vector in a
 * component on the object.
 */
#include "surfaces/MaterialConvertion.h"

#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

using platform::GameObject;
using platform::Material;
using platform::Shader;

namespace {

// The main texture offset is not among the copied values, so callers set it themselves.
void BaseCopy(Material& to, const Material& from) {
    to.name = from.name;
    to.SetMainTexture(from.mainTexture());
    to.SetColor(from.color());
    to.SetMainTextureScale(from.mainTextureScale());
}

// Copies the offset and scale of one texture slot; the texture itself has to be set separately.
void CopyTransform(Material& to, const Material& from, const char* property) {
    to.SetTextureOffset(property, from.GetTextureOffset(property));
    to.SetTextureScale(property, from.GetTextureScale(property));
}

// Compares the source's shader name exactly and returns null when no branch matches. The target
// and bump arguments matter only to the Standard branch.
std::shared_ptr<Material> Convert(GameObject* target, const Material& src, float bump) {
    const std::string& family = src.shader()->name();
    if (family == "Legacy Shaders/Bumped Diffuse") {
        auto m = Material::Create(Shader::Find(family));
        BaseCopy(*m, src);
        m->SetMainTextureOffset(src.mainTextureOffset());
        BaseCopy(*m, src);
        auto bumpMap = src.GetTexture("_BumpMap");
        m->SetTexture("_BumpMap", bumpMap);
        // The slot may be given a null texture, but the keyword goes on only when there is a map.
        if (bumpMap) m->EnableKeyword("_NORMALMAP");
        CopyTransform(*m, src, "_BumpMap");
        return m;
    }
    if (family == "Standard") {
        auto m = Material::Create(Shader::Find("Standard"));
        BaseCopy(*m, src);
        m->SetMainTextureOffset(src.mainTextureOffset());
        // Works on the mesh of the target itself, not on those of its children. The target is not
        // checked here because ChangeMaterial has already rejected null.
        if (auto* filter = target->GetComponent<platform::MeshFilter>())
            if (auto mesh = filter->mesh()) {
                mesh->RecalculateTangents();
                mesh->RecalculateNormals();
            }
        CopyTransform(*m, src, "_BumpMap");
        for (const char* f : {"_Parallax", "_Glossiness", "_Metallic"}) m->SetFloat(f, src.GetFloat(f));
        // Here and below, a map's keyword is enabled only if the source has that map, so a
        // material without it does not ask for the feature.
        if (auto t = src.GetTexture("_ParallaxMap")) {
            m->EnableKeyword("_PARALLAXMAP");
            m->SetTexture("_ParallaxMap", t);
        }
        if (auto t = src.GetTexture("_OcclusionMap")) m->SetTexture("_OcclusionMap", t);
        if (auto t = src.GetTexture("_MetallicGlossMap")) {
            m->EnableKeyword("_METALLICGLOSSMAP");
            m->SetTexture("_MetallicGlossMap", t);
        }
        if (auto t = src.GetTexture("_BumpMap")) {
            m->EnableKeyword("_NORMALMAP");
            m->SetTexture("_BumpMap", t);
        }
        if (auto t = src.GetTexture("_DetailAlbedoMap")) m->SetTexture("_DetailAlbedoMap", t);
        // A detail normal map needs normal mapping as well, so _NORMALMAP is enabled even when the
        // source has no _BumpMap.
        if (auto t = src.GetTexture("_DetailNormalMap")) {
            m->EnableKeyword("_DETAIL_MULX2");
            m->EnableKeyword("_NORMALMAP");
            m->SetTexture("_DetailNormalMap", t);
            m->SetFloat("_DetailNormalMapScale", src.GetFloat("_DetailNormalMapScale"));
            CopyTransform(*m, src, "_DetailNormalMap");
        }
        m->CopyPropertiesFromMaterial(src);
        // Has to follow the bulk copy, which would otherwise put the source's scale back over the
        // override. With bump 0.5 the scale becomes 0.5; with exactly -1 it is read from the
        // source.
        if (src.GetTexture("_BumpMap")) m->SetFloat("_BumpScale", bump == -1 ? src.GetFloat("_BumpScale") : bump);
        return m;
    }
    if (family == "Legacy Shaders/Diffuse") {
        auto m = Material::Create(Shader::Find(family));
        BaseCopy(*m, src);
        m->SetMainTextureOffset(src.mainTextureOffset());
        BaseCopy(*m, src);
        return m;
    }
    if (family == "Legacy Shaders/Bumped Specular") {
        auto m = Material::Create(Shader::Find(family));
        BaseCopy(*m, src);
        m->SetMainTextureOffset(src.mainTextureOffset());
        m->SetFloat("_Shininess", src.GetFloat("_Shininess"));
        if (auto t = src.GetTexture("_BumpMap")) {
            m->EnableKeyword("_NORMALMAP");
            m->SetTexture("_BumpMap", t);
        }
        m->SetColor("_SpecColor", src.GetColor("_SpecColor"));
        return m;
    }
    // The one branch whose result uses a different shader from the source: the specular setup is
    // turned into plain Standard.
    if (family == "Standard (Specular setup)") {
        auto m = Material::Create(Shader::Find("Standard"));
        BaseCopy(*m, src);
        m->SetMainTextureOffset(src.mainTextureOffset());
        BaseCopy(*m, src);
        m->SetTexture("_BumpMap", src.GetTexture("_BumpMap"));
        m->SetTexture("_OcclusionMap", src.GetTexture("_OcclusionMap"));
        CopyTransform(*m, src, "_BumpMap");
        m->SetTexture("_ParallaxMap", src.GetTexture("_ParallaxMap"));
        m->SetFloat("_Parallax", src.GetFloat("_Parallax"));
        m->SetFloat("_Glossiness", src.GetFloat("_Glossiness"));
        return m;
    }
    return nullptr;
}

}  // namespace

void MaterialConvertion::ChangeMaterial(GameObject* target, const std::shared_ptr<Material>& source, float bump) {
    if (!target || !source) return;
    auto* own = target->GetComponent<platform::Renderer>();
    // The reference renderer only tells which shader is in use. Materials are written through own
    // alone, so a target whose renderers sit in its children is inspected but gets no new
    // material.
    platform::Renderer* reference = own;
    if (!reference) {
        auto children = target->GetComponentsInChildren<platform::Renderer>(true);
        if (!children.empty()) reference = children.front();
    }
    if (!reference) return;
    auto current = reference->sharedMaterial();
    // Tested before the source's shader, so a part on this shader keeps it whatever the source is.
    // The source gives only its name, picture and scale; its colour is not taken over.
    if (current && current->shader()->name() == "Custom/Dursel") {
        if (!own) return;
        auto m = own->material();
        m->SetShader(Shader::Find("Custom/Dursel"));
        m->SetMainTexture(nullptr);
        m->name = source->name;
        m->SetTexture("_DetailAlbedoMap", source->mainTexture());
        m->SetTextureScale("_DetailAlbedoMap", source->mainTextureScale());
        return;
    }
    if (source->shader()->name() == "Legacy Shaders/Transparent/Diffuse") {
        if (!own) return;
        auto m = own->material();
        if (!m) return;
        m->SetMainTextureOffset(source->mainTextureOffset());
        m->SetShader(Shader::Find("Legacy Shaders/Transparent/Diffuse"));
        BaseCopy(*m, *source);
        own->SetMaterial(m);
        return;
    }
    auto converted = Convert(target, *source, bump);
    if (converted && own) own->SetMaterial(converted);
}

// The first call stores the detail scale on the object and later calls read it back, so results do
// not build on a scale changed in between. With a stored (2, 2) and tiling (50, 25) the result is
// (100/50*2/10, 100/25*2/10) = (0.4, 0.8). The target must not be null and neither tiling
// component may be zero.
platform::Vector2 MaterialConvertion::CalculateTiling(GameObject* target, platform::Vector2 tiling) {
    platform::Vector2 v;
    if (auto* stored = target->GetComponent<MaterialTilingVector>()) {
        v = stored->TilingVector;
    } else {
        auto* r = target->GetComponent<platform::Renderer>();
        auto m = r ? r->sharedMaterial() : nullptr;
        if (m) v = m->GetTextureScale("_DetailAlbedoMap");
        target->AddComponent<MaterialTilingVector>()->TilingVector = v;
    }
    return {(100 / tiling.x) * v.x / 10, (100 / tiling.y) * v.y / 10};
}
