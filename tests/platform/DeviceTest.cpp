/*
 * Exercises the platform's device services: picking pictures, saving to an album, sharing, file
 * dialogs, permissions and opening addresses. A test sets the answer a person would give, makes
 * the call through `Device::Current()`, then checks the result and the lists in which the device
 * records its calls. Gallery answers arrive in a later frame, so the fixture owns an `Engine` and
 * steps it by hand. The data folder is a process-wide setting that the fixture points into a
 * temporary folder and puts back afterwards. Scripts run by `ScriptRunner` act on the same device,
 * so answers set in a script are consumed by direct calls.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ScriptRunner.h"
#include "platform/device/DesktopOpener.h"
#include "platform/device/Device.h"
#include "platform/input/InputInjector.h"
#include "platform/render/ImageCodec.h"
#include "platform/storage/DataFolder.h"
#include "tests/support/DevServerFixture.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Builds an opaque gradient row by row, so that swapped axes, a flipped picture or a wrong stride
// changes the comparison. The largest picture here reaches x = 39, giving 195. A width or height
// above 52 would pass 255 and wrap in the `uint8_t` cast.
std::vector<Color32> Pixels(int w, int h) {
    std::vector<Color32> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.push_back({static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 5), 90, 255});
    return p;
}

// Gives a test four files to choose from: a wide and a tall PNG, a JPEG, and a text file that can
// be picked but not decoded.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old path has to be read before `SetPath` replaces it, or `TearDown` would have
        // nothing to restore.
        previousData_ = DataFolder::Path();
        DataFolder::SetPath(temp_.Path() / "data");
        wide = Picture("wide.png", image::EncodePng(40, 30, Pixels(40, 30), false));
        tall = Picture("tall.png", image::EncodePng(30, 40, Pixels(30, 40), false));
        photo = Picture("photo.jpg", image::EncodeJpeg(40, 30, Pixels(40, 30), 90));
        notes = temp_.Write("notes.txt", "not a picture");
    }
    // Runs before the members are destroyed, so the data folder no longer points into `temp_` when
    // that goes away.
    void TearDown() override { DataFolder::SetPath(previousData_); }
    fs::path Picture(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The string is built from a range, not from a C string, so zero bytes inside the encoded
        // picture are kept.
        return temp_.Write("pictures/" + name, std::string(bytes.begin(), bytes.end()));
    }
    // Picks once and runs the frame that brings the answer.
    std::optional<PickedPicture> Pick(GalleryPick pick, PermissionResult* permission = nullptr) {
        bool answered = false;
        std::optional<PickedPicture> answer;
        // The callback writes to locals by reference, so the frame that delivers the answer must
        // run before this method returns. The permission result does not wait for that frame: it
        // is the return value.
        PermissionResult p = device().PickPicture(std::move(pick), [&](std::optional<PickedPicture> a) {
            answered = true;
            answer = std::move(a);
        });
        if (permission) *permission = p;
        EXPECT_FALSE(answered) << "the picker answers in a later frame";
        engine.Step(1.f / 60);
        // Tells a cancelled pick from one that was never answered. Both would return an empty
        // optional, but only the first has run the callback.
        EXPECT_TRUE(answered);
        return answer;
    }
    Device& device() { return Device::Current(); }
    bool Run(const std::string& script) {
        // The runner gets a function that advances one frame, so script commands that take time
        // move the same engine as the test.
        ScriptRunner runner(engine, [this] { engine.Step(1.f / 60); }, out);
        bool ok = runner.RunText(script, "device.script");
        // Copied on success too, and before the local runner is destroyed. Tests can then print
        // `error` after a failed assertion.
        error = runner.error();
        return ok;
    }

    // Declared first and therefore destroyed last, after the engine and the streams.
    testsupport::TempDir temp_;
    fs::path previousData_;
    Engine engine;
    fs::path wide, tall, photo, notes;
    std::ostringstream out;
    std::string error;
};

}  // namespace

TEST_F(DeviceTest, AGalleryPickReturnsThePictureScaledToTheMaximumSize) {
    // Separates three outcomes: no answer at all, a path without a picture (`answered` with width
    // 0), and a path with a loaded picture.
    struct Case {
        std::optional<fs::path> file;
        const char* mime;
        int maxSize;
        bool answered;  // with a path
        int width, height;  // 0: no picture
    };
    // The longer side is brought down to `maxSize` and the other follows in proportion. For 40 x
    // 30 and 16 the factor is 0.4, giving 16 x 12; the tall picture gives 12 x 16. A limit of 0
    // means no scaling, and a limit above the longer side changes nothing.
    const Case cases[] = {
        {wide, "image/png", 16, true, 16, 12},
        {tall, "image/png", 16, true, 12, 16},
        {wide, "image/png", 0, true, 40, 30},
        {wide, "image/png", 100, true, 40, 30},  // never scaled up
        {photo, "image/*", 20, true, 20, 15},
        {photo, "image/jpeg", 0, true, 40, 30},
        {photo, "image/png", 1024, false, 0, 0},  // the filter does not offer it
        {notes, "image/*", 1024, true, 0, 0},     // picked, but no picture to load
        {std::nullopt, "image/png", 1024, false, 0, 0},  // cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.file ? c.file->filename().string() : std::string("nothing")) + " as " + c.mime);
        // The cancelled row sets nothing, so it passes only if the answer of the row before it has
        // been used up.
        if (c.file) device().SetNextPickedPicture(*c.file);
        // Starts as the opposite of what is expected, so a call that left it untouched would fail
        // the check.
        PermissionResult permission = PermissionResult::Denied;
        auto answer = Pick({"Select a PNG image", c.mime, c.maxSize}, &permission);
        EXPECT_EQ(permission, PermissionResult::Granted);
        // Must stop the test on a mismatch, because the lines below dereference the answer.
        ASSERT_EQ(answer.has_value(), c.answered);
        if (!answer) continue;
        EXPECT_EQ(answer->path, c.file->string());
        ASSERT_EQ(answer->picture != nullptr, c.width > 0);
        if (!answer->picture) continue;
        EXPECT_EQ(answer->picture->width(), c.width);
        EXPECT_EQ(answer->picture->height(), c.height);
    }
    // An answer is used once; the read permission is asked only the first time.
    EXPECT_FALSE(Pick({"again", "image/*", 0}).has_value());
    // Ten picks leave a single entry, which shows that a granted permission is not requested
    // again.
    EXPECT_EQ(device().permissionRequests(), std::vector<std::string>{Permission::ReadExternalStorage});
    // Nine rows plus the extra pick above. Cancelled and filtered picks are recorded as well, so
    // the count does not depend on the outcome.
    ASSERT_EQ(device().galleryPicks().size(), std::size(cases) + 1);
    EXPECT_EQ(device().galleryPicks()[0].title, "Select a PNG image");
    EXPECT_EQ(device().galleryPicks()[0].maxSize, 16);
}

// A picture is waiting as the next answer, so the empty result can only come from the refusal.
// `Pick` also checks that the callback still runs in a later frame, so a caller waiting for it is
// not left hanging.
TEST_F(DeviceTest, ADeniedReadPermissionCancelsThePick) {
    device().DenyPermission(Permission::ReadExternalStorage);
    device().SetNextPickedPicture(wide);
    PermissionResult permission = PermissionResult::Granted;
    EXPECT_FALSE(Pick({"Select a PNG image", "image/png", 1024}, &permission).has_value());
    EXPECT_EQ(permission, PermissionResult::Denied);
    EXPECT_EQ(PermissionResultName(permission), std::string("Denied"));
}

// Saves the same texture twice with the same pattern. The `{0}` in the pattern becomes a number
// starting at 1, so the second save does not overwrite the first.
TEST_F(DeviceTest, ScreenshotsGoIntoTheirAlbumUnderDistinctNames) {
    // The format has no alpha channel, which is what the `hasAlpha` check on the decoded file
    // relies on.
    auto shot = Texture2D::Create(4, 3, TextureFormat::RGB24, false);
    shot->SetPixels32(Pixels(4, 3));
    std::vector<std::string> paths;
    for (int i = 0; i < 2; ++i) {
        GallerySave saved = device().SavePngToAlbum(*shot, "QuarlinScreenShot", "My img {0}.png");
        EXPECT_EQ(saved.permission, PermissionResult::Granted);
        EXPECT_EQ(saved.error, "");
        paths.push_back(saved.path);
    }
    fs::path album = DataFolder::Path() / "gallery" / "QuarlinScreenShot";
    EXPECT_EQ(paths, (std::vector<std::string>{(album / "My img 1.png").string(), (album / "My img 2.png").string()}));
    // The storage permission was asked once, before the first save.
    EXPECT_EQ(device().permissionRequests(), std::vector<std::string>{Permission::WriteExternalStorage});
    auto bytes = DataFolder::ReadBytes(paths[1]);
    ASSERT_TRUE(bytes);
    auto picture = image::Decode({bytes->data(), bytes->size()});
    ASSERT_TRUE(picture);
    EXPECT_EQ(image::Sniff({bytes->data(), bytes->size()}), image::Kind::Png);
    EXPECT_FALSE(picture->hasAlpha);
    // PNG is lossless, so exact equality is fair here. The source alpha is 255 throughout, so
    // dropping the channel and filling it in again gives the same values.
    EXPECT_EQ(picture->pixels, Pixels(4, 3));
    // A saved picture can be picked from the gallery again.
    device().SetNextPickedPicture(paths[0]);
    // Size 0 keeps the picture unscaled; otherwise the pixels could not be compared one to one.
    auto picked = Pick({"Select a PNG image", "image/png", 0});
    ASSERT_TRUE(picked && picked->picture);
    EXPECT_EQ(picked->picture->GetPixels32(), Pixels(4, 3));
}

// Covers the ways a save is refused. Permission and error are separate results: a bad name still
// reports `Granted`, with the reason in `error` and an empty path.
TEST_F(DeviceTest, ASaveSavesNothingWhenDeniedOrNamedOutsideTheGallery) {
    auto shot = Texture2D::Create(2, 2);
    struct Case {
        bool deny;
        const char* album;
        const char* pattern;
        PermissionResult permission;
        const char* error;
    };
    // The last message shows `My img 1.png`, not `{0}`, so the name is judged after the number is
    // filled in. The number is still 1 because the earlier rows saved nothing.
    const Case cases[] = {
        {true, "QuarlinScreenShot", "My img {0}.png", PermissionResult::Denied, "the storage permission is denied"},
        {false, "../outside", "My img {0}.png", PermissionResult::Granted, "the album name \"../outside\" is not a plain name"},
        {false, "QuarlinScreenShot", "../My img {0}.png", PermissionResult::Granted,
         "the file name \"../My img 1.png\" is not a plain name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The permission is set in both directions because the refusal of the first row would
        // otherwise carry over to the next ones.
        if (c.deny)
            device().DenyPermission(Permission::WriteExternalStorage);
        else
            device().GrantPermission(Permission::WriteExternalStorage);
        GallerySave saved = device().SavePngToAlbum(*shot, c.album, c.pattern);
        EXPECT_EQ(saved.permission, c.permission);
        EXPECT_EQ(saved.path, "");
        EXPECT_EQ(saved.error, c.error);
    }
    EXPECT_TRUE(device().savedPictures().empty());
    // A refused save must not even create the gallery folder. The second path is where
    // `../outside` would land when resolved from inside `gallery`.
    EXPECT_FALSE(DataFolder::FolderExists(Device::GalleryFolder()));
    EXPECT_FALSE(DataFolder::FolderExists(DataFolder::Path() / "outside"));
}

TEST_F(DeviceTest, TheShareSheetRecordsWhatWasShared) {
    // A shared screenshot takes the size of the screen, so a small, unusual size makes the width
    // and height checks below meaningful.
    InputInjector::SetScreenSize(64, 48);
    device().Share({"Our new living room", "Design", {wide.string()}, nullptr});
    device().ShareScreenshot("");
    // Stops the test before the references below index a list that is too short.
    ASSERT_EQ(device().sharedItems().size(), 2u);
    const SharedItem& first = device().sharedItems()[0];
    EXPECT_EQ(first.text, "Our new living room");
    EXPECT_EQ(first.files, std::vector<std::string>{wide.string()});
    const SharedItem& shot = device().sharedItems()[1];
    EXPECT_EQ(shot.text, "");
    ASSERT_NE(shot.picture, nullptr);
    EXPECT_EQ(shot.picture->width(), 64);
    EXPECT_EQ(shot.picture->height(), 48);
}

TEST_F(DeviceTest, TheFileDialogReturnsWhatItsFiltersOffer) {
    FileDialog dialog{"Open File", "", {{"Image Files", {"png", "jpg", "jpeg"}}}, true};
    // This call counts as a dialog too, and is the first entry examined at the end of the test.
    EXPECT_TRUE(device().OpenFilePanel(dialog).empty()) << "no answer set: cancelled";

    fs::path upper = Picture("HALL.JPG", image::EncodeJpeg(2, 2, Pixels(2, 2), 80));
    struct Case {
        std::vector<fs::path> chosen;
        bool multiselect;
        std::vector<fs::path> returned;
    };
    // Files that the filters do not offer are dropped and the rest keep their order. Without
    // multiselect just the first file comes back, even when two were chosen.
    const Case cases[] = {
        {{wide, photo}, true, {wide, photo}},
        {{wide, photo}, false, {wide}},
        {{notes, upper, wide}, true, {upper, wide}},  // extensions match in any case
        {{notes}, true, {}},
    };
    for (const Case& c : cases) {
        dialog.multiselect = c.multiselect;
        device().SetNextPickedFiles(c.chosen);
        std::vector<std::string> want;
        for (const auto& p : c.returned) want.push_back(p.string());
        EXPECT_EQ(device().OpenFilePanel(dialog), want);
    }
    // Relative choices are taken from the working folder when set and come back absolute.
    fs::path here = fs::current_path();
    fs::current_path(temp_.Path());
    // Built from `current_path()` and not from `temp_`, so that it is spelled as the system
    // reports the working folder, for example with symbolic links resolved. The `./` in the choice
    // below has to vanish to match it.
    fs::path expected = fs::current_path() / "pictures" / "wide.png";
    device().SetNextPickedFiles({"pictures/./wide.png"});
    // The working folder is changed back before the dialog opens. The path could not match if it
    // were resolved only at that point.
    fs::current_path(here);
    auto relative = device().OpenFilePanel(dialog);
    EXPECT_EQ(relative, std::vector<std::string>{expected.string()});

    // Four rows, the cancelled dialog and the relative one make six.
    ASSERT_EQ(device().fileDialogs().size(), std::size(cases) + 2);
    const FileDialog& seen = device().fileDialogs()[0];
    EXPECT_EQ(seen.title, "Open File");
    EXPECT_EQ(seen.directory, "");
    ASSERT_EQ(seen.filters.size(), 1u);
    EXPECT_EQ(seen.filters[0].name, "Image Files");
    EXPECT_EQ(seen.filters[0].extensions, (std::vector<std::string>{"png", "jpg", "jpeg"}));
    EXPECT_TRUE(seen.multiselect);
}

// The first address is opened with no handoff set and is still logged and recorded. The second is
// opened after a handoff is installed, and it alone reaches the callback.
TEST_F(DeviceTest, OpenedAddressesAreLoggedAndRecordedAndHandedOnOnlyWhenAsked) {
    LogCapture log;
    device().OpenURL("https://urun.example.test/koltuk?id=7");
    EXPECT_TRUE(log.HasLine("open URL: https://urun.example.test/koltuk?id=7"));
    EXPECT_TRUE(device().WasOpened("https://urun.example.test/koltuk?id=7"));

    std::vector<std::string> handed;
    device().SetBrowserHandoff([&](const std::string& url) { handed.push_back(url); });
    device().OpenURL("http://127.0.0.1/egitim");
    EXPECT_EQ(handed, std::vector<std::string>{"http://127.0.0.1/egitim"});
    EXPECT_EQ(device().openedUrls().size(), 2u);
}

// Needs no fixture, because `IsWebAddress` is a plain function of its text.
TEST(DesktopOpenerTest, OnlyWebAddressesGoToTheDesktop) {
    struct Case {
        const char* url;
        bool web;
    };
    // The scheme matches in any case and must stand at the very start, with something after `://`.
    // A space or line break makes the address unacceptable, even behind a valid beginning.
    const Case cases[] = {
        {"https://urun.example.test/koltuk?id=7", true},
        {"HTTP://example.test", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.test/a b", false},
        {"https://example.test/\n--help", false},
        {"-https://example.test", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;
}

TEST_F(DeviceTest, ScriptsChooseTheAnswersAndCheckWhatWasOpenedOrShared) {
    // Paths are quoted because a temporary folder may contain spaces, which would split one
    // argument into two.
    ASSERT_TRUE(Run("pick-picture \"" + wide.string() + "\"\n" +  //
                    "pick-files \"" + wide.string() + "\" \"" + photo.string() + "\"\n" +
                    "deny-permission android.permission.CAMERA\n"))
        << error;
    auto picked = Pick({"Select a PNG image", "image/png", 1024});
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->path, wide.string());
    // An empty filter list offers the chosen files without checking extensions.
    EXPECT_EQ(device().OpenFilePanel({"Open File", "", {}, true}), (std::vector<std::string>{wide.string(), photo.string()}));
    // The script gives the permission's full text name, which has to match the constant. Denying
    // one permission leaves the others grantable, as the next line shows.
    EXPECT_EQ(device().RequestPermission(Permission::Camera), PermissionResult::Denied);
    EXPECT_EQ(device().RequestPermission(Permission::WriteExternalStorage), PermissionResult::Granted);
    // A picture's folder may come from the environment, as the demo's photo does.
    ASSERT_EQ(setenv("PICTURES", photo.parent_path().c_str(), 1), 0);
    // The variable is expanded while the script runs, so it must be set before this line and may
    // be removed right after.
    ASSERT_TRUE(Run("pick-picture $PICTURES/" + photo.filename().string() + "\n")) << error;
    unsetenv("PICTURES");
    picked = Pick({"Select a PNG image", "image/*", 1024});
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->path, photo.string());

    // The check runs before anything is opened, so it covers the wording for an empty list. The
    // table below covers the wording for a list with entries.
    EXPECT_FALSE(Run("expect-opened https://urun.example.test/a"));
    EXPECT_EQ(error, "device.script:1: expect-opened https://urun.example.test/a: nothing was opened in the browser");
    device().OpenURL("https://urun.example.test/a");
    device().Share({"Teklif", "", {}, nullptr});
    ASSERT_TRUE(Run("expect-opened https://urun.example.test/a\nexpect-shared Teklif\n")) << error;

    // Holds strings, not pointers, because some rows are joined from the temporary path and a
    // pointer into such a temporary would dangle.
    struct Case {
        std::string script;
        std::string error;
    };
    const Case cases[] = {
        {"frames 1\nexpect-opened https://urun.example.test/b",
         "device.script:2: expect-opened https://urun.example.test/b: not opened; opened were 'https://urun.example.test/a'"},
        {"expect-shared Mail", "device.script:1: expect-shared Mail: not shared; shared were 'Teklif'"},
        {"pick-picture /no/such/picture.png", "device.script:1: pick-picture /no/such/picture.png: no such file: /no/such/picture.png"},
        {"pick-files", "device.script:1: pick-files: usage: pick-files FILE..."},
        {"pick-files " + wide.string() + " /no/such.png",
         "device.script:1: pick-files " + wide.string() + " /no/such.png: no such file: /no/such.png"},
        {"deny-permission", "device.script:1: deny-permission: usage: deny-permission NAME"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Run(c.script));
        EXPECT_EQ(error, c.error);
    }
    // A refused pick-files sets nothing.
    EXPECT_TRUE(device().OpenFilePanel({"Open File", "", {}, true}).empty());
}
