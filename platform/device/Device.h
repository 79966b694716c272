#pragma once
// The device's services behind one interface, one per engine (Device::Current()): the
// picture gallery, the share sheet, the desktop file dialog, the browser, runtime
// permissions and the application's version.
//
// This build runs without device dialogs, so every service is a stand-in: what a person
// would choose in a dialog is set ahead by a test or a script (see "Driving the
// stand-ins"), and everything asked of the device is recorded for checks. A dialog with
// no answer set is cancelled. Addresses opened in the browser are logged and recorded;
// only the interactive binary hands them on to the desktop (SetBrowserHandoff).
//
// The gallery is the folder "gallery" of the data folder, one folder per album.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Texture.h"

namespace platform {

enum class PermissionResult { Denied = 0, Granted = 1, ShouldAsk = 2 };
// "Denied", "Granted", "ShouldAsk".
const char* PermissionResultName(PermissionResult result);

namespace Permission {
inline constexpr const char* WriteExternalStorage = "android.permission.WRITE_EXTERNAL_STORAGE";
inline constexpr const char* ReadExternalStorage = "android.permission.READ_EXTERNAL_STORAGE";
inline constexpr const char* Camera = "android.permission.CAMERA";
}  // namespace Permission

// A picture pick from the gallery. mimeType filters the pictures offered: "image/png",
// "image/jpeg", or "image/*" (and "") for any; maxSize > 0 scales the picture down so that
// neither side exceeds it.
struct GalleryPick {
    std::string title;
    std::string mimeType = "image/*";
    int maxSize = 0;
};

struct PickedPicture {
    std::string path;
    // Null when the file is no picture we can read.
    std::shared_ptr<Texture2D> picture;
};

struct GallerySave {
    PermissionResult permission = PermissionResult::Denied;
    // The saved file; empty when nothing was saved (then error says why).
    std::string path;
    std::string error;
};

struct FileFilter {
    std::string name;
    // Without the dot ("png"); "*" takes any file.
    std::vector<std::string> extensions;
};

struct FileDialog {
    std::string title;
    std::string directory;
    std::vector<FileFilter> filters;  // none: any file
    bool multiselect = false;
};

struct SharedItem {
    std::string text;
    std::string subject;
    std::vector<std::string> files;
    std::shared_ptr<Texture2D> picture;
};

class Device : public Subsystem {
public:
    // The current engine's device.
    static Device& Current();

    // ---- Gallery ----
    // Opens the picker; its answer comes to `done` on the main thread in the next frame
    // (nullopt when cancelled, or when the read permission is denied). Returns the
    // permission result at once, asking for the read permission when not yet granted.
    PermissionResult PickPicture(GalleryPick pick, std::function<void(std::optional<PickedPicture>)> done);
    // The picture at a path, scaled down to maxSize (> 0) on its longer side keeping its
    // proportions; null when there is no such file or it is no picture.
    static std::shared_ptr<Texture2D> LoadPicture(const std::filesystem::path& path, int maxSize);
    // Saves the picture as PNG into the album, asking for the storage permission when not
    // yet granted. "{0}" in the file-name pattern becomes the lowest number from 1 on that
    // names no file of the album yet; a pattern without it replaces a file of that name.
    // The album and the file name must be plain names.
    GallerySave SavePngToAlbum(const Texture2D& picture, const std::string& album, const std::string& fileNamePattern);
    static std::filesystem::path GalleryFolder();
    // Puts the gallery elsewhere (the desktop's pictures folder); empty: back in the data
    // folder. Process-wide.
    static void SetGalleryFolder(std::filesystem::path folder);

    // ---- Share sheet ----
    void Share(SharedItem item);
    // Shares a picture of the screen as it is now, with a message.
    void ShareScreenshot(std::string text);

    // ---- Desktop file dialog ----
    // The chosen paths; empty when cancelled. Files the filters would not offer
    // are left out, and without multiselect only the first is returned (both logged).
    std::vector<std::string> OpenFilePanel(const FileDialog& dialog);

    // ---- Browser ----
    void OpenURL(const std::string& url);

    // ---- Runtime permissions ----
    // Granted unless the permission is denied by configuration; every request is recorded.
    PermissionResult RequestPermission(const std::string& name);
    bool HasPermission(const std::string& name) const;

    // ---- Application version (process-wide; the application sets it at start) ----
    static std::string applicationVersion();
    static void SetApplicationVersion(std::string version);

    // ---- Driving the stand-ins ----
    // What the next gallery pick returns (once). Relative paths are taken from the working
    // folder at this call.
    void SetNextPickedPicture(std::filesystem::path file);
    // What the next file dialog returns (once).
    void SetNextPickedFiles(std::vector<std::filesystem::path> files);
    // Later requests of the permission are denied, and a grant already given is taken back.
    void DenyPermission(const std::string& name);
    // Granted already, without a request.
    void GrantPermission(const std::string& name);
    // Where opened addresses go besides the record (the desktop opener).
    void SetBrowserHandoff(std::function<void(const std::string& url)> handoff);

    // ---- What was asked ----
    const std::vector<std::string>& openedUrls() const { return opened_; }
    bool WasOpened(const std::string& url) const;
    const std::vector<SharedItem>& sharedItems() const { return shared_; }
    const std::vector<std::string>& permissionRequests() const { return permissionRequests_; }
    const std::vector<GalleryPick>& galleryPicks() const { return picks_; }
    const std::vector<FileDialog>& fileDialogs() const { return dialogs_; }
    const std::vector<std::string>& savedPictures() const { return saved_; }

    int Order() const override { return 10; }
    void BeginFrame() override;

private:
    struct PendingPick {
        GalleryPick pick;
        std::optional<std::filesystem::path> file;
        std::function<void(std::optional<PickedPicture>)> done;
        long long frame;
    };
    std::optional<PickedPicture> Answer(const PendingPick& p) const;

    std::optional<std::filesystem::path> nextPicture_;
    std::optional<std::vector<std::filesystem::path>> nextFiles_;
    std::set<std::string> denied_, granted_;
    std::function<void(const std::string&)> browserHandoff_;
    std::vector<PendingPick> pending_;

    std::vector<std::string> opened_;
    std::vector<SharedItem> shared_;
    std::vector<std::string> permissionRequests_;
    std::vector<GalleryPick> picks_;
    std::vector<FileDialog> dialogs_;
    std::vector<std::string> saved_;
};

}  // namespace platform
