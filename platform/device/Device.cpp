/*
 * Answers requests to the device from values set beforehand and records what was asked. A gallery
 * pick is queued by PickPicture and completed by BeginFrame in a later frame, while file dialogs,
 * saves, shares and permission requests finish within the call. Picks and saves both go through
 * the permission sets before they touch a file. The version and the gallery override are
 * function-local statics, so they are shared by the whole process, while the rest of the state
 * belongs to one Device.
 */
#include "platform/device/Device.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/ScreenCapture.h"
#include "platform/storage/DataFolder.h"

namespace platform {

namespace {

std::string& Version() {
    static std::string version;
    return version;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Whether the gallery offers the file under the pick's type filter.
bool MatchesMimeType(const std::filesystem::path& file, const std::string& mimeType) {
    std::string type = Lower(mimeType);
    if (type.empty() || type == "image/*" || type == "*/*") return true;
    // The type is judged by the file's content, not its extension, so a JPEG named "a.png" is
    // refused under "image/png". An unreadable file matches no specific type.
    auto bytes = DataFolder::ReadBytes(file);
    if (!bytes) return false;
    image::Kind kind = image::Sniff({bytes->data(), bytes->size()});
    if (type == "image/png") return kind == image::Kind::Png;
    if (type == "image/jpeg" || type == "image/jpg") return kind == image::Kind::Jpeg;
    // Any other type, such as "image/webp", offers nothing.
    return false;
}

// Compares extensions without the dot and in lower case: "photo.PNG" gives "png". A file with no
// extension passes only when there are no filters or one of them lists "*".
bool FilterOffers(const FileDialog& dialog, const std::filesystem::path& file) {
    if (dialog.filters.empty()) return true;
    std::string ext = file.extension().string();
    if (!ext.empty()) ext = Lower(ext.substr(1));
    for (const auto& f : dialog.filters)
        for (const auto& e : f.extensions)
            if (e == "*" || (!ext.empty() && Lower(e) == ext)) return true;
    return false;
}

}  // namespace

const char* PermissionResultName(PermissionResult result) {
    switch (result) {
        case PermissionResult::Denied: return "Denied";
        case PermissionResult::Granted: return "Granted";
        case PermissionResult::ShouldAsk: return "ShouldAsk";
    }
    // Reached only by a value outside the enumeration, which is reported as the most restrictive
    // result.
    return "Denied";
}

Device& Device::Current() { return Engine::Current().GetSubsystem<Device>(); }

// ---- gallery ----

namespace {
std::filesystem::path& GalleryOverride() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

std::filesystem::path Device::GalleryFolder() {
    // The override is looked up at each call, so a change applies from the next save on.
    return GalleryOverride().empty() ? DataFolder::Path() / "gallery" : GalleryOverride();
}

void Device::SetGalleryFolder(std::filesystem::path folder) { GalleryOverride() = std::move(folder); }

PermissionResult Device::PickPicture(GalleryPick pick, std::function<void(std::optional<PickedPicture>)> done) {
    // The copy for the record has to be taken here, because pick is moved into the pending entry
    // below.
    picks_.push_back(pick);
    PermissionResult permission = HasPermission(Permission::ReadExternalStorage)
                                      ? PermissionResult::Granted
                                      : RequestPermission(Permission::ReadExternalStorage);
    PendingPick p{std::move(pick), std::nullopt, std::move(done), Engine::Current().frameCount()};
    // The prepared picture is used up only by a granted pick. After a denial it stays for a later
    // pick, and this entry keeps no file, which Answer reports as cancelled.
    if (permission == PermissionResult::Granted) p.file = std::exchange(nextPicture_, std::nullopt);
    pending_.push_back(std::move(p));
    return permission;
}

// Runs when the pick is delivered, so the file is read then and not when it was picked. An empty
// result means cancelled; a file that passes the filter but cannot be decoded still yields its
// path, with a null picture.
std::optional<PickedPicture> Device::Answer(const PendingPick& p) const {
    if (!p.file) return std::nullopt;
    if (!MatchesMimeType(*p.file, p.pick.mimeType)) {
        Log::Warning("gallery: " + p.file->string() + " is not offered under \"" + p.pick.mimeType +
                     "\"; the pick is cancelled");
        return std::nullopt;
    }
    return PickedPicture{p.file->string(), LoadPicture(*p.file, p.pick.maxSize)};
}

void Device::BeginFrame() {
    long long frame = Engine::Current().frameCount();
    // Due picks are moved out before any completion runs, because a completion may call
    // PickPicture and so add to pending_, which would invalidate an iteration over it.
    std::vector<PendingPick> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // A pick made in frame 7 is not due while the count is still 7 and is answered at 8, so a
        // completion never runs inside the PickPicture call, and one that picks again waits for
        // another frame.
        if (it->frame < frame) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) {
        if (!p.done) continue;
        // Caught for each pick, so that a completion that throws does not keep the remaining ones
        // from their answers.
        try {
            p.done(Answer(p));
        } catch (const std::exception& e) {
            Log::Error(std::string("gallery pick completion: ") + e.what());
        }
    }
}

std::shared_ptr<Texture2D> Device::LoadPicture(const std::filesystem::path& path, int maxSize) {
    auto bytes = DataFolder::ReadBytes(path);
    if (!bytes) return nullptr;
    auto texture = Texture2D::Create(2, 2);
    if (!texture->LoadImage({bytes->data(), bytes->size()})) return nullptr;
    texture->name = path.stem().string();
    int w = texture->width(), h = texture->height();
    if (maxSize > 0 && std::max(w, h) > maxSize) {
        // For 4000 x 3000 and maxSize 1024, f is 0.256 and the result 1024 x 768. The longer side
        // is set to maxSize directly, so rounding cannot move it, and the shorter is kept at 1 or
        // more: 5000 x 1 at 1000 would otherwise round to height 0.
        double f = static_cast<double>(maxSize) / std::max(w, h);
        int nw = w >= h ? maxSize : std::max(1, static_cast<int>(std::lround(w * f)));
        int nh = h >= w ? maxSize : std::max(1, static_cast<int>(std::lround(h * f)));
        texture->Scale(nw, nh);
    }
    return texture;
}

GallerySave Device::SavePngToAlbum(const Texture2D& picture, const std::string& album,
                                   const std::string& fileNamePattern) {
    GallerySave result;
    result.permission = HasPermission(Permission::WriteExternalStorage)
                            ? PermissionResult::Granted
                            : RequestPermission(Permission::WriteExternalStorage);
    // Checked before the names are resolved, so a denied save touches no file or folder.
    if (result.permission != PermissionResult::Granted) {
        result.error = "the storage permission is denied";
        return result;
    }
    auto folder = DataFolder::SafeJoin(GalleryFolder(), album);
    if (!folder) {
        result.error = "the album name \"" + album + "\" is not a plain name";
        return result;
    }
    std::optional<std::filesystem::path> file;
    size_t slot = fileNamePattern.find("{0}");
    // The missing file forces a first pass, and without "{0}" that is the only one. With
    // "shot{0}.png" and shot1.png and shot2.png present, n stops at 3. Only the first "{0}" is
    // replaced, and each resulting name goes through SafeJoin.
    for (long n = 1; !file || (slot != std::string::npos && DataFolder::FileExists(*file)); ++n) {
        std::string name = fileNamePattern;
        if (slot != std::string::npos) name.replace(slot, 3, std::to_string(n));
        file = DataFolder::SafeJoin(*folder, name);
        if (!file) {
            result.error = "the file name \"" + name + "\" is not a plain name";
            return result;
        }
    }
    // Made only after both names have been accepted, so a rejected file name leaves no empty album
    // behind.
    if (!DataFolder::CreateFolder(*folder)) {
        result.error = "cannot make the album folder " + folder->string();
        return result;
    }
    // RGB24 stores no alpha, so its PNG is written without that channel.
    bool alpha = picture.format() != TextureFormat::RGB24;
    auto png = image::EncodePng(picture.width(), picture.height(), picture.GetPixels32(), alpha);
    if (!DataFolder::WriteBytes(*file, {png.data(), png.size()})) {
        result.error = "cannot write " + file->string();
        return result;
    }
    // Set only once the file is written; until then the path stays empty, which is how callers
    // tell that nothing was saved.
    result.path = file->string();
    saved_.push_back(result.path);
    Log::Info("gallery: saved " + result.path);
    return result;
}

// ---- share sheet ----

void Device::Share(SharedItem item) {
    // The log line is built first because the item is moved into the record at the end.
    std::string what = "share: \"" + item.text + "\"";
    for (const auto& f : item.files) what += " " + f;
    if (item.picture) what += " with a picture";
    Log::Info(what);
    shared_.push_back(std::move(item));
}

void Device::ShareScreenshot(std::string text) {
    SharedItem item;
    item.text = std::move(text);
    item.picture = ScreenCapture::CaptureScreenshotAsTexture();
    Share(std::move(item));
}

// ---- file dialog ----

std::vector<std::string> Device::OpenFilePanel(const FileDialog& dialog) {
    dialogs_.push_back(dialog);
    std::vector<std::string> out;
    // Taking the answer clears it, so it serves this dialog only, even if the filters then refuse
    // all its files.
    auto files = std::exchange(nextFiles_, std::nullopt);
    if (!files) return out;
    for (const auto& f : *files) {
        if (!FilterOffers(dialog, f)) {
            Log::Warning("file dialog: " + f.string() + " is not offered by its filters");
            continue;
        }
        // Refused files do not count: if the first is filtered out, the second can still be the
        // one returned.
        if (!dialog.multiselect && !out.empty()) {
            Log::Warning("file dialog: one file only, " + f.string() + " left out");
            continue;
        }
        out.push_back(f.string());
    }
    return out;
}

// ---- browser ----

void Device::OpenURL(const std::string& url) {
    Log::Info("open URL: " + url);
    opened_.push_back(url);
    // An empty std::function throws when called, so it is tested first; with no handoff set the
    // address is only logged and recorded.
    if (browserHandoff_) browserHandoff_(url);
}

bool Device::WasOpened(const std::string& url) const {
    return std::find(opened_.begin(), opened_.end(), url) != opened_.end();
}

// ---- permissions ----

PermissionResult Device::RequestPermission(const std::string& name) {
    // Recorded before the decision, so denied requests are listed too. The answer is Denied or
    // Granted, never ShouldAsk, and a grant is remembered so that HasPermission is true from then
    // on.
    permissionRequests_.push_back(name);
    PermissionResult result = denied_.count(name) ? PermissionResult::Denied : PermissionResult::Granted;
    if (result == PermissionResult::Granted) granted_.insert(name);
    Log::Info("permission " + name + ": " + PermissionResultName(result));
    return result;
}

// False also for a permission nobody has asked for yet, which is why picks and saves follow it
// with RequestPermission.
bool Device::HasPermission(const std::string& name) const { return granted_.count(name) > 0; }

// ---- version ----

std::string Device::applicationVersion() { return Version(); }
void Device::SetApplicationVersion(std::string version) { Version() = std::move(version); }

// ---- driving the stand-ins ----

// Dialogs answer with absolute paths; relative ones are taken from the working folder now.
void Device::SetNextPickedPicture(std::filesystem::path file) {
    nextPicture_ = std::filesystem::absolute(file).lexically_normal();
}

void Device::SetNextPickedFiles(std::vector<std::filesystem::path> files) {
    for (auto& f : files) f = std::filesystem::absolute(f).lexically_normal();
    nextFiles_ = std::move(files);
}

// This and GrantPermission move the name from one set to the other, so that it is never in both. A
// grant left in place would let HasPermission succeed without reaching the denial.
void Device::DenyPermission(const std::string& name) {
    denied_.insert(name);
    granted_.erase(name);
}

void Device::GrantPermission(const std::string& name) {
    denied_.erase(name);
    granted_.insert(name);
}

void Device::SetBrowserHandoff(std::function<void(const std::string&)> handoff) { browserHandoff_ = std::move(handoff); }

}  // namespace platform
