/*
 * Builds packages from source folders or bare manifests, reads them back and checks both what
 * arrives and what is refused. The long path runs from sources through BuildPackage to archive
 * bytes, and through AssetPackage to template objects, materials, textures and meshes that can be
 * cloned into a scene. Other tests wrap a manifest directly, passing by the build's stricter
 * checks, or assemble glTF and zip bytes by hand. Component types are found by name in a registry
 * that lasts as long as the process, so a name registered in one test stays taken in the next.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetFields.h"
#include "platform/assets/AssetPackage.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/GltfMesh.h"
#include "platform/assets/PackageArchive.h"
#include "platform/assets/PackageBuilder.h"
#include "platform/core/Engine.h"
#include "platform/gestures/TBDragToMove.h"
#include "platform/physics/Collider.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "tests/support/DevServerFixture.h"

using namespace platform;

namespace {

// Gives the field reader one member of each kind: text, numbers, an optional, a list, a vector, a
// mask and a reference to a material.
class TestRecord : public Component {
    PLATFORM_COMPONENT(TestRecord)
public:
    std::string code;
    float price = 0;
    std::int32_t count = 0;
    // Starts with a value, so the load test can tell a label that was cleared from one that was
    // never touched.
    std::optional<std::string> label = "preset";
    std::vector<std::string> parts;
    Vector3 size;
    LayerMask mask;
    std::shared_ptr<Material> cover;

    // The table is built on the first call and shared afterwards, so the returned reference stays
    // valid.
    static const json::RecordTable<TestRecord>& JsonFields() {
        static const auto table = json::RecordTable<TestRecord>()
                                      .Add("code", &TestRecord::code)
                                      .Add("price", &TestRecord::price)
                                      .Add("count", &TestRecord::count)
                                      .Add("label", &TestRecord::label)
                                      .Add("parts", &TestRecord::parts)
                                      .Add("size", &TestRecord::size)
                                      .Add("mask", &TestRecord::mask)
                                      .Add("cover", &TestRecord::cover);
        return table;
    }
};

const std::filesystem::path kSources = std::filesystem::path(MORVELA_SOURCE_DIR) / "tests/platform/data/packages";

// Only a view: the vector has to outlive it. A temporary, as in Span(Bytes(glb)), lasts until the
// call it is passed to has returned, so the view must not be kept.
std::span<const std::uint8_t> Span(const std::vector<std::uint8_t>& v) { return {v.data(), v.size()}; }
// Takes its length from the view, so zero bytes inside a std::string are kept.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// An existing file is overwritten, which lets a loop write one manifest after another to the same
// path.
void WriteFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The sofa's sources with their pictures and model made here, so nothing binary is kept.
std::shared_ptr<Mesh> BoxMesh(Vector3 size) {
    // Stretches the cube's corners axis by axis, so a size of {2, 0.8, 0.9} becomes the size of
    // the bounds. These are derived from the vertices and are therefore computed again after the
    // change.
    auto mesh = Mesh::CreateCube();
    auto v = mesh->vertices();
    for (auto& p : v) p = Vector3::Scale(p, size);
    mesh->SetVertices(v);
    mesh->RecalculateBounds();
    return mesh;
}

// Four different pixels expose a swapped row or channel, and the alpha of 128 exposes a picture
// that lost its transparency.
const std::vector<Color32> kFabricPixels = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}};

// The picture and model are written under the names the copied manifest refers to. copy_file fails
// if its target exists, so call this once per temporary folder.
std::filesystem::path SofaSources(const testsupport::TempDir& temp) {
    auto dir = temp.Path() / "sofa";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(kSources / "sofa/package.json", dir / "package.json");
    WriteFile(dir / "fabric.png", image::EncodePng(2, 2, kFabricPixels, true));
    WriteFile(dir / "body.glb", gltf::WriteMesh(*BoxMesh({2, 0.8f, 0.9f})));
    return dir;
}

// Goes around BuildPackage, which would refuse many of these manifests before the reader ever saw
// them.
std::vector<std::uint8_t> ManifestOnly(std::string_view manifest) {
    return PackageArchive::Write({{"package.json", Bytes(manifest)}});
}

// For input that must fail. A package that loads after all is recorded as a failure here, and the
// caller still gets whatever the error text holds.
std::string LoadError(const std::vector<std::uint8_t>& bytes) {
    std::string error;
    auto package = AssetPackage::TryRead(Span(bytes), "test/pkg.mpk", &error);
    EXPECT_EQ(package, nullptr);
    return error;
}

// Leaves room for rounding, since angles and scales need not come back bit for bit.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

class PackageFormatTest : public ::testing::Test {
protected:
    // Runs before each test; registering the same type under the same name again is allowed.
    void SetUp() override { ComponentRegistry::Register<TestRecord>("TestRecord"); }
    testsupport::TempDir temp_;
};

}  // namespace

TEST_F(PackageFormatTest, ABuiltPackageLoadsWithEverythingItsSourcesHold) {
    auto bytes = BuildPackage(SofaSources(temp_));
    auto pkg = AssetPackage::Read(Span(bytes), "standartpaketler/url/nesne/sofa.mpk");

    // Objects in package order, the first being the main object.
    ASSERT_EQ(pkg->objects().size(), 3u);
    EXPECT_EQ(pkg->mainObject(), pkg->objects()[0].get());
    EXPECT_EQ(pkg->objects()[0]->name(), "Sofa");
    EXPECT_EQ(pkg->objects()[1]->name(), "SofaCard");
    EXPECT_EQ(pkg->objects()[2]->name(), "Helper");
    EXPECT_EQ(pkg->objects()[2]->tag(), "Untagged");

    GameObject& sofa = *pkg->mainObject();
    // Templates stay outside the scene, which is why this test runs without an Engine.
    EXPECT_TRUE(sofa.IsDetached());
    EXPECT_EQ(sofa.tag(), "SceneObject");
    EXPECT_EQ(sofa.layer(), 22);
    ExpectNear(sofa.transform()->localPosition(), {1, 0, 2});
    ExpectNear(sofa.transform()->localEulerAngles(), {0, 90, 0});
    ExpectNear(sofa.transform()->localScale(), {1.5f, 1, 1});

    auto* record = sofa.GetComponent<TestRecord>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->code, "K-01");
    EXPECT_FLOAT_EQ(record->price, 1250.5f);
    EXPECT_EQ(record->count, 3);
    EXPECT_EQ(record->label, std::nullopt);
    EXPECT_EQ(record->parts, (std::vector<std::string>{"seat", "back"}));
    ExpectNear(record->size, {2, 0.8f, 0.9f});
    EXPECT_EQ(record->mask.value, 4096);
    // Compares pointers: the field has to refer to the package's own material, not to an equal
    // copy.
    EXPECT_EQ(record->cover, pkg->FindMaterial("Fabric"));
    auto* box = sofa.GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    ExpectNear(box->center(), {0, 0.4f, 0});

    // Children in order, with their own poses, activity and components.
    ASSERT_EQ(sofa.children().size(), 2u);
    GameObject& body = *sofa.children()[0];
    GameObject& leg = *sofa.children()[1];
    EXPECT_EQ(body.name(), "Body");
    EXPECT_EQ(body.HierarchyPath(), "Sofa/Body");
    EXPECT_TRUE(body.activeSelf());
    EXPECT_FALSE(leg.activeSelf());
    ExpectNear(leg.transform()->localEulerAngles(), {0, 0, 90});
    ExpectNear(leg.transform()->localScale(), {0.1f, 0.1f, 0.1f});
    EXPECT_FALSE(leg.GetComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(leg.GetComponent<MeshRenderer>()->sharedMaterial(), pkg->FindMaterial("Wood"));

    auto mesh = body.GetComponent<MeshFilter>()->sharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name, "body");
    // Six faces with four corners each: corners are not shared between faces, because their
    // normals differ.
    EXPECT_EQ(mesh->vertexCount(), 24);
    ExpectNear(mesh->bounds().size(), {2, 0.8f, 0.9f});
    const auto& mats = body.GetComponent<MeshRenderer>()->sharedMaterials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_EQ(mats[0]->name, "Fabric");
    EXPECT_EQ(mats[1]->name, "Wood");
    // A box given no shape fits the object's mesh.
    ExpectNear(body.GetComponent<BoxCollider>()->size(), {2, 0.8f, 0.9f});

    auto* text = pkg->objects()[1]->transform()->Find("Text")->gameObject()->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Kanepe");
    EXPECT_EQ(text->fontSize, 18);

    // Materials with every kind of value, and the picture they name.
    ASSERT_EQ(pkg->materials().size(), 2u);
    auto fabric = pkg->FindMaterial("Fabric");
    EXPECT_EQ(fabric->shader()->name(), "Standard");
    EXPECT_FLOAT_EQ(fabric->color().r, 0.8f);
    EXPECT_FLOAT_EQ(fabric->color().a, 0.5f);
    EXPECT_EQ(fabric->mainTexture(), pkg->FindTexture("fabric"));
    EXPECT_EQ(fabric->mainTextureScale(), Vector2(2, 3));
    EXPECT_EQ(fabric->mainTextureOffset(), Vector2(0.25f, 0.5f));
    EXPECT_FLOAT_EQ(fabric->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(fabric->GetInt("_Mode"), 3);
    EXPECT_FLOAT_EQ(fabric->GetColor("_EmissionColor").b, 1.f);
    EXPECT_TRUE(fabric->IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(fabric->renderQueue(), 3000);
    EXPECT_EQ(pkg->FindMaterial("Wood")->shader()->name(), "Legacy Shaders/Diffuse");

    auto picture = pkg->FindTexture("fabric");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 2);
    EXPECT_EQ(picture->height(), 2);
    EXPECT_EQ(picture->wrapMode, TextureWrapMode::Clamp);
    EXPECT_EQ(picture->filterMode, FilterMode::Point);
    // PNG is lossless, so the pixels must match exactly, in order and with their alpha.
    EXPECT_EQ(picture->GetPixels32(), kFabricPixels);
}

TEST_F(PackageFormatTest, TemplatesCloneIntoTheSceneWithTheirReferences) {
    // Copies enter a scene, so this test needs an engine. Declared first, it is destroyed after
    // the package.
    Engine engine;
    auto bytes = BuildPackage(SofaSources(temp_));
    auto pkg = AssetPackage::Read(Span(bytes), "sofa.mpk");
    GameObject* copy = pkg->Instantiate(*pkg->mainObject());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsDetached());
    EXPECT_EQ(copy->name(), "Sofa(Clone)");
    // Copies share the package's materials instead of duplicating them.
    EXPECT_EQ(copy->GetComponent<TestRecord>()->cover, pkg->FindMaterial("Fabric"));
    EXPECT_EQ(copy->transform()->Find("Body")->gameObject()->GetComponent<MeshRenderer>()->sharedMaterials().size(),
              2u);
    // The copy's box keeps the fitted size (copies never fit themselves).
    ExpectNear(copy->transform()->Find("Body")->gameObject()->GetComponent<BoxCollider>()->size(), {2, 0.8f, 0.9f});
    // The package keeps track of the copies made through Instantiate.
    EXPECT_EQ(pkg->instances(), (std::vector<GameObject*>{copy}));
}

TEST_F(PackageFormatTest, GltfMeshesTurnIntoTheEngineSpace) {
    // One triangle facing +z in glTF terms (counter-clockwise), with texture coordinates.
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float uvs[] = {0, 0, 1, 0, 0, 1};
    // The fourth index is padding. Three indices take 6 bytes, and with the spare one the buffer
    // is 36 + 24 + 8 = 68 bytes long, a multiple of four. The accessor's count of 3 leaves it
    // unread.
    const std::uint16_t indices[] = {0, 1, 2, 0};
    std::string bin(reinterpret_cast<const char*>(positions), sizeof positions);
    bin.append(reinterpret_cast<const char*>(uvs), sizeof uvs);
    bin.append(reinterpret_cast<const char*>(indices), sizeof indices);
    // The views follow the order of the appends: positions in bytes 0 to 35, texture coordinates
    // in 36 to 59, indices in 60 to 65. GLB chunks are aligned to four bytes, so the text is
    // padded with spaces, and that has to happen before its length is written into the headers.
    std::string json = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":68}],
        "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":24},
                       {"buffer":0,"byteOffset":60,"byteLength":6}],
        "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
                     {"bufferView":1,"componentType":5126,"count":3,"type":"VEC2"},
                     {"bufferView":2,"componentType":5123,"count":3,"type":"SCALAR"}],
        "meshes":[{"name":"tri","primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1},"indices":2}]}]})";
    while (json.size() % 4) json += ' ';
    // GLB stores its numbers in little-endian order; this copies the host's byte order and so
    // expects a little-endian machine.
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // The total counts the 12-byte file header and an 8-byte header for each of the two chunks.
    // "BIN\0" is given its length, since a plain C string would end before the zero and shift
    // everything after it by one byte.
    std::string glb = "glTF" + u32(2) + u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size())) +
                      u32(static_cast<std::uint32_t>(json.size())) + "JSON" + json +
                      u32(static_cast<std::uint32_t>(bin.size())) + std::string("BIN\0", 4) + bin;
    std::string error;
    auto mesh = gltf::ReadMesh(Span(Bytes(glb)), "", &error);
    ASSERT_NE(mesh, nullptr) << error;
    // The x axis is mirrored between the two spaces: (1, 0, 0) becomes (-1, 0, 0).
    EXPECT_EQ(mesh->vertices(), (std::vector<Vector3>{{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}}));
    // Mirroring one axis turns the winding round, so the last two corners swap to keep the same
    // side in front.
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 2, 1}));
    // The v coordinate is turned over as 1 - v: (0, 0) becomes (0, 1), and (0, 1) becomes (0, 0).
    EXPECT_EQ(mesh->uv(), (std::vector<Vector2>{{0, 1}, {1, 1}, {0, 0}}));
    mesh->RecalculateNormals();  // clockwise in our space: still facing +z
    ExpectNear(mesh->normals()[0], {0, 0, 1});

    // And our writer gives back what it was handed.
    auto box = BoxMesh({1, 2, 3});
    // Compared exactly, without tolerance: the writer has to undo the mirrored axis, the swapped
    // corners and the turned v that the reader applies.
    auto again = gltf::ReadMesh(Span(gltf::WriteMesh(*box)), "", &error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_EQ(again->vertices(), box->vertices());
    EXPECT_EQ(again->normals(), box->normals());
    EXPECT_EQ(again->uv(), box->uv());
    EXPECT_EQ(again->triangles(), box->triangles());

    // Damaged glTF data is an error, never a crash.
    for (std::size_t cut : {std::size_t{10}, glb.size() / 2, glb.size() - 3}) {
        EXPECT_EQ(gltf::ReadMesh(Span(Bytes(glb.substr(0, cut))), "", &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(PackageFormatTest, BadContentFailsWithAnErrorNamingWhere) {
    struct Case {
        const char* manifest;
        // Each part has to occur in the message; their order is not checked.
        std::vector<std::string> expected;
    };
    // Messages lead from the package to the object's path, the component and the field. Some cases
    // sit right at a limit: three numbers make one vertex, so index 0 is valid and 1 is the first
    // bad one. "3,5" is text and is not converted to a number, and [1, 2] is valid JSON of the
    // wrong kind, while the last case breaks off in the middle.
    const Case cases[] = {
        {R"({"objects":[{"name":"Sofa","children":[{"name":"Leg","components":[{"type":"Nope"}]}]}]})",
         {"test/pkg.mpk", "object \"Sofa/Leg\"", "\"Nope\" is not registered"}},
        {R"({"objects":[{"name":"Sofa","components":[{"type":"TestRecord","fields":{"count":"3,5"}}]}]})",
         {"object \"Sofa\"", "component \"TestRecord\"", "field \"count\"", "expected number, got string"}},
        {R"({"objects":[{"name":"Sofa","components":[{"type":"TestRecord","fields":{"size":[1,2]}}]}]})",
         {"field \"size\"", "array of 3 numbers"}},
        {R"({"objects":[{"name":"Sofa","components":[{"type":"MeshRenderer","fields":{"materials":["Missing"]}}]}]})",
         {"component \"MeshRenderer\"", "no material named \"Missing\""}},
        {R"({"objects":[{"name":"Sofa","layer":40}]})", {"layer 40"}},
        {R"({"textures":[{"name":"t","file":"../secret.png"}]})", {"not a plain path"}},
        {R"({"textures":[{"name":"t","file":"missing.png"}]})", {"no file \"missing.png\""}},
        {R"({"meshes":[{"name":"m","vertices":[0,0,0],"triangles":[0,1,2]}]})", {"refers to vertex 1"}},
        {R"({"materials":[{"name":"a"},{"name":"a"}]})", {"a second material named \"a\""}},
        {R"({"format":2})", {"format 2"}},
        {R"([1, 2])", {"expected an object"}},
        {R"({"objects":[)", {"package.json"}},
    };
    for (const auto& c : cases) {
        std::string error = LoadError(ManifestOnly(c.manifest));
        for (const auto& part : c.expected)
            EXPECT_NE(error.find(part), std::string::npos) << c.manifest << "\n" << error;
    }
    // A sound archive can still be no package: without a manifest there is nothing to load.
    EXPECT_NE(LoadError(PackageArchive::Write({{"other.json", Bytes("{}")}})).find("no package.json"),
              std::string::npos);
}

// By default the reader passes over names it does not know, so older programs can open newer
// packages. The build treats the same names as errors, which catches typing mistakes at the
// source.
TEST_F(PackageFormatTest, TheBuildRefusesWhatADeviceToleratesInNewerPackages) {
    const struct {
        const char* manifest;
        const char* buildError;
    } cases[] = {
        {R"({"objects":[{"name":"Sofa","components":[{"type":"TestRecord","fields":{"cod":"x"}}]}]})",
         "unknown field \"cod\""},
        {R"({"objects":[{"name":"Sofa","colour":1}]})", "unknown key \"colour\""},
        {R"({"materials":[{"name":"m","shader":"Custom/Newer"}]})", "unknown shader \"Custom/Newer\""},
    };
    for (const auto& c : cases) {
        std::string error;
        // Reading comes first and has to succeed, which shows that the build's refusal is about
        // strictness and not about a broken manifest.
        EXPECT_NE(AssetPackage::TryRead(Span(ManifestOnly(c.manifest)), "pkg", &error), nullptr) << error;
        auto dir = temp_.Path() / "src";
        WriteFile(dir / "package.json", Bytes(c.manifest));
        try {
            BuildPackage(dir);
            // Reached only if the build threw nothing. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "built " << c.manifest;
        } catch (const PackageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.buildError), std::string::npos) << e.what();
        }
    }
}

TEST_F(PackageFormatTest, ATypeNameBelongsToOneType) {
    class Other : public Component {
        PLATFORM_COMPONENT(Other)
    public:
        int n = 0;
    };
    static const auto table = json::RecordTable<Other>().Add("n", &Other::n);
    EXPECT_NO_THROW(ComponentRegistry::Register<TestRecord>("TestRecord"));  // again: harmless
    // The name belongs to a type that this one does not derive from, and the same holds for the
    // engine's own MeshFilter below.
    EXPECT_THROW(ComponentRegistry::Register<Other>("TestRecord", table), std::invalid_argument);
    EXPECT_THROW(ComponentRegistry::Register<Other>("MeshFilter", table), std::invalid_argument);
    const auto* entry = ComponentRegistry::Find("TestRecord");
    ASSERT_NE(entry, nullptr);
    // Field names are matched without regard to case, type names are not.
    EXPECT_TRUE(entry->KnowsField("PRICE"));
    EXPECT_EQ(ComponentRegistry::Find("testrecord"), nullptr);
}

TEST_F(PackageFormatTest, ProductModelsCarryTheGestureToolboxComponents) {
    auto bytes = ManifestOnly(R"({"objects":[{"name":"Koltuk","components":[
        {"type":"TBDragToMove","fields":{"dragPlaneType":2}},
        {"type":"TBTwistToRotate","enabled":false,"fields":{"Sensitivity":2.5,"Axis":[0,0,1]}}]}]})");
    PackageLoadOptions strict;
    // With strict reading an unknown field is an error, so a successful load proves that both
    // components know the names used above.
    strict.strict = true;
    auto pkg = AssetPackage::Read(Span(bytes), "koltuk.mpk", strict);
    auto* drag = pkg->mainObject()->GetComponent<TBDragToMove>();
    ASSERT_NE(drag, nullptr);
    // The manifest gives the enum as a number; 2 has to arrive as XZ.
    EXPECT_EQ(drag->dragPlaneType, TBDragToMove::DragPlaneType::XZ);
    auto* twist = pkg->mainObject()->GetComponent<TBTwistToRotate>();
    ASSERT_NE(twist, nullptr);
    EXPECT_FALSE(twist->enabled());
    EXPECT_FLOAT_EQ(twist->Sensitivity, 2.5f);
    EXPECT_EQ(twist->Axis, Vector3(0, 0, 1));
}

TEST_F(PackageFormatTest, AnExtensionOfARegisteredTypeTakesItsNameOver) {
    class Base : public Component {
        PLATFORM_COMPONENT(Base)
    public:
        int n = 0;
    };
    class Extended : public Base {
        PLATFORM_COMPONENT(Extended)
    public:
        float speed = 45;
    };
    static const auto base = json::RecordTable<Base>().Add("n", &Base::n);
    // The extension's table stands alone: the inherited n has to be listed again, or manifests
    // that set it would meet an unknown field.
    static const auto extended = json::RecordTable<Extended>().Add("n", &Base::n).Add("speed", &Extended::speed);
    // The registry lives as long as the process: a repeated run finds the extension in place.
    static const bool baseFirst = (ComponentRegistry::Register<Base>("TakeOverBase", base), true);
    (void)baseFirst;
    // Allowed because this type derives from the current holder of the name. On a repeated run it
    // holds the name already, and registering it again changes nothing.
    ComponentRegistry::Register<Extended>("TakeOverBase", extended);
    // The base cannot take the name back from its extension.
    EXPECT_THROW(ComponentRegistry::Register<Base>("TakeOverBase", base), std::invalid_argument);

    auto pkg = AssetPackage::Read(
        Span(ManifestOnly(
            R"({"objects":[{"name":"Koltuk","components":[{"type":"TakeOverBase","fields":{"n":2,"speed":9}}]}]})")),
        "koltuk.mpk");
    // Code that asks for the base type gets the extension, though the manifest still uses the old
    // name; the cast proves which type was created.
    auto* made = dynamic_cast<Extended*>(pkg->mainObject()->GetComponent<Base>());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->n, 2);
    EXPECT_EQ(made->speed, 9);
}

TEST_F(PackageFormatTest, DamagedOrHostileArchivesAreRefused) {
    auto good = BuildPackage(SofaSources(temp_));
    std::vector<std::vector<std::uint8_t>> bad;
    // Covers empty input, a cut right after the 30 bytes of a zip entry's fixed header, one in the
    // middle, and one that breaks the end record, which is at least 22 bytes long and closes the
    // archive.
    for (std::size_t cut : {std::size_t{0}, std::size_t{30}, good.size() / 2, good.size() - 10})
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    for (std::size_t at : {std::size_t{60}, good.size() / 3}) {  // in package.json's data; in a header
        auto flipped = good;
        // XOR with a value other than zero is certain to change the byte, whatever it was.
        flipped[at] ^= 0x5a;
        bad.push_back(flipped);
    }

    // Archives our writer would not make: a climbing name, an absolute one, a bomb.
    auto rawZip = [&](const std::string& name, const std::string& data) {
        auto path = temp_.Path() / "raw.zip";
        // ZIP_CREATE opens a file that is already there, so without this the entries of the
        // previous call would still be in the archive.
        std::filesystem::remove(path);
        int err = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_CREATE, &err);
        // The last argument leaves the buffer with the caller. libzip reads it only in zip_close,
        // so the data has to live until then.
        zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
        zip_file_add(z, name.c_str(), s, 0);
        // The archive is written to disk here, so it can be read back only after this call.
        zip_close(z);
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    bad.push_back(rawZip("../escape.txt", "x"));
    bad.push_back(rawZip("/etc/escape.txt", "x"));
    // 4 << 20 is 4,194,304 zero bytes, which compress to a few thousand: the entry is tiny in the
    // archive and huge when unpacked.
    bad.push_back(rawZip("bomb.bin", std::string(4u << 20, '\0')));

    for (const auto& bytes : bad) {
        std::string error;
        // Starts with a different kind, so Damaged below can only have been set by the reader.
        auto kind = PackageError::Kind::Invalid;
        EXPECT_EQ(AssetPackage::TryRead(Span(bytes), "sofa.mpk", &error, &kind), nullptr);
        EXPECT_EQ(kind, PackageError::Kind::Damaged) << error;
        EXPECT_NE(error.find("Package \"sofa.mpk\" is damaged"), std::string::npos) << error;
    }
}

TEST_F(PackageFormatTest, DescribingAPackageShowsWhatItHolds) {
    auto bytes = BuildPackage(SofaSources(temp_));
    std::string text = DescribePackage(Span(bytes), "sofa.mpk");
    // The spaces are part of the check: the indent before Leg shows that it is listed beneath its
    // parent. Each piece is searched for on its own, so the order of the sections is left open.
    // The body's 12 triangles are two for each of the box's six faces.
    for (const char* part :
         {"Sofa  tag SceneObject, layer 22", "    Leg  tag Untagged, layer 0, inactive", "[TestRecord, BoxCollider]",
          "MeshRenderer (off)", "Fabric  shader Standard, queue 3000, _MainTex fabric",
          "body  24 vertices, 12 triangles", "fabric  2x2", "body.glb"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}
