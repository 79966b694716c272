// The design screen's screenshot panel and camera preview, driven through the UI driver.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/device/Camera.h"
#include "platform/device/Device.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "products/TouchControl.h"
#include "projects/Screenshots.h"
#include "tests/support/DesignSceneFixture.h"

namespace fs = std::filesystem;

namespace {

// Checks what the design screen does with a picture of the room and with the camera preview.
// Clicks go through the UI driver, time passes only when a test steps frames or runs for a stretch
// of seconds, and results are read from scene objects, the gallery folder on disk and the device's
// list of shared items. The scene is loaded before each test, since the helpers look objects up by
// path. Timing carries meaning: hiding is checked right after the click, the file two frames
// later, and the returning interface after just over a second.
class ScreenshotTest : public testsupport::DesignSceneFixture {
protected:
    void SetUp() override {
        DesignSceneFixture::SetUp();
        LoadDesignScene();
    }
    static DemoScript* Shots() { return At("SCRIPTS")->GetComponent<DemoScript>(); }
    // Looks at the whole parent chain, so an object under a hidden panel counts as inactive. A
    // path that finds nothing gives false as well, so a false answer alone does not prove that the
    // object exists.
    static bool Active(const std::string& path) {
        platform::GameObject* g = At(path);
        return g && g->activeInHierarchy();
    }
    // The assertions leave only this function, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. It steps no frame, so a caller can look at the state between the
    // click and the saved picture.
    void Shoot() {
        ASSERT_TRUE(Ui().Click("InGameUI/ScreenshotButton").ok);
        ASSERT_TRUE(Active("InGameUI/SavePicturePanel"));
        ASSERT_TRUE(Ui().Click("InGameUI/SavePicturePanel/SaveToGallery").ok);
    }
    static fs::path Album() { return platform::Device::GalleryFolder() / DemoScript::kAlbum; }
};

TEST_F(ScreenshotTest, TheRoomViewIsSavedWithoutTheInterfaceWhichReturnsASecondLater) {
    // Stored before the picture is taken, because the message checked further down is the Turkish
    // one.
    platform::StoredSettings::Instance().SetString("Dil", "TR");
    platform::GameObject* placed = platform::GameObject::Create("Placed");
    auto* touch = At("SceneObjects")->GetComponent<TouchControl>();
    touch->selectedObject = placed;
    // The selection is set by hand in both places, so that the checks below can see the reference
    // and the flag let go together.
    touch->IsObjectSelected = true;
    ASSERT_NO_FATAL_FAILURE(Shoot());
    // Hidden at once, before the frame is drawn; the selection is let go.
    for (const char* ui : {"InGameUI/BottomPanel", "InGameUI/ModeButtons", "InGameUI/CloseButton", "InGameUI/ScreenshotButton"})
        EXPECT_FALSE(Active(ui)) << ui;
    EXPECT_FALSE(Active("InGameUI/SavePicturePanel"));
    EXPECT_FALSE(touch->IsObjectSelected);
    EXPECT_FALSE(touch->selectedObject);
    Step(2);
    const fs::path first = Album() / "My img 1.png";
    ASSERT_TRUE(fs::exists(first));
    EXPECT_EQ(Shots()->lastSaved, first.string());
    EXPECT_FALSE(Active("InGameUI/FinishedSavingPanel"));
    // The close button's red corner is room background in the picture.
    auto picture = platform::Device::LoadPicture(first, 0);
    ASSERT_TRUE(picture);
    // Row times width plus column: 60 pixels before the last column, 30 rows before the last one.
    // On the red button, red would stand far above green; a difference under 30 means the
    // background is seen.
    const auto corner = picture->pixels32()[static_cast<size_t>(picture->height() - 30) * picture->width() + picture->width() - 60];
    EXPECT_LT(corner.r - corner.g, 30) << int(corner.r) << " " << int(corner.g);
    // The logo, which the screen's layout shows again every frame, is not in it either.
    const auto logo = picture->pixels32()[static_cast<size_t>(930) * picture->width() + 100];
    EXPECT_LT(int(logo.b) - int(logo.r), 30) << int(logo.r) << " " << int(logo.b);

    RunFor(1.05);
    EXPECT_TRUE(Active("InGameUI/CloseButton"));
    // Fails only when the side buttons are back without the bottom panel.
    EXPECT_TRUE(Active("InGameUI/BottomPanel") || !Active("InGameUI/SideButtons"));
    EXPECT_TRUE(Active("InGameUI/FinishedSavingPanel"));
    EXPECT_EQ(At("InGameUI/FinishedSavingPanel/Text")->GetComponent<platform::Text>()->text, "Ekran görüntüsü kaydedildi");

    // A second screenshot takes the next name and moves the panel's end later.
    RunFor(1.5);
    ASSERT_NO_FATAL_FAILURE(Shoot());
    Step(2);
    EXPECT_TRUE(fs::exists(Album() / "My img 2.png"));
    // The second picture came 1.5 seconds after the panel was first seen. The panel still shows
    // about 2.5 seconds after that picture and is gone 0.6 seconds later, which pins its new end
    // between the two.
    RunFor(2.5);
    EXPECT_TRUE(Active("InGameUI/FinishedSavingPanel"));
    RunFor(0.6);
    EXPECT_FALSE(Active("InGameUI/FinishedSavingPanel"));
}

TEST_F(ScreenshotTest, ADeniedGalleryPermissionSavesNothingAndSaysSo) {
    struct Case {
        const char* lang;
        const char* message;
    };
    const Case cases[] = {{"TR", "Ekran görüntüsü kaydedilemedi"}, {"EN", "The screenshot could not be saved"}};
    // Denied once for both languages; nothing in the loop grants it again.
    platform::Device::Current().DenyPermission(platform::Permission::WriteExternalStorage);
    for (const auto& c : cases) {
        platform::StoredSettings::Instance().SetString("Dil", c.lang);
        ASSERT_NO_FATAL_FAILURE(Shoot());
        Step(2);
        // The album folder may exist as long as it is empty. Existence is asked first because
        // is_empty throws on a missing path.
        EXPECT_FALSE(fs::exists(Album()) && !fs::is_empty(Album()));
        EXPECT_TRUE(Shots()->lastSaved.empty());
        EXPECT_FALSE(Active("InGameUI/FinishedSavingPanel"));
        RunFor(1.05);
        EXPECT_TRUE(Active("InGameUI/FinishedSavingPanel"));
        EXPECT_EQ(At("InGameUI/FinishedSavingPanel/Text")->GetComponent<platform::Text>()->text, c.message);
        // Gives the panel time to go, so that the next language starts with it hidden as the check
        // before the wait requires.
        RunFor(3);
    }
}

TEST_F(ScreenshotTest, ShareHandsAScreenPictureToTheShareSheet) {
    ASSERT_TRUE(Ui().Click("InGameUI/ScreenshotButton").ok);
    ASSERT_TRUE(Ui().Click("InGameUI/SavePicturePanel/Share").ok);
    EXPECT_FALSE(Active("InGameUI/BottomPanel"));
    Step(2);
    const auto& shared = platform::Device::Current().sharedItems();
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].text, "");
    EXPECT_TRUE(shared[0].picture);
    EXPECT_FALSE(fs::exists(Album()));
    RunFor(1.05);
    EXPECT_TRUE(Active("InGameUI/CloseButton"));
}

TEST_F(ScreenshotTest, ThePreviewShowsTheCameraUprightMirroringTheFrontOne) {
    // The devices, rotation and mirroring are what the camera reports, and switched says whether
    // SwitchCamera is called before a frame arrives. The last four fields are the expected
    // outcome.
    struct Case {
        const char* name;
        std::vector<platform::WebCamDevice> devices;
        int rotation;
        bool mirrored;
        bool switched;
        const char* active;
        float angle;
        float scaleX;
        float uvY;
    };
    // A reported turn of 90 is undone with an angle of -90, the front camera is flipped by a
    // horizontal scale of -1, and a vertically mirrored picture moves uvRect.y to 1. With a single
    // camera, switching stays on it.
    const Case cases[] = {
        {"front at start", {{"Back", false}, {"Front", true}}, 0, false, false, "Front", 0, -1, 0},
        {"switched to the back", {{"Back", false}, {"Front", true}}, 0, false, true, "Back", 0, 1, 0},
        {"turned a quarter", {{"Back", false}, {"Front", true}}, 90, false, true, "Back", -90, 1, 0},
        {"reported upside down", {{"Back", false}, {"Front", true}}, 0, true, true, "Back", 0, 1, 1},
        {"one camera", {{"Only", false}}, 0, false, true, "Only", 0, 1, 0},
    };
    const fs::path frame = DataDir() / "frame.png";
    platform::Texture2D picture(320, 240);
    const auto bytes = picture.EncodeToPNG();
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // queued as a frame.
    std::ofstream(frame, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& cameras = platform::Cameras::Current();
        cameras.SetDevices(c.devices);
        cameras.SetRotation(c.rotation);
        cameras.SetVerticallyMirrored(c.mirrored);
        platform::GameObject* preview = At("InGameUI/CameraPreview");
        // Each case works on its own copy, made after the cameras are set up, so no rotation or
        // flip carries over from the case before.
        platform::GameObject* copy = platform::Instantiate(*preview, preview->transform()->parent());
        copy->SetActive(true);
        Step();
        auto* controller = copy->GetComponent<DeviceCameraController>();
        // Waiting for the camera's real size changes nothing.
        Step();
        EXPECT_EQ(controller->image->transform()->localEulerAngles().z, 0);
        if (c.switched) controller->SwitchCamera();
        cameras.QueueFrames({frame});
        Step(2);
        EXPECT_EQ(controller->activeCameraDevice.name, c.active);
        EXPECT_TRUE(controller->activeCameraTexture->isPlaying());
        // Compares angles around the circle: an angle read back as 270 against an expected -90
        // gives 270 + 90 + 360 = 720, whose remainder is 0.
        EXPECT_NEAR(std::fmod(controller->image->transform()->localEulerAngles().z - c.angle + 360, 360), 0, 1e-3);
        EXPECT_EQ(controller->imageParent->localScale().x, c.scaleX);
        EXPECT_EQ(controller->image->uvRect.y, c.uvY);
        EXPECT_NEAR(controller->imageFitter->aspectRatio, 320.f / 240.f, 1e-5);
        platform::Object::Destroy(copy);
        Step();
    }
}

}  // namespace
