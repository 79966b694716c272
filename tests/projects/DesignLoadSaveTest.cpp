// Opening a saved design in the designer and saving it again, against the devserver with
// the demo packages: the products, wall looks, floor and background photo that come
// back; the save body, the ids written back, save-and-close and the special save.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "app/PackageTypes.h"
#include "backend/ZAVConnectionPool.h"
#include "catalog/MorvelaTreeNode.h"
#include "editor/ApplicationHistoryStack.h"
#include "platform/culture/Culture.h"
#include "editor/GUIScript.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Renderer.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "products/ObjectFunctionalities.h"
#include "products/ObjectProperties.h"
#include "products/TouchControl.h"
#include "editor/SelectionScriptCommands.h"
#include "sales/offer/OfferSystem.h"
#include "projects/DesignAddresses.h"
#include "projects/DesignScriptCommands.h"
#include "projects/PreProcessor.h"
#include "projects/Repository.h"
#include "room/Appartment.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/MeasureLine_WorldCanvas.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/AppFixture.h"

using nlohmann::json;
using platform::GameObject;

namespace {

constexpr int kRoom = 10;
constexpr int kDesign = 100;

json Line(int id, const char* url, const char* name, std::array<int, 3> pos, int rotY, json parts = json::array()) {
    return {{"Id", id},          {"ProductId", id + 1000}, {"ProductCode", name},      {"ProductTitle", name},
            {"ProductUrl", url}, {"ClientObjectId", name}, {"RoomDesignId", kDesign}, {"ObjState", 2},
            {"PositionX", pos[0]}, {"PositionY", pos[1]},   {"PositionZ", pos[2]},     {"RotationX", 0},
            {"RotationY", rotY}, {"RotationZ", 0},         {"ScaleX", 1000},          {"ScaleY", 1000},
            {"ScaleZ", 1000},    {"CustomerRoomProductTextures", parts}};
}

json Wall(int x, int z, const char* texture, json look) {
    return {{"PositionX", x},        {"PositionY", 0},  {"PositionZ", z},
            {"CustomerRoomId", kRoom}, {"Height", 2750}, {"TextureCode", texture},
            {"ObjectText", look.is_null() ? std::string() : look.dump()}};
}

json Look(const char* r, const char* g, const char* b, const char* picture) {
    return {{"WClrR", r}, {"WClrG", g}, {"WClrB", b}, {"WImgFileServerId", picture}, {"WImgBgMode", false}};
}

class DesignLoadSaveTest : public testsupport::AppFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        std::filesystem::copy(std::filesystem::path(MORVELA_BINARY_DIR) / "content", o.contentDir,
                              std::filesystem::copy_options::recursive);
        std::vector<platform::Color32> pixels(16, platform::Color32(200, 30, 30, 255));
        auto png = platform::image::EncodePng(4, 4, pixels, false);
        std::filesystem::create_directories(o.contentDir / "pics");
        std::ofstream(o.contentDir / "pics/wall.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        std::ofstream(o.contentDir / "pics/photo.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        std::ofstream(o.contentDir / "pics/error.html") << "<html>Not Found</html>";

        std::ifstream seedFile(testsupport::TestSeedPath());
        json seed = json::parse(seedFile);
        for (auto& project : seed["Projects"])
            for (auto& room : project["CustomerRooms"]) {
                if (room["Id"] != kRoom) continue;
                room["CustomerRoomWalls"] = json::array({
                    Wall(0, 0, "WallTexture", Look("10", "20", "30", "/content/pics/wall.png")),
                    Wall(5000, 0, "boya_mavi", Look("200", "210", "220", "")),
                    Wall(5000, 4000, "WallTexture", Look("", "", "", "/content/pics/error.html")),
                    Wall(0, 4000, "Yatak04", nullptr),
                });
                json& design = room["RoomDesigns"][0];
                design["FloorTextureCode"] = "parke_mese";
                design["ModifyDate"] = "2024-03-04T10:15:00";
                design["RoomDesignImages"] = json::array({
                    {{"Title", "05.03.2024 09:00:00"}, {"Notes", "R3D"}, {"PositionX", 1.5}, {"PositionY", 2.5},
                     {"PositionZ", -3.5}, {"RotateX", 10}, {"RotateY", 20}, {"RotateZ", 0},
                     {"ImageUrl", "/content/pics/photo.png"}},
                    {{"Title", "01.03.2024 09:00:00"}, {"Notes", "R3D"}, {"PositionX", 9}, {"PositionY", 9},
                     {"PositionZ", 9}, {"RotateX", 0}, {"RotateY", 0}, {"RotateZ", 0},
                     {"ImageUrl", "/content/pics/photo.png"}},
                });
                design["CustomerRoomProducts"] = json::array({
                    Line(900, "koltuk_01", "Koltuk1", {5000, -3000, 8000}, 90000,
                         json::array({{{"ElementName", "Govde"}, {"MaterialAddress", "kadife_lacivert"}},
                                      {{"ElementName", "Arkalik"}, {"MaterialAddress", "keten_bej Arka"}}})),
                    Line(901, "yok_01", "Kayip", {0, -3000, 0}, 0),
                    Line(902, "sehpa_01", "Sehpa1", {8500, -3000, 12000}, 0),
                    Line(903, "kapi_01", "Kapi1", {1000, -2000, 100}, 0),
                });
            }
        o.seed = seed;
    }

    // Logged in as staff, the room and design selected as a design card does, and the
    // designer open on it until its load has ended.
    void OpenDesign(bool holdCoffeeTable = false, const char* language = "TR",
                    const std::function<void(json& room)>& edit = {}, std::optional<int> catalogChoice = {}) {
        app::RegisterPackageComponentTypes();
        StoreSettings({{"Dil", language}});
        StartApp();
        // Photo times are written in the device's culture.
        platform::Culture::SetCurrent("tr-TR");
        ASSERT_TRUE(WaitFor([] { return platform::GameObject::Find("LoginPanel") != nullptr; }));
        SubmitLogin(testsupport::kStaff);
        ASSERT_TRUE(WaitForHomePanel());
        json state = Server().State();
        auto& s = Repository::Find()->State();
        for (auto& project : state["Projects"])
            for (auto& room : project["CustomerRooms"])
                if (room["Id"] == kRoom) {
                    if (edit) edit(room);
                    s.SelectedProject = std::make_shared<ZAV::Data::ProjectVM>();
                    s.SelectedProject->Id = project["Id"].get<int>();
                    s.SelectedRoom = std::make_shared<ZAV::Data::CustomerRoomDTO>(
                        platform::json::FromText<ZAV::Data::CustomerRoomDTO>(room.dump()));
                    s.SelectedDesign = std::make_shared<ZAV::Data::RoomDesignDTO>((*s.SelectedRoom->RoomDesigns)[0]);
                }
        ASSERT_TRUE(s.SelectedDesign);
        if (holdCoffeeTable) {
            // Loaded already by someone else: the load is told "already" and uses it.
            held_ = platform::AssetCache::Get().Fetch(
                Url("/content/pre/Quarlin/furnitureapp_2018/standartpaketler/url/nesne/sehpa_01.mpk"), 1);
            ASSERT_TRUE(WaitFor([&] { return held_->IsDone(); }));
            ASSERT_TRUE(held_->Error().empty()) << held_->Error();
        }
        if (catalogChoice) platform::StoredSettings::Instance().SetInt("katalogAktiveEdildiMi", *catalogChoice);
        Server().ClearRequests();
        Engine().Scenes().LoadScene("Non_AR_Morvela");
        ASSERT_TRUE(WaitFor([&] {
            if (auto* text = s.UploadMessage.get()) progress_.push_back(text->text);
            return Repository::Find()->DesignLoadDone();
        }));
        RunFor(0.2);
    }

    static GameObject* Placed(const std::string& name) {
        for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject"))
            if (g->name() == name && !g->IsDestroyRequested()) return g;
        return nullptr;
    }
    static GameObject* WallAt(int i) { return GameObject::Find("InAppartment")->GetComponent<Appartment>()->GetWallByIndex(i); }

    void Save(const std::string& buttonPath) {
        auto clicked = Ui().Click(buttonPath);
        ASSERT_TRUE(clicked.ok) << buttonPath << ": " << clicked.message;
    }
    std::string ResultText() { return TextAt("InGameUI/SavedSuccessFullyPanel/SavedText"); }
    json StoredDesign() {
        const json state = Server().State();
        for (auto& project : state["Projects"])
            for (auto& room : project["CustomerRooms"])
                for (auto& design : room["RoomDesigns"])
                    if (design["Id"] == kDesign) return design;
        return {};
    }

    void TearDown() override {
        if (held_ && held_->Package()) held_->Package()->Unload(false);
        held_.reset();
        platform::Culture::SetCurrent("");
        AppFixture::TearDown();
    }

    std::vector<std::string> progress_;
    std::shared_ptr<platform::PackageFetch> held_;
};

TEST_F(DesignLoadSaveTest, ASavedDesignComesBackAsItWasSaved) {
    OpenDesign(/*holdCoffeeTable=*/true);

    // The photo newer than the design puts the camera where it was taken; the older one
    // after it changes nothing. Leaving the photo mode brings the walls' looks back.
    auto* gui = GameObject::Find("SCRIPTS")->GetComponent<GUIScript>();
    EXPECT_TRUE(gui->BackgroundMode);
    EXPECT_TRUE(gui->BackgroundImage->GetComponent<platform::RawImage>()->texture);
    const platform::Vector3 camera = GameObject::Find("Main Camera")->transform()->localPosition();
    EXPECT_NEAR(camera.x, 1.5f, 1e-4);
    EXPECT_NEAR(camera.z, -3.5f, 1e-4);

    // Products at their stored transforms / 1000 under the room, named and with their ids.
    GameObject* sofa = Placed("Koltuk1");
    ASSERT_TRUE(sofa);
    EXPECT_EQ(sofa->transform()->parent()->gameObject()->name(), "StartScene");
    const platform::Vector3 p = sofa->transform()->position();
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.y, -3, 1e-4);
    EXPECT_NEAR(p.z, 8, 1e-4);
    EXPECT_NEAR(sofa->transform()->eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(sofa->GetComponent<ObjectProperties>()->turu, "900");
    // Its two fabrics, the second looked up by the code before its first blank; both are
    // kept under the one code a drop stores, the package name.
    struct Part {
        const char* name;
        const char* url;
    } parts[] = {{"Govde", "kadife_lacivert"}, {"Arkalik", "keten_bej"}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.name);
        auto* look = sofa->transform()->Find(part.name)->gameObject()->GetComponent<MaterialChanged>();
        ASSERT_TRUE(look);
        EXPECT_EQ(look->materialURL, part.url);
        EXPECT_TRUE(look->Changed);
    }
    EXPECT_EQ(RequestsTo("/content/pre/Quarlin/furnitureapp_2018/standartpaketler/url/doku/keten_bej.mpk").size(), 1u);

    // A wall product keeps its kind in turu and its line id in a field of its own.
    GameObject* door = Placed("Kapi1");
    ASSERT_TRUE(door);
    auto* onWall = door->GetComponent<OnWall>();
    EXPECT_EQ(onWall->turu, "1");
    EXPECT_EQ(designio::WallLineId(*onWall), "903");
    EXPECT_FALSE(onWall->URL1 && *onWall->URL1 == "903");
    // Its size is the size it shows: the stored scale holds the model's own scale of 5.
    EXPECT_NEAR(onWall->size.x, onWall->MeasuredSize().x, 1e-3f);
    EXPECT_NEAR(onWall->size.x, 0.9f * 1 / 5, 1e-3f);

    // The missing package is skipped and the rest loaded (the package loaded already
    // too, and left loaded for its owner); progress counts every entry.
    EXPECT_FALSE(Placed("Kayip"));
    EXPECT_TRUE(Placed("Sehpa1"));
    EXPECT_TRUE(platform::AssetCache::Get().FindLoaded(
        Url("/content/pre/Quarlin/furnitureapp_2018/standartpaketler/url/nesne/sehpa_01.mpk")));
    for (const char* text : {"1/4 Koltuk1 indiriliyor.", "2/4 Kayip indiriliyor.", "4/4 Kapi1 indiriliyor."})
        EXPECT_NE(std::find(progress_.begin(), progress_.end(), text), progress_.end()) << text;

    // Walls: picture then colour; paint and colour; a failed picture keeps only its kind;
    // the built-in material is recorded without a download.
    struct WallCase {
        int index;
        const char* url;
        bool bytes;
        std::optional<std::array<std::string, 3>> colour;
    } walls[] = {
        {0, "WallTexture", true, std::array<std::string, 3>{"10", "20", "30"}},
        {1, "boya_mavi", false, std::array<std::string, 3>{"200", "210", "220"}},
        {2, "WallTexture", false, std::nullopt},
    };
    for (const auto& w : walls) {
        SCOPED_TRACE(w.index);
        auto* look = WallAt(w.index)->GetComponent<MaterialChanged>();
        ASSERT_TRUE(look);
        EXPECT_EQ(look->materialURL, w.url);
        EXPECT_EQ(look->WallImageCode.has_value() && !look->WallImageCode->empty(), w.bytes);
        if (w.colour) {
            EXPECT_EQ(look->colorStringRed, (*w.colour)[0]);
        }
    }
    // Out of the photo mode the walls show their own looks, coloured.
    gui->DeactivateBackground();
    RunFor(0.2);
    for (const auto& w : walls) {
        if (!w.colour) continue;
        SCOPED_TRACE(w.index);
        const platform::Color c = WallAt(w.index)->GetComponent<platform::Renderer>()->material()->color();
        EXPECT_NEAR(c.r, std::stoi((*w.colour)[0]) / 255.f, 1e-3);
    }
    EXPECT_FALSE(WallAt(3)->GetComponent<MaterialChanged>() && WallAt(3)->GetComponent<MaterialChanged>()->WallImageCode);
    EXPECT_TRUE(RequestsTo("/content/pre/Quarlin/furnitureapp_2018/standartpaketler/url/doku/Yatak04.mpk").empty());
    ASSERT_TRUE(Repository::Find()->State().WallMaterial);
    EXPECT_EQ(Repository::Find()->State().WallMaterial->name, "WallTexture");

    // Floor texture.
    auto* floor = GameObject::Find("InAppartment")->GetComponent<Appartment>()->GetFloor()->GetComponent<MaterialChanged>();
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor->materialURL, "parke_mese");
}

TEST_F(DesignLoadSaveTest, CodesOfEarlierSavesLoadThroughTheCatalogAndAreSavedAsPackageNames) {
    // An older save: a wall and the floor under their texture codes, a sofa part under
    // its swatch-card code.
    OpenDesign(false, "TR", [](json& room) {
        room["CustomerRoomWalls"][1]["TextureCode"] = "DVR-MAVI";
        json& design = room["RoomDesigns"][0];
        design["FloorTextureCode"] = "PRK-MESE";
        for (auto& line : design["CustomerRoomProducts"])
            if (line["ClientObjectId"] == "Koltuk1") line["CustomerRoomProductTextures"][0]["MaterialAddress"] = "KRT-200";
    });
    auto* gui = GameObject::Find("SCRIPTS")->GetComponent<GUIScript>();
    gui->DeactivateBackground();
    RunFor(0.2);
    GameObject* sofa = Placed("Koltuk1");
    ASSERT_TRUE(sofa);
    struct Case {
        const char* what;
        GameObject* surface;
        const char* material;
        const char* code;
    } cases[] = {
        {"wall", WallAt(1), "DVR-MAVI", "boya_mavi"},
        {"floor", GameObject::Find("InAppartment")->GetComponent<Appartment>()->GetFloor(), "PRK-MESE", "parke_mese"},
        {"sofa seat", sofa->transform()->Find("Govde")->gameObject(), "KTN-BEJ", "keten_bej"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shown = c.surface->GetComponent<platform::Renderer>()->sharedMaterial()->name;
        EXPECT_EQ(shown.substr(0, shown.find(' ')), c.material);
        auto* look = c.surface->GetComponent<MaterialChanged>();
        ASSERT_TRUE(look);
        EXPECT_EQ(look->materialURL, c.code);
    }
    for (const char* code : {"DVR-MAVI", "PRK-MESE", "KRT-200"})
        EXPECT_TRUE(RequestsTo(std::string("/content/pre/Quarlin/furnitureapp_2018/standartpaketler/url/doku/") + code + ".mpk").empty())
            << code;

    // Saved again, every look goes out under its package name.
    Save("InGameUI/BottomPanel/SaveRoom");
    Save("InGameUI/SaveOptionSelectionPanel/NormalSave");
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Projects/UpdateRoomDesign").size() == 1 && Repository::Find()->LastSaveSucceeded(); }));
    auto rooms = RequestsTo("/api/Projects/UpdateCustomerRoom");
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(json::parse(rooms[0].body)["CustomerRoomWalls"][1]["TextureCode"], "boya_mavi");
    json body = json::parse(RequestsTo("/api/Projects/UpdateRoomDesign")[0].body);
    EXPECT_EQ(body["FloorTextureCode"], "parke_mese");
    bool seen = false;
    for (const auto& line : body["CustomerRoomProducts"]) {
        if (line["ClientObjectId"] != "Koltuk1") continue;
        seen = true;
        EXPECT_EQ(line["TextureCode"], "keten_bej");
        for (const auto& part : line["CustomerRoomProductTextures"])
            EXPECT_EQ(part["MaterialAddress"], "keten_bej") << part["ElementName"];
    }
    EXPECT_TRUE(seen);
}

TEST_F(DesignLoadSaveTest, LoadedProductsTakeTheCatalogsRecordInPlaceOfTheirPackagesOwn) {
    // An armchair the catalog does not list, its package carrying a record of its own.
    OpenDesign(false, "TR", [](json& room) {
        room["RoomDesigns"][0]["CustomerRoomProducts"].push_back(Line(904, "berjer_01", "Berjer1", {2000, -3000, 2000}, 0));
    });
    using Codes = std::optional<std::vector<std::string>>;
    struct Case {
        const char* placed;
        const char* code;
        const char* name;
        bool fromCatalog;
        Codes fabrics;  // the catalog's fabric list, split at ","
        std::optional<std::string> secondSlot;
    } cases[] = {
        // The package's own second slot "KRT-100" gives way to the catalog's empty one.
        {"Koltuk1", "KLT-001", "Üçlü Koltuk", true, std::vector<std::string>{"KRT-100", "KRT-200"}, std::nullopt},
        {"Sehpa1", "SHP-001", "Orta Sehpa", true, std::nullopt, std::nullopt},
        {"Berjer1", "BRJ-001", nullptr, false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placed);
        GameObject* product = Placed(c.placed);
        ASSERT_TRUE(product);
        const auto records = product->GetComponents<ObjectProperties>();
        ASSERT_EQ(records.size(), 1u);
        const ObjectProperties& r = *records[0];
        EXPECT_EQ(r.kodu, c.code);
        if (c.name) {
            EXPECT_EQ(r.objeninIsmi, c.name);
        }
        EXPECT_TRUE(r.positioned);
        EXPECT_EQ(r.objeyeAitKumaslar, c.fabrics);
        EXPECT_EQ(r.objeyeAitKumaslarYeniSistemAktif, c.fabrics.has_value());
        if (c.fromCatalog) {
            EXPECT_EQ(r.kumasAtilabilir1_KumasIsımleri, c.secondSlot);
            EXPECT_TRUE(r.teklifeDahilEdilecekMi);
            // Sizes are not the catalog's to give.
            EXPECT_EQ(r.ölçüx, 0);
            auto* lines = product->GetComponent<MeasureLine_WorldCanvas>();
            ASSERT_TRUE(lines);
            EXPECT_FALSE(lines->enabled());
        } else {
            EXPECT_FALSE(product->GetComponent<MeasureLine_WorldCanvas>());
        }
        // The design's own fields still land on the record that stays.
        EXPECT_FALSE(r.turu.value_or("").empty());
    }
    // The wall product keeps its own record, and only that one.
    GameObject* door = Placed("Kapi1");
    ASSERT_TRUE(door);
    EXPECT_EQ(door->GetComponents<ObjectProperties>().size(), 1u);
    EXPECT_TRUE(door->GetComponent<OnWall>());

    // The lookup: the object tree, then the other-objects tree, by package name exactly; the
    // fabric list of a product it served now reads with commas.
    struct Lookup {
        const char* package;
        const char* node;
    } lookups[] = {{"koltuk_01", "KLT-001"}, {"tablo_01", "TBL-001"}, {"berjer_01", nullptr}, {"Koltuk_01", nullptr}, {"", nullptr}};
    for (const auto& l : lookups) {
        SCOPED_TRACE(l.package);
        MorvelaTreeNode* node = Repository::GetSceneObject(l.package);
        if (!l.node) {
            EXPECT_FALSE(node);
            continue;
        }
        ASSERT_TRUE(node);
        ASSERT_TRUE(node->NodeObject);
        EXPECT_EQ(node->NodeObject->ID, l.node);
    }
    EXPECT_EQ(Repository::GetSceneObject("koltuk_01")->NodeObject->Textures, "KRT-100,KRT-200");
}

// A loaded product removed and brought back by undo takes the catalog's record again, with
// its own ids, as it had when the design opened.
TEST_F(DesignLoadSaveTest, AnUndoneRemovalBringsTheProductBackWithTheCatalogsRecord) {
    OpenDesign(false, "TR", [](json&) {});
    GameObject* sofa = Placed("Koltuk1");
    ASSERT_TRUE(sofa);
    const auto* before = sofa->GetComponent<ObjectProperties>();
    const std::int32_t objectId = before->ObjectID;
    const std::uint64_t instance = before->InstanceId;
    auto* history = GameObject::Find("ApplicationHistory")->GetComponent<ApplicationHistoryStack>();
    history->RemoveObject(sofa->transform(), before->kodu.value_or(""));
    platform::Object::Destroy(sofa);
    RunFor(0.05);
    history->Undo();
    GameObject* back = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject"))
            if (auto* r = g->GetComponent<ObjectProperties>(); r && r->kodu == std::optional<std::string>("KLT-001") &&
                                                               !g->IsDestroyRequested())
                back = g;
        return back != nullptr;
    }));
    RunFor(0.05);
    const auto records = back->GetComponents<ObjectProperties>();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->objeninIsmi, "Üçlü Koltuk");
    EXPECT_EQ(records[0]->objeyeAitKumaslar, (std::optional<std::vector<std::string>>{{"KRT-100", "KRT-200"}}));
    EXPECT_EQ(records[0]->ObjectID, objectId);
    EXPECT_EQ(records[0]->InstanceId, instance);
}

TEST_F(DesignLoadSaveTest, TextureHoldersCarryTheStoresTextureRecordForTheirCode) {
    OpenDesign();
    auto* gui = GameObject::Find("SCRIPTS")->GetComponent<GUIScript>();
    struct Case {
        const char* code;
        const char* package;
        const char* id;  // null: the store's texture tree does not know the code
        const char* name;
        const char* card;
        int kinds;
    } cases[] = {
        {"kadife_lacivert", "kadife_lacivert", "KDF-LACIVERT", "Kadife Lacivert", "KRT-100", 3},
        {"ceviz", "ceviz", "CEVIZ", "Ceviz", "KRT-300", 2},
        // What earlier saves wrote: the texture code, or a product part's swatch-card code.
        {"KDF-LACIVERT", "kadife_lacivert", "KDF-LACIVERT", "Kadife Lacivert", "KRT-100", 3},
        {"DVR-MAVI", "boya_mavi", "DVR-MAVI", "Boya Mavi", nullptr, 1},
        {"KRT-300", "ceviz", "CEVIZ", "Ceviz", "KRT-300", 2},
        // Codes match exactly: no case folding, no text after a blank.
        {"Ceviz", "Ceviz", nullptr, nullptr, nullptr, 0},
        {"keten_bej Arka", "keten_bej Arka", nullptr, nullptr, nullptr, 0},
        {"", "", nullptr, nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        GameObject* holder = gui->GetTexture(c.code);
        ASSERT_TRUE(holder);
        auto* t = holder->GetComponent<TextureProperties>();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->MaterialAddress, std::string(c.package));
        if (c.id) {
            EXPECT_EQ(t->urunSayfaURL, std::string(c.package));
            EXPECT_EQ(t->kodu, c.id);
            EXPECT_EQ(t->dokuAdi, c.name);
            EXPECT_EQ(t->KartelaKodu, c.card ? std::optional<std::string>(c.card) : std::nullopt);
            EXPECT_EQ(static_cast<int>(t->Dokular), c.kinds);
            EXPECT_EQ(t->Version, 1);
        } else {
            EXPECT_FALSE(t->kodu);
            EXPECT_FALSE(t->urunSayfaURL);
            EXPECT_EQ(t->Version, 0);
        }
        // A new holder on every call.
        GameObject* again = gui->GetTexture(c.code);
        EXPECT_NE(again, holder);
        platform::Object::DestroyImmediate(again);
        platform::Object::DestroyImmediate(holder);
    }
}

TEST_F(DesignLoadSaveTest, ABackgroundPhotoShowsOnlyWhenItIsAPictureNotOlderThanTheDesign) {
    struct Case {
        const char* name;
        const char* url;
        const char* taken;
        const char* file;
        size_t requests;  // of the file, the wall picture's included
        bool loaded;
        bool shown = false;
    } cases[] = {
        {"newer, but an error page", "/content/pics/error.html", "05.03.2024 09:00:00", "error.html", 2, false},
        {"a picture, but older", "/content/pics/photo.png", "01.03.2024 09:00:00", "photo.png", 1, true},
        {"a second older", "/content/pics/photo.png", "04.03.2024 10:14:59", "photo.png", 1, true},
        // Saved with the design: both times are written in the same second.
        {"saved with the design", "/content/pics/photo.png", "04.03.2024 10:15:00", "photo.png", 1, true, true},
        {"on another host", "//evil.example/pics/photo.png", "05.03.2024 09:00:00", "photo.png", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenDesign(false, "TR", [&](json& room) {
            room["RoomDesigns"][0]["RoomDesignImages"] = json::array(
                {{{"Title", c.taken}, {"Notes", "R3D"}, {"PositionX", 1.5}, {"PositionY", 2.5}, {"PositionZ", -3.5},
                  {"RotateX", 10}, {"RotateY", 20}, {"RotateZ", 0}, {"ImageUrl", c.url}}});
        });
        RunFor(0.5);
        auto* gui = GameObject::Find("SCRIPTS")->GetComponent<GUIScript>();
        EXPECT_EQ(gui->BackgroundMode, c.shown);
        auto* raw = gui->BackgroundImage->GetComponent<platform::RawImage>();
        EXPECT_EQ(raw && raw->texture, c.loaded);
        // Shown means on the screen, the room locked transparent over it.
        EXPECT_EQ(raw && raw->texture && raw->isActiveAndEnabled(), c.shown);
        EXPECT_EQ(gui->Locked, c.shown);
        EXPECT_EQ(IsVisible("InGameUI/PainterModeButton"), c.shown);
        size_t asked = 0;
        for (const auto& r : Server().Requests()) asked += r.path.ends_with(c.file);
        EXPECT_EQ(asked, c.requests);
        // The camera stays where the designer put it, or goes where the photo was taken.
        EXPECT_EQ(std::abs(GameObject::Find("Main Camera")->transform()->localPosition().x - 1.5f) < 1e-3f, c.shown);
        // The products came all the same.
        EXPECT_TRUE(Placed("Koltuk1"));
        StopApp();
    }
}

TEST_F(DesignLoadSaveTest, SaveSendsTheSceneAndWritesTheSavedIdsBack) {
    OpenDesign();
    // Beside the loaded products: one without a code, two copies of a name and one whose
    // name begins with it, a product under the wall product, and a ready-made group.
    GameObject* start = GameObject::Find("SceneObjects/StartScene");
    auto make = [&](const std::string& name, GameObject* parent, const char* code) {
        GameObject* g = GameObject::Create(name);
        g->SetTag("SceneObject");
        g->transform()->SetParent(parent->transform(), false);
        auto* r = g->AddComponent<ObjectProperties>();
        if (code) r->kodu = code;
        return g;
    };
    make("Vazo", start, nullptr);
    make("Sofa1", start, "S");
    make("Sofa1", start, "S");
    make("Sofa12", start, "S");
    GameObject* door = Placed("Kapi1");
    door->transform()->SetLocalScale({1.5f, 2.25f, 1});
    make("Kulp", door, "KLP");
    GameObject* group = make("Takim", start, "GRP");
    group->GetComponent<ObjectProperties>()->GroupedObject = true;
    make("Masa0", group, "MSA")->GetComponent<ObjectProperties>()->GroupedObjectIndex = 0;
    platform::Object::Destroy(Placed("Sehpa1"));
    RunFor(0.1);

    Save("InGameUI/BottomPanel/SaveRoom");
    Save("InGameUI/SaveOptionSelectionPanel/NormalSave");
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Projects/UpdateRoomDesign").size() == 1 && Repository::Find()->LastSaveSucceeded(); }));
    EXPECT_EQ(ResultText(), "Kaydetme Başarılı");
    // The wall whose picture did not load keeps its reference; the loaded one is stored anew.
    auto rooms = RequestsTo("/api/Projects/UpdateCustomerRoom");
    ASSERT_EQ(rooms.size(), 1u);
    json walls = json::parse(rooms[0].body)["CustomerRoomWalls"];
    EXPECT_EQ(json::parse(walls[2]["ObjectText"].get<std::string>())["WImgFileServerId"], "/content/pics/error.html");
    EXPECT_TRUE(json::parse(walls[0]["ObjectText"].get<std::string>())["WImgFileServerId"].get<std::string>().starts_with("/File/download/"));
    EXPECT_EQ(RequestsTo("/api/Projects/AddDesignImage/").size(), 1u);
    auto posts = RequestsTo("/api/Projects/UpdateRoomDesign");
    ASSERT_EQ(posts.size(), 1u);
    json body = json::parse(posts[0].body);
    EXPECT_EQ(body["Id"], kDesign);
    EXPECT_EQ(body["CustomerRoomId"], kRoom);
    EXPECT_EQ(body["FloorTextureCode"], "parke_mese");
    EXPECT_EQ(body["RoomDesignImages"], json::array());
    std::map<std::string, std::vector<json>> sent;
    for (const auto& line : body["CustomerRoomProducts"]) sent[line["ClientObjectId"]].push_back(line);
    EXPECT_FALSE(sent.count("Sehpa1"));
    struct Expect {
        const char* name;
        int state;
        const char* code;
        const char* url;
    } expects[] = {
        {"Koltuk1", 2, "KLT-001", nullptr}, {"Kapi1", 2, "Kapi1", "kapi_01"}, {"Vazo", 1, "BOŞ", nullptr},
        {"Masa0", 1, "MSA", "NotDownloadable/Takim/0"},
    };
    for (const auto& e : expects) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(sent[e.name].size(), 1u);
        const json& line = sent[e.name][0];
        EXPECT_EQ(line["ObjState"], e.state);
        EXPECT_EQ(line["ProductCode"], e.code);
        if (e.url) {
            EXPECT_EQ(line["ProductUrl"], e.url);
        }
        EXPECT_EQ(line["RoomDesignId"], kDesign);
    }
    EXPECT_EQ(sent["Koltuk1"][0]["CustomerRoomProductTextures"].size(), 2u);
    EXPECT_EQ(sent["Kulp"][0]["ScaleX"], 1500);
    EXPECT_EQ(sent["Kulp"][0]["ScaleY"], 2250);
    EXPECT_EQ(sent["Sofa1"].size(), 2u);

    // The reply's ids: one line to one object, names compared whole.
    json stored = StoredDesign();
    std::map<std::string, std::vector<std::string>> ids;
    for (const auto& line : stored["CustomerRoomProducts"])
        ids[line["ClientObjectId"]].push_back(std::to_string(line["Id"].get<int>()));
    std::vector<std::string> sofaIds;
    for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject"))
        if (g->name() == "Sofa1") sofaIds.push_back(g->GetComponent<ObjectProperties>()->turu.value_or(""));
    std::sort(sofaIds.begin(), sofaIds.end());
    auto expected = ids["Sofa1"];
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sofaIds, expected);
    EXPECT_NE(sofaIds[0], sofaIds[1]);
    EXPECT_EQ(Placed("Sofa12")->GetComponent<ObjectProperties>()->turu, ids["Sofa12"][0]);
    EXPECT_EQ(designio::WallLineId(*door->GetComponent<OnWall>()), ids["Kapi1"][0]);
    EXPECT_EQ(door->GetComponent<OnWall>()->turu, "1");
    EXPECT_EQ(Placed("Masa0")->GetComponent<ObjectProperties>()->turu, ids["Masa0"][0]);

    // Saved again: every product is now a changed line, and the stored list is the scene's.
    Server().ClearRequests();
    Save("InGameUI/BottomPanel/SaveRoom");
    Save("InGameUI/SaveOptionSelectionPanel/NormalSave");
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Projects/UpdateRoomDesign").size() == 1 && Repository::Find()->LastSaveSucceeded(); }));
    json again = json::parse(RequestsTo("/api/Projects/UpdateRoomDesign")[0].body);
    for (const auto& line : again["CustomerRoomProducts"]) EXPECT_EQ(line["ObjState"], 2) << line["ClientObjectId"];
    // The stored list is the scene's and the product whose package is missing.
    EXPECT_EQ(designio::SceneProductLines().size() + 1, StoredDesign()["CustomerRoomProducts"].size());

    // The save before a proposal: the same steps, the designer stays open.
    Server().ClearRequests();
    Repository* store = Repository::Find();
    auto proposal = store->StartRoutine(store->SaveAndSendProposal());
    ASSERT_TRUE(WaitFor([&] { return !proposal.IsRunning(); }));
    EXPECT_TRUE(store->LastSaveSucceeded());
    EXPECT_EQ(RequestsTo("/api/Projects/UpdateRoomDesign").size(), 1u);
    EXPECT_FALSE(IsVisible("InGameUI/SaveMaskPanel"));
    RunFor(1);
    EXPECT_EQ(Engine().ActiveScene().name(), "Non_AR_Morvela");
}

// What the user does not see is still the design's: products a layer filter hides, a
// product whose package did not load, a wall product saved once.
TEST_F(DesignLoadSaveTest, HiddenUnplacedAndOnceSavedWallProductsGoBackAsSaved) {
    OpenDesign();
    ASSERT_FALSE(Placed("Kayip"));  // its package is missing
    // A window placed in this session: no kind, no line id yet.
    GameObject* window = GameObject::Create("Pencere9");
    window->SetTag("SceneObject");
    window->transform()->SetParent(GameObject::Find("SceneObjects/StartScene")->transform(), false);
    auto* onWall = window->AddComponent<OnWall>();
    onWall->kodu = "PNC-001";
    onWall->Layer = "0";
    onWall->ObjectRepeatingMode = true;  // where it is: no snap to a wall
    RunFor(0.1);

    // The doors-and-windows filter hides both wall products.
    ASSERT_TRUE(Ui().Click("InGameUI/LayerFilterButton").ok);
    RunFor(0.1);
    auto filtered = Ui().Click("InGameUI/ShowAndHidePanel/ContentPanel/ContentPanelScrollRect/ShowDoorAndWindow");
    ASSERT_TRUE(filtered.ok) << filtered.message;
    RunFor(0.1);
    ASSERT_FALSE(window->activeInHierarchy());
    GameObject* door = nullptr;
    for (GameObject* g : GameObject::FindAllNamed("Kapi1", true)) door = g;
    ASSERT_TRUE(door);
    ASSERT_FALSE(door->activeInHierarchy());

    auto saveOnce = [&]() -> std::map<std::string, json> {
        Server().ClearRequests();
        Save("InGameUI/BottomPanel/SaveRoom");
        Save("InGameUI/SaveOptionSelectionPanel/NormalSave");
        EXPECT_TRUE(WaitFor([&] {
            return RequestsTo("/api/Projects/UpdateRoomDesign").size() == 1 && Repository::Find()->LastSaveSucceeded();
        }));
        std::map<std::string, json> sent;
        const auto posts = RequestsTo("/api/Projects/UpdateRoomDesign");
        if (posts.empty()) return sent;
        const json body = json::parse(posts[0].body);
        for (const auto& line : body["CustomerRoomProducts"]) {
            const std::string name = line["ClientObjectId"].get<std::string>();
            EXPECT_FALSE(sent.count(name)) << name;
            sent[name] = line;
        }
        return sent;
    };
    struct Expect {
        const char* name;
        int first, second;  // ObjState at the first and the second save
    } expects[] = {{"Kapi1", 2, 2}, {"Pencere9", 1, 2}, {"Kayip", 2, 2}, {"Koltuk1", 2, 2}, {"Sehpa1", 2, 2}};
    const auto first = saveOnce();
    const auto second = saveOnce();
    for (const auto& e : expects) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(first.count(e.name));
        ASSERT_TRUE(second.count(e.name));
        EXPECT_EQ(first.at(e.name)["ObjState"], e.first);
        EXPECT_EQ(second.at(e.name)["ObjState"], e.second);
    }
    // The unplaced product goes back as it was loaded.
    EXPECT_EQ(first.at("Kayip")["Id"], 901);
    EXPECT_EQ(first.at("Kayip")["ProductUrl"], "yok_01");
    EXPECT_EQ(first.at("Kayip")["PositionY"], -3000);
    EXPECT_EQ(first.at("Kayip")["RoomDesignId"], kDesign);
    // The backend holds each product once.
    std::map<std::string, int> stored;
    const json design = StoredDesign();
    for (const auto& line : design["CustomerRoomProducts"]) ++stored[line["ClientObjectId"].get<std::string>()];
    for (const auto& e : expects) EXPECT_EQ(stored[e.name], 1) << e.name;

    // The offer lists the hidden products too.
    auto* offer = GameObject::Find("SCRIPTS")->GetComponent<OfferSystem>();
    offer->ShowOffer();
    bool listed = false;
    for (const auto& g : offer->sahnedekiObjeler) listed = listed || g.get() == window;
    EXPECT_TRUE(listed);
}

// The numbered catalog chooses the catalog's cards; a design opened with it active comes
// back whole, and its next save keeps every product.
TEST_F(DesignLoadSaveTest, ADesignOpensWholeWithANumberedCatalogActive) {
    OpenDesign(false, "TR", {}, 2);
    EXPECT_EQ(platform::StoredSettings::Instance().GetInt("katalogAktiveEdildiMi"), 2);
    for (const char* name : {"Koltuk1", "Sehpa1", "Kapi1"}) EXPECT_TRUE(Placed(name)) << name;
    auto* look = WallAt(1)->GetComponent<MaterialChanged>();
    ASSERT_TRUE(look);
    EXPECT_EQ(look->colorStringRed, "200");
    Save("InGameUI/BottomPanel/SaveRoom");
    Save("InGameUI/SaveOptionSelectionPanel/NormalSave");
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Projects/UpdateRoomDesign").size() == 1 && Repository::Find()->LastSaveSucceeded(); }));
    EXPECT_EQ(StoredDesign()["CustomerRoomProducts"].size(), 4u);
}

// An end-user account's save button saves at once, without the save choices.
TEST_F(DesignLoadSaveTest, EndUsersSaveButtonSavesAtOnceWithoutTheChoices) {
    OpenDesign();
    Repository::Find()->State().User = true;
    Save("InGameUI/BottomPanel/SaveRoom");
    EXPECT_FALSE(IsVisible("InGameUI/SaveOptionSelectionPanel"));
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Projects/UpdateRoomDesign").size() == 1 && Repository::Find()->LastSaveSucceeded(); }));
    EXPECT_TRUE(WaitFor([&] { return ResultText() == "Kaydetme Başarılı"; }));
    RunFor(3);
    EXPECT_EQ(Engine().ActiveScene().name(), "Non_AR_Morvela");
    Repository::Find()->State().User = false;
    StopApp();
}

TEST_F(DesignLoadSaveTest, SaveAndCloseLeavesOnlyAfterASaveThatWentThrough) {
    // Either failing step keeps the designer open with the failure panel; after failed
    // walls the design is not sent at all.
    struct Case {
        const char* failing;
        const char* result;
        size_t designPosts;
    } cases[] = {
        {"/api/Projects/UpdateRoomDesign", "Kaydetme Başarısız", 1},
        {"/api/Projects/UpdateCustomerRoom", "Duvarlar kaydedilemedi, tasarım kaydedilmedi.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        OpenDesign();
        Server().ScriptFault(c.failing, {.status = 500, .body = "down"});
        Save("InGameUI/BottomPanel/SaveRoom");
        Save("InGameUI/SaveOptionSelectionPanel/SaveAndCloseButton");
        ASSERT_TRUE(WaitFor([&] { return ResultText() == c.result; }));
        EXPECT_EQ(RequestsTo("/api/Projects/UpdateRoomDesign").size(), c.designPosts);
        EXPECT_FALSE(Repository::Find()->LastSaveSucceeded());
        RunFor(12);
        EXPECT_EQ(Engine().ActiveScene().name(), "Non_AR_Morvela");
        EXPECT_FALSE(IsVisible("InGameUI/SaveMaskPanel"));

        Server().ClearFaults();
        Save("InGameUI/BottomPanel/SaveRoom");
        Save("InGameUI/SaveOptionSelectionPanel/SaveAndCloseButton");
        ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "ZAVLoginScene"; }));
        StopApp();
    }
}

// The wall step's reply is read as the design step's is: only the stored room counts.
// Success shows once both steps have answered; failed walls send no design.
TEST_F(DesignLoadSaveTest, OnlyAStoredRoomInTheWallReplyLetsTheDesignGoAndShowsSuccess) {
    struct Case {
        const char* name;
        devserver::Fault fault;
        const char* language;
        const char* result;
    } cases[] = {
        {"an HTML page with status 200",
         {.status = 200, .body = "<html><body>Bakım çalışması</body></html>", .contentType = "text/html"}, "TR",
         "Duvarlar kaydedilemedi, tasarım kaydedilmedi."},
        {"an empty reply", {.status = 200, .body = ""}, "TR", "Duvarlar kaydedilemedi, tasarım kaydedilmedi."},
        {"a reply cut short", {.status = 200, .body = R"({"StatusCode":"200","Result":{"Id":11,"CustomerRoomWal)"}, "TR",
         "Duvarlar kaydedilemedi, tasarım kaydedilmedi."},
        {"a null Result", {.status = 200, .body = R"({"StatusCode":"200","ErrorMessage":null,"Result":null})"}, "TR",
         "Duvarlar kaydedilemedi, tasarım kaydedilmedi."},
        {"an error envelope inside 200",
         {.status = 200, .body = R"({"StatusCode":"500","ErrorMessage":"Veritabanı hatası","Result":{"Id":11}})"}, "EN",
         "The walls could not be saved; the design was not saved."},
        {"a dropped connection", {.drop = true}, "EN", "The walls could not be saved; the design was not saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenDesign(false, c.language);
        Server().ScriptFault("/api/Projects/UpdateCustomerRoom", c.fault);
        Save("InGameUI/BottomPanel/SaveRoom");
        Save("InGameUI/SaveOptionSelectionPanel/NormalSave");
        std::vector<std::string> shown;
        ASSERT_TRUE(WaitFor([&] {
            if (IsVisible("InGameUI/SavedSuccessFullyPanel")) shown.push_back(ResultText());
            return ResultText() == c.result;
        }));
        RunFor(1);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "Kaydetme Başarılı") + std::count(shown.begin(), shown.end(), "Save Succesful"), 0);
        EXPECT_EQ(ResultText(), c.result);
        EXPECT_TRUE(RequestsTo("/api/Projects/UpdateRoomDesign").empty());
        EXPECT_FALSE(Repository::Find()->LastSaveSucceeded());
        Server().ClearFaults();
        StopApp();
    }

    // A design step that stalls past its time limit ends in failure; nothing showed success
    // while it was under way.
    OpenDesign();
    app::AppConfiguration quick = app::AppConfiguration::Current();
    quick.requests.timeLimitSeconds = 1;
    app::AppConfiguration::Install(quick);
    Server().ScriptFault("/api/Projects/UpdateRoomDesign", {.delayMs = 4000});
    Save("InGameUI/BottomPanel/SaveRoom");
    Save("InGameUI/SaveOptionSelectionPanel/NormalSave");
    std::vector<std::string> shown;
    ASSERT_TRUE(WaitFor([&] {
        if (IsVisible("InGameUI/SavedSuccessFullyPanel")) shown.push_back(ResultText());
        return ResultText() == "Kaydetme Başarısız";
    }));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Kaydetme Başarılı"), 0);
    EXPECT_EQ(RequestsTo("/api/Projects/UpdateRoomDesign").size(), 1u);
    EXPECT_FALSE(Repository::Find()->LastSaveSucceeded());
    StopApp();
}

TEST_F(DesignLoadSaveTest, SpecialSaveSavesTheDesignFirstAndCopiesOnlyAfterIt) {
    struct Case {
        const char* name;
        const char* language;
        bool designFails;
        const char* result;
        size_t copies;
    } cases[] = {
        {"saved, then copied", "TR", false, "Oda kopyalandı", 1},
        {"saved, then copied, in English", "EN", false, "Room copied", 1},
        {"save failed: no copy", "TR", true, "Kaydetme Başarısız", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenDesign(false, c.language);
        if (c.designFails) Server().ScriptFault("/api/Projects/UpdateRoomDesign", {.status = 500, .body = "down"});
        Save("InGameUI/BottomPanel/SaveRoom");
        Save("InGameUI/SaveOptionSelectionPanel/SpecialSaveButton");
        ASSERT_TRUE(Ui().Type("InGameUI/SaveOptionSelectionPanel/SpecialSavePanel/AddNewRoomDescription", "Salon 2").ok);
        Save("InGameUI/SaveOptionSelectionPanel/SpecialSavePanel/SpecialSaveOnay");
        ASSERT_TRUE(WaitFor([&] { return ResultText() == c.result; }));
        RunFor(0.5);
        auto copies = RequestsTo("/api/Projects/CopyRoom/");
        EXPECT_EQ(copies.size(), c.copies);
        EXPECT_EQ(RequestsTo("/api/Projects/UpdateRoomDesign").size(), 1u);
        if (!copies.empty()) {
            EXPECT_EQ(json::parse(copies[0].body)["description"], "Salon 2");
        }
        Server().ClearFaults();
        StopApp();
    }
}

TEST_F(DesignLoadSaveTest, TheOpenDesignIsCopiedIntoANewDesignOfAnotherRoom) {
    OpenDesign();
    auto* designs = Repository::Find()->GetComponent<RoomDesignRepository>();
    designs->SpecialSaveCreateNewDesignSelectedRoom(11, 1, "Kopya", "");
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Projects/UpdateRoomDesign").size() == 1; }));
    RunFor(0.5);
    json created = json::parse(RequestsTo("/api/Projects/AddRoomDesign").at(0).body);
    EXPECT_EQ(created["CustomerRoomId"], 11);
    json copy = json::parse(RequestsTo("/api/Projects/UpdateRoomDesign")[0].body);
    EXPECT_EQ(copy["CustomerRoomId"], 11);
    EXPECT_EQ(copy["ProjectId"], 1);
    EXPECT_NE(copy["Id"], kDesign);
    // The product whose package is missing is the design's too, and goes with the copy.
    ASSERT_EQ(copy["CustomerRoomProducts"].size(), 4u);
    for (const auto& line : copy["CustomerRoomProducts"]) {
        EXPECT_EQ(line["ObjState"], 1);
        EXPECT_EQ(line["RoomDesignId"], copy["Id"]);
    }
    // The room's walls are saved with the copy, before it, under the new room.
    const auto walls = RequestsTo("/api/Projects/UpdateCustomerRoom");
    ASSERT_EQ(walls.size(), 1u);
    const json room = json::parse(walls[0].body);
    ASSERT_EQ(room["CustomerRoomWalls"].size(), 4u);
    for (const auto& wall : room["CustomerRoomWalls"]) EXPECT_EQ(wall["CustomerRoomId"], 11);
    EXPECT_EQ(room["ProjectId"], 1);
    // The source design on the backend is untouched.
    EXPECT_EQ(StoredDesign()["CustomerRoomProducts"].size(), 4u);
}

TEST_F(DesignLoadSaveTest, GroupMembersAreMatchedToTheirLinesAndUnmatchedOnesRemoved) {
    OpenDesign();
    // A placed ready-made group of two members; the design lists only the first.
    GameObject* group = GameObject::Create("Takim");
    group->SetTag("SceneObject");
    auto* record = group->AddComponent<ObjectProperties>();
    record->GroupedObject = true;
    record->GroupedObjects = std::vector<std::string>{"MSA", "SND"};
    for (int i = 0; i < 2; ++i) {
        GameObject* member = GameObject::Create(i == 0 ? "Masa0" : "Sandalye1");
        member->SetTag("SceneObject");
        member->transform()->SetParent(group->transform(), false);
        auto* m = member->AddComponent<ObjectProperties>();
        m->kodu = i == 0 ? "MSA" : "SND";
        m->GroupedObjectIndex = i;
    }
    auto& s = Repository::Find()->State();
    s.SelectedDesign = std::make_shared<ZAV::Data::RoomDesignDTO>();
    ZAV::Data::DesignObjectDTO line;
    line.Id = 77;
    line.ProductUrl = "NotDownloadable/Takim/0";
    line.ProductTitle = "Masa";
    line.PositionX = 2000;
    line.PositionY = -3000;
    line.PositionZ = 4000;
    ZAV::Data::DesignObjectDTO other = line;
    other.Id = 78;
    other.ProductUrl = "NotDownloadable/Baska/1";
    s.SelectedDesign->CustomerRoomProducts = std::vector<ZAV::Data::DesignObjectDTO>{line, other};
    Server().ClearRequests();
    progress_.clear();
    Repository* store = Repository::Find();
    auto load = store->StartRoutine(store->LoadObjects());
    ASSERT_TRUE(WaitFor([&] { return !load.IsRunning(); }));
    RunFor(0.1);

    GameObject* table = Placed("Masa0");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetComponent<ObjectProperties>()->turu, "77");
    EXPECT_NEAR(table->transform()->position().x, 2, 1e-4);
    EXPECT_NEAR(table->transform()->position().z, 4, 1e-4);
    EXPECT_FALSE(Placed("Sandalye1"));
    EXPECT_EQ(record->GroupedObjects, std::vector<std::string>{"MSA"});
    EXPECT_TRUE(Placed("Takim"));
    // Nothing is downloaded for members.
    for (const auto& request : Server().Requests()) EXPECT_EQ(request.path.find("/content/"), std::string::npos) << request.path;
}

// A group the user still has open when saving is ended first: its members go out with the
// poses they show in the room, not their poses inside the group's container, and come
// back there when the design is opened again.
TEST_F(DesignLoadSaveTest, AGroupOpenAtTheSaveIsEndedFirstAndItsMembersKeepTheirRoomPoses) {
    // No photo: the free camera at its reset view, where both products show.
    auto noPhoto = [](json& room) { room["RoomDesigns"][0]["RoomDesignImages"] = json::array(); };
    ASSERT_NO_FATAL_FAILURE(OpenDesign(false, "TR", noPhoto));
    GameObject* sofa = Placed("Koltuk1");
    GameObject* table = Placed("Sehpa1");
    ASSERT_TRUE(sofa && table);
    auto* touch = GameObject::Find("SceneObjects")->GetComponent<TouchControl>();
    auto tap = [&](GameObject* g) {
        auto at = editor::ScreenPointOf(g);
        ASSERT_TRUE(at) << g->name();
        ASSERT_TRUE(Ui().Press(*at).ok) << g->name();
        RunFor(0.1);
    };
    auto click = [&](const char* path) {
        auto r = Ui().Click(path);
        ASSERT_TRUE(r.ok) << path << ": " << r.message;
        RunFor(0.1);
    };
    // Grouped as a salesperson does: the table's editing panel, grouping on, both
    // products tapped, the group turned.
    ASSERT_NO_FATAL_FAILURE(tap(table));
    ASSERT_EQ(touch->selectedObject.get(), table);
    ASSERT_NO_FATAL_FAILURE(click("InGameUI/EditButton"));
    ASSERT_NO_FATAL_FAILURE(click("InGameUI/OperationPanel/GroupButton"));
    ASSERT_NO_FATAL_FAILURE(tap(sofa));
    ASSERT_NO_FATAL_FAILURE(tap(table));
    ASSERT_NO_FATAL_FAILURE(tap(table));
    ASSERT_EQ(sofa->transform()->parent()->gameObject()->name(), "GroupedObjects");
    ASSERT_EQ(table->transform()->parent()->gameObject()->name(), "GroupedObjects");
    ASSERT_NO_FATAL_FAILURE(click("InGameUI/ustbar/rotateLeftButton"));
    // Turned with the group: inside it the members keep their own turn.
    const float sofaTurn = sofa->transform()->eulerAngles().y;
    ASSERT_GT(std::abs(sofa->transform()->localEulerAngles().y - sofaTurn), 1.f);

    Save("InGameUI/BottomPanel/SaveRoom");
    Save("InGameUI/SaveOptionSelectionPanel/NormalSave");
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Projects/UpdateRoomDesign").size() == 1 && Repository::Find()->LastSaveSucceeded(); }));
    // The group is over: the members stand in the room again, as loose products.
    auto* functions = GameObject::Find("SCRIPTS")->GetComponent<ObjectFunctionalities>();
    EXPECT_FALSE(functions->GroupingMode);
    GameObject* start = GameObject::Find("SceneObjects/StartScene");
    json body = json::parse(RequestsTo("/api/Projects/UpdateRoomDesign")[0].body);
    std::map<std::string, json> sent;
    for (const auto& line : body["CustomerRoomProducts"]) sent[line["ClientObjectId"]] = line;
    EXPECT_FALSE(sent.count("GroupedObjects"));
    std::map<std::string, std::array<int, 5>> poses;
    for (GameObject* g : {sofa, table}) {
        SCOPED_TRACE(g->name());
        EXPECT_EQ(g->transform()->parent()->gameObject(), start);
        ASSERT_TRUE(sent.count(g->name()));
        // Zero fields are left out of the body.
        auto field = [&](const char* name) { return sent[g->name()].value(name, 0); };
        const platform::Transform* t = g->transform();
        EXPECT_EQ(field("PositionX"), ZAV::Data::ToThousandths(t->position().x));
        EXPECT_EQ(field("PositionZ"), ZAV::Data::ToThousandths(t->position().z));
        EXPECT_EQ(field("RotationW"), ZAV::Data::ToThousandths(t->localRotation().z));
        EXPECT_EQ(field("ScaleX"), ZAV::Data::ToThousandths(t->localScale().x));
        EXPECT_NEAR(field("RotationY") / 1000.0, t->eulerAngles().y, 0.01);
        EXPECT_EQ(sent[g->name()].value("ProductUrl", ""), g->name() == "Koltuk1" ? "koltuk_01" : "sehpa_01");
        poses[g->name()] = {field("PositionX"), field("PositionY"), field("PositionZ"), field("RotationY"), field("RotationW")};
    }
    EXPECT_NEAR(sent["Koltuk1"].value("RotationY", 0) / 1000.0, sofaTurn, 0.01);

    // Opened again, the two stand where they were left.
    Engine().Scenes().LoadScene("Non_AR_Morvela");
    ASSERT_TRUE(WaitFor([] { return !Repository::Find()->DesignLoadDone(); }));
    ASSERT_TRUE(WaitFor([] { return Repository::Find()->DesignLoadDone(); }));
    RunFor(0.2);
    for (const auto& [name, pose] : poses) {
        SCOPED_TRACE(name);
        GameObject* g = Placed(name);
        ASSERT_TRUE(g);
        const platform::Transform* t = g->transform();
        EXPECT_EQ(ZAV::Data::ToThousandths(t->position().x), pose[0]);
        EXPECT_EQ(ZAV::Data::ToThousandths(t->position().z), pose[2]);
        EXPECT_NEAR(t->eulerAngles().y, pose[3] / 1000.0, 0.01);
    }
}

// A wall picture that came with the design can be dragged onto another wall, as one picked
// from the gallery: out of the photo mode the picture import's preview shows it, and a drag
// from the preview puts it on the wall with its bytes for the next save.
TEST_F(DesignLoadSaveTest, ALoadedWallPictureIsDraggedFromItsPreviewOntoAnotherWall) {
    ASSERT_NO_FATAL_FAILURE(OpenDesign());
    auto* import = GameObject::Find("DirectoryPanel")->GetComponent<DirectoryHandler>();
    auto* loaded = WallAt(0)->GetComponent<MaterialChanged>();
    ASSERT_TRUE(loaded && loaded->WallImageCode);
    // The photo mode draws the walls transparent: the picture is in the store's wall material.
    ASSERT_TRUE(Repository::Find()->State().WallMaterial);
    const auto picture = Repository::Find()->State().WallMaterial->mainTexture();
    ASSERT_TRUE(picture);
    // The design opened over its photo; the salesperson leaves the photo mode.
    auto left = Ui().Click("InGameUI/BackgroundModeButtons/ExitBackgroundButton");
    ASSERT_TRUE(left.ok) << left.message;
    RunFor(3);
    GameObject* preview = import->FileTexture.get();
    ASSERT_TRUE(preview && preview->activeInHierarchy());
    auto* shown = preview->GetComponent<platform::RawImage>();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->texture, picture);
    EXPECT_TRUE(shown->isActiveAndEnabled()) << "the preview shows the loaded picture";

    // The wall farthest from the camera, in the middle of the view.
    GameObject* target = nullptr;
    float best = 0;
    const auto camera = platform::Camera::main()->transform()->position();
    for (int i = 1; i < 4; ++i) {
        const float d = platform::Vector3::Distance(WallAt(i)->transform()->position(), camera);
        if (d > best) best = d, target = WallAt(i);
    }
    ASSERT_TRUE(target);
    auto at = editor::ScreenPointOf(target);
    ASSERT_TRUE(at);
    platform::Canvas::ForceUpdateCanvases();
    platform::RectTransform* rt = platform::GetRectTransform(preview);
    const platform::Vector2 from =
        platform::RectTransformUtility::WorldToScreenPoint(nullptr, rt->TransformPoint(platform::Vector3(rt->rect().center())));
    auto dragged = Ui().Drag(from, *at, 1.5f);
    ASSERT_TRUE(dragged.ok) << dragged.message;
    RunFor(0.1);
    auto* look = target->GetComponent<MaterialChanged>();
    ASSERT_TRUE(look);
    EXPECT_EQ(look->materialURL, "WallTexture");
    ASSERT_TRUE(look->WallImageCode);
    EXPECT_EQ(*look->WallImageCode, *loaded->WallImageCode);
    EXPECT_EQ(target->GetComponent<platform::Renderer>()->sharedMaterial()->mainTexture(), picture);
}

TEST_F(DesignLoadSaveTest, AddressesFromBackendDataStayOnTheirServers) {
    struct Case {
        const char* path;
        bool used;
    } paths[] = {{"/File/download/7", true}, {"//evil.example/x.png", false}, {"http://evil.example/x", false},
                 {"File/download/7", false}, {"", false}};
    for (const auto& c : paths) EXPECT_EQ(designio::BackendPicturePath(std::string(c.path)).has_value(), c.used) << c.path;
    struct Url {
        const char* url;
        bool whole;
        bool refused;
    } urls[] = {{"koltuk_01", false, false}, {"https://cdn.example/k.mpk", true, false},
                {"ftp://x/http.mpk", false, true}, {"file:///etc/http", false, true}};
    for (const auto& u : urls) {
        const std::string address = designio::ProductPackageAddress(u.url);
        EXPECT_EQ(address.empty(), u.refused) << u.url;
        if (!u.refused) {
            EXPECT_EQ(address == u.url, u.whole) << u.url;
        }
    }
    struct Member {
        const char* url;
        std::optional<int> index;
    } members[] = {{"NotDownloadable/Takim/2", 2}, {"NotDownloadable/Takim", std::nullopt},
                   {"NotDownloadable/Takim/x", std::nullopt}, {"NotDownloadable/Takim/-1", std::nullopt}};
    for (const auto& m : members) {
        auto parsed = designio::ParseGroupMemberAddress(std::string(m.url));
        EXPECT_EQ(parsed ? std::optional<int>(parsed->index) : std::nullopt, m.index) << m.url;
    }
}

}  // namespace
