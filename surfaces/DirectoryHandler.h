#pragma once
// The picture import on "DirectoryPanel": a picture of the user's own, picked from the
// gallery (or, where there is one, a desktop file dialog), becomes either the wall-texture
// preview (dragged onto a wall like a texture card) or the background photo behind the
// room (also handed to the mask painter). The picture's file is kept re-encoded as JPEG
// for the design save. Each mode keeps its own bytes and its own path, so a wall picture
// picked after the background photo leaves the photo's path with the photo's bytes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

enum class FileBrowserType { File = 0, Directory = 1 };

class DirectoryHandler : public platform::Component {
    PLATFORM_COMPONENT(DirectoryHandler)
public:
    // A list-based folder browser; nothing in the application makes one.
    class FileBrowser {
    public:
        FileBrowser(platform::Rect screenRect, std::string name, std::function<void(const std::string&)> callback,
                    platform::GameObject* directoryContainer, platform::GameObject* entryTemplate);

        std::string CurrentDirectory() const { return m_currentDirectory; }
        void SetCurrentDirectory(const std::string& folder);
        const std::optional<std::string>& SelectionPattern() const { return m_filePattern; }
        void SetSelectionPattern(std::optional<std::string> pattern);
        FileBrowserType BrowserType() const { return m_browserType; }
        void SetBrowserType(FileBrowserType type);
        void SetNewDirectory(const std::string& folder) { m_newDirectory = folder; }
        std::shared_ptr<platform::Sprite> DirectoryImage() const { return directoryImage_; }
        void SetDirectoryImage(std::shared_ptr<platform::Sprite> s) { directoryImage_ = std::move(s); }
        std::shared_ptr<platform::Sprite> FileImage() const { return fileImage_; }
        void SetFileImage(std::shared_ptr<platform::Sprite> s) { fileImage_ = std::move(s); }

        void SwitchDirectoryNow();
        void ClearDirectory();
        void ReadDirectoryContents();
        void SetPreviousDirectory();
        void FileDoubleClickCallback(int index);
        void DirectoryDoubleClickCallback(int index);
        void NonMatchingDirectoryDoubleClickCallback(int index);

        std::string previousFolder;
        std::string m_currentDirectory;
        std::string m_newDirectory;
        std::optional<std::string> m_filePattern;
        FileBrowserType m_browserType = FileBrowserType::File;
        std::vector<std::string> m_directories, m_nonMatchingDirectories, m_files, m_nonMatchingFiles;
        std::function<void(const std::string&)> m_callback;

    private:
        platform::GameObject* AddEntry(const std::string& label, platform::Color32 tint, std::function<void()> click);
        void Relayout();
        platform::Ref<platform::GameObject> container_, template_;
        platform::Rect screenRect_;
        std::string name_;
        std::shared_ptr<platform::Sprite> directoryImage_, fileImage_;
        // Entries outlive a browser that is let go; their clicks then do nothing.
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    // The wall-texture preview (its event trigger and picture control).
    platform::Ref<platform::GameObject> FileTexture;
    // The background picture object behind the 3D view.
    platform::Ref<platform::GameObject> BackgroundTexture;
    // The panel the folder browser's choice hides.
    platform::Ref<platform::GameObject> DirectoryPanel;
    // Import mode: true = background photo, false = wall texture.
    bool background = false;
    // The last background photo and wall picture as JPEG bytes; absent until picked.
    std::optional<std::vector<std::uint8_t>> Background;
    std::optional<std::vector<std::uint8_t>> WallTexture;
    // The files they were read from, each kept with its own bytes.
    std::string BackgroundPath, WallTexturePath;
    std::shared_ptr<FileBrowser> m_fileBrowser;
    std::string m_textPath;
    // The last path taken from the file dialog.
    std::string _path;

    // A gallery pick of at most 1024 pixels a side, in the given mode or in the current one.
    void OpenDirectoryPanel(bool mode);
    void GetBackgroundImageOptions();
    // Shows and keeps a picked picture; a failure goes into the "Debug" text.
    void ImagePicked(std::shared_ptr<platform::Texture2D> picture, const std::string& path);
    // Keeps the file's JPEG bytes for the current mode and returns its picture; none when
    // there is no picture at the path. Gestures are switched back on either way.
    std::shared_ptr<platform::Texture2D> LoadPNG(const std::string& path);
    // Makes the preview draggable onto a wall; a second call keeps the one registration.
    void InitButton();
    void WriteResult(const std::vector<std::string>& paths);
    void WriteResult(const std::string& path);
    void OpenFileDialog_Then_StartLoadTextureCoroutine();
    void GoBackPreviousDirectory();
    void FileSelectedCallback(const std::string& path);

    void Start() override;

private:
    void PickImage(int maxSize);
    void GetPicture(const std::shared_ptr<platform::Texture2D>& picture);
    void KeepPath(const std::string& path);
    void BeginDrag();
    platform::Ref<platform::Component> registeredOn_;
};
