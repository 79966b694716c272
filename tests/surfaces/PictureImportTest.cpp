// The picture import of the design screen with the device's gallery and file dialog
// stand-ins: picks in both modes, the kept JPEG bytes and paths, failed picks, the painter
// opened on a picked photo, the preview's drag start, the file-dialog road and the folder
// browser.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "editor/GUIScript.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/gestures/DragRecognizer.h"
#include "platform/input/Screen.h"
#include "platform/render/ImageCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "projects/Repository.h"
#include "room/TBOrbit.h"
#include "scenes/SceneBuilding.h"
#include "platform/core/ScriptRunner.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/Painter.h"
#include "surfaces/PainterScriptCommands.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/DesignSceneFixture.h"

using platform::Color32;
using platform::GameObject;
using platform::Texture2D;

namespace fs = std::filesystem;

namespace {

// A picture file of that size in a gradient, as PNG or JPEG.
fs::path WritePicture(const fs::path& folder, const std::string& name, int w, int h) {
    // The cast comes before the multiplication so that the product is computed in size_t rather
    // than int.
    std::vector<Color32> pixels(static_cast<size_t>(w) * h);
    // Red grows along x and green along y, in whole numbers, so neither reaches 255: in a picture
    // 1500 wide the last column gets 1499 * 255 / 1500 = 254. Blue stays at 120, so not even the
    // corner at 0, 0 is black, which the painter test relies on when it tells the photo from a
    // black texture.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x] =
                Color32(static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>(y * 255 / h), 120, 255);
    // The encoder is chosen by the exact extension .jpg; any other name, .jpeg included, is
    // written as PNG.
    const bool jpeg = fs::path(name).extension() == ".jpg";
    auto bytes = jpeg ? platform::image::EncodeJpeg(w, h, pixels, 90) : platform::image::EncodePng(w, h, pixels, false);
    fs::path file = folder / name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test can open the path.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}

// The size of a JPEG (what the import keeps).
std::pair<int, int> JpegSize(const std::optional<std::vector<std::uint8_t>>& bytes) {
    // Nothing kept gives 0 x 0 and bytes that do not decode as a JPEG give -1 x -1, so a failed
    // size comparison also tells which of the two happened.
    if (!bytes) return {0, 0};
    auto image = platform::image::Decode({bytes->data(), bytes->size()});
    if (!image || !image->isJpeg) return {-1, -1};
    return {image->width, image->height};
}

// Loads the design scene with a selection store and three picture files. Both PNG files have a
// side above the gallery pick's limit of 1024, one in width and one in height, so a scaled preview
// can be told from the whole file; the JPEG is small and serves as the other format.
class PictureImportTest : public testsupport::DesignSceneFixture {
protected:
    void SetUp() override {
        DesignSceneFixture::SetUp();
        // The selection store, as the login scene leaves it.
        GameObject* store = GameObject::Create("Repository");
        // The store is made before the design scene is loaded, so it has to be marked to outlive
        // the load; the tests read the photo's path from it afterwards.
        platform::DontDestroyOnLoad(store);
        store->AddComponent<RoomRepository>();
        // A fatal assertion inside a helper only leaves that helper. The wrapper stops SetUp as
        // well, before the lookups below run on a scene that did not load.
        ASSERT_NO_FATAL_FAILURE(LoadDesignScene());
        import_ = At("DirectoryPanel")->GetComponent<DirectoryHandler>();
        ASSERT_NE(import_, nullptr);
        wide_ = WritePicture(DataDir(), "salon.png", 1500, 900);
        tall_ = WritePicture(DataDir(), "duvar.png", 300, 1200);
        jpeg_ = WritePicture(DataDir(), "foto.jpg", 64, 48);
    }
    platform::Device& Device() { return platform::Device::Current(); }
    // A gallery pick of the file in the mode, answered in the next frame.
    void Pick(bool background, const std::optional<fs::path>& file) {
        // Without a file nothing is handed to the device, and the pick then counts as cancelled.
        if (file) Device().SetNextPickedPicture(*file);
        import_->OpenDirectoryPanel(background);
        Step(2);
    }
    // Looked up anew at each call, so it follows the texture of the moment and gives null once the
    // control has been destroyed, as the drag test does at its end.
    platform::RawImage* Preview() { return import_->FileTexture->GetComponent<platform::RawImage>(); }
    platform::RawImage* Background() { return At("InGameUI/BackgroundImage")->GetComponent<platform::RawImage>(); }
    Painter* ThePainter() { return At("Main Camera")->GetComponent<Painter>(); }
    // The text for a missing store makes a path comparison fail readably instead of dereferencing
    // null.
    std::string ImagePath() { return Repository::Find() ? Repository::Find()->State().ImagePath : "(no store)"; }

    // Not owned: the component belongs to the loaded scene and is valid only as long as its object
    // is.
    DirectoryHandler* import_ = nullptr;
    fs::path wide_, tall_, jpeg_;
};

// Follows one wall pick from the request made to the gallery to the two results: a preview scaled
// to the limit, and JPEG bytes made at the file's full size.
TEST_F(PictureImportTest, WallPicturePickShowsAScaledPreviewAndKeepsTheWholeFile) {
    platform::LogCapture log;
    Pick(false, tall_);
    ASSERT_FALSE(Device().galleryPicks().empty());
    const platform::GalleryPick& asked = Device().galleryPicks().back();
    EXPECT_EQ(asked.title, "Select a PNG image");
    EXPECT_EQ(asked.mimeType, "image/png");
    EXPECT_EQ(asked.maxSize, 1024);
    EXPECT_TRUE(log.HasLine("Permission result: Granted")) << log.Joined();
    ASSERT_NE(Preview(), nullptr);
    ASSERT_NE(Preview()->texture, nullptr);
    EXPECT_TRUE(Preview()->enabled());
    // The longer side, 1200, is brought down to 1024 and the other follows: 300 * 1024 / 1200 =
    // 256.
    EXPECT_EQ(Preview()->texture->width(), 256);
    EXPECT_EQ(Preview()->texture->height(), 1024);
    // The source is a PNG of 300 x 1200; what is kept is a JPEG of the same size, untouched by the
    // preview's scaling.
    EXPECT_EQ(JpegSize(import_->WallTexture), std::make_pair(300, 1200));
    // Each mode has its own optional bytes, so a wall pick must leave the photo's unset.
    EXPECT_FALSE(import_->Background);
    EXPECT_EQ(import_->WallTexturePath, tall_.string());
    EXPECT_FALSE(import_->background);
}

TEST_F(PictureImportTest, BackgroundPickShowsThePhotoAndHandsItToThePainter) {
    // Hidden first, so that finding it active afterwards shows that the pick itself turned it on.
    At("InGameUI/BackgroundImage")->SetActive(false);
    Pick(true, wide_);
    GameObject* shown = At("InGameUI/BackgroundImage");
    EXPECT_TRUE(shown->activeSelf());
    auto picture = Background()->texture;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 1024);
    // 900 * 1024 / 1500 is 614.4, and the fraction is dropped.
    EXPECT_EQ(picture->height(), 614);
    Painter* painter = ThePainter();
    // Pointers are compared, not pixels: right after the pick all four painter fields share the
    // one texture that is shown behind the room.
    for (auto* t : {&painter->BackgroundImage, &painter->TransparentBackGround, &painter->sourceBaseTex, &painter->sourceBaseTex2})
        EXPECT_EQ(*t, picture);
    EXPECT_EQ(JpegSize(import_->Background), std::make_pair(1500, 900));
    EXPECT_EQ(ImagePath(), wide_.string());
    EXPECT_EQ(import_->BackgroundPath, wide_.string());

    // A wall picture afterwards has bytes and a path of its own; the photo's stay.
    const auto photoBytes = import_->Background;
    Pick(false, tall_);
    EXPECT_EQ(import_->Background, photoBytes);
    EXPECT_EQ(ImagePath(), wide_.string());
    EXPECT_EQ(import_->BackgroundPath, wide_.string());
    EXPECT_EQ(import_->WallTexturePath, tall_.string());
    EXPECT_EQ(JpegSize(import_->WallTexture), std::make_pair(300, 1200));
    // The same texture object must still be shown, not merely an equal one.
    EXPECT_EQ(Background()->texture, picture);

    // The next photo replaces the first; the chosen mode carries over to the options pick.
    Device().SetNextPickedPicture(tall_);
    import_->background = true;
    // The options pick takes no mode argument and goes by the background flag. The last pick was a
    // wall picture, so the flag is set by hand just before.
    import_->GetBackgroundImageOptions();
    Step(2);
    EXPECT_EQ(ImagePath(), tall_.string());
    EXPECT_EQ(JpegSize(import_->Background), std::make_pair(300, 1200));
}

// Runs the gallery pick and the painter together: the photo arrives scaled to 1024 x 614, while
// the painter's mask is made in the size of the screen.
TEST_F(PictureImportTest, PainterOpensOnAPhotoPickedFromTheGallery) {
    Pick(true, wide_);
    Painter* painter = ThePainter();
    ASSERT_NE(Background()->texture, nullptr);
    painter->OpenClosePainter(At("InGameUI/PainterModeButton"));
    Step(2);
    ASSERT_TRUE(painter->PainterMode);
    ASSERT_NE(painter->baseTex, nullptr);
    // The mask's size comes from the screen and not from the photo.
    EXPECT_EQ(painter->baseTex->width(), platform::Screen::width());
    EXPECT_EQ(painter->baseTex->height(), platform::Screen::height());
    EXPECT_EQ(painter->BackgroundImage, Background()->texture);
    // The brush's source is the photo, opaque; the mask starts empty.
    EXPECT_EQ(painter->sourceBaseTex2->pixels32()[0].a, 255);
    // The gradient's constant blue of 120 keeps each of its pixels away from opaque black, so this
    // fails if the source is a blank opaque texture.
    EXPECT_NE(painter->sourceBaseTex2->pixels32()[0], Color32(0, 0, 0, 255));
    // ASSERT rather than EXPECT, so a mask that is not empty reports one failure and not one for
    // each painted pixel.
    for (auto p : painter->baseTex->pixels32()) ASSERT_EQ(p.a, 0);
    EXPECT_TRUE(painter->Activated);
}

// With the painter open, casts a ray at the centre of each visible button under InGameUI and
// requires that the front hit is not the mask. Were the mask in front, it would take the press
// instead of the button.
TEST_F(PictureImportTest, TheShownMaskTakesNoPressMeantForAControl) {
    Pick(true, wide_);
    ThePainter()->OpenClosePainter(At("InGameUI/PainterModeButton"));
    Step(2);
    GameObject* mask = At("InGameUI/FrontImage");
    // With a hidden mask the loop below would pass without proving anything.
    ASSERT_TRUE(platform::UiDriver::IsVisible(mask));
    // Brings the layout up to date before the buttons' rectangles are read; stale ones would put
    // the rays in the wrong places.
    platform::Canvas::ForceUpdateCanvases();
    int checked = 0;
    for (auto* button : platform::FindObjectsOfType<platform::Button>()) {
        GameObject* g = button->gameObject();
        if (!platform::UiDriver::IsVisible(g) || !g->transform()->IsChildOf(At("InGameUI")->transform())) continue;
        platform::RectTransform* rt = platform::GetRectTransform(g);
        // The rectangle's centre is in the button's own space, so it goes to world space first and
        // then to the screen. The null camera is the form used for a canvas drawn straight over
        // the screen.
        const auto at = platform::RectTransformUtility::WorldToScreenPoint(nullptr, rt->TransformPoint(platform::Vector3(rt->rect().center())));
        auto hits = platform::EventSystem::current()->RaycastAll(at);
        ASSERT_FALSE(hits.empty()) << g->name();
        // The front hit need not be the button itself, since a label or another control may lie on
        // it; only the mask is ruled out.
        EXPECT_NE(hits.front().gameObject.get(), mask) << g->name();
        ++checked;
    }
    // Keeps the test from passing on an empty loop: at least four buttons must have been checked.
    EXPECT_GT(checked, 3);
}

// Starts from a successful photo pick, so there are bytes, a texture and a path to lose, then
// requires each failing pick to leave all three as they were.
TEST_F(PictureImportTest, FailedPicksChangeNothing) {
    Pick(true, wide_);
    const auto bytes = import_->Background;
    const auto picture = Background()->texture;
    fs::path broken = DataDir() / "bozuk.png";
    // The name and the first bytes are those of a PNG but no image data follows, so the file gets
    // past the type filter and fails only when it is decoded.
    std::ofstream(broken) << "\x89PNG not really";
    // The flag only selects the expected log line. The denied case uses a good picture, so nothing
    // but the permission can stop it, and it stands last because the denial is not taken back.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::optional<fs::path> file;
        bool permissionDenied;
    } cases[] = {
        {"cancelled", [] {}, std::nullopt, false},
        {"a JPEG under the PNG filter", [] {}, jpeg_, false},
        {"no picture in the file", [] {}, broken, false},
        {"the read permission denied", [this] { Device().DenyPermission(platform::Permission::ReadExternalStorage); },
         wide_, true},
    };
    for (const Case& c : cases) {
        c.arrange();
        // Made anew for each case, so a permission line logged by an earlier pick cannot satisfy
        // this one.
        platform::LogCapture log;
        Pick(true, c.file);
        EXPECT_EQ(import_->Background, bytes) << c.what;
        EXPECT_EQ(Background()->texture, picture) << c.what;
        EXPECT_EQ(ImagePath(), wide_.string()) << c.what;
        // The three other failures still log Granted, because they happen after the permission has
        // been given.
        EXPECT_EQ(log.HasLine(std::string("Permission result: ") + (c.permissionDenied ? "Denied" : "Granted")), true)
            << c.what << ": " << log.Joined();
    }
}

// Calls the loader directly with an empty path, a missing file, a folder and a real picture. Only
// the last gives a texture, but the camera orbit and the drag recognizer must be switched on again
// after each of them, or a failed load would leave the scene without its gestures.
TEST_F(PictureImportTest, KeepingBytesNeedsAFileAndGivesTheGesturesBack) {
    GameObject* camera = At("Main Camera");
    auto* drag = At("SceneObjects")->GetComponent<platform::DragRecognizer>();
    ASSERT_NE(drag, nullptr);
    for (const std::string& path : {std::string(), (DataDir() / "yok.png").string(), DataDir().string(), wide_.string()}) {
        // Both are switched off before each path, so finding them enabled afterwards is the
        // loader's doing and not left over from the round before.
        camera->GetComponent<TBOrbit>()->SetEnabled(false);
        drag->SetEnabled(false);
        import_->background = false;
        auto picture = import_->LoadPNG(path);
        EXPECT_EQ(picture != nullptr, path == wide_.string()) << path;
        EXPECT_TRUE(camera->GetComponent<TBOrbit>()->enabled()) << path;
        EXPECT_TRUE(drag->enabled()) << path;
    }
    // The flag was false for each call, so the one successful load filled the wall picture's bytes
    // and left the photo's unset.
    EXPECT_EQ(JpegSize(import_->WallTexture), std::make_pair(1500, 900));
    EXPECT_FALSE(import_->Background);
}

// Fires the preview's drag event by hand and checks what it sets up: the carried material in
// tasiyici, a floating copy of the preview with its texture record, and a camera that no longer
// turns, zooms or pans during the drag.
TEST_F(PictureImportTest, PreviewDragCarriesTheWallPictureMaterial) {
    auto* trigger = import_->FileTexture->GetComponent<platform::EventTrigger>();
    ASSERT_NE(trigger, nullptr);
    const size_t entries = trigger->triggers.size();
    ASSERT_GE(entries, 1u) << "registered when the component started";
    // Registering twice would run the drag handler twice for one drag, so the number of entries
    // must not grow.
    import_->InitButton();
    EXPECT_EQ(trigger->triggers.size(), entries) << "a second call keeps the one registration";
    GUIScript* gui = Gui();
    TBOrbit* orbit = At("Main Camera")->GetComponent<TBOrbit>();

    struct Case {
        const char* what;
        bool picked;
    } cases[] = {{"no picture on the preview yet", false}, {"a picked picture", true}};
    // The case without a picture has to run first, because the pick leaves its texture on the
    // preview.
    for (const Case& c : cases) {
        if (c.picked) Pick(false, tall_);
        import_->FileTexture->SetActive(true);
        // Set to values that differ from the expected ones, so the zeros and falses checked below
        // can only come from the drag start.
        orbit->yawSensitivity = orbit->pitchSensitivity = 10;
        orbit->allowPinchZoom = orbit->allowPanning = true;
        platform::PointerEventData data(nullptr);
        trigger->OnBeginDrag(data);
        ASSERT_NE(gui->tasiyici, nullptr) << c.what;
        EXPECT_EQ(gui->tasiyici->name, "WallTexture") << c.what;
        EXPECT_EQ(gui->tasiyici->shader()->name(), "Standard") << c.what;
        EXPECT_EQ(Color32::FromColor(gui->tasiyici->color()), Color32(202, 202, 202, 255)) << c.what;
        // Without a picture the material is still made, only with no main texture.
        EXPECT_EQ(gui->tasiyici->mainTexture(), c.picked ? Preview()->texture : nullptr) << c.what;
        EXPECT_EQ(orbit->yawSensitivity, 0) << c.what;
        EXPECT_EQ(orbit->pitchSensitivity, 0) << c.what;
        EXPECT_FALSE(orbit->allowPinchZoom) << c.what;
        EXPECT_FALSE(orbit->allowPanning) << c.what;
        GameObject* floating = gui->InstantiatedPreviewImg.get();
        ASSERT_NE(floating, nullptr) << c.what;
        EXPECT_NE(floating, import_->FileTexture.get());
        auto* record = floating->GetComponent<TextureProperties>();
        ASSERT_NE(record, nullptr) << c.what;
        EXPECT_EQ(record->MaterialAddress, "WallTexture");
        EXPECT_FALSE(record->useTilingToggle);
        EXPECT_EQ(record->Dokular, DokuEnum::Hepsi);
        EXPECT_EQ(gui->selectedTextureGO.get(), import_->FileTexture.get());
        // Cleared so that the next round's check for a carried material is met by its own drag and
        // not by this one.
        gui->tasiyici = nullptr;
    }

    // A preview without a picture control carries nothing.
    platform::Object::DestroyImmediate(Preview());
    gui->tasiyici = nullptr;
    platform::PointerEventData data(nullptr);
    trigger->OnBeginDrag(data);
    EXPECT_EQ(gui->tasiyici, nullptr);
}

// Covers the second way in, the file dialog. No frame is stepped between opening it and the
// checks, so the choice, the loading and the keeping of the bytes must all be done when the call
// returns.
TEST_F(PictureImportTest, FileDialogRoadTakesTheLastChosenImage) {
    fs::path notes = DataDir() / "notlar.txt";
    std::ofstream(notes) << "no picture";
    // The text file comes first and the wide picture last: the text file must not disturb the
    // load, and of the two images the later one wins.
    Device().SetNextPickedFiles({notes, tall_, wide_});
    import_->background = false;
    import_->OpenFileDialog_Then_StartLoadTextureCoroutine();
    ASSERT_FALSE(Device().fileDialogs().empty());
    const platform::FileDialog& asked = Device().fileDialogs().back();
    EXPECT_EQ(asked.title, "Open File");
    EXPECT_EQ(asked.directory, "");
    EXPECT_TRUE(asked.multiselect);
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].name, "Image Files");
    EXPECT_EQ(asked.filters[0].extensions, (std::vector<std::string>{"png", "jpg", "jpeg"}));
    EXPECT_EQ(import_->_path, wide_.string());
    // The dialog's picture is shown whole.
    ASSERT_NE(Preview()->texture, nullptr);
    // The gallery's limit of 1024 does not apply here, so the preview has the file's own width.
    EXPECT_EQ(Preview()->texture->width(), 1500);
    EXPECT_EQ(JpegSize(import_->WallTexture), std::make_pair(1500, 900));
    EXPECT_EQ(import_->WallTexturePath, wide_.string());

    // A cancelled dialog, and an empty list, leave the path; a single path replaces it.
    import_->OpenFileDialog_Then_StartLoadTextureCoroutine();
    EXPECT_EQ(import_->_path, wide_.string());
    // The result can be a list or a single string. An empty list must not clear the path chosen
    // before.
    import_->WriteResult(std::vector<std::string>{});
    EXPECT_EQ(import_->_path, wide_.string());
    import_->WriteResult(std::string("/tmp/x.png"));
    EXPECT_EQ(import_->_path, "/tmp/x.png");

    // In background mode the photo goes behind the room with its path.
    Device().SetNextPickedFiles({jpeg_});
    import_->background = true;
    import_->OpenFileDialog_Then_StartLoadTextureCoroutine();
    // A JPEG is accepted on this road, while the gallery pick with its PNG filter turns the same
    // file away.
    EXPECT_EQ(Background()->texture->width(), 64);
    EXPECT_EQ(ImagePath(), jpeg_.string());
    EXPECT_EQ(JpegSize(import_->Background), std::make_pair(64, 48));
}

// Builds a browser on a container and an entry template of its own, then goes through listing,
// choosing, entering a folder, going back, patterns and the final choice. The steps build on each
// other, so their order matters.
TEST_F(PictureImportTest, FolderBrowserListsFoldersAndPngFiles) {
    fs::path root = DataDir() / "klasor";
    fs::create_directories(root / "alt");
    fs::create_directories(root / "diger");
    // One name ends in .png, one has another extension and one has .png in the middle; the last
    // gets an entry too, as the list below shows.
    for (const char* f : {"a.png", "b.jpg", "c.png.txt"}) std::ofstream(root / f) << "x";
    std::ofstream(root / "alt" / "d.png") << "x";
    GameObject* ui = At("InGameUI");
    GameObject* container = scenes::ui::MakeRect(ui, "BrowserList", {0, 0, 300, 300});
    GameObject* entry = scenes::ui::MakeRect(ui, "Entry", {0, 0, 300, 100}, true);
    scenes::ui::MakeLabel(entry, "Label", {0, 0, 300, 100}, "");
    // The template stays hidden, so text lookups in the entries pass true to reach inactive
    // objects as well.
    entry->SetActive(false);
    std::vector<std::string> chosen;
    // Entries whose destruction has been requested stay among the children for a while and are
    // skipped, or the folder just left would show up in the new list. Sorting by text makes the
    // result independent of the order of creation, and puts the way back first because < sorts
    // before letters.
    auto labels = [&] {
        std::vector<std::pair<std::string, Color32>> out;
        for (const auto& child : container->children())
            if (!child->IsDestroyRequested())
                out.push_back({child->GetComponentInChildren<platform::Text>(true)->text,
                               Color32::FromColor(child->GetComponent<platform::Image>()->color)});
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    };
    // Yellow marks folders and the way back, white marks files.
    const Color32 yellow(255, 255, 0, 255), white(255, 255, 255, 255);
    import_->m_fileBrowser = std::make_shared<DirectoryHandler::FileBrowser>(
        platform::Rect(0, 0, 300, 300), "browser", [&](const std::string& p) { chosen.push_back(p); }, container, entry);
    DirectoryHandler::FileBrowser& browser = *import_->m_fileBrowser;
    // A new browser starts in the process's working directory, so its entries are cleared before
    // the test's folder is set.
    EXPECT_EQ(browser.CurrentDirectory(), fs::current_path().string());
    browser.ClearDirectory();
    browser.SetCurrentDirectory(root.string());
    EXPECT_EQ(labels(), (std::vector<std::pair<std::string, Color32>>{
                            {"a.png", white}, {"alt", yellow}, {"c.png.txt", white}, {"diger", yellow}}));
    EXPECT_EQ(browser.m_files.size(), 3u) << "every file is listed; only PNG names get entries";

    // A file entry reports its path; a folder entry opens the folder with a way back.
    for (const auto& child : container->children())
        if (child->GetComponentInChildren<platform::Text>(true)->text == "a.png") child->GetComponent<platform::Button>()->onClick.Invoke();
    EXPECT_EQ(chosen, std::vector<std::string>{(root / "a.png").string()});
    // This loop has to stop after the click: opening the folder changes the very child list it is
    // walking. The loop before it may run on, since its callback only stores a path.
    for (const auto& child : container->children())
        if (child->GetComponentInChildren<platform::Text>(true)->text == "alt") {
            child->GetComponent<platform::Button>()->onClick.Invoke();
            break;
        }
    EXPECT_EQ(browser.CurrentDirectory(), (root / "alt").string());
    EXPECT_EQ(browser.previousFolder, root.string());
    EXPECT_EQ(labels(), (std::vector<std::pair<std::string, Color32>>{{"<--..", yellow}, {"d.png", white}}));
    // A frame lets the requested destruction of the old entries finish before the list is built
    // again.
    Step(1);
    import_->GoBackPreviousDirectory();
    EXPECT_EQ(browser.CurrentDirectory(), root.string());

    // A pattern splits the files; for folders it needs the folder type.
    browser.previousFolder.clear();
    browser.ClearDirectory();
    // With the browser still choosing files, names that fit the pattern go to m_files and the
    // others to m_nonMatchingFiles.
    browser.SetSelectionPattern("*.jpg");
    EXPECT_EQ(browser.m_files, std::vector<std::string>{"b.jpg"});
    EXPECT_EQ(browser.m_nonMatchingFiles, (std::vector<std::string>{"a.png", "c.png.txt"}));
    browser.SetSelectionPattern("d*");
    // Under the folder type the pattern d* divides the folders instead: diger fits and alt does
    // not.
    browser.SetBrowserType(FileBrowserType::Directory);
    EXPECT_EQ(browser.m_directories, std::vector<std::string>{"diger"});
    EXPECT_EQ(browser.m_nonMatchingDirectories, std::vector<std::string>{"alt"});
    // The index counts within the folders that do not match, so 0 is alt, and its full path
    // becomes the new directory.
    browser.NonMatchingDirectoryDoubleClickCallback(0);
    EXPECT_EQ(browser.m_newDirectory, (root / "alt").string());

    // The browser's choice hides the panel and lets the browser go; going back without one does nothing.
    import_->FileSelectedCallback("/x/y.png");
    EXPECT_EQ(import_->m_textPath, "/x/y.png");
    // The import has let go of its pointer here, so the local reference to the browser must not be
    // used after the choice.
    EXPECT_EQ(import_->m_fileBrowser, nullptr);
    EXPECT_FALSE(At("DirectoryPanel")->activeSelf());
    import_->GoBackPreviousDirectory();
}

// Drives the import and the painter through script text, first with the painter closed, then open,
// and last with faulty arguments. The runner steps one frame at a time through the callback it is
// given.
TEST_F(PictureImportTest, ScriptsImportAPhotoAndPaintAStrokeOnTheOpenPainter) {
    surfaces::RegisterPainterScriptCommands();
    std::ostringstream out;
    platform::ScriptRunner runner(Engine(), [this] { Step(1); }, out);
    auto run = [&](const std::string& text) { return runner.RunText(text, "paint.script"); };
    EXPECT_FALSE(run("paint-stroke 100 100 400 100\n"));
    EXPECT_NE(runner.error().find("the painter is not open"), std::string::npos) << runner.error();
    ASSERT_TRUE(run("import-picture background " + wide_.string() + "\n")) << runner.error();
    // The reported size is that of the scaled picture, 1500 x 900 brought to 1024 x 614, as after
    // a gallery pick.
    EXPECT_NE(out.str().find("imported background salon.png: shown 1024 x 614"), std::string::npos) << out.str();
    ThePainter()->OpenClosePainter(At("InGameUI/PainterModeButton"));
    Step(2);
    ASSERT_TRUE(run("paint-stroke 100 100 400 100 0.5\n")) << runner.error();
    EXPECT_NE(out.str().find("painted "), std::string::npos) << out.str();
    // The stroke runs from x 100 to x 400 on row 100, so its middle is at x = 250 and the index is
    // 100 * width + 250. The mask is empty when the painter opens, so any alpha here comes from
    // the stroke.
    EXPECT_GT(ThePainter()->baseTex->pixels32()[100 * ThePainter()->baseTex->width() + 250].a, 0);
    // In turn an unknown mode, a missing file, too few coordinates and one that is not a number.
    // The painter is open by now, so the stroke commands fail on their arguments alone.
    for (const char* bad : {"import-picture floor x.png", "import-picture wall /no/such.png", "paint-stroke 1 2 3",
                            "paint-stroke 1 2 3 x"})
        EXPECT_FALSE(run(std::string(bad) + "\n")) << bad;
}

}  // namespace
