// The texture record's defaults and the card data it is built from.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/json/RecordJson.h"
#include "surfaces/TextureProperties.h"

namespace {

using platform::json::ToText;

// Covers records built by AddComponent alone, before any card data is read into them.
TEST(TexturePropertiesTest, NewRecordsStartAtTheirDefaults) {
    platform::Engine engine;
    auto* texture = platform::GameObject::Create("Kadife03")->AddComponent<TextureProperties>();
    // The text of an untouched record holds just these two members, so fields such as Dokular and
    // material, checked below, stay out of it at their defaults.
    EXPECT_EQ(ToText(*texture), R"({"timeout":20,"TimeToDownload":0.75})");
    EXPECT_EQ(texture->Dokular, DokuEnum::Hepsi);
    EXPECT_EQ(texture->material, nullptr);

    auto* marker = platform::GameObject::Create("0")->AddComponent<MaterialChanged>();
    EXPECT_FALSE(marker->Changed);
    // The optional members start empty, which keeps "not set" apart from an empty text.
    EXPECT_FALSE(marker->colorStringRed.has_value());
    EXPECT_FALSE(marker->WallImageCode.has_value());
}

TEST(TexturePropertiesTest, CardDataFillsTheRecordAndKindsReadAsNumbers) {
    const struct {
        int number;
        DokuEnum kind;
    } kinds[] = {{0, DokuEnum::Hepsi},  {1, DokuEnum::Duvar}, {2, DokuEnum::Zemin},
                 {3, DokuEnum::Nesne},  {4, DokuEnum::Kapi},  {5, DokuEnum::Pencere}};
    for (const auto& k : kinds) {
        // A fresh record in each pass keeps values read for one kind from satisfying the checks of
        // the next.
        TextureProperties texture;
        platform::json::ReadContext ctx;
        // The key "downloadpreview" is lower case while the member is DownloadPreview, so the
        // field table has to map the one to the other.
        platform::json::ReadRecord(TextureProperties::JsonFields(),
                                   platform::json::Parse(R"({"Dokular":)" + std::to_string(k.number) +
                                                         R"(,"dokuAdi":"Meşe","MaterialAddress":"mese01",)"
                                                         R"("PreviewURL":"p1","kodu":"MS-01","Version":4,)"
                                                         R"("KartelaKodu":"K7","downloadpreview":true})"),
                                   &texture, ctx);
        EXPECT_EQ(texture.Dokular, k.kind) << k.number;
        EXPECT_EQ(texture.dokuAdi, "Meşe");
        EXPECT_EQ(texture.MaterialAddress, "mese01");
        EXPECT_EQ(texture.PreviewURL, "p1");
        EXPECT_EQ(texture.kodu, "MS-01");
        EXPECT_EQ(texture.Version, 4);
        EXPECT_EQ(texture.KartelaKodu, "K7");
        EXPECT_TRUE(texture.DownloadPreview);
        // The JSON has no such key, so reading must leave the default. 0.75 is exact in binary,
        // which makes plain equality fit.
        EXPECT_EQ(texture.TimeToDownload, 0.75f);
    }
}

}  // namespace
