#pragma once
// The product record of a product or accessory catalog entry. Reading the catalog lists
// into these records comes with the catalog library.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Assets::HOQIntegration::DataModel {

struct NodeObject {
    std::optional<std::string> ID, Name, ID_EN, Name_EN, SecondID, Type, parent, PreviewURL, ObjectURL, Layer;
    bool PlaceToPoint = false;
    bool IncludeToProposal = false;
    bool TextureFilter = false;
    bool TextureFilterActivate = false;
    bool GroupedObject = false;
    std::optional<std::string> Textures;
    std::optional<std::string> TextureField0, TextureField1, TextureField2, TextureField3, TextureField4, TextureField5,
        TextureField6, TextureField7, TextureField8, TextureField9;
    std::optional<std::vector<std::string>> GroupedObjects;
    std::int32_t Order = 0;
    std::int32_t Version = 0;
};

}  // namespace Assets::HOQIntegration::DataModel
