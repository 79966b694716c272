#pragma once
// The picture import on "DirectoryPanel". Only the wall-picture preview that the photo
// mode hides and shows, and the bytes of an imported wall picture, exist so far.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/GameObject.h"

class DirectoryHandler : public platform::Component {
    PLATFORM_COMPONENT(DirectoryHandler)
public:
    platform::Ref<platform::GameObject> FileTexture;
    // The picked background picture and wall-texture picture as JPEG bytes; absent until picked.
    std::optional<std::vector<std::uint8_t>> Background;
    std::optional<std::vector<std::uint8_t>> WallTexture;
};
