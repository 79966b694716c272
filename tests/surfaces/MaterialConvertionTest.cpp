// A package material put on a part: each shader family rebuilds it on its own shader with
// the properties that family uses; the detail-map parts only take the picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "surfaces/MaterialConvertion.h"

using platform::GameObject;
using platform::Material;
using platform::Shader;
using platform::Texture2D;
using platform::Vector2;

namespace {

// The tests compare textures as shared pointers, so object identity is what counts. The 2 x 2 size
// and the unset pixels play no part, and the name only helps tell the pictures apart.
std::shared_ptr<Texture2D> Picture(const char* name) {
    auto t = Texture2D::Create(2, 2);
    t->name = name;
    return t;
}

// A package material of the family, with every map and number the families read.
struct Source {
    std::shared_ptr<Material> m;
    // Each map is its own object, so a conversion that puts a map into the wrong slot fails the
    // pointer comparison. They stay members so that the checks can still reach them after the
    // material is built.
    std::shared_ptr<Texture2D> main = Picture("main"), bump = Picture("bump"), occlusion = Picture("occlusion"),
                               parallax = Picture("parallax"), gloss = Picture("gloss"), detail = Picture("detail");
    // Every value set here differs from its neighbours (main tiling 3 x 4, bump tiling 2 x 2), so
    // a mixed-up copy shows in the checks.
    explicit Source(const char* shader) {
        m = Material::Create(Shader::Find(shader));
        m->name = "KTN-BEJ";
        m->SetMainTexture(main);
        m->SetMainTextureScale({3, 4});
        m->SetMainTextureOffset({0.25f, 0.5f});
        m->SetColor({0.5f, 0.25f, 1, 1});
        // One list serves all families: HasProperty skips what a shader lacks. Only the first
        // element spells out std::pair, because the braced ones take their type from it.
        for (auto [property, texture] : {std::pair{"_BumpMap", bump}, {"_OcclusionMap", occlusion},
                                          {"_ParallaxMap", parallax}, {"_MetallicGlossMap", gloss},
                                          {"_DetailNormalMap", detail}})
            if (m->HasProperty(property)) m->SetTexture(property, texture);
        if (m->HasProperty("_BumpMap")) m->SetTextureScale("_BumpMap", {2, 2});
        // The bump scale of 0.7 must stay different from the 0.3 the tests pass to ChangeMaterial,
        // or they could not tell which of the two won.
        for (auto [property, value] : {std::pair{"_BumpScale", 0.7f}, {"_Glossiness", 0.6f}, {"_Parallax", 0.03f},
                                       {"_Shininess", 0.2f}, {"_Metallic", 0.1f}})
            if (m->HasProperty(property)) m->SetFloat(property, value);
        if (m->HasProperty("_SpecColor")) m->SetColor("_SpecColor", {0.1f, 0.2f, 0.3f, 1});
        // As a package's physically based material with a normal map carries it.
        if (std::string(shader) == "Standard") m->EnableKeyword("_NORMALMAP");
    }
};

// The material name differs from the source's "KTN-BEJ", so a test can tell a kept material from a
// replaced one by name.
GameObject* Part(const char* shader) {
    GameObject* part = GameObject::Create("Govde");
    auto* r = part->AddComponent<platform::MeshRenderer>();
    auto m = Material::Create(Shader::Find(shader));
    m->name = "Yatak04";
    r->SetMaterial(m);
    return part;
}

// Needs an object with a renderer of its own, since the component pointer is used unchecked.
// Asking for the base Renderer finds the MeshRenderer that Part adds.
std::shared_ptr<Material> Shown(GameObject* part) { return part->GetComponent<platform::Renderer>()->sharedMaterial(); }

}  // namespace

// Every case starts from a fresh source and a fresh "Standard" part, so for the other families the
// resulting shader shows that the package material decides it, not the part.
TEST(MaterialConvertionTest, EachFamilyIsRebuiltOnItsShaderWithWhatItUses) {
    platform::Engine engine;
    struct Case {
        const char* family;
        const char* builtOn;  // empty: the part keeps its material
        std::function<void(const Material& out, const Source& in)> check;
    } cases[] = {
        {"Legacy Shaders/Bumped Diffuse", "Legacy Shaders/Bumped Diffuse",
         [](const Material& out, const Source& in) {
             EXPECT_EQ(out.GetTexture("_BumpMap"), in.bump);
             // Source switches this keyword on for "Standard" alone, so here the conversion has to
             // do it.
             EXPECT_TRUE(out.IsKeywordEnabled("_NORMALMAP"));
             EXPECT_EQ(out.GetTextureScale("_BumpMap"), Vector2(2, 2));
         }},
        {"Standard", "Standard",
         [](const Material& out, const Source& in) {
             EXPECT_EQ(out.GetTexture("_BumpMap"), in.bump);
             EXPECT_EQ(out.GetTexture("_OcclusionMap"), in.occlusion);
             EXPECT_EQ(out.GetTexture("_MetallicGlossMap"), in.gloss);
             EXPECT_EQ(out.GetTexture("_ParallaxMap"), in.parallax);
             // Every property of the source is copied last, its keywords with them.
             EXPECT_EQ(out.shaderKeywords(), in.m->shaderKeywords());
             // Equal keyword sets would also match if both were empty; this pins that the keyword
             // is really there.
             EXPECT_TRUE(out.IsKeywordEnabled("_NORMALMAP"));
             EXPECT_FLOAT_EQ(out.GetFloat("_Glossiness"), 0.6f);
             // The drop's bump value wins over the package's.
             EXPECT_FLOAT_EQ(out.GetFloat("_BumpScale"), 0.3f);
         }},
        {"Legacy Shaders/Diffuse", "Legacy Shaders/Diffuse", [](const Material&, const Source&) {}},
        {"Legacy Shaders/Bumped Specular", "Legacy Shaders/Bumped Specular",
         [](const Material& out, const Source& in) {
             EXPECT_EQ(out.GetTexture("_BumpMap"), in.bump);
             EXPECT_TRUE(out.IsKeywordEnabled("_NORMALMAP"));
             EXPECT_FLOAT_EQ(out.GetFloat("_Shininess"), 0.2f);
             EXPECT_EQ(out.GetColor("_SpecColor"), platform::Color(0.1f, 0.2f, 0.3f, 1));
         }},
        {"Standard (Specular setup)", "Standard",
         [](const Material& out, const Source& in) {
             EXPECT_EQ(out.GetTexture("_BumpMap"), in.bump);
             EXPECT_EQ(out.GetTexture("_OcclusionMap"), in.occlusion);
             EXPECT_EQ(out.GetTexture("_ParallaxMap"), in.parallax);
             EXPECT_FLOAT_EQ(out.GetFloat("_Glossiness"), 0.6f);
             // The normal map arrives, but the keyword stays off, unlike in the bumped legacy
             // families.
             EXPECT_FALSE(out.IsKeywordEnabled("_NORMALMAP"));
         }},
        {"Legacy Shaders/Transparent/Diffuse", "Legacy Shaders/Transparent/Diffuse", [](const Material&, const Source&) {}},
        {"Unlit/ColorML", "", [](const Material&, const Source&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        Source in(c.family);
        // Makes sure the case runs on the family it names; with another shader the checks below
        // would describe the wrong branch.
        ASSERT_EQ(in.m->shader()->name(), c.family);
        GameObject* part = Part("Standard");
        // Holding the old material keeps it alive, so a new one cannot reuse its address and pass
        // for it.
        const auto before = Shown(part);
        MaterialConvertion::ChangeMaterial(part, in.m, 0.3f);
        const auto out = Shown(part);
        if (!*c.builtOn) {
            EXPECT_EQ(out, before);
            // The pointer check alone would miss a material renamed in place.
            EXPECT_EQ(out->name, "Yatak04");
            continue;
        }
        EXPECT_EQ(out->shader()->name(), c.builtOn);
        EXPECT_NE(out, in.m) << "the package's material is never shared with the part";
        EXPECT_EQ(out->name, "KTN-BEJ");
        EXPECT_EQ(out->mainTexture(), in.main);
        EXPECT_EQ(out->mainTextureScale(), Vector2(3, 4));
        EXPECT_EQ(out->mainTextureOffset(), Vector2(0.25f, 0.5f));
        EXPECT_EQ(out->color(), platform::Color(0.5f, 0.25f, 1, 1));
        // What all rebuilt families share is checked above; the case adds only what its own family
        // uses.
        c.check(*out, in);
    }
}

// With 0.3 the table test expects 0.3 on the same kind of source; with -1 the package's 0.7 must
// come through.
TEST(MaterialConvertionTest, BumpValueMinusOneKeepsThePackagesOwnBumpScale) {
    platform::Engine engine;
    Source in("Standard");
    GameObject* part = Part("Standard");
    MaterialConvertion::ChangeMaterial(part, in.m, -1);
    EXPECT_FLOAT_EQ(Shown(part)->GetFloat("_BumpScale"), 0.7f);
}

TEST(MaterialConvertionTest, DetailMapPartsTakeOnlyThePictureAndChildRenderersAreOnlyRead) {
    platform::Engine engine;
    Source in("Legacy Shaders/Bumped Diffuse");
    GameObject* part = Part("Custom/Dursel");
    const auto before = Shown(part);
    MaterialConvertion::ChangeMaterial(part, in.m, 0.3f);
    const auto out = Shown(part);
    // The source is "Legacy Shaders/Bumped Diffuse", so this shows that the part's shader is kept,
    // not the package's.
    EXPECT_EQ(out->shader()->name(), "Custom/Dursel");
    // The picture goes to the detail slot together with its 3 x 4 tiling, while the main slot,
    // which Part never fills, stays empty.
    EXPECT_EQ(out->mainTexture(), nullptr);
    EXPECT_EQ(out->GetTexture("_DetailAlbedoMap"), in.main);
    EXPECT_EQ(out->GetTextureScale("_DetailAlbedoMap"), Vector2(3, 4));
    EXPECT_EQ(out->name, "KTN-BEJ");
    (void)before;

    // A holder without its own renderer: its child decides the path, nothing is assigned.
    GameObject* holder = GameObject::Create("Koltuk");
    GameObject* child = Part("Standard");
    child->transform()->SetParent(holder->transform(), false);
    const auto childBefore = Shown(child);
    MaterialConvertion::ChangeMaterial(holder, in.m, 0.3f);
    // Shown cannot be called on the holder, which has no renderer, so the child is inspected: same
    // material object, and the name below still its own.
    EXPECT_EQ(Shown(child), childBefore);
    EXPECT_EQ(Shown(child)->name, "Yatak04");
}
