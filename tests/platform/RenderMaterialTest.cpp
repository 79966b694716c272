/*
 * Checks how shaders, materials and mesh renderers share state. A shader supplies the declared
 * properties, their defaults and a queue; a material stores its own values over these and keeps
 * them when the shader changes. A renderer starts with a shared material and swaps in a private
 * copy the first time material() or materials() is read, so the order of reads and clones matters
 * in the later tests. Only those renderer tests create an engine; the shader and value tests work
 * on plain objects.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {
// The name is set because private copies build theirs from it, which is how the tests tell a copy
// from its source.
std::shared_ptr<Material> Make(const char* shader, const char* name) {
    auto m = Material::Create(Shader::Find(shader));
    m->name = name;
    return m;
}

class MaterialTest : public ::testing::Test {
protected:
    Engine engine;
    // A null material is allowed and leaves the renderer with nothing to copy. The returned
    // pointer is only borrowed; the component belongs to its game object.
    MeshRenderer* MakeRenderer(const std::string& name, std::shared_ptr<Material> m) {
        auto* g = GameObject::Create(name);
        auto* r = g->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
};
}  // namespace

TEST(ShaderTest, EachFamilyDeclaresItsOwnProperties) {
    // The rows with false matter as much as the others: a shader that declared every property
    // would pass all the true ones. The two Standard variants are told apart by _Metallic and
    // _SpecColor, each declared by just one of them.
    struct Case {
        const char* shader;
        const char* property;
        bool has;
    };
    const Case cases[] = {
        {"Standard", "_Metallic", true},
        {"Standard", "_MetallicGlossMap", true},
        {"Standard", "_SpecColor", false},
        {"Standard", "_DetailNormalMapScale", true},
        {"Standard", "_ZWrite", true},
        {"Standard (Specular setup)", "_SpecColor", true},
        {"Standard (Specular setup)", "_Metallic", false},
        {"Standard (Specular setup)", "_OcclusionMap", true},
        {"Legacy Shaders/Diffuse", "_MainTex", true},
        {"Legacy Shaders/Diffuse", "_BumpMap", false},
        {"Legacy Shaders/Bumped Diffuse", "_BumpMap", true},
        {"Legacy Shaders/Bumped Specular", "_Shininess", true},
        {"Legacy Shaders/Bumped Specular", "_SpecColor", true},
        {"Legacy Shaders/Bumped Specular", "_Glossiness", false},
        {"Legacy Shaders/Transparent/Diffuse", "_Color", true},
        {"Custom/Dursel", "_DetailAlbedoMap", true},
        {"Unlit/ColorML", "_Color", true},
        {"Unlit/ColorML", "_MainTex", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shader) + " " + c.property);
        auto shader = Shader::Find(c.shader);
        // Stops the test at an unknown name, before the pointer is used below.
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->name(), c.shader);
        EXPECT_EQ(Material(shader).HasProperty(c.property), c.has);
    }
    EXPECT_EQ(Shader::Find("standard"), nullptr) << "names are exact";
    EXPECT_EQ(Shader::Find("Legacy Shaders/Transparent/Diffuse")->renderQueue(), 3000);
}

TEST(ShaderTest, AMaterialWithoutAShaderIsReportedAndStillUsable) {
    // Has to exist before the material, because the message is logged while the material is being
    // constructed.
    LogCapture logs;
    Material m(Shader::Find("No/Such Shader"));
    EXPECT_TRUE(logs.Contains("no shader"));
    EXPECT_EQ(m.shader()->name(), "Hidden/InternalErrorShader");
    m.SetColor(Color::red());
    EXPECT_EQ(m.color(), Color::red());
}

TEST(MaterialValues, DefaultsComeFromTheShaderAndValuesSurviveAShaderSwitch) {
    Material m(Shader::Find("Standard"));
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.5f);
    EXPECT_EQ(m.GetInt("_ZWrite"), 1);
    EXPECT_EQ(m.mainTextureScale(), Vector2(1, 1));
    EXPECT_EQ(m.GetTexture("_BumpMap"), nullptr);
    EXPECT_EQ(m.renderQueue(), 2000);

    m.SetFloat("_Mode", 3);
    m.SetInt("_DstBlend", 10);
    // An explicit queue overrides the 2000 that came from the shader, until the next change of
    // shader.
    m.SetRenderQueue(3000);
    m.EnableKeyword("_ALPHAPREMULTIPLY_ON");
    // Enabling a keyword twice must leave one entry, and disabling one that was not enabled must
    // do nothing; the exact list below checks both.
    m.EnableKeyword("_ALPHAPREMULTIPLY_ON");
    m.DisableKeyword("_ALPHABLEND_ON");
    EXPECT_EQ(m.shaderKeywords(), std::vector<std::string>{"_ALPHAPREMULTIPLY_ON"});
    EXPECT_EQ(m.renderQueue(), 3000);

    // Values and keywords outlive the switch, but the queue set by hand does not. HasProperty
    // answers for the shader alone, while GetFloat still finds the stored 3, so the two can
    // disagree.
    m.SetShader(Shader::Find("Legacy Shaders/Diffuse"));
    EXPECT_FALSE(m.HasProperty("_Mode"));
    EXPECT_EQ(m.GetFloat("_Mode"), 3.f) << "kept for a later shader that has it";
    EXPECT_EQ(m.renderQueue(), 2000) << "the queue follows the new shader";
    EXPECT_TRUE(m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
}

TEST(MaterialValues, CopiesTakeEverythingAndCopyPropertiesKeepsShaderAndName) {
    auto tex = Texture2D::Create(2, 2);
    tex->name = "Fabric";
    auto bump = Texture2D::Create(2, 2);
    Material src(Shader::Find("Standard"));
    src.name = "Velvet";
    src.SetColor({0.2f, 0.4f, 0.6f, 1});
    src.SetMainTexture(tex);
    src.SetMainTextureScale({3, 4});
    src.SetMainTextureOffset({0.5f, 0.25f});
    src.SetTexture("_BumpMap", bump);
    src.SetTextureScale("_BumpMap", {2, 2});
    src.SetFloat("_BumpScale", 0.3f);
    // Standard does not declare _SpecColor, yet the value is stored and travels with the copy. The
    // target's shader does declare it, so it takes effect there.
    src.SetColor("_SpecColor", Color::green());
    src.EnableKeyword("_NORMALMAP");
    // Set by hand to a value that differs from Standard's 2000, so finding 2450 in the target
    // shows that the override itself was copied.
    src.SetRenderQueue(2450);

    Material copy(src);
    EXPECT_EQ(copy.name, "Velvet");
    EXPECT_EQ(copy.shader(), src.shader());
    EXPECT_EQ(copy.mainTexture(), tex) << "textures are shared, not copied";
    EXPECT_EQ(copy.mainTextureScale(), Vector2(3, 4));
    EXPECT_EQ(copy.GetTextureScale("_BumpMap"), Vector2(2, 2));
    EXPECT_FLOAT_EQ(copy.GetFloat("_BumpScale"), 0.3f);
    EXPECT_TRUE(copy.IsKeywordEnabled("_NORMALMAP"));
    // Colours are held by value, so changing the copy leaves the source alone. The texture is one
    // object held by both, and a change to its pixels would show in each.
    copy.SetColor(Color::black());
    EXPECT_EQ(src.color(), Color(0.2f, 0.4f, 0.6f, 1)) << "the copy is independent";

    Material target(Shader::Find("Legacy Shaders/Bumped Specular"));
    target.name = "Target";
    // Brings over values, textures with their scale and offset, keywords and the queue. The target
    // starts with another shader and name, so the checks can tell what was kept from what was
    // copied.
    target.CopyPropertiesFromMaterial(src);
    EXPECT_EQ(target.name, "Target");
    EXPECT_EQ(target.shader()->name(), "Legacy Shaders/Bumped Specular");
    EXPECT_EQ(target.mainTexture(), tex);
    EXPECT_EQ(target.mainTextureOffset(), Vector2(0.5f, 0.25f));
    EXPECT_EQ(target.GetTexture("_BumpMap"), bump);
    EXPECT_EQ(target.GetColor("_SpecColor"), Color::green());
    EXPECT_TRUE(target.IsKeywordEnabled("_NORMALMAP"));
    EXPECT_EQ(target.renderQueue(), 2450);
}

TEST_F(MaterialTest, ReadingMaterialMakesOneInstancePerRenderer) {
    auto wall = Make("Standard", "WallsGrid");
    auto* a = MakeRenderer("A", wall);
    auto* b = MakeRenderer("B", wall);

    // The first read copies the wall material and puts the copy in the renderer's slot, which is
    // why sharedMaterial() returns it too. Code that only wants to look should call
    // sharedMaterial() and so avoid the copy.
    auto instance = a->material();
    EXPECT_EQ(instance->name, "WallsGrid (Instance)");
    EXPECT_NE(instance, wall);
    EXPECT_EQ(a->material(), instance) << "made once";
    EXPECT_EQ(a->sharedMaterial(), instance);
    instance->SetColor(Color::red());
    EXPECT_EQ(wall->color(), Color::white());
    EXPECT_EQ(b->sharedMaterial(), wall) << "the other renderer keeps the shared one";

    // A clone shares the instance and makes its own on its first read.
    GameObject* copy = Instantiate(*a->gameObject());
    auto* c = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial(), instance);
    // The clone inherits the slot but not the ownership, so its first read copies again. The new
    // copy is taken from the red instance, not from the white wall material.
    EXPECT_NE(c->material(), instance);
    EXPECT_EQ(c->material()->color(), Color::red());

    // A material handed over through SetMaterial is the renderer's own.
    b->SetMaterial(instance);
    EXPECT_EQ(b->material(), instance);
    // The unchanged name and pointer show that no further copy was made. Both renderers now hold
    // the same object, so a change through either is seen by both.
    EXPECT_EQ(b->material()->name, "WallsGrid (Instance)");
}

TEST_F(MaterialTest, MaterialsListsAndRendererFlags) {
    auto grid = Make("Standard", "WallsGrid");
    auto outline = Make("Unlit/ColorML", "OutlineMat");
    auto* r = MakeRenderer("Wall", nullptr);
    r->SetSharedMaterials({grid, outline});
    // One read copies every slot, in order, and writes the copies back; the checks on slot 1 show
    // that a second read returns the same ones.
    auto own = r->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0]->name, "WallsGrid (Instance)");
    EXPECT_EQ(own[1]->name, "OutlineMat (Instance)");
    EXPECT_EQ(r->sharedMaterials()[1], own[1]);
    EXPECT_EQ(r->materials()[1], own[1]);

    r->shadowCastingMode = ShadowCastingMode::Off;
    r->receiveShadows = false;
    r->reflectionProbeUsage = ReflectionProbeUsage::Off;
    r->lightProbeUsage = LightProbeUsage::Off;
    // Cloning from a component clones its whole game object, so the new renderer is looked up from
    // the result. The flags must come along with it.
    auto* copy = Instantiate(*r)->GetComponent<MeshRenderer>();
    EXPECT_EQ(copy->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_FALSE(copy->receiveShadows);
    EXPECT_EQ(copy->reflectionProbeUsage, ReflectionProbeUsage::Off);
    EXPECT_EQ(copy->lightProbeUsage, LightProbeUsage::Off);
    // An empty slot gives null; no material is made up to fill it.
    EXPECT_EQ(MakeRenderer("Empty", nullptr)->material(), nullptr);
}
