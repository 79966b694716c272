#pragma once
// The picture import on "DirectoryPanel". So far: the wall-picture preview that the photo
// mode hides and shows, the bytes of an imported wall picture, and the gallery pick that
// shows a picked picture on the preview or behind the room.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Texture.h"

class DirectoryHandler : public platform::Component {
    PLATFORM_COMPONENT(DirectoryHandler)
public:
    platform::Ref<platform::GameObject> FileTexture;
    // The object behind the 3D view that shows the room photo.
    platform::Ref<platform::GameObject> BackgroundTexture;
    // The picked background picture and wall-texture picture as JPEG bytes; absent until picked.
    std::optional<std::vector<std::uint8_t>> Background;
    std::optional<std::vector<std::uint8_t>> WallTexture;
    // Import mode: true for the background photo, false for a wall picture.
    bool background = false;

    // Picks one picture from the gallery, at most 1024 pixels a side, in the given mode.
    void OpenDirectoryPanel(bool backgroundMode);
    void ImagePicked(std::shared_ptr<platform::Texture2D> picture, const std::string& path);
};
