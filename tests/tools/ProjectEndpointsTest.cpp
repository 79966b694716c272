/*
 * Drives the development server's project, customer, file and scene endpoints as a logged-in
 * client would, and checks both replies and stored state. The fixture's Get and Post add the
 * token, wait for the answer and return the parsed body, with the status on request. Ids returned
 * by one call feed the next: a room id makes a design, and an image record's id is where its bytes
 * are uploaded. Each test has its own data file, which also lets one of them start a second server
 * on the stored state.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/render/ImageCodec.h"
#include "platform/web/WebRequest.h"
#include "tests/support/DevServerFixture.h"

using nlohmann::json;
using platform::WebRequest;

namespace {

class ProjectEndpointsTest : public testsupport::DevServerFixture {
protected:
    // The file lies in the test's own folder, so no test sees the changes of another.
    void Configure(devserver::DevServerOptions& options) override { options.dataFile = temp_.Path() / "state.json"; }

    platform::WebHeaders Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }
    // The status is written only if a pointer is given.
    json Get(const std::string& token, const std::string& path, long* status = nullptr) {
        auto r = WebRequest::Get(Url(path), Bearer(token));
        EXPECT_TRUE(testsupport::RunUntilDone(*r));
        if (status) *status = r->ResponseCode();
        // Without exceptions, a body that is not JSON gives a discarded value, so callers that
        // want only the status need not care what the body holds.
        return json::parse(r->Text(), nullptr, false);
    }
    // Takes JSON and sets its content type; picture bytes do not go through here but are posted
    // directly.
    json Post(const std::string& token, const std::string& path, const json& body, long* status = nullptr) {
        auto headers = Bearer(token);
        headers["Content-Type"] = "application/json";
        auto r = WebRequest::Post(Url(path), body.dump(), headers);
        EXPECT_TRUE(testsupport::RunUntilDone(*r));
        if (status) *status = r->ResponseCode();
        return json::parse(r->Text(), nullptr, false);
    }
};

TEST_F(ProjectEndpointsTest, ListsSendIdsAsTheBackendTypesThemAndOnlyTheCallersProjects) {
    const std::string staff = LogIn(testsupport::kStaff);
    auto list = Get(staff, "/api/Projects/ListSummary")["Result"];
    ASSERT_EQ(list.size(), 5u);
    // The two ids differ in type: the project's own is a number, the customer's a string. A client
    // reading them strictly depends on this.
    EXPECT_TRUE(list[0]["Id"].is_number_integer());
    EXPECT_TRUE(list[0]["CustomerId"].is_string());
    EXPECT_EQ(list[0]["CustomerName"], "Can Öz");
    EXPECT_EQ(list[0]["ProjectOwnerType"], 0);
    const std::string other = LogIn(testsupport::kOddNames);
    EXPECT_EQ(Get(other, "/api/Projects/ListSummary")["Result"].size(), 1u);
    // Project 1 belongs to the other account. Reading or removing it gives 404 and not 403, as if
    // it did not exist.
    long status = 0;
    Get(other, "/api/Projects/Detail/Id?Id=1", &status);
    EXPECT_EQ(status, 404);
    Get(other, "/api/Projects/RemoveProject/1", &status);
    EXPECT_EQ(status, 404);
    auto address = Get(staff, "/api/customer/AdressDetail/1", &status);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(address["Result"]["Address1"], "Test Sk. 1");
    // An id that is not a number is a bad request and not an unknown address.
    Get(staff, "/api/customer/AdressDetail/x", &status);
    EXPECT_EQ(status, 400);
}

TEST_F(ProjectEndpointsTest, NewRoomsAndDesignsAreKeptInTheStateFile) {
    const std::string staff = LogIn(testsupport::kStaff);
    long status = 0;
    auto room = Post(staff, "/api/Projects/AddRoom", {{"ProjectId", 4}, {"RoomTypeId", 3}, {"CustomerAddressId", 1}},
                     &status)["Result"];
    ASSERT_EQ(status, 200);
    // Uses the id just returned, so the design hangs on the new room.
    auto design = Post(staff, "/api/Projects/AddRoomDesign",
                       {{"CustomerRoomId", room["Id"]}, {"ProjectId", 4}, {"Title", "01"}}, &status)["Result"];
    ASSERT_EQ(status, 200);
    EXPECT_EQ(design["CustomerRoomId"], room["Id"]);
    Post(staff, "/api/Projects/AddRoom", {{"ProjectId", 4}, {"RoomTypeId", 9}}, &status);
    EXPECT_EQ(status, 400);
    // There is no address 12: a project on that fixed record is refused.
    Post(staff, "/api/Projects/Add", {{"ProjectName", "X"}, {"CustomerAddressId", 12}}, &status);
    EXPECT_EQ(status, 400);

    // The first server lets go of the data file before the second one opens it.
    Server().Stop();
    devserver::DevServerOptions options;
    options.dataFile = temp_.Path() / "state.json";
    options.seedFile = testsupport::TestSeedPath();
    devserver::DevServer again(options);
    again.Start();
    auto state = again.State();
    for (const auto& project : state["Projects"])
        if (project["Id"] == 4) {
            // Exactly one room: the accepted one was stored and the refused one left nothing
            // behind.
            ASSERT_EQ(project["CustomerRooms"].size(), 1u);
            EXPECT_EQ(project["CustomerRooms"][0]["RoomDesigns"][0]["Title"], "01");
        }
    again.Stop();
}

TEST_F(ProjectEndpointsTest, RoomSavesAndPictureBytesAreCheckedAndKept) {
    const std::string staff = LogIn(testsupport::kStaff);
    const std::string other = LogIn(testsupport::kOddNames);
    struct Refused {
        const char* what;
        std::string token, path;
        json body;
        long status;
    };
    // Another account's room is reported as not found, the same as a design that does not exist;
    // only a missing id is a bad request.
    const std::vector<Refused> refused = {
        {"someone else's room", other, "/api/Projects/UpdateCustomerRoom", {{"Id", 11}}, 404},
        {"no room id", staff, "/api/Projects/UpdateCustomerRoom", {{"Description", "x"}}, 400},
        {"unknown design", staff, "/api/Projects/AddDesignImage/", {{"RoomDesignId", 9999}}, 404},
    };
    for (const auto& r : refused) {
        long status = 0;
        Post(r.token, r.path, r.body, &status);
        EXPECT_EQ(status, r.status) << r.what;
    }

    // New walls get ids; given ones are kept.
    long status = 0;
    auto room = Post(staff, "/api/Projects/UpdateCustomerRoom",
                     {{"Id", 11}, {"CustomerRoomWalls", json::array({{{"WallId", 110}, {"PositionX", 1000}}, {{"Height", 2800}}})}},
                     &status)["Result"];
    EXPECT_EQ(status, 200);
    ASSERT_EQ(room["CustomerRoomWalls"].size(), 2u);
    EXPECT_EQ(room["CustomerRoomWalls"][0]["WallId"], 110);
    // The second wall was sent without an id, so it gets a new one, which cannot clash with the
    // 110 given beside it.
    EXPECT_GT(room["CustomerRoomWalls"][1]["WallId"].get<long long>(), 112);
    // Values left out of the request are filled in: this wall was sent with a height alone.
    EXPECT_EQ(room["CustomerRoomWalls"][1]["PositionX"], 0);

    // Bytes only under an id an image record made; served back as stored, without a login.
    auto upload = [&](const std::string& id, const std::string& bytes) {
        auto r = WebRequest::Post(Url("/api/File/UploadContent/" + id), bytes, Bearer(staff));
        EXPECT_TRUE(testsupport::RunUntilDone(*r));
        return r->ResponseCode();
    };
    // No image record has the id 77, so there is nothing to store the bytes under.
    EXPECT_EQ(upload("77", "abc"), 404);
    // The record comes first, and its Result is the bare id that names both the upload and the
    // download path.
    const json id = Post(staff, "/api/Projects/AddDesignImage/", {{"RoomDesignId", 110}, {"Title", "T"}})["Result"];
    ASSERT_TRUE(id.is_number_integer());
    const std::string path = "/File/download/" + std::to_string(id.get<long long>());
    auto download = [&] {
        auto r = WebRequest::Get(Url(path));
        EXPECT_TRUE(testsupport::RunUntilDone(*r));
        return std::make_pair(r->ResponseCode(), r->Text());
    };
    // A record without bytes is not served as an empty picture.
    EXPECT_EQ(download().first, 404) << "nothing uploaded yet";
    // The length is given because the third byte is zero; without it the string would stop after
    // two bytes.
    const std::string bytes("\xFF\xD8\x00\x01\x02", 5);
    EXPECT_EQ(upload(std::to_string(id.get<long long>()), bytes), 200);
    // The code is written as 200L so that both pairs have the same type, as ResponseCode returns a
    // long.
    EXPECT_EQ(download(), std::make_pair(200L, bytes));

    // A photo of real size, sent as the client sends it (a URL-encoded form body).
    std::minstd_rand noise(7);
    // 1280 * 960 = 1,228,800 pixels of noise, which JPEG compresses badly; that is how the file
    // gets past the 1,000,000 bytes asserted below. The fixed seed gives the same picture on each
    // run.
    std::vector<platform::Color32> pixels(1280 * 960);
    for (auto& p : pixels)
        p = platform::Color32(static_cast<std::uint8_t>(noise()), static_cast<std::uint8_t>(noise()),
                              static_cast<std::uint8_t>(noise()), 255);
    const std::vector<std::uint8_t> jpeg = platform::image::EncodeJpeg(1280, 960, pixels, 90);
    ASSERT_GT(jpeg.size(), 1000000u);
    const std::string photo(jpeg.begin(), jpeg.end());
    // A second upload under the same id replaces the first bytes.
    EXPECT_EQ(upload(std::to_string(id.get<long long>()), photo), 200);
    EXPECT_EQ(download(), std::make_pair(200L, photo));
    auto detail = Get(staff, "/api/Projects/Detail/Id?Id=1")["Result"];
    // Stays null if design 110 is not found; a null has size 0, so the assertion below fails and
    // does not pass by accident.
    json images;
    for (const auto& r : detail["CustomerRooms"])
        for (const auto& d : r["RoomDesigns"])
            if (d["Id"] == 110) images = d["RoomDesignImages"];
    // One record in spite of two uploads: only AddDesignImage makes records.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]["ImageUrl"], path);
}

// A showcase made from a saved design opens furnished: the design's products and their
// fabrics, its preview as the list picture and its background photo.
TEST_F(ProjectEndpointsTest, AShowcaseMadeFromADesignHasTheDesignsProductsAndPictures) {
    const std::string staff = LogIn(testsupport::kStaff);
    long status = 0;
    // The first product sets position, rotation, scale and a fabric; the second leaves all of them
    // out and must be accepted as well.
    const json lines = json::array(
        {{{"ProductId", 1}, {"ProductCode", "KLT-001"}, {"ProductUrl", "koltuk_01"}, {"ClientObjectId", "Koltuk1"},
          {"PositionX", 5000}, {"PositionZ", 8000}, {"RotationY", 90000}, {"ScaleX", 1000}, {"ScaleY", 1000},
          {"ScaleZ", 1000},
          {"CustomerRoomProductTextures", json::array({{{"ElementName", "Govde"}, {"MaterialAddress", "kadife_lacivert"}}})}},
         {{"ProductId", 2}, {"ProductCode", "SHP-001"}, {"ProductUrl", "sehpa_01"}, {"ClientObjectId", "Sehpa1"}}});
    // The design has to be stored first, since the showcase is later made from its id alone.
    Post(staff, "/api/Projects/UpdateRoomDesign", {{"Id", 100}, {"CustomerRoomId", 10}, {"CustomerRoomProducts", lines}},
         &status);
    ASSERT_EQ(status, 200);

    // The preview is a record first, as any design picture; an unknown design has none.
    Post(staff, "/api/Projects/AddDesignPreviewImage", {{"RoomDesignId", 999}, {"Title", "Vitrin"}, {"Notes", "Note"}},
         &status);
    EXPECT_EQ(status, 404);
    const json preview =
        Post(staff, "/api/Projects/AddDesignPreviewImage", {{"RoomDesignId", 100}, {"Title", "Vitrin"}, {"Notes", "Note"}},
             &status)["Result"];
    ASSERT_EQ(status, 200);
    ASSERT_TRUE(preview.is_number_integer());
    // Sent to the same upload path as any design picture, under the id the preview record
    // returned.
    auto upload = WebRequest::Post(Url("/api/File/UploadContent/" + std::to_string(preview.get<long long>())),
                                   std::string("\xFF\xD8\x01", 3), Bearer(staff));
    ASSERT_TRUE(testsupport::RunUntilDone(*upload));
    EXPECT_EQ(upload->ResponseCode(), 200);
    // A second picture of the design, kept apart from the preview: it should end up among the
    // scene's images and not as its list picture.
    Post(staff, "/api/Projects/AddDesignImage/",
         {{"RoomDesignId", 100}, {"Title", "05.03.2024 09:00:00"}, {"Notes", "R3D"}, {"PositionX", 1.5}}, &status);
    ASSERT_EQ(status, 200);

    const json created =
        Post(staff, "/api/scene/CreateShowCaseFromRoom/", {{"RoomDesignId", 100}, {"Title", "Vitrin"}}, &status)["Result"];
    ASSERT_EQ(status, 200);
    // Read back through its own endpoint, so the checks see what was stored and not just the reply
    // to creating it.
    const json scene = Get(staff, "/api/scene/get/" + std::to_string(created["Id"].get<long long>()))["Result"];
    ASSERT_EQ(scene["SceneProducts"].size(), 2u);
    // The scene is const, and indexing a const json cannot add a missing element, so sizes are
    // asserted before each index.
    const json& sofa = scene["SceneProducts"][0];
    EXPECT_EQ(sofa["ProductCode"], "KLT-001");
    EXPECT_EQ(sofa["ProductUrl"], "koltuk_01");
    EXPECT_EQ(sofa["PositionX"], 5000);
    EXPECT_EQ(sofa["RotationY"], 90000);
    // The copied product must point to the new scene and no longer to the design's room.
    EXPECT_EQ(sofa["SceneId"], scene["Id"]);
    ASSERT_EQ(sofa["SceneProductTextures"].size(), 1u);
    EXPECT_EQ(sofa["SceneProductTextures"][0]["MaterialAddress"], "kadife_lacivert");
    // Each copy gets an id of its own.
    EXPECT_NE(sofa["Id"], scene["SceneProducts"][1]["Id"]);
    // The preview became the list picture, addressed by its download path.
    EXPECT_EQ(scene["ImageUrl"], "/File/download/" + std::to_string(preview.get<long long>()));
    ASSERT_EQ(scene["SceneImages"].size(), 1u);
    // The background photo keeps its placement, fraction included.
    EXPECT_EQ(scene["SceneImages"][0]["PositionX"], 1.5);
    // No request in this test sends walls, so the three must come from what the server already
    // holds.
    EXPECT_EQ(scene["SceneWalls"].size(), 3u);
}

}  // namespace
