#pragma once
// Catalog entries as the content server's three lists describe them: texture entries
// (Node) and object or other-object entries (NodeObject). Keys match without regard to
// letter case; a missing key leaves the empty value.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/RecordTable.h"

namespace Assets::HOQIntegration::DataModel {

struct Node {
    std::optional<std::string> ID;
    std::optional<std::string> Name;
    std::optional<std::string> ID_EN;
    std::optional<std::string> Name_EN;
    std::optional<std::string> ChardCode;
    std::optional<std::string> Type;
    std::optional<std::string> parent;
    std::optional<std::string> PreviewURL;
    std::optional<std::string> ObjectURL;
    std::int32_t Version = 0;
    // The surfaces it is meant for: 0 all, 1 wall, 2 floor, 3 object, 4 door, 5 window.
    std::int32_t Textures = 0;
    std::int32_t Category = 0;

    static const platform::json::RecordTable<Node>& JsonFields();
};

struct NodeObject {
    std::optional<std::string> ID;
    std::optional<std::string> Name;
    std::optional<std::string> ID_EN;
    std::optional<std::string> Name_EN;
    std::optional<std::string> SecondID;
    std::optional<std::string> Type;
    std::optional<std::string> parent;
    std::optional<std::string> PreviewURL;
    std::optional<std::string> ObjectURL;
    std::optional<std::string> Layer;
    bool PlaceToPoint = false;
    bool IncludeToProposal = false;
    bool TextureFilter = false;
    bool TextureFilterActivate = false;
    bool GroupedObject = false;
    // Fabric codes separated by ";" or ",".
    std::optional<std::string> Textures;
    std::optional<std::string> TextureField0;
    std::optional<std::string> TextureField1;
    std::optional<std::string> TextureField2;
    std::optional<std::string> TextureField3;
    std::optional<std::string> TextureField4;
    std::optional<std::string> TextureField5;
    std::optional<std::string> TextureField6;
    std::optional<std::string> TextureField7;
    std::optional<std::string> TextureField8;
    std::optional<std::string> TextureField9;
    std::optional<std::vector<std::string>> GroupedObjects;
    std::int32_t Order = 0;
    std::int32_t Version = 0;

    // The ten part-name fields in order.
    std::vector<std::optional<std::string>> TextureFields() const;

    static const platform::json::RecordTable<NodeObject>& JsonFields();
};

// Splits a product's fabric list at ";" and ",", dropping empty pieces.
std::vector<std::string> SplitTextureCodes(std::string_view codes);

}  // namespace Assets::HOQIntegration::DataModel
