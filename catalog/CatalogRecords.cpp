/*
 * Ties the JSON keys of the content lists to the fields of Node and NodeObject and offers two
 * helpers for fabric data. Each JsonFields builds its key table on the first call and hands out
 * the same table afterwards. TextureFields gathers ten separate fields into one indexable list,
 * and SplitTextureCodes cuts a joined code string into its parts. Nothing here keeps state beyond
 * the two tables.
 */
#include "catalog/CatalogRecords.h"

namespace Assets::HOQIntegration::DataModel {

using platform::json::RecordTable;

const RecordTable<Node>& Node::JsonFields() {
    using R = Node;
    // A function-local static is built once, even when threads race for the first call, and lives
    // until the program ends, so callers may keep the reference. A new field needs its own Add
    // line here as well as its declaration in the struct.
    static const auto table = RecordTable<R>()
                                  .Add("ID", &R::ID)
                                  .Add("Name", &R::Name)
                                  .Add("ID_EN", &R::ID_EN)
                                  .Add("Name_EN", &R::Name_EN)
                                  .Add("ChardCode", &R::ChardCode)
                                  .Add("Type", &R::Type)
                                  .Add("parent", &R::parent)
                                  .Add("PreviewURL", &R::PreviewURL)
                                  .Add("ObjectURL", &R::ObjectURL)
                                  .Add("Version", &R::Version)
                                  .Add("Textures", &R::Textures)
                                  .Add("Category", &R::Category);
    return table;
}

const RecordTable<NodeObject>& NodeObject::JsonFields() {
    using R = NodeObject;
    // "Textures" is text here, a list of codes, while the same key in Node fills a number, so the
    // two tables can't share that entry.
    static const auto table = RecordTable<R>()
                                  .Add("ID", &R::ID)
                                  .Add("Name", &R::Name)
                                  .Add("ID_EN", &R::ID_EN)
                                  .Add("Name_EN", &R::Name_EN)
                                  .Add("SecondID", &R::SecondID)
                                  .Add("Type", &R::Type)
                                  .Add("parent", &R::parent)
                                  .Add("PreviewURL", &R::PreviewURL)
                                  .Add("ObjectURL", &R::ObjectURL)
                                  .Add("Layer", &R::Layer)
                                  .Add("PlaceToPoint", &R::PlaceToPoint)
                                  .Add("IncludeToProposal", &R::IncludeToProposal)
                                  .Add("TextureFilter", &R::TextureFilter)
                                  .Add("TextureFilterActivate", &R::TextureFilterActivate)
                                  .Add("GroupedObject", &R::GroupedObject)
                                  .Add("Textures", &R::Textures)
                                  .Add("TextureField0", &R::TextureField0)
                                  .Add("TextureField1", &R::TextureField1)
                                  .Add("TextureField2", &R::TextureField2)
                                  .Add("TextureField3", &R::TextureField3)
                                  .Add("TextureField4", &R::TextureField4)
                                  .Add("TextureField5", &R::TextureField5)
                                  .Add("TextureField6", &R::TextureField6)
                                  .Add("TextureField7", &R::TextureField7)
                                  .Add("TextureField8", &R::TextureField8)
                                  .Add("TextureField9", &R::TextureField9)
                                  .Add("GroupedObjects", &R::GroupedObjects)
                                  .Add("Order", &R::Order)
                                  .Add("Version", &R::Version);
    return table;
}

// Returns copies, always ten of them. A missing field stays in its place as an empty optional, so
// that index i still means TextureFieldi; CopyProduct relies on this when it reads indices 0 to 9.
std::vector<std::optional<std::string>> NodeObject::TextureFields() const {
    return {TextureField0, TextureField1, TextureField2, TextureField3, TextureField4,
            TextureField5, TextureField6, TextureField7, TextureField8, TextureField9};
}

// "A1;B2,,C3;" gives A1, B2, C3: the doubled comma and the closing semicolon add nothing. Spaces
// are kept as part of a code, and an empty input gives an empty list.
std::vector<std::string> SplitTextureCodes(std::string_view codes) {
    std::vector<std::string> out;
    std::string current;
    for (char c : codes) {
        if (c == ';' || c == ',') {
            if (!current.empty()) out.push_back(std::move(current));
            // A moved-from string has no promised content, so it is cleared before the next piece
            // starts.
            current.clear();
        } else {
            current += c;
        }
    }
    // The last piece has no separator after it, so the loop alone would lose it.
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

}  // namespace Assets::HOQIntegration::DataModel
