// The background photo picked in the designer reaches the devserver's design-photo upload
// with its own bytes and path, also after a wall picture was picked.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/device/Device.h"
#include "platform/render/ImageCodec.h"
#include "projects/Repository.h"
#include "projects/WebCamPhotoCamera.h"
#include "room/TBOrbit.h"
#include "surfaces/DirectoryHandler.h"
#include "tests/support/HomeScreenFixture.h"

using testsupport::kStaff;

namespace fs = std::filesystem;

namespace {

// Writes a PNG in a single colour; the stream closes with the statement, so the file is complete
// when the path is returned.
fs::path WritePng(const fs::path& file, int w, int h, platform::Color32 c) {
    auto bytes = platform::image::EncodePng(w, h, std::vector<platform::Color32>(static_cast<size_t>(w) * h, c), false);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}

class PictureImportUploadTest : public testsupport::HomeScreenFixture {};

// Goes from login through both kinds of pick to the upload. The wall picture is picked second, so
// a path or bytes shared between the two modes would send the wrong picture.
TEST_F(PictureImportUploadTest, DesignPhotoUploadSendsTheBackgroundPhotoAfterAWallPicturePick) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    // The test seed's first design, of room 10.
    auto design = std::make_shared<ZAV::Data::RoomDesignDTO>();
    design->Id = 100;
    design->CustomerRoomId = 10;
    design->ProjectId = 1;
    // The design is selected before the scene is loaded, so it is in place when the scene's
    // components start.
    State().SelectedDesign = design;
    Engine().Scenes().LoadScene("Non_AR_Morvela");
    ASSERT_TRUE(WaitFor([&] { return platform::GameObject::Find("DirectoryPanel") != nullptr; }));
    Context().RunFrames(3);
    platform::GameObject::Find("Main Camera")->GetComponent<TBOrbit>()->SetEnabled(false);
    auto* import = platform::GameObject::Find("DirectoryPanel")->GetComponent<DirectoryHandler>();
    auto& device = platform::Device::Current();
    const fs::path folder = DataDir();
    // The pictures differ in size and colour, so the decoded upload shows which one was sent.
    const fs::path photo = WritePng(folder / "oda.png", 40, 30, {180, 150, 120, 255});
    const fs::path wall = WritePng(folder / "duvar.png", 20, 20, {20, 60, 200, 255});

    device.SetNextPickedPicture(photo);
    import->OpenDirectoryPanel(true);
    Context().RunFrames(2);
    device.SetNextPickedPicture(wall);
    import->OpenDirectoryPanel(false);
    Context().RunFrames(2);
    ASSERT_TRUE(import->Background);
    ASSERT_TRUE(import->WallTexture);
    // If both kept the same bytes, the comparison with the request body would prove nothing.
    ASSERT_NE(*import->Background, *import->WallTexture);
    EXPECT_EQ(State().ImagePath, photo.string()) << "the wall picture's path stays with the wall picture";

    // Drops the requests made so far, so the count of one below covers this upload alone.
    Server().ClearRequests();
    auto* photos = platform::GameObject::Find("SCRIPTS")->GetComponent<WebCamPhotoCamera>();
    auto handle = photos->StartRoutine(photos->UploadDesignPhotoToTheServer(State().ImagePath));
    // The upload is a routine spread over frames, so the server id and the requests are read only
    // once it has ended.
    ASSERT_TRUE(WaitFor([&] { return !handle.IsRunning(); }));
    ASSERT_FALSE(photos->FileServerId.empty());
    auto uploads = RequestsTo("/api/File/UploadContent/" + photos->FileServerId);
    ASSERT_EQ(uploads.size(), 1u);
    // The body must equal the kept JPEG byte for byte; the picked file itself is a PNG.
    EXPECT_EQ(uploads[0].body, std::string(import->Background->begin(), import->Background->end()));
    auto sent = platform::image::Decode(
        {reinterpret_cast<const std::uint8_t*>(uploads[0].body.data()), uploads[0].body.size()});
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->isJpeg);
    EXPECT_EQ(sent->width, 40);
    EXPECT_EQ(sent->height, 30);
    StopApp();
}

}  // namespace
