/*
 * Binds JSON key names to the members of the catalog product, its textures and the shorter product
 * form used in proposal lines. Each table is built on the first call of its JsonFields() and
 * shared by later callers through a const reference. The records have no base, so each table lists
 * its complete set of keys. Product and ProductTexture both carry a list of ProductTexture, which
 * makes the texture table serve products and nested textures alike.
 */
#include "backend/records/ProductRecords.h"

namespace Assets::HOQIntegration::DataModel {

using platform::json::RecordTable;

// The record contains a list of its own type under "ProductTextures", so textures can nest to a
// depth set by the data and not by this table.
const RecordTable<ProductTexture>& ProductTexture::JsonFields() {
    using R = ProductTexture;
    // The initialiser takes only member pointers. It must not call ProductTexture::JsonFields()
    // itself, since entering a static's initialisation again from within it is undefined
    // behaviour.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("TextureId", &R::TextureId)
                                  .Add("Lang", &R::Lang)
                                  .Add("Title", &R::Title)
                                  .Add("BrandName", &R::BrandName)
                                  .Add("GroupCode", &R::GroupCode)
                                  .Add("FabricCode", &R::FabricCode)
                                  .Add("ShortDescription", &R::ShortDescription)
                                  .Add("FabricType", &R::FabricType)
                                  .Add("Color", &R::Color)
                                  .Add("WashExplanation", &R::WashExplanation)
                                  .Add("Description", &R::Description)
                                  .Add("DefaultTilling", &R::DefaultTilling)
                                  .Add("DownloadUrl", &R::DownloadUrl)
                                  .Add("ProductTextures", &R::ProductTextures);
    return table;
}

// The link keys are lower-case "url1" and "url2" here but "Url1" and "Url2" in
// ProductShortDetails; keep each spelling when changing either table.
const RecordTable<Product>& Product::JsonFields() {
    using R = Product;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("Code", &R::Code)
                                  .Add("Description", &R::Description)
                                  .Add("CategoryId", &R::CategoryId)
                                  .Add("Price", &R::Price)
                                  .Add("CurrencyCode", &R::CurrencyCode)
                                  .Add("Lang", &R::Lang)
                                  .Add("Dimensions", &R::Dimensions)
                                  .Add("ShortDescription", &R::ShortDescription)
                                  .Add("SalesPrice", &R::SalesPrice)
                                  .Add("SalesType", &R::SalesType)
                                  .Add("ProductTitle", &R::ProductTitle)
                                  .Add("PreviewUrl", &R::PreviewUrl)
                                  .Add("Weight", &R::Weight)
                                  .Add("Layer", &R::Layer)
                                  .Add("ProductType", &R::ProductType)
                                  .Add("url1", &R::url1)
                                  .Add("url2", &R::url2)
                                  .Add("ProductTextures", &R::ProductTextures);
    return table;
}

// Holds the keys of Product without CategoryId, ProductTitle, Weight, ProductType and
// ProductTextures. The two structs are unrelated types, so a field wanted in both has to be
// declared and added twice.
const RecordTable<ProductShortDetails>& ProductShortDetails::JsonFields() {
    using R = ProductShortDetails;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("Code", &R::Code)
                                  .Add("Description", &R::Description)
                                  .Add("Price", &R::Price)
                                  .Add("Lang", &R::Lang)
                                  .Add("Dimensions", &R::Dimensions)
                                  .Add("ShortDescription", &R::ShortDescription)
                                  .Add("SalesPrice", &R::SalesPrice)
                                  .Add("SalesType", &R::SalesType)
                                  .Add("PreviewUrl", &R::PreviewUrl)
                                  .Add("Url1", &R::Url1)
                                  .Add("Url2", &R::Url2)
                                  .Add("CurrencyCode", &R::CurrencyCode)
                                  .Add("Layer", &R::Layer);
    return table;
}

}  // namespace Assets::HOQIntegration::DataModel
