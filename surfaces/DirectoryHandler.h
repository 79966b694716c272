#pragma once
// The picture import on "DirectoryPanel": the wall-picture preview that the photo mode
// hides and shows, and the bytes of the pictures it holds.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/GameObject.h"

class DirectoryHandler : public platform::Component {
    PLATFORM_COMPONENT(DirectoryHandler)
public:
    platform::Ref<platform::GameObject> FileTexture;
    // The last wall picture, as downloaded or picked.
    std::optional<std::vector<std::uint8_t>> WallTexture;
    // A picked background photo still to be uploaded with the next save.
    std::optional<std::vector<std::uint8_t>> BackgroundTexture;
};
