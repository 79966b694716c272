// The product record's defaults and the package data it is built from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/AssetPackage.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/PackageArchive.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/json/RecordJson.h"
#include "platform/ui/Canvas.h"
#include "products/ObjectProperties.h"

namespace {

using platform::json::JsonError;
using platform::json::ReadContext;
using platform::json::ToText;

// These tests pin down how product records get their values: from their defaults, from JSON field
// data, and from a packaged model with references between its parts. The first two work on records
// directly, serialising them to text or filling them through their own JSON field table. The last
// one packs a manifest into an archive in memory, reads it back and places a copy, then runs the
// same wiring check on the packaged object and on the copy. Both checks resolve paths from the
// object they are given, which is how references that still lead to the other object would show
// up.
template <class T>
void ReadPackageFields(const std::string& text, T& component) {
    ReadContext ctx;
    platform::json::ReadRecord(T::JsonFields(), platform::json::Parse(text), &component, ctx);
}

TEST(ObjectPropertiesTest, NewRecordsStartAtTheirDefaults) {
    platform::Engine engine;
    auto* record = platform::GameObject::Create("Koltuk")->AddComponent<ObjectProperties>();
    // Unset fields such as kodu, and the layer mask at 0, do not appear in the text, so they are
    // checked on the record itself below.
    EXPECT_EQ(ToText(*record), R"({"timeout":20,"selectable":true,"colSize":3})");
    EXPECT_FALSE(record->kodu.has_value());
    EXPECT_FALSE(record->objeninKendisi);
    EXPECT_EQ(record->icerdekiLayerlar.value, 0);

    // The wall-mounted form chains to the record's defaults.
    auto* wall = platform::GameObject::Create("Tablo")->AddComponent<OnWall>();
    // The three inherited fields come first, then those of the wall form. Unlike an unset string,
    // a zero vector is written out.
    EXPECT_EQ(ToText(*wall), R"({"timeout":20,"selectable":true,"colSize":3,"position":[0,0,0],"size":[0,0,0],)"
                             R"("originalSize":[0,0,0],"rend":true,"col":true,"FirstPosition":[0,0,0],)"
                             R"("FirstRotation":[0,0,0],"hit":[0,0,0]})");
    EXPECT_FALSE(wall->draggingFinger.has_value());
    // A lookup by the base type finds the derived component, so code that asks for
    // ObjectProperties also gets wall products.
    EXPECT_EQ(wall->gameObject()->GetComponent<ObjectProperties>(), wall);

    // Bare records of offer lines, on no scene object, have the same defaults.
    ObjectProperties bare;
    EXPECT_EQ(bare.timeout, 20);
    EXPECT_TRUE(bare.selectable);
}

TEST(ObjectPropertiesTest, PackageFieldsFillTheRecordByTheirOwnNames) {
    OnWall wall;
    // Besides plain values, this data has a key in another case (VERSION fills Version), non-ASCII
    // names, an explicit null that leaves the optional empty, and an unknown key holding an
    // object, which is skipped without an error.
    ReadPackageFields(R"({
        "kodu": "TBL-01", "objeninIsmi": "Tablo", "Layer": "resim", "urunSayfaURL": "tablo01",
        "kumasAtilabilir3_KumasIsımleri": "K1;K2", "ölçüx": 120.5, "GroupedObjects": ["Ust", "Alt"],
        "objeyeAitKumaslar": null, "VERSION": 3, "selectable": false, "needHole": true, "ElementId": 4,
        "fromBot": true, "NotAField": {"x": 1}, "size": [1.2, 0.8, 0.05], "originalSize": [1.2, 0.8, 0.05],
        "wallLayer": 1024, "icerdekiLayerlar": 541065472
    })", wall);
    EXPECT_EQ(wall.kodu, "TBL-01");
    EXPECT_EQ(wall.objeninIsmi, "Tablo");
    EXPECT_EQ(wall.Layer, "resim");
    EXPECT_EQ(wall.urunSayfaURL, "tablo01");
    EXPECT_EQ(wall.kumasAtilabilir3_KumasIsımleri, "K1;K2");
    EXPECT_EQ(wall.ölçüx, 120.5f);
    EXPECT_EQ(wall.GroupedObjects, (std::vector<std::string>{"Ust", "Alt"}));
    EXPECT_FALSE(wall.objeyeAitKumaslar.has_value());
    EXPECT_EQ(wall.Version, 3);
    EXPECT_FALSE(wall.selectable);
    EXPECT_TRUE(wall.needHole);
    EXPECT_EQ(wall.ElementId, 4);
    EXPECT_TRUE(wall.fromBot);
    EXPECT_EQ(wall.size, platform::Vector3(1.2f, 0.8f, 0.05f));
    EXPECT_EQ(wall.originalSize, wall.size);
    EXPECT_EQ(wall.wallLayer.value, 1 << 10);
    // 536870912 + 4194304 + 256 = 541065472, so the number in the data is a mask with bits 29, 22
    // and 8 set, not a layer index.
    EXPECT_EQ(wall.icerdekiLayerlar.value, (1 << 29) | (1 << 22) | (1 << 8));
    // Fields the data leaves out keep their defaults.
    EXPECT_EQ(wall.timeout, 20);
    EXPECT_TRUE(wall.rend);

    // A field of the wrong type is an error that names it.
    ObjectProperties record;
    // The error is caught by hand because its path is checked too; ADD_FAILURE covers a read that
    // returns normally.
    try {
        ReadPackageFields(R"({"Version":"three"})", record);
        ADD_FAILURE() << "no error";
    } catch (const JsonError& e) {
        EXPECT_EQ(e.Path(), "Version");
    }
}

// A picture model with its distance labels and size fields on a canvas of its own.
constexpr const char* kWallModel = R"({"objects":[{"name":"Tablo","tag":"SceneObject","components":[
    {"type":"OnWall","fields":{"kodu":"TBL-001","distanceToLeft":"Canvas/Left","distanceToRight":"Canvas/Right",
      "distanceToDown":{"object":"Canvas/Down","component":"Text"},"Inside":"Inside","Width":"Canvas/Width",
      "height":{"object":"Canvas/Height","component":"InputField"}}}],
  "children":[
    {"name":"Inside"},
    {"name":"Canvas","components":[{"type":"RectTransform","fields":{"sizeDelta":[2,1]}},
                                   {"type":"Canvas","fields":{"renderMode":1}}],
     "children":[
       {"name":"Left","components":[{"type":"Text","fields":{"text":"0m"}}]},
       {"name":"Right","components":[{"type":"Text","fields":{"text":"0m"}}]},
       {"name":"Down","components":[{"type":"Text","fields":{"text":"0m"}}]},
       {"name":"Width","components":[{"type":"InputField","fields":{"textComponent":"Canvas/Width/Text"}}],
        "children":[{"name":"Text","components":[{"type":"Text"}]}]},
       {"name":"Height","components":[{"type":"InputField","fields":{"textComponent":"Canvas/Height/Text"}}],
        "children":[{"name":"Text","components":[{"type":"Text"}]}]}]}]}]})";

// The path is relative to g, so "Canvas/Left" gives the package's own label or the copy's,
// depending on the object passed in. A missing child gives null, and callers that dereference the
// result need a path that exists in kWallModel.
platform::GameObject* Part(const platform::GameObject* g, const char* path) {
    platform::Transform* t = g->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// Compares pointers, not contents, because the labels of a copy hold the same text as the
// originals. A failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectWiredTo(const platform::GameObject* model) {
    auto* wall = model->GetComponent<OnWall>();
    ASSERT_NE(wall, nullptr);
    // The manifest gives this reference as a bare path and distanceToDown as an object with a
    // component name; both forms must end at the Text component, while Inside, also a bare path,
    // ends at the object itself.
    EXPECT_EQ(wall->distanceToLeft.get(), Part(model, "Canvas/Left")->GetComponent<platform::Text>());
    EXPECT_EQ(wall->distanceToRight.get(), Part(model, "Canvas/Right")->GetComponent<platform::Text>());
    EXPECT_EQ(wall->distanceToDown.get(), Part(model, "Canvas/Down")->GetComponent<platform::Text>());
    EXPECT_FALSE(wall->distanceToUp);  // a label the model does not have
    EXPECT_EQ(wall->Inside.get(), Part(model, "Inside"));
    EXPECT_EQ(wall->Width.get(), Part(model, "Canvas/Width")->GetComponent<platform::InputField>());
    EXPECT_EQ(wall->height.get(), Part(model, "Canvas/Height")->GetComponent<platform::InputField>());
    EXPECT_EQ(wall->height->textComponent.get(), Part(model, "Canvas/Height/Text")->GetComponent<platform::Text>());
}

TEST(ObjectPropertiesTest, AWallModelNamesItsOwnLabelsFieldsAndDragArea) {
    platform::Engine engine;
    // The manifest names its components by type string, so OnWall has to be registered before the
    // package is read.
    platform::ComponentRegistry::Register<OnWall>("OnWall");
    std::string manifest = kWallModel;
    auto bytes = platform::PackageArchive::Write({{"package.json", {manifest.begin(), manifest.end()}}});
    platform::PackageLoadOptions strict;  // as the package build reads it
    strict.strict = true;
    auto pkg = platform::AssetPackage::Read({bytes.data(), bytes.size()}, "tablo_01.mpk", strict);
    ExpectWiredTo(pkg->mainObject());
    EXPECT_EQ(Part(pkg->mainObject(), "Canvas")->GetComponent<platform::Canvas>()->renderMode,
              platform::RenderMode::WorldSpace);

    // Each placed copy works with its own labels and fields.
    platform::GameObject* placed = pkg->Instantiate(*pkg->mainObject());
    ExpectWiredTo(placed);
    placed->GetComponent<OnWall>()->distanceToLeft->text = "1.25m";
    // The copy now reads "1.25m"; the packaged label still at "0m" shows that the text is not
    // shared, so later copies start from the original value.
    EXPECT_EQ(Part(pkg->mainObject(), "Canvas/Left")->GetComponent<platform::Text>()->text, "0m");
}

}  // namespace
