/*
 * Imports a picture from the gallery or a file dialog and turns a drag on the preview into a
 * wall-material drag. The background flag, set before the pick, steers GetPicture, LoadPNG and
 * KeepPath alike, so it must not change between those calls. The gallery route shows the scaled
 * picture first and then keeps the file's bytes and path; the dialog route decodes first and shows
 * the result only if that worked. The nested folder browser works in two steps: SetNewDirectory
 * notes a target, and SwitchDirectoryNow makes it current and reads it.
 */
#include "surfaces/DirectoryHandler.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "app/ListWidgets.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/gestures/DragRecognizer.h"
#include "platform/render/Material.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "projects/Repository.h"
#include "room/TBOrbit.h"
#include "surfaces/Painter.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using platform::Ref;
using platform::Texture2D;

namespace fs = std::filesystem;

namespace {

// Applies to the gallery pick; pictures from the file dialog are not limited by it.
constexpr int kMaxPictureSize = 1024;

GameObject* MainCamera() { return GameObject::Find("Main Camera"); }

TBOrbit* Orbit() {
    GameObject* camera = MainCamera();
    return camera ? camera->GetComponent<TBOrbit>() : nullptr;
}

// The room's gestures and the orbit camera, switched back on after an import or a drag start.
void EnableGestures() {
    // Either lookup may find nothing, and that part is then skipped. Only the enabled flags are
    // set, so orbit settings changed by BeginDrag stay as they are.
    if (GameObject* objects = GameObject::Find("SceneObjects"))
        if (auto* drag = objects->GetComponent<platform::DragRecognizer>()) drag->SetEnabled(true);
    if (TBOrbit* orbit = Orbit()) orbit->SetEnabled(true);
}

// Reuses the object's picture control and adds one when it has none. The argument is dereferenced
// unchecked, so callers test the object first.
platform::RawImage* PictureControl(GameObject* g) {
    auto* picture = g->GetComponent<platform::RawImage>();
    return picture ? picture : g->AddComponent<platform::RawImage>();
}

void WriteDebug(const std::string& text) {
    GameObject* debug = GameObject::Find("Debug");
    if (auto* label = debug ? debug->GetComponent<platform::Text>() : nullptr) label->text = text;
}

}  // namespace

// ---- Importing ----

void DirectoryHandler::Start() { InitButton(); }

// The mode goes into the field before the pick starts, because ImagePicked and the methods under
// it read it there and take no mode argument.
void DirectoryHandler::OpenDirectoryPanel(bool mode) {
    background = mode;
    PickImage(kMaxPictureSize);
}

void DirectoryHandler::GetBackgroundImageOptions() { PickImage(kMaxPictureSize); }

void DirectoryHandler::PickImage(int maxSize) {
    // The callback tests its Ref first, since the component may be gone by the time a picture
    // arrives. The mode is not captured: whatever background holds at that moment decides where
    // the picture goes.
    Ref<DirectoryHandler> self(this);
    platform::GalleryPick pick{"Select a PNG image", "image/png", maxSize};
    const platform::PermissionResult permission =
        platform::Device::Current().PickPicture(pick, [self](std::optional<platform::PickedPicture> picked) {
            // No pick or an empty path ends here silently, while a path without a decoded picture
            // is logged. Either way the earlier picture, bytes and path stay.
            if (!self || !picked || picked->path.empty()) return;
            if (!picked->picture) {
                platform::Log::Info("Couldn't load texture from " + picked->path);
                return;
            }
            self->ImagePicked(picked->picture, picked->path);
        });
    platform::Log::Info(std::string("Permission result: ") + platform::PermissionResultName(permission));
}

void DirectoryHandler::ImagePicked(std::shared_ptr<Texture2D> picture, const std::string& path) {
    try {
        // LoadPNG decodes the file anew for the bytes. When it returns nothing KeepPath is
        // skipped, so the earlier path stays with the earlier bytes.
        GetPicture(picture);
        // The bytes kept are those of the whole file; the picture shown is the scaled one.
        if (LoadPNG(path)) KeepPath(path);
    } catch (const std::exception& e) {
        WriteDebug(e.what());
    }
}

void DirectoryHandler::KeepPath(const std::string& path) {
    // Tests the same flag as LoadPNG, so that WallTexturePath goes with WallTexture and
    // BackgroundPath with Background.
    if (!background) {
        WallTexturePath = path;
        return;
    }
    BackgroundPath = path;
    // The store's path goes with the background photo's bytes to the design-photo upload.
    if (Repository* store = Repository::Find()) store->State().ImagePath = path;
}

// Puts the picture on the object for the current mode and returns quietly when that object is not
// set. The stored bytes and paths are not touched here.
void DirectoryHandler::GetPicture(const std::shared_ptr<Texture2D>& picture) {
    if (!background) {
        if (!FileTexture) return;
        platform::RawImage* shown = PictureControl(FileTexture.get());
        shown->texture = picture;
        shown->SetEnabled(true);
        return;
    }
    if (!BackgroundTexture) return;
    if (!BackgroundTexture->activeSelf()) BackgroundTexture->SetActive(true);
    PictureControl(BackgroundTexture.get())->texture = picture;
    // The painter is looked up on the main camera and gets the same picture in all four fields.
    // Without a camera or a painter only the background object changes.
    GameObject* camera = MainCamera();
    if (auto* painter = camera ? camera->GetComponent<Painter>() : nullptr) {
        painter->BackgroundImage = picture;
        painter->TransparentBackGround = picture;
        painter->sourceBaseTex = picture;
        painter->sourceBaseTex2 = picture;
    }
}

std::shared_ptr<Texture2D> DirectoryHandler::LoadPNG(const std::string& path) {
    std::shared_ptr<Texture2D> picture;
    std::error_code error;
    // The error_code overload answers false for a missing or unreachable path where the plain one
    // could throw. A folder fails the test too.
    if (!path.empty() && fs::is_regular_file(path, error)) {
        auto bytes = platform::DataFolder::ReadBytes(path);
        auto decoded = Texture2D::Create(2, 2);
        // A file that is no picture keeps nothing, as a missing one does.
        if (bytes && decoded->LoadImage(*bytes)) {
            // The stem drops the folder and the extension, so "/photos/oak.png" gives the name
            // "oak".
            decoded->name = fs::path(path).stem().string();
            (background ? Background : WallTexture) = decoded->EncodeToJPG(75);
            picture = std::move(decoded);
        }
    }
    // A missing or undecodable file falls through to here instead of returning early, so the
    // gestures come back on for it too.
    EnableGestures();
    return picture;
}

// Finds or adds the preview's event trigger and hooks BeginDrag to it. registeredOn_ remembers
// which trigger has the hook, so a different trigger found by a later call gets a hook of its own.
void DirectoryHandler::InitButton() {
    if (!FileTexture) return;
    auto* trigger = FileTexture->GetComponent<platform::EventTrigger>();
    if (!trigger) trigger = FileTexture->AddComponent<platform::EventTrigger>();
    // The handler reads the preview's picture when the drag begins, so one registration
    // serves every picture put on it later.
    if (registeredOn_.get() == trigger) return;
    registeredOn_ = trigger;
    Ref<DirectoryHandler> self(this);
    trigger->AddEntry(platform::EventTriggerType::BeginDrag, [self](platform::BaseEventData&) {
        if (self) self->BeginDrag();
    });
}

// Builds a material from the texture shown at this moment, gives it to the GUI script and marks
// the resulting preview image with TextureProperties. Without a picture control on the preview
// nothing happens.
void DirectoryHandler::BeginDrag() {
    auto* shown = FileTexture ? FileTexture->GetComponent<platform::RawImage>() : nullptr;
    if (!shown) return;
    auto material = platform::Material::Create(platform::Shader::Find("Standard"));
    material->name = "WallTexture";
    // 202 of 255 is about 0.79 per channel. The Standard shader multiplies the texture by this
    // colour, so the material looks a little darker than the picture.
    material->SetColor("_Color", platform::Color32(202, 202, 202, 255).ToColor());
    material->SetMainTexture(shown->texture);
    GameObject* scripts = GameObject::Find("SCRIPTS");
    GUIScript* gui = scripts ? scripts->GetComponent<GUIScript>() : nullptr;
    if (gui) gui->tasiyici = material;
    // These settings are changed while the component itself stays enabled. EnableGestures at the
    // end sets only the enabled flag, so it does not undo them.
    if (TBOrbit* orbit = Orbit()) {
        orbit->yawSensitivity = 0;
        orbit->pitchSensitivity = 0;
        orbit->allowPinchZoom = false;
        orbit->allowPanning = false;
    }
    if (gui) {
        gui->TexturePreview(FileTexture.get());
        // Read after TexturePreview; if there is no preview image, no record is written. An
        // existing TextureProperties is reused so that the image does not carry two.
        if (GameObject* preview = gui->InstantiatedPreviewImg.get()) {
            auto* record = preview->GetComponent<TextureProperties>();
            if (!record) record = preview->AddComponent<TextureProperties>();
            record->kodu = "DirectoryPicture";
            record->MaterialAddress = "WallTexture";
            record->useTilingToggle = false;
            record->Dokular = DokuEnum::Hepsi;
        }
    }
    EnableGestures();
}

// ---- The file dialog ----

void DirectoryHandler::WriteResult(const std::vector<std::string>& paths) {
    // With several files chosen the last one wins: {"a.png", "b.png"} leaves "b.png". An empty
    // list keeps the earlier path.
    if (!paths.empty()) _path = paths.back();
}

void DirectoryHandler::WriteResult(const std::string& path) { _path = path; }

void DirectoryHandler::OpenFileDialog_Then_StartLoadTextureCoroutine() {
    platform::FileDialog dialog{"Open File", "", {{"Image Files", {"png", "jpg", "jpeg"}}}, true};
    const std::vector<std::string> paths = platform::Device::Current().OpenFilePanel(dialog);
    if (paths.empty()) return;
    WriteResult(paths);
    // Nothing readable at the path: nothing is shown and the earlier picture stays.
    auto picture = LoadPNG(_path);
    if (!picture) return;
    // LoadPNG has already stored the bytes, so showing the picture and keeping its path complete
    // the set for the current mode.
    GetPicture(picture);
    KeepPath(_path);
}

// ---- The folder browser ----

void DirectoryHandler::GoBackPreviousDirectory() {
    if (m_fileBrowser) m_fileBrowser->SetPreviousDirectory();
}

// Takes the browser's choice: the path goes to m_textPath, the browser is released and the panel
// hidden. No picture is loaded here.
void DirectoryHandler::FileSelectedCallback(const std::string& path) {
    m_textPath = path;
    m_fileBrowser.reset();
    if (DirectoryPanel) DirectoryPanel->SetActive(false);
}

namespace {

// "*" any run of characters, "?" one character; the rest as written.
bool Matches(const std::string& name, const std::string& pattern) {
    // On a mismatch the last star takes one more character and matching resumes after it. "aab"
    // against "*ab": the star first takes nothing, 'a' matches, then the second 'a' fails against
    // 'b'; mark moves to 1, p returns to 1, and "ab" matches to the end.
    size_t n = 0, p = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars were skipped as empty runs. Anything else left over means the name was too
    // short, as with "a" against "a?".
    return p == pattern.size();
}

// Takes full paths and bare names alike, "/pics/a.png" and "a.png" both giving "a.png", which
// matters because the browser's lists can hold either.
std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }

// The path operator lets an absolute second part replace the folder, so callers must pass bare
// names.
std::string Combine(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

}  // namespace

DirectoryHandler::FileBrowser::FileBrowser(platform::Rect screenRect, std::string name,
                                           std::function<void(const std::string&)> callback,
                                           GameObject* directoryContainer, GameObject* entryTemplate)
    : m_callback(std::move(callback)),
      container_(directoryContainer),
      template_(entryTemplate),
      screenRect_(screenRect),
      name_(std::move(name)) {
    m_browserType = FileBrowserType::File;
    // The container is emptied before the first folder is read, because reading appends rows to
    // what is already there.
    ClearDirectory();
    Relayout();
    std::error_code error;
    // If the working directory cannot be found, the path is empty, SwitchDirectoryNow ignores it
    // and the browser starts without rows.
    const std::string start = Assets::MorvelaConfiguration::AndroidMode ? std::string("//mnt//sdcard//DCIM//")
                                                                : fs::current_path(error).string();
    SetCurrentDirectory(start);
}

void DirectoryHandler::FileBrowser::SetCurrentDirectory(const std::string& folder) {
    SetNewDirectory(folder);
    SwitchDirectoryNow();
}

void DirectoryHandler::FileBrowser::SetSelectionPattern(std::optional<std::string> pattern) {
    m_filePattern = std::move(pattern);
    ReadDirectoryContents();
}

void DirectoryHandler::FileBrowser::SetBrowserType(FileBrowserType type) {
    m_browserType = type;
    ReadDirectoryContents();
}

void DirectoryHandler::FileBrowser::SwitchDirectoryNow() {
    // An empty target or the folder already shown is ignored, so a repeated request does not
    // append the same rows again.
    if (m_newDirectory.empty() || m_newDirectory == m_currentDirectory) return;
    m_currentDirectory = m_newDirectory;
    ReadDirectoryContents();
}

void DirectoryHandler::FileBrowser::Relayout() {
    if (!container_) return;
    auto* layout = container_->GetComponent<ResizeScrollRectContent>();
    // The replacement made by ClearDirectory, while the old one waits for the frame's end.
    for (auto* c : container_->GetComponents<ResizeScrollRectContent>())
        if (!c->IsDestroyRequested()) layout = c;
    if (layout) layout->ResizeIt(100);
}

void DirectoryHandler::FileBrowser::ClearDirectory() {
    if (!container_) return;
    for (const auto& child : container_->children()) platform::Object::Destroy(child.get());
    // Destroyed objects stay attached until the frame ends, so old and new layout exist side by
    // side for a while; Relayout picks the one not marked for destruction.
    for (auto* old : container_->GetComponents<ResizeScrollRectContent>()) platform::Object::Destroy(old);
    container_->AddComponent<ResizeScrollRectContent>()->rootTransformForDetach = container_;
    if (auto* rect = platform::GetRectTransform(container_.get())) rect->SetSizeDelta({300, 300});
}

GameObject* DirectoryHandler::FileBrowser::AddEntry(const std::string& label, platform::Color32 tint,
                                                    std::function<void()> click) {
    if (!container_ || !template_) return nullptr;
    GameObject* entry = platform::Instantiate(*template_);
    entry->SetName(template_->name());
    // Switched on explicitly, so that a template kept inactive still gives visible rows.
    entry->SetActive(true);
    entry->transform()->SetParent(container_->transform(), false);
    if (auto* text = entry->GetComponentInChildren<platform::Text>(true)) text->text = label;
    if (auto* image = entry->GetComponent<platform::Image>()) image->color = tint.ToColor();
    auto* button = entry->GetComponent<platform::Button>();
    if (!button) button = entry->AddComponent<platform::Button>();
    // The click action captures the browser's this. The weak reference expires together with the
    // browser, and from then on the action is not run.
    button->onClick.AddListener([alive = std::weak_ptr<int>(alive_), click = std::move(click)] {
        if (!alive.expired()) click();
    });
    return entry;
}

void DirectoryHandler::FileBrowser::ReadDirectoryContents() {
    if (!previousFolder.empty()) {
        AddEntry("<--..", {255, 255, 0, 255}, [this] { SetPreviousDirectory(); });
        Relayout();
    }
    std::vector<std::string> folders, files;
    std::error_code error;
    // Errors end the listing without a throw: an unreadable folder gives no entries, and a failure
    // midway keeps those read so far. Whatever is neither a folder nor a regular file is left out.
    for (fs::directory_iterator it(m_currentDirectory, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind)) folders.push_back(it->path().string());
        else if (it->is_regular_file(kind)) files.push_back(it->path().string());
    }
    m_directories.clear();
    m_nonMatchingDirectories.clear();
    m_files.clear();
    m_nonMatchingFiles.clear();
    // Unfiltered lists keep full paths in the order read; filtered ones hold sorted bare names. In
    // File mode with "*.png", the files /p/b.png, /p/a.png and /p/c.txt become {a.png, b.png} and
    // {c.txt}, while the folders all stay in m_directories as full paths.
    auto split = [&](const std::vector<std::string>& all, bool filtered, std::vector<std::string>& matching,
                     std::vector<std::string>& others) {
        if (!filtered) {
            matching = all;
            return;
        }
        for (const auto& p : all) (Matches(NameOf(p), *m_filePattern) ? matching : others).push_back(NameOf(p));
        std::sort(matching.begin(), matching.end());
        std::sort(others.begin(), others.end());
    };
    split(folders, m_browserType == FileBrowserType::Directory && m_filePattern, m_directories, m_nonMatchingDirectories);
    split(files, m_browserType == FileBrowserType::File && m_filePattern, m_files, m_nonMatchingFiles);
    for (const auto& folder : m_directories) {
        const std::string label = NameOf(folder);
        // m_currentDirectory is read at click time and must be saved before the switch replaces
        // it. Clicking "walls" in "/pics" sets previousFolder to "/pics" and the target to
        // "/pics/walls". One step back is remembered, not a whole history.
        AddEntry(label, {255, 255, 0, 255}, [this, label] {
            previousFolder = m_currentDirectory;
            ClearDirectory();
            Relayout();
            SetNewDirectory(Combine(m_currentDirectory, label));
            SwitchDirectoryNow();
        });
        Relayout();
    }
    for (const auto& file : m_files) {
        const std::string label = NameOf(file);
        // Files without "png" in their name get no row but stay in m_files, so a row's position is
        // not an index into that list.
        if (label.find("png") != std::string::npos)
            AddEntry(label, {255, 255, 255, 255}, [this, label] {
                if (m_callback) m_callback(Combine(m_currentDirectory, label));
            });
        Relayout();
    }
    // Marks the request as done; SwitchDirectoryNow then does nothing until a new target is set.
    m_newDirectory.clear();
}

void DirectoryHandler::FileBrowser::SetPreviousDirectory() {
    SetNewDirectory(previousFolder);
    ClearDirectory();
    Relayout();
    SwitchDirectoryNow();
}

// The index counts entries of m_files. An index out of range, or a browser in Directory mode, is
// ignored.
void DirectoryHandler::FileBrowser::FileDoubleClickCallback(int index) {
    if (m_browserType != FileBrowserType::File || index < 0 || index >= static_cast<int>(m_files.size())) return;
    if (m_callback) m_callback(Combine(m_currentDirectory, NameOf(m_files[static_cast<size_t>(index)])));
}

// Only notes the target folder; the list changes when SwitchDirectoryNow is called.
void DirectoryHandler::FileBrowser::DirectoryDoubleClickCallback(int index) {
    if (index < 0 || index >= static_cast<int>(m_directories.size())) return;
    SetNewDirectory(Combine(m_currentDirectory, NameOf(m_directories[static_cast<size_t>(index)])));
}

void DirectoryHandler::FileBrowser::NonMatchingDirectoryDoubleClickCallback(int index) {
    if (index < 0 || index >= static_cast<int>(m_nonMatchingDirectories.size())) return;
    // This list is filled only by filtering, which stores bare names, so the entry can be joined
    // to the folder as it is.
    SetNewDirectory(Combine(m_currentDirectory, m_nonMatchingDirectories[static_cast<size_t>(index)]));
}
