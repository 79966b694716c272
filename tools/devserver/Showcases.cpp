/*
 * Serves the showcases and builds new ones from saved designs. Publishing finds the design and its
 * room inside the projects, then copies products, fabrics, walls and pictures into one new scene,
 * so later edits of the design do not reach the showcase. The preview has to be recorded before
 * publishing, because its address is copied into the scene at that moment. New ids are one above
 * the highest in use.
 */
#include "tools/devserver/Showcases.h"

#include <algorithm>

namespace devserver {
namespace {

using json = nlohmann::json;

// All five members are present in each entry, as null where the scene lacks them; the full record
// comes from "/api/scene/get/".
json ListEntry(const json& scene) {
    json entry = json::object();
    for (const char* key : {"Id", "SceneType", "RoomTypeId", "Title", "ImageUrl"})
        entry[key] = scene.contains(key) ? scene[key] : json();
    return entry;
}

// Matches the key in any letter case and accepts JSON integers only: {"roomdesignid": 42} gives
// 42, while "42" as text or 42.5 ends in the 400 below, as a missing key does.
long long WholeNumber(const json& body, const char* key) {
    for (auto it = body.begin(); it != body.end(); ++it) {
        std::string k = it.key();
        std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
        std::string want = key;
        std::transform(want.begin(), want.end(), want.begin(), [](unsigned char c) { return std::tolower(c); });
        if (k == want && it->is_number_integer()) return it->get<long long>();
    }
    throw ApiError(400, std::string("\"") + key + "\" must be a whole number.");
}

// The design with that id among every project's rooms, and its room.
std::pair<json*, json*> FindDesign(ApiCall& call, long long id) {
    for (auto& project : call.Collection("Projects")) {
        // The contains test comes first because operator[] on a non-const object would add a
        // missing member as null, and a mere search would then alter the stored project. The same
        // goes for the designs of a room.
        if (!project.contains("CustomerRooms") || !project["CustomerRooms"].is_array()) continue;
        for (auto& room : project["CustomerRooms"]) {
            if (!room.contains("RoomDesigns") || !room["RoomDesigns"].is_array()) continue;
            // Both pointers lead into the stored projects and hold only while those stay
            // unchanged. The first match ends the search.
            if (json* design = FindById(room["RoomDesigns"], std::to_string(id))) return {design, &room};
        }
    }
    // The two are null together, so callers need to test just the design.
    return {nullptr, nullptr};
}

}  // namespace

void RegisterShowcaseEndpoints(ApiRoutes& api) {
    api.Get("/api/scene/GetShowCaseList", [](ApiCall& call) {
        json list = json::array();
        for (const auto& scene : call.Collection("Showcases")) list.push_back(ListEntry(scene));
        return Ok(list);
    }, Access::Anonymous);

    api.Get("/api/scene/get/*", [](ApiCall& call) {
        const std::string id = PathTail(call.Request(), "/api/scene/get/").value_or("");
        const json* scene = FindById(call.Collection("Showcases"), id);
        // Answered with a reply built here, where other handlers throw ApiError for a missing
        // record.
        if (!scene) return Reply::Json(404, Envelope(json(), 404, "Scene not found."));
        return Ok(*scene);
    }, Access::Anonymous);

    // The saved design's room outline, wall textures, floor texture and products.
    api.Post("/api/scene/CreateShowCaseFromRoom", [](ApiCall& call) {
        const json body = call.JsonBody();
        const long long designId = WholeNumber(body, "RoomDesignId");
        auto [design, room] = FindDesign(call, designId);
        if (!design) throw ApiError(404, "Design not found.");
        json& scenes = call.Collection("Showcases");
        // With ids 1 and 4 in use the new one is 5; without any showcases it is 1. Ids that are
        // not integers are passed over.
        long long id = 1;
        for (const auto& s : scenes)
            if (s.contains("Id") && s["Id"].is_number_integer()) id = std::max(id, s["Id"].get<long long>() + 1);
        // The lists start out as empty arrays so that a design without products, pictures or walls
        // still yields arrays, and so that push_back below has something to append to.
        json scene = {{"Id", id},
                      {"SceneType", 1},
                      {"RoomTypeId", 0},
                      {"Title", body.value("Title", json())},
                      {"FloorTextureCode", design->value("FloorTextureCode", json())},
                      {"RoomDesignId", designId},
                      {"SceneImages", json::array()},
                      {"SceneProducts", json::array()},
                      {"SceneWalls", json::array()}};
        // Furnished as the design is: its products, their fabrics, its latest preview and
        // background photo.
        long long productId = 1;
        // Product ids are unique across all showcases, not just within one, so the scan covers
        // every scene's products. The new scene is not among them yet; its own products are
        // numbered by counting on: with 17 the highest, they get 18, 19 and so on.
        for (const auto& other : scenes)
            if (other.contains("SceneProducts") && other["SceneProducts"].is_array())
                for (const auto& p : other["SceneProducts"])
                    if (p.contains("Id") && p["Id"].is_number_integer())
                        productId = std::max(productId, p["Id"].get<long long>() + 1);
        if (design->contains("CustomerRoomProducts") && (*design)["CustomerRoomProducts"].is_array())
            for (const auto& line : (*design)["CustomerRoomProducts"]) {
                json product = {{"Id", productId}, {"SceneId", id}};
                // Placement and identity are copied under the same names; what the line lacks
                // becomes null.
                for (const char* key : {"ProductId", "ProductCode", "ProductUrl", "ProductTitle", "ObjectType",
                                        "ClientObjectId", "PositionX", "PositionY", "PositionZ", "RotationX",
                                        "RotationY", "RotationZ", "RotationW", "ScaleX", "ScaleY", "ScaleZ"})
                    product[key] = line.value(key, json());
                json textures = json::array();
                if (line.contains("CustomerRoomProductTextures") && line["CustomerRoomProductTextures"].is_array())
                    for (const auto& part : line["CustomerRoomProductTextures"])
                        textures.push_back({{"SceneProductId", productId},
                                            {"ElementName", part.value("ElementName", json())},
                                            {"MaterialAddress", part.value("MaterialAddress", json())}});
                product["SceneProductTextures"] = textures;
                scene["SceneProducts"].push_back(product);
                // Raised only after the product and its fabrics have both used the number.
                ++productId;
            }
        // There is no break on purpose of order: previews are appended as they are made, so the
        // last match is the latest and overwrites earlier ones. Only those titled "Vitrin" count.
        // Without a match the scene has no "ImageUrl", and the list sends null for it.
        for (const auto& preview : call.Collection("DesignPreviews"))
            if (preview.value("RoomDesignId", json()) == designId && preview.value("Title", json()) == "Vitrin")
                scene["ImageUrl"] = preview.value("ImageUrl", json());
        if (design->contains("RoomDesignImages") && (*design)["RoomDesignImages"].is_array())
            for (const auto& image : (*design)["RoomDesignImages"])
                if (image.value("Notes", json()) == "R3D") {
                    json copy = {{"SceneId", id}};
                    for (const char* key : {"PositionX", "PositionY", "PositionZ", "RotateX", "RotateY", "RotateZ", "ImageUrl"})
                        copy[key] = image.value(key, json());
                    // Replaces the array instead of appending, so the scene ends up with at most
                    // one picture, the last that matched.
                    scene["SceneImages"] = json::array({copy});
                }
        // The room needs no null test, since it was found together with the design.
        if (room->contains("CustomerRoomWalls") && (*room)["CustomerRoomWalls"].is_array())
            for (const auto& wall : (*room)["CustomerRoomWalls"])
                scene["SceneWalls"].push_back({{"PositionX", wall.value("PositionX", json())},
                                               {"PositionY", wall.value("PositionY", json())},
                                               {"PositionZ", wall.value("PositionZ", json())},
                                               {"TextureCode", wall.value("TextureCode", json())}});
        // Added once it is complete, so an exception while building leaves the showcases as they
        // were.
        scenes.push_back(scene);
        call.Changed();
        return Ok(scene);
    });

    // A design picture's record (the showcase preview, a wall texture): a file id that
    // "/api/File/UploadContent/" then fills.
    api.Post("/api/Projects/AddDesignPreviewImage", [](ApiCall& call) {
        const json body = call.JsonBody();
        const long long designId = WholeNumber(body, "RoomDesignId");
        // Checked before anything is added, so an unknown design leaves neither a file nor a
        // preview behind.
        if (!FindDesign(call, designId).first) throw ApiError(404, "Design not found.");
        json& files = call.Collection("Files");
        long long id = 1;
        for (const auto& f : files)
            if (f.contains("Id") && f["Id"].is_number_integer()) id = std::max(id, f["Id"].get<long long>() + 1);
        // The content stays null until the upload; the record already reserves the id.
        files.push_back({{"Id", id}, {"Content", nullptr}});
        // The address is fixed by the file id, so it can be stored ahead of the upload: file 9
        // gets "/File/download/9". The title decides whether publishing picks this preview up.
        call.Collection("DesignPreviews")
            .push_back({{"RoomDesignId", designId},
                        {"Title", body.value("Title", json())},
                        {"Notes", body.value("Notes", json())},
                        {"ImageUrl", "/File/download/" + std::to_string(id)}});
        call.Changed();
        // The client needs this id to send the picture's bytes.
        return Ok(id);
    });
}

}  // namespace devserver
