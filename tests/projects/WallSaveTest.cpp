/*
 * Drives the designer end to end against the devserver: a room is opened, its outline, wall looks
 * or photos are changed, the save or upload coroutine runs to its end, and the requests sent are
 * compared with the state left behind. The fixture's helpers carry that path, from EnterDesigner
 * through SetOutline and Look to Save, with PostedRoom and StoredRoom giving the wire and the
 * server side of the same walls. The request log is shared by a whole test, so it has to be
 * cleared before a step whose requests are counted. The last test follows design photos, where a
 * record is posted first and the bytes go under the id it returns.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/records/RoomRecords.h"
#include "platform/json/RecordJson.h"
#include "projects/Repository.h"
#include "projects/WebCamPhotoCamera.h"
#include "room/AppBuilder.h"
#include "room/Appartment.h"
#include "catalog/MorvelaConfiguration.h"
#include "room/TBOrbit.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/HomeScreenFixture.h"

using nlohmann::json;
using testsupport::kStaff;

namespace {

// The walls of a room saved from the designer to the devserver and read back.
class WallSaveTest : public testsupport::HomeScreenFixture {
protected:
    // Logged in, the room of the test seed's first project selected with its first design,
    // and the designer open on it.
    void EnterDesigner(int roomId) {
        // An ASSERT in a helper returns from that helper only. This wrapper, repeated wherever a
        // helper is called, is what stops the calling test as well.
        ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
        auto project = std::make_shared<ZAV::Data::ProjectVM>();
        project->Id = 1;
        project->CustomerAddressId = 1;
        State().SelectedProject = project;
        json room = StoredRoom(roomId);
        ASSERT_FALSE(room.is_null());
        State().SelectedRoom =
            std::make_shared<ZAV::Data::CustomerRoomDTO>(platform::json::FromText<ZAV::Data::CustomerRoomDTO>(room.dump()));
        auto design = std::make_shared<ZAV::Data::RoomDesignDTO>();
        // A room without designs gets design id 0, so the lookup never indexes an empty array.
        design->Id = room["RoomDesigns"].empty() ? 0 : room["RoomDesigns"][0]["Id"].get<int>();
        design->CustomerRoomId = roomId;
        design->ProjectId = 1;
        State().SelectedDesign = design;
        // The project, room and design are selected before the load, so code that runs as the
        // scene starts already finds them.
        Engine().Scenes().LoadScene("Non_AR_Morvela");
        // The builder is tested first, so Shell() is not called until it exists.
        ASSERT_TRUE(WaitFor([&] { return State().AppBuilder && Shell(); }));
        Context().RunFrames(3);
        // Drops the requests made by logging in and loading, so later counts cover only what the
        // test itself causes.
        Server().ClearRequests();
    }
    Appartment* Shell() { return Store().Apartment(); }
    // Corners and height are in metres here, while the posted room is in millimetres: the default
    // 2.8 is expected as 2800. The frames afterwards let the shell take up the new wall set before
    // a test asks for its walls by index.
    void SetOutline(const CornerList& corners, float height = 2.8f) {
        Shell()->height = height;
        Shell()->SetWallSet(std::make_shared<CornerList>(corners));
        Context().RunFrames(2);
    }
    // Reuses the wall's component if it has one, so a second call for the same wall changes the
    // look set earlier instead of adding another beside it.
    MaterialChanged* Look(int wall) {
        platform::GameObject* g = Shell()->GetWallByIndex(wall);
        auto* look = g->GetComponent<MaterialChanged>();
        return look ? look : g->AddComponent<MaterialChanged>();
    }
    // Waits only for the coroutine to finish, which it also does when the server refuses. Success
    // has to be read from SavingWalls, the posted body or the stored room.
    void Save() {
        auto* walls = Store().GetComponent<WallRepository>();
        auto handle = walls->StartRoutine(walls->SaveWallsCoroutine());
        ASSERT_TRUE(WaitFor([&] { return !handle.IsRunning(); }));
    }
    // Expects exactly one room post since the log was last cleared, so two saves in one test need
    // a ClearRequests between them. The count is a non-fatal check, hence the null value when
    // there is no request to parse.
    json PostedRoom() {
        auto requests = RequestsTo("/api/Projects/UpdateCustomerRoom");
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? json() : json::parse(requests.back().body);
    }
    // Searches every project of the server's current state and returns a copy of the room, or null
    // if the id is unknown. Projects without a room list count as having none.
    json StoredRoom(int roomId) {
        const json state = Server().State();
        for (const auto& p : state["Projects"])
            for (const auto& r : p.value("CustomerRooms", json::array()))
                if (r["Id"] == roomId) return r;
        return json();
    }
    std::string SavedText() { return TextAt("InGameUI/SavedSuccessFullyPanel/SavedText"); }
    // Reads the selected room afresh on each call, so the result follows a wall list that a save
    // has replaced.
    std::vector<std::int32_t> WallIds() {
        std::vector<std::int32_t> ids;
        for (const auto& w : *State().SelectedRoom->CustomerRoomWalls) ids.push_back(w.WallId);
        return ids;
    }
};

TEST_F(WallSaveTest, TheRoomIsPostedInMillimetresWithTheLooksAndTheBackendsIdsComeBack) {
    // Room 11 has three stored walls (ids 110 to 112); the outline now has four corners.
    ASSERT_NO_FATAL_FAILURE(EnterDesigner(11));
    // The odd first coordinate tests rounding: 1.2345 m is 1234.5 mm and must be posted as 1235,
    // not cut to 1234. The negative one must keep its sign, giving -500.
    SetOutline({{1.2345f, 0, -0.5f}, {4, 0, -0.5f}, {4, 0, 3}, {1.2345f, 0, 3}});
    auto* painted = Look(1);
    painted->materialURL = "keten_bej";
    painted->colorStringRed = "200", painted->colorStringGreen = "10", painted->colorStringBlue = "0";
    auto* partial = Look(2);
    partial->materialURL = "ceviz";
    // Blue is left unset on purpose. A colour counts only with all three parts, so this wall is
    // expected with its texture code but with empty colour strings.
    partial->colorStringRed = "1", partial->colorStringGreen = "2";
    ASSERT_NO_FATAL_FAILURE(Save());

    // The body: the project's ids on the room, one wall per corner; defaults left out.
    json body = PostedRoom();
    EXPECT_EQ(body["ProjectId"], 1);
    EXPECT_EQ(body["CustomerAddressId"], 1);
    EXPECT_EQ(body["RespondJson"], true);
    // ObjectText is JSON carried as a string inside the JSON body. It is compared as plain text,
    // so member order and spacing matter too.
    const std::string empty = R"({"WClrR":"","WClrG":"","WClrB":"","WImgFileServerId":"","WImgBgMode":false})";
    // Three stored ids meet four corners: the first three walls take 110 to 112 in order, and the
    // fourth has no WallId because it is new. The first wall has no DisplayOrder because its
    // value, 0, is a default that is left out.
    json expected = json::parse(R"([
        {"PositionX":1235,"PositionZ":-500,"WallId":110,"CustomerRoomId":11,"Height":2800},
        {"PositionX":4000,"PositionZ":-500,"WallId":111,"CustomerRoomId":11,"DisplayOrder":1,"Height":2800,
         "TextureCode":"keten_bej"},
        {"PositionX":4000,"PositionZ":3000,"WallId":112,"CustomerRoomId":11,"DisplayOrder":2,"Height":2800,
         "TextureCode":"ceviz"},
        {"PositionX":1235,"PositionZ":3000,"CustomerRoomId":11,"DisplayOrder":3,"Height":2800}])");
    const std::string colours = R"({"WClrR":"200","WClrG":"10","WClrB":"0","WImgFileServerId":"","WImgBgMode":false})";
    for (int i = 0; i < 4; ++i) expected[i]["ObjectText"] = i == 1 ? colours : empty;
    ASSERT_TRUE(body["CustomerRoomWalls"].is_array());
    for (size_t i = 0; i < 4; ++i) {
        json wall = body["CustomerRoomWalls"][i];
        for (const char* absent : {"PositionY", "Width", "ProductId", "Notes", "ModifyNr"})
            EXPECT_FALSE(wall.contains(absent)) << i << " " << absent;
        // This loop sees only members that are listed as expected. An unwanted WallId or
        // DisplayOrder would slip past it, so the next two checks test their presence separately.
        for (const auto& [key, value] : expected[i].items()) EXPECT_EQ(wall[key], value) << i << " " << key;
        EXPECT_EQ(wall.contains("WallId"), i < 3) << i;
        EXPECT_EQ(wall.contains("DisplayOrder"), i > 0) << i;
    }

    // The reply's walls, with the id the backend gave the new one, are the room's now; the
    // wall step alone shows no outcome.
    EXPECT_FALSE(IsVisible("InGameUI/SavedSuccessFullyPanel"));
    EXPECT_TRUE(State().SavingWalls);
    ASSERT_EQ(WallIds().size(), 4u);
    EXPECT_EQ(WallIds()[2], 112);
    EXPECT_GT(WallIds()[3], 112);
    // The server's copy and the selected room must agree on the new id, otherwise the next save
    // could not address the same record.
    EXPECT_EQ(StoredRoom(11)["CustomerRoomWalls"][3]["WallId"], WallIds()[3]);

    // A second save updates the same records.
    Server().ClearRequests();
    ASSERT_NO_FATAL_FAILURE(Save());
    EXPECT_EQ(PostedRoom()["CustomerRoomWalls"][3]["WallId"], WallIds()[3]);
}

TEST_F(WallSaveTest, WallPicturesAreUploadedOneByOneAndTheirReferencesKept) {
    ASSERT_NO_FATAL_FAILURE(EnterDesigner(11));
    SetOutline({{0, 0, 0}, {3, 0, 0}, {3, 0, 3}, {0, 0, 3}});
    // The two pictures differ in content and length, so a mix-up between the walls would show when
    // the bytes are downloaded.
    Look(1)->WallImageCode = std::vector<std::uint8_t>{0xFF, 0xD8, 1, 2, 3};
    Look(3)->WallImageCode = std::vector<std::uint8_t>{0xFF, 0xD8, 9};
    ASSERT_NO_FATAL_FAILURE(Save());

    auto records = RequestsTo("/api/Projects/AddDesignImage/");
    ASSERT_EQ(records.size(), 2u);
    json record = json::parse(records[0].body);
    EXPECT_EQ(record["RoomDesignId"], 110);
    EXPECT_EQ(record["Title"], "WallImageTexture");
    EXPECT_EQ(record["Notes"], "Note");
    for (const char* absent : {"PositionX", "RotateY", "ImageUrl"}) EXPECT_FALSE(record.contains(absent)) << absent;
    json walls = PostedRoom()["CustomerRoomWalls"];
    std::vector<std::string> references;
    for (int i : {1, 3}) {
        auto look = json::parse(walls[i]["ObjectText"].get<std::string>());
        references.push_back(look["WImgFileServerId"]);
        // Fatal because the prefix is cut off by length further down to get the file id.
        ASSERT_TRUE(references.back().starts_with("/File/download/")) << references.back();
    }
    EXPECT_NE(references[0], references[1]);
    EXPECT_EQ(json::parse(walls[0]["ObjectText"].get<std::string>())["WImgFileServerId"], "");
    // The bytes are stored under the id and served back.
    auto download = platform::WebRequest::Get(Url(references[0]));
    ASSERT_TRUE(testsupport::RunUntilDone(*download));
    auto bytes = download->Bytes();
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), (std::vector<std::uint8_t>{0xFF, 0xD8, 1, 2, 3}));
    auto uploads = RequestsTo("/api/File/UploadContent/" + references[0].substr(std::string("/File/download/").size()));
    ASSERT_EQ(uploads.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(uploads[0].Header("Authorization").rfind("Bearer ", 0), 0u);
    EXPECT_TRUE(State().SavingWalls);

    // Saved again: the stored reference is reused, no new record, the bytes replaced.
    Server().ClearRequests();
    Look(1)->WallImageCode = std::vector<std::uint8_t>{0xFF, 0xD8, 7};
    // Wall 3 loses its picture while wall 1 gets a new one. The save must then post an empty
    // reference for wall 3, although the previous save had stored one, and keep wall 1's.
    Look(3)->WallImageCode.reset();
    ASSERT_NO_FATAL_FAILURE(Save());
    EXPECT_TRUE(RequestsTo("/api/Projects/AddDesignImage/").empty());
    walls = PostedRoom()["CustomerRoomWalls"];
    EXPECT_EQ(json::parse(walls[1]["ObjectText"].get<std::string>())["WImgFileServerId"], references[0]);
    EXPECT_EQ(json::parse(walls[3]["ObjectText"].get<std::string>())["WImgFileServerId"], "");
}

// Runs the same save under one fault after another. In all cases the room must still be posted
// once, and the selected room must not lose its walls.
TEST_F(WallSaveTest, FailuresKeepWhatTheRoomHad) {
    struct Case {
        const char* name;
        std::function<void(devserver::DevServer&)> fault;
        bool picture;
        bool emptyOutline;
        // Only a stored room with every picture uploaded counts as saved walls.
        bool savingWalls;
    };
    // Builds a fault that answers the room post with HTTP 200 and the given body. The inner lambda
    // captures by value because it is called long after these parameters are gone.
    auto reply = [](std::string body, std::string type = "application/json; charset=utf-8") {
        return [body, type](devserver::DevServer& s) {
            s.ScriptFault("/api/Projects/UpdateCustomerRoom", {.status = 200, .body = body, .contentType = type});
        };
    };
    // The envelope decides, not the HTTP status alone: "400" inside a 200 reply is a failure even
    // with a Result holding the right id. The status code may be the text "200" or the number 200,
    // as the case without walls shows.
    const std::vector<Case> cases = {
        // The picture record cannot be made: no "/File/download/" without an id.
        {"record refused", [](devserver::DevServer& s) { s.ScriptFault("/api/Projects/AddDesignImage/", {.status = 500}); },
         true, false, false},
        {"bytes refused", [](devserver::DevServer& s) { s.ScriptFault("/api/File/UploadContent/1", {.status = 500}); },
         true, false, false},
        {"room refused", [](devserver::DevServer& s) { s.ScriptFault("/api/Projects/UpdateCustomerRoom", {.status = 500}); },
         false, false, false},
        // Inside HTTP 200, a reply that is not the stored room is no save either.
        {"an HTML page", reply("<html><body>Sunucu hatası</body></html>", "text/html"), false, false, false},
        {"an empty reply", reply(""), false, false, false},
        {"a reply cut short", reply(R"({"StatusCode":"200","Result":{"Id":11,"Customer)"), false, false, false},
        {"a null Result", reply(R"({"StatusCode":"200","ErrorMessage":null,"Result":null})"), false, false, false},
        {"an error envelope", reply(R"({"StatusCode":"400","ErrorMessage":"Oda bulunamadı","Result":{"Id":11}})"), false,
         false, false},
        {"a Result of the wrong kind", reply(R"({"StatusCode":"200","Result":"tamam"})"), false, false, false},
        // A reply without a wall list keeps the walls built here.
        {"reply without walls", reply(R"({"StatusCode":200,"Result":{"Id":11}})"), false, false, true},
        // An empty outline posts the walls the room had.
        {"empty outline", [](devserver::DevServer&) {}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(EnterDesigner(11));
        // A copy, not a reference, since the save may change the room's list and the old walls are
        // needed for comparison.
        const auto before = *State().SelectedRoom->CustomerRoomWalls;
        // The empty list is assigned to the shell directly, without going through SetWallSet.
        if (c.emptyOutline) Shell()->walls = std::make_shared<CornerList>();
        else SetOutline({{0, 0, 0}, {3, 0, 0}, {3, 0, 3}, {0, 0, 3}});
        if (c.picture) Look(2)->WallImageCode = std::vector<std::uint8_t>{0xFF, 0xD8, 5};
        // Earlier faults are cleared and the new one is set only after EnterDesigner, so login and
        // scene loading run undisturbed.
        Server().ClearFaults();
        c.fault(Server());
        ASSERT_NO_FATAL_FAILURE(Save());
        // The wall step alone shows no success: the whole save does, once both steps answered.
        EXPECT_FALSE(IsVisible("InGameUI/SavedSuccessFullyPanel") && SavedText() == "Kaydetme Başarılı");
        EXPECT_EQ(State().SavingWalls, c.savingWalls);
        json walls = PostedRoom()["CustomerRoomWalls"];
        ASSERT_TRUE(walls.is_array());
        // A refused picture does not hold back the room: it is still posted, with an empty
        // reference for that wall.
        if (c.picture) {
            EXPECT_EQ(json::parse(walls[2]["ObjectText"].get<std::string>())["WImgFileServerId"], "");
        }
        if (c.emptyOutline) {
            ASSERT_EQ(walls.size(), before.size());
            EXPECT_EQ(walls[0]["WallId"], before[0].WallId);
            EXPECT_EQ(StoredRoom(11)["CustomerRoomWalls"].size(), before.size());
        } else {
            // The room started with three walls and the outline has four, so four here means the
            // newly built walls are in place even after a refused save, with the first still
            // carrying its stored id.
            ASSERT_EQ(State().SelectedRoom->CustomerRoomWalls->size(), 4u);
            EXPECT_EQ(WallIds()[0], 110);
        }
        // The app is stopped after each case because the next one logs in and opens the designer
        // from the start.
        StopApp();
    }
}

}  // namespace

namespace {

TEST_F(WallSaveTest, PhotoUploadsPostTheirRecordThenTheBytes) {
    ASSERT_NO_FATAL_FAILURE(EnterDesigner(11));
    auto* photos = platform::GameObject::Find("SCRIPTS")->GetComponent<WebCamPhotoCamera>();
    auto* directory = platform::GameObject::Find("DirectoryPanel")->GetComponent<DirectoryHandler>();
    platform::GameObject* camera = platform::GameObject::Find("Main Camera");
    // Switched off so that the pose set by hand below is the one the photo reports.
    camera->GetComponent<TBOrbit>()->SetEnabled(false);
    // Takes over the routine and waits for it to end. The ASSERT leaves only this lambda, so calls
    // to it are wrapped like those to the fixture's helpers.
    auto run = [&](platform::Routine<> routine) {
        auto handle = photos->StartRoutine(std::move(routine));
        ASSERT_TRUE(WaitFor([&] { return !handle.IsRunning(); }));
    };

    // The background photo carries the camera's pose; zero members are left out.
    camera->transform()->SetLocalPosition({0, 1.5f, -3});
    camera->transform()->SetLocalEulerAngles({10, 0, 0});
    directory->Background = std::vector<std::uint8_t>{0xFF, 0xD8, 0x42};
    ASSERT_NO_FATAL_FAILURE(run(photos->UploadDesignPhotoToTheServer("")));
    auto records = RequestsTo("/api/Projects/AddDesignImage/");
    ASSERT_EQ(records.size(), 1u);
    json record = json::parse(records[0].body);
    EXPECT_EQ(record["Notes"], "R3D");
    EXPECT_FLOAT_EQ(record["PositionY"].get<float>(), 1.5f);
    EXPECT_FLOAT_EQ(record["PositionZ"].get<float>(), -3);
    EXPECT_NEAR(record["RotateX"].get<float>(), 10, 1e-3);
    for (const char* absent : {"PositionX", "RotateY", "RotateZ", "ImageUrl"}) EXPECT_FALSE(record.contains(absent));
    // Kept as a copy because the next upload clears the field, and the old id is needed to show
    // that nothing more was sent under it.
    const std::string id = photos->FileServerId;
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(RequestsTo("/api/File/UploadContent/" + id).size(), 1u);
    EXPECT_EQ(State().UploadMessage->text, "Resim başarıyla yüklendi");
    EXPECT_FALSE(State().UploadPanel->activeSelf()) << "shown for a second, then hidden";

    // A failed record after that upload sends no bytes: the old id was cleared first.
    Server().ClearRequests();
    Server().ScriptFault("/api/Projects/AddDesignImage/", {.status = 500});
    ASSERT_NO_FATAL_FAILURE(run(photos->UploadDesignPhotoToTheServer("")));
    EXPECT_TRUE(photos->FileServerId.empty());
    // With a stale id, the new bytes would have been stored under the earlier photo's record.
    EXPECT_TRUE(RequestsTo("/api/File/UploadContent/" + id).empty());
    EXPECT_EQ(SavedText(), "Kaydetme Başarısız");
    Server().ClearFaults();

    // Nothing picked: the message, and nothing sent.
    Server().ClearRequests();
    directory->Background.reset();
    ASSERT_NO_FATAL_FAILURE(run(photos->UploadDesignPhotoToTheServer("")));
    EXPECT_EQ(State().UploadMessage->text, "Resim yüklenirken bir hata oluştu");
    // The record is still posted once when no photo is picked; it is the upload of bytes that is
    // left out.
    EXPECT_EQ(RequestsTo("/api/Projects/AddDesignImage/").size(), 1u);
    EXPECT_TRUE(RequestsTo("/api/File/UploadContent/" + photos->FileServerId).empty());

    // The preview button does nothing with the photo switch off; on, it uploads a render.
    Server().ClearRequests();
    Assets::ModuleConfiguration::Photo_Upload = false;
    photos->TakeProjectPhoto();
    // Gives a routine started by the button time to send something, so that an empty request log
    // means something.
    Context().RunFrames(5);
    EXPECT_TRUE(Server().Requests().empty());
    Assets::ModuleConfiguration::Photo_Upload = true;
    // Runs the upload routine directly instead of pressing the button, so that the test has a
    // handle to wait on.
    ASSERT_NO_FATAL_FAILURE(run(photos->UploadProjectPhotoToTheServer("")));
    auto previews = RequestsTo("/api/Projects/AddDesignPreviewImage");
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(json::parse(previews[0].body)["Title"], "Vitrin");
}

}  // namespace
