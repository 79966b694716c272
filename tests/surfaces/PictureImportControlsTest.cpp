// The picture import's controls on the design screen, pressed through the UI driver: the
// photo mode's "another photo" pick in the mode of the last pick, and the folder
// browser's back button.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/device/Device.h"
#include "platform/render/ImageCodec.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "projects/Repository.h"
#include "room/AppartmentGUIScript.h"
#include "room/Appartment.h"
#include "surfaces/DirectoryHandler.h"
#include "tests/support/DesignSceneFixture.h"

using platform::GameObject;

namespace fs = std::filesystem;

namespace {

class PictureImportControlsTest : public testsupport::DesignSceneFixture {
protected:
    void SetUp() override {
        DesignSceneFixture::SetUp();
        GameObject* store = GameObject::Create("Repository");
        platform::DontDestroyOnLoad(store);
        store->AddComponent<RoomRepository>();
        ASSERT_NO_FATAL_FAILURE(LoadDesignScene());
        import_ = At("DirectoryPanel")->GetComponent<DirectoryHandler>();
    }
    fs::path Picture(const std::string& name, platform::Color32 colour) {
        std::vector<platform::Color32> pixels(64 * 48, colour);
        auto bytes = platform::image::EncodePng(64, 48, pixels, false);
        fs::path file = DataDir() / name;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    void Click(const std::string& path) {
        auto r = Ui().Click(path);
        ASSERT_TRUE(r.ok) << path << ": " << r.message;
        Step(2);
    }
    platform::Color32 ShownColour() {
        auto* raw = ShownPhoto();
        auto picture = raw ? std::dynamic_pointer_cast<platform::Texture2D>(raw->texture) : nullptr;
        return picture ? picture->pixels32().front() : platform::Color32();
    }
    DirectoryHandler* import_ = nullptr;
};

}  // namespace

// In the photo mode the first pick chooses the photo mode; "another photo" picks again in
// it, replacing the photo behind the room and its kept bytes; a cancelled pick keeps it.
TEST_F(PictureImportControlsTest, AnotherPhotoPicksAgainInTheLastMode) {
    Shell()->SetWallSet(std::make_shared<CornerList>(CornerList{{-2, 0, -1.5f}, {2, 0, -1.5f}, {2, 0, 1.5f}, {-2, 0, 1.5f}}));
    Modes()->ChangeMode(true);
    Step(2);
    ASSERT_NO_FATAL_FAILURE(Click("InGameUI/BottomPanel/BackgroundModeButtonHorizontal"));
    const platform::Color32 red(200, 30, 30, 255), blue(30, 30, 200, 255);
    platform::Device::Current().SetNextPickedPicture(Picture("kirmizi.png", red));
    ASSERT_NO_FATAL_FAILURE(Click("InGameUI/BackgroundModeButtons/PickPhotoButton"));
    ASSERT_EQ(ShownColour(), red);
    const auto first = import_->Background;
    platform::Device::Current().SetNextPickedPicture(Picture("mavi.png", blue));
    ASSERT_NO_FATAL_FAILURE(Click("InGameUI/BackgroundModeButtons/OtherPhotoButton"));
    EXPECT_TRUE(import_->background);
    EXPECT_EQ(ShownColour(), blue);
    EXPECT_NE(import_->Background, first);
    EXPECT_EQ(Repository::Find()->State().ImagePath, (DataDir() / "mavi.png").string());
    // No picture given: the pick is cancelled and the photo stays.
    ASSERT_NO_FATAL_FAILURE(Click("InGameUI/BackgroundModeButtons/OtherPhotoButton"));
    EXPECT_EQ(ShownColour(), blue);
}

// The browser's list on its panel: in a sub-folder, the back button goes back to the
// folder it came from.
TEST_F(PictureImportControlsTest, BackButtonTakesTheFolderBrowserBack) {
    fs::path root = DataDir() / "klasor";
    fs::create_directories(root / "alt");
    std::ofstream(root / "a.png") << "x";
    std::ofstream(root / "alt" / "d.png") << "x";
    GameObject* panel = At("InGameUI/FileBrowserPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    // The scene makes no browser; one is made on the panel's list, as a desktop build would.
    import_->m_fileBrowser = std::make_shared<DirectoryHandler::FileBrowser>(
        platform::Rect(0, 0, 800, 700), "browser", [](const std::string&) {}, At("InGameUI/FileBrowserPanel/Content"),
        At("InGameUI/FileBrowserPanel/Entry"));
    import_->m_fileBrowser->ClearDirectory();
    import_->m_fileBrowser->SetCurrentDirectory(root.string());
    panel->SetActive(true);
    Step(2);
    auto labels = [&] {
        std::vector<std::string> out;
        for (const auto& child : At("InGameUI/FileBrowserPanel/Content")->children())
            if (!child->IsDestroyRequested()) out.push_back(child->GetComponentInChildren<platform::Text>(true)->text);
        std::sort(out.begin(), out.end());
        return out;
    };
    ASSERT_EQ(labels(), (std::vector<std::string>{"a.png", "alt"}));
    // Into the sub-folder as its entry does (the entries' layout is the browser's own).
    auto& browser = *import_->m_fileBrowser;
    browser.previousFolder = browser.CurrentDirectory();
    browser.ClearDirectory();
    browser.SetCurrentDirectory((root / "alt").string());
    Step(2);
    EXPECT_EQ(labels(), (std::vector<std::string>{"<--..", "d.png"}));
    ASSERT_NO_FATAL_FAILURE(Click("InGameUI/FileBrowserPanel/BackButton"));
    EXPECT_EQ(import_->m_fileBrowser->CurrentDirectory(), root.string());
    // Only one folder is remembered, so the way back stays listed.
    EXPECT_EQ(labels(), (std::vector<std::string>{"<--..", "a.png", "alt"}));
}
