/*
 * Declares plain value records for a catalog product, its textures and the reduced product of a
 * proposal line. Each record gives its JSON key table through a static JsonFields(), and none has
 * a writer of its own. Optional members keep a missing value apart from zero or empty text, while
 * plain numbers such as Id cannot make that difference. Textures are held by value, so copying a
 * product copies its whole texture tree.
 */
#pragma once
// Catalog products as the backend describes them; only ever read from replies.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/Decimal.h"
#include "platform/json/RecordTable.h"

namespace Assets::HOQIntegration::DataModel {

// A fabric or texture offered for a product.
struct ProductTexture {
    std::int32_t Id = 0;
    // Empty when no texture id is given, which differs from an id of 0.
    std::optional<std::int32_t> TextureId;
    std::optional<std::string> Lang;
    std::optional<std::string> Title;
    std::optional<std::string> BrandName;
    std::optional<std::string> GroupCode;
    std::optional<std::string> FabricCode;
    std::optional<std::string> ShortDescription;
    std::optional<std::string> FabricType;
    std::optional<std::string> Color;
    std::optional<std::string> WashExplanation;
    std::optional<std::string> Description;
    // Its key is spelled "DefaultTilling".
    std::optional<platform::Decimal> DefaultTilling;
    std::optional<std::string> DownloadUrl;
    // A vector may name the struct while it is still incomplete; a direct ProductTexture member
    // could not.
    std::optional<std::vector<ProductTexture>> ProductTextures;

    static const platform::json::RecordTable<ProductTexture>& JsonFields();
};

struct Product {
    std::int32_t Id = 0;
    std::optional<std::string> Title;
    std::optional<std::string> Code;
    std::optional<std::string> Description;
    // Stays 0 when not set, so 0 cannot be told from a missing category.
    std::int32_t CategoryId = 0;
    // List unit price.
    platform::Decimal Price;
    std::optional<std::string> CurrencyCode;
    std::optional<std::string> Lang;
    // Three numbers separated by "x" (or "X").
    std::optional<std::string> Dimensions;
    std::optional<std::string> ShortDescription;
    // Optional, unlike Price: check that it is present before calculating with it.
    std::optional<platform::Decimal> SalesPrice;
    std::optional<std::string> SalesType;
    std::optional<std::string> ProductTitle;
    std::optional<std::string> PreviewUrl;
    std::optional<platform::Decimal> Weight;
    std::optional<std::int32_t> Layer;
    std::optional<std::string> ProductType;
    // Lower-case in member and key alike, unlike Url1 in ProductShortDetails.
    std::optional<std::string> url1;
    std::optional<std::string> url2;
    std::optional<std::vector<ProductTexture>> ProductTextures;

    static const platform::json::RecordTable<Product>& JsonFields();
};

// The product inside a proposal line.
struct ProductShortDetails {
    std::int32_t Id = 0;
    std::optional<std::string> Title;
    std::optional<std::string> Code;
    std::optional<std::string> Description;
    // Read it together with CurrencyCode, which may be absent.
    platform::Decimal Price;
    std::optional<std::string> Lang;
    std::optional<std::string> Dimensions;
    std::optional<std::string> ShortDescription;
    std::optional<platform::Decimal> SalesPrice;
    std::optional<std::string> SalesType;
    std::optional<std::string> PreviewUrl;
    std::optional<std::string> Url1;
    std::optional<std::string> Url2;
    std::optional<std::string> CurrencyCode;
    std::optional<std::int32_t> Layer;

    static const platform::json::RecordTable<ProductShortDetails>& JsonFields();
};

}  // namespace Assets::HOQIntegration::DataModel
