// Reading a catalog-sized list of records from JSON text, against plain parsing of the
// same text into an nlohmann tree.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/json/RecordJson.h"

namespace {

using platform::Decimal;
using platform::json::RecordTable;

struct BenchTexture {
    int Id = 0;
    std::optional<int> TextureId;
    std::optional<std::string> Title, FabricCode, Color, DownloadUrl;
    std::optional<Decimal> DefaultTilling;
    static const RecordTable<BenchTexture>& JsonFields() {
        static const auto table = RecordTable<BenchTexture>()
                                      .Add("Id", &BenchTexture::Id)
                                      .Add("TextureId", &BenchTexture::TextureId)
                                      .Add("Title", &BenchTexture::Title)
                                      .Add("FabricCode", &BenchTexture::FabricCode)
                                      .Add("Color", &BenchTexture::Color)
                                      .Add("DownloadUrl", &BenchTexture::DownloadUrl)
                                      .Add("DefaultTilling", &BenchTexture::DefaultTilling);
        return table;
    }
};

struct BenchProduct {
    int Id = 0;
    std::optional<std::string> Title, Code, Description, CurrencyCode, Lang, Dimensions, ShortDescription,
        SalesType, PreviewUrl, url1, url2;
    int CategoryId = 0;
    Decimal Price;
    std::optional<Decimal> SalesPrice, Weight;
    std::optional<int> Layer;
    std::optional<std::vector<BenchTexture>> ProductTextures;
    static const RecordTable<BenchProduct>& JsonFields() {
        static const auto table = RecordTable<BenchProduct>()
                                      .Add("Id", &BenchProduct::Id)
                                      .Add("Title", &BenchProduct::Title)
                                      .Add("Code", &BenchProduct::Code)
                                      .Add("Description", &BenchProduct::Description)
                                      .Add("CategoryId", &BenchProduct::CategoryId)
                                      .Add("Price", &BenchProduct::Price)
                                      .Add("CurrencyCode", &BenchProduct::CurrencyCode)
                                      .Add("Lang", &BenchProduct::Lang)
                                      .Add("Dimensions", &BenchProduct::Dimensions)
                                      .Add("ShortDescription", &BenchProduct::ShortDescription)
                                      .Add("SalesPrice", &BenchProduct::SalesPrice)
                                      .Add("SalesType", &BenchProduct::SalesType)
                                      .Add("PreviewUrl", &BenchProduct::PreviewUrl)
                                      .Add("Weight", &BenchProduct::Weight)
                                      .Add("Layer", &BenchProduct::Layer)
                                      .Add("url1", &BenchProduct::url1)
                                      .Add("url2", &BenchProduct::url2)
                                      .Add("ProductTextures", &BenchProduct::ProductTextures);
        return table;
    }
};

// 5,000 products as the backend's catalog list sends them: some keys in other letter
// cases, some unknown keys, nulls, and a few textures per product.
const std::string& CatalogText() {
    static const std::string text = [] {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int i = 0; i < 5000; ++i) {
            nlohmann::ordered_json p;
            p["Id"] = 100000 + i;
            p["Title"] = "Koltuk Takımı Çağla " + std::to_string(i);
            p["Code"] = "KT-" + std::to_string(i);
            p["Description"] = "Üç kişilik kanepe, iki berjer; kumaş seçenekli, sökülebilir kılıf.";
            p["CategoryId"] = i % 40;
            p["Price"] = nlohmann::ordered_json::parse(std::to_string(1000 + i) + ".90");
            p["CurrencyCode"] = "TRY";
            p["lang"] = "tr";
            p["Dimensions"] = "220x95x80";
            p["ShortDescription"] = "Kanepe";
            p["SalesPrice"] = i % 3 == 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(899.5 + i);
            p["SalesType"] = "Adet";
            p["PreviewUrl"] = "https://content.example/previews/" + std::to_string(i) + ".png";
            p["Weight"] = nullptr;
            p["Layer"] = i % 5;
            p["URL1"] = "https://content.example/models/" + std::to_string(i) + ".mpk";
            p["url2"] = nullptr;
            p["ModifyDate"] = "2024-03-05T10:20:30.123";
            nlohmann::ordered_json textures = nlohmann::ordered_json::array();
            for (int t = 0; t < 3; ++t) {
                textures.push_back({{"Id", i * 10 + t},
                                    {"TextureId", t},
                                    {"Title", "Kadife"},
                                    {"FabricCode", "KDF-" + std::to_string(t)},
                                    {"Color", "Gri"},
                                    {"DownloadUrl", "https://content.example/tex/" + std::to_string(t) + ".mpk"},
                                    {"DefaultTilling", 1.25}});
            }
            p["ProductTextures"] = textures;
            list.push_back(p);
        }
        return list.dump();
    }();
    return text;
}

void BM_ReadCatalogRecords(benchmark::State& state) {
    const std::string& text = CatalogText();
    for (auto _ : state) {
        auto products = platform::json::ListFromText<BenchProduct>(text);
        benchmark::DoNotOptimize(products.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadCatalogRecords)->Unit(benchmark::kMillisecond);

void BM_ParseCatalogPlainNlohmann(benchmark::State& state) {
    const std::string& text = CatalogText();
    for (auto _ : state) {
        auto tree = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseCatalogPlainNlohmann)->Unit(benchmark::kMillisecond);

}  // namespace
