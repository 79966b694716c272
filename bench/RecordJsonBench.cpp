// Reading a catalog-sized list of records from JSON text, against the same records filled
// by hand from simdjson's on-demand parser (time and the heap the read needs above the
// text), and writing them back, against nlohmann's dump of the same data.
#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AllocationCounter.h"
#include "platform/json/RecordJson.h"

namespace {

using platform::Decimal;
using platform::json::RecordTable;

// A field added here also needs a branch in handwritten::Texture. TimeAndMeasure writes both
// readers' records through this table and skips the benchmark when the two texts differ, so a
// field that only one reader fills stops the run.
struct BenchTexture {
    int Id = 0;
    std::optional<int> TextureId;
    std::optional<std::string> Title, FabricCode, Color, DownloadUrl;
    std::optional<Decimal> DefaultTilling;
    // The table is built on the first call and the same object is returned after that, so reading
    // thousands of records pays for it once.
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

// The names in the table decide the spelling of the keys on writing. The catalog text spells two
// of them differently, "lang" for "Lang" and "URL1" for "url1", so both readers have to match keys
// without regard to letter case to fill the same records.
struct BenchProduct {
    int Id = 0;
    std::optional<std::string> Title, Code, Description, CurrencyCode, Lang, Dimensions, ShortDescription,
        SalesType, PreviewUrl, url1, url2;
    // The plain members have no state for null and keep their default when the key is absent. The
    // optional ones end up empty for an absent key and for a null alike.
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
    // Built on the first call and shared by the benchmarks after that. The callers fetch it before
    // their timing loop, so making the text isn't part of a result.
    static const std::string text = [] {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int i = 0; i < 5000; ++i) {
            nlohmann::ordered_json p;
            p["Id"] = 100000 + i;
            p["Title"] = "Koltuk Takımı Çağla " + std::to_string(i);
            p["Code"] = "KT-" + std::to_string(i);
            p["Description"] = "Üç kişilik kanepe, iki berjer; kumaş seçenekli, sökülebilir kılıf.";
            p["CategoryId"] = i % 40;
            // Parsing the digits gives a JSON number, which dump writes without quotes. The number
            // is held as a double, so the first product's "1000.90" appears in the text as 1000.9.
            p["Price"] = nlohmann::ordered_json::parse(std::to_string(1000 + i) + ".90");
            p["CurrencyCode"] = "TRY";
            p["lang"] = "tr";
            p["Dimensions"] = "220x95x80";
            p["ShortDescription"] = "Kanepe";
            // Each third product has a null price: i = 0 gives null, i = 1 gives 900.5 and i = 2
            // gives 901.5. This takes the readers through both branches of an optional decimal.
            p["SalesPrice"] = i % 3 == 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(899.5 + i);
            p["SalesType"] = "Adet";
            p["PreviewUrl"] = "https://content.example/previews/" + std::to_string(i) + ".png";
            p["Weight"] = nullptr;
            p["Layer"] = i % 5;
            p["URL1"] = "https://content.example/models/" + std::to_string(i) + ".mpk";
            p["url2"] = nullptr;
            // No record has a field for this key, so both readers must step over its value.
            p["ModifyDate"] = "2024-03-05T10:20:30.123";
            nlohmann::ordered_json textures = nlohmann::ordered_json::array();
            for (int t = 0; t < 3; ++t) {
                // A list of pairs that each start with a string becomes one JSON object. The ids
                // don't repeat between products, because t stays below 10: product 12 gets 120,
                // 121 and 122.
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

// ---- The same records filled by hand from simdjson's on-demand parser ----

namespace handwritten {

namespace od = simdjson::ondemand;

// Compares keys with only the letters A to Z folded; all other bytes must be equal. The length
// test comes first and keeps name[i] in range. For "URL1" against "url1", 'U' - 'A' + 'a' gives
// 'u', and the digit is compared as it is.
bool Is(std::string_view key, std::string_view name) {
    if (key.size() != name.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        char a = key[i], b = name[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

void Text(od::value v, std::optional<std::string>& out) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    // The parser hands out a view into its own buffer. The string made here is a copy, which the
    // record needs because it outlives the parser.
    out.emplace(std::string_view(v.get_string()));
}

// Returns the digits as they stand in the text, so a decimal is never rounded through a double.
// The raw token reaches up to the next token and may carry white space: "1.25 " before a closing
// brace has to become "1.25" before it is parsed.
std::string_view Number(od::value v) {
    std::string_view t = v.raw_json_token();
    while (!t.empty() && (t.back() == ' ' || t.back() == '\n' || t.back() == '\r' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

// The type of the member picks the overload. Only the optional one tests for null; the plain one
// expects a number.
void Dec(od::value v, Decimal& out) { out = Decimal::Parse(Number(v)); }
void Dec(od::value v, std::optional<Decimal>& out) {
    if (v.is_null())
        out.reset();
    else
        out = Decimal::Parse(Number(v));
}
// As with the decimals, null is accepted only for an optional member. For a plain one, a value
// that isn't an integer makes the simdjson conversion throw.
void Int(od::value v, int& out) { out = static_cast<int>(std::int64_t(v.get_int64())); }
void Int(od::value v, std::optional<int>& out) {
    if (v.is_null())
        out.reset();
    else
        out = static_cast<int>(std::int64_t(v.get_int64()));
}

// The on-demand parser moves forward only, so each value is read while its field is the current
// one. A key that matches no branch is skipped when the loop advances, and a repeated key
// overwrites what the earlier one stored.
void Texture(od::object o, BenchTexture& t) {
    for (auto field : o) {
        std::string_view key = field.unescaped_key();
        od::value v = field.value();
        if (Is(key, "Id"))
            Int(v, t.Id);
        else if (Is(key, "TextureId"))
            Int(v, t.TextureId);
        else if (Is(key, "Title"))
            Text(v, t.Title);
        else if (Is(key, "FabricCode"))
            Text(v, t.FabricCode);
        else if (Is(key, "Color"))
            Text(v, t.Color);
        else if (Is(key, "DownloadUrl"))
            Text(v, t.DownloadUrl);
        else if (Is(key, "DefaultTilling"))
            Dec(v, t.DefaultTilling);
    }
}

// Works like Texture, with one comparison after another until a name fits. A key near the end of
// the chain therefore costs more comparisons, though most of them stop at the differing length.
void Product(od::object o, BenchProduct& p) {
    for (auto field : o) {
        std::string_view key = field.unescaped_key();
        od::value v = field.value();
        if (Is(key, "Id"))
            Int(v, p.Id);
        else if (Is(key, "Title"))
            Text(v, p.Title);
        else if (Is(key, "Code"))
            Text(v, p.Code);
        else if (Is(key, "Description"))
            Text(v, p.Description);
        else if (Is(key, "CategoryId"))
            Int(v, p.CategoryId);
        else if (Is(key, "Price"))
            Dec(v, p.Price);
        else if (Is(key, "CurrencyCode"))
            Text(v, p.CurrencyCode);
        else if (Is(key, "Lang"))
            Text(v, p.Lang);
        else if (Is(key, "Dimensions"))
            Text(v, p.Dimensions);
        else if (Is(key, "ShortDescription"))
            Text(v, p.ShortDescription);
        else if (Is(key, "SalesPrice"))
            Dec(v, p.SalesPrice);
        else if (Is(key, "SalesType"))
            Text(v, p.SalesType);
        else if (Is(key, "PreviewUrl"))
            Text(v, p.PreviewUrl);
        else if (Is(key, "Weight"))
            Dec(v, p.Weight);
        else if (Is(key, "Layer"))
            Int(v, p.Layer);
        else if (Is(key, "url1"))
            Text(v, p.url1);
        else if (Is(key, "url2"))
            Text(v, p.url2);
        else if (Is(key, "ProductTextures")) {
            // Null and an empty array stay distinct: null leaves no vector, while [] leaves a
            // vector with no elements.
            if (v.is_null()) {
                p.ProductTextures.reset();
                continue;
            }
            p.ProductTextures.emplace();
            // The new element is filled in place. Its reference is used only during this call, so
            // the vector may move its elements at the next emplace_back.
            for (auto t : v.get_array()) Texture(t.get_object(), p.ProductTextures->emplace_back());
        }
    }
}

// The parser needs readable padding behind the text, so the text is copied into a padded string
// first. That copy and the parser's buffers are made on each call and count towards the time and
// the peak. Both must live until the last product is read, since the document refers to them.
std::vector<BenchProduct> Catalog(const std::string& text) {
    od::parser parser;
    simdjson::padded_string json(text);
    od::document doc = parser.iterate(json);
    std::vector<BenchProduct> products;
    for (auto p : doc.get_array()) Product(p.get_object(), products.emplace_back());
    return products;
}

}  // namespace handwritten

// Gives the table reader the same signature as handwritten::Catalog, so TimeAndMeasure can take
// either.
std::vector<BenchProduct> ReadWithRecordTables(const std::string& text) {
    return platform::json::ListFromText<BenchProduct>(text);
}

// Times `read`, then reports the heap one read needs above the text (its peak bytes in
// use, the records it returns included) as "peak_MB".
template <class Read>
void TimeAndMeasure(benchmark::State& state, Read read) {
    const std::string& text = CatalogText();
    // A comparison of speed means little if the readers do different work, so their records are
    // written out and compared first. This happens before the timing loop and isn't measured.
    if (platform::json::ToText(ReadWithRecordTables(text)) != platform::json::ToText(handwritten::Catalog(text))) {
        state.SkipWithError("the two readers fill different records");
        return;
    }
    for (auto _ : state) {
        auto products = read(text);
        // Keeps the read from being optimised away. The records are destroyed at the end of each
        // pass, so freeing them is part of the time.
        benchmark::DoNotOptimize(products.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    std::int64_t peak = 0;
    {
        // The heap is measured on one extra read, outside the timed loop. The peak is taken while
        // the products are still alive.
        benchsupport::AllocationPeak counter;
        auto products = read(text);
        benchmark::DoNotOptimize(products.data());
        peak = counter.PeakBytes();
    }
    // Megabytes here are 1,000,000 bytes, so a peak of 12,500,000 shows as 12.5.
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_ReadCatalogRecords(benchmark::State& state) { TimeAndMeasure(state, ReadWithRecordTables); }
BENCHMARK(BM_ReadCatalogRecords)->Unit(benchmark::kMillisecond);

void BM_ReadCatalogHandWrittenSimdjson(benchmark::State& state) { TimeAndMeasure(state, handwritten::Catalog); }
BENCHMARK(BM_ReadCatalogHandWrittenSimdjson)->Unit(benchmark::kMillisecond);

// Builds only the generic tree and fills no records, so it shows the cost of parsing without the
// conversion to typed members.
void BM_ParseCatalogPlainNlohmann(benchmark::State& state) {
    const std::string& text = CatalogText();
    for (auto _ : state) {
        auto tree = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseCatalogPlainNlohmann)->Unit(benchmark::kMillisecond);

// The records are read once, before the timing. The throughput is based on the length of the text
// written, not on the catalog text, which also holds keys that the records drop.
void BM_WriteCatalogRecords(benchmark::State& state) {
    const auto products = ReadWithRecordTables(CatalogText());
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = platform::json::ToText(products);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_WriteCatalogRecords)->Unit(benchmark::kMillisecond);

// The tree is parsed from the text the records write, so both writers put out the same data and
// their throughputs can be compared.
void BM_DumpCatalogNlohmann(benchmark::State& state) {
    const auto tree = nlohmann::json::parse(platform::json::ToText(ReadWithRecordTables(CatalogText())));
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = tree.dump();
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_DumpCatalogNlohmann)->Unit(benchmark::kMillisecond);

}  // namespace
