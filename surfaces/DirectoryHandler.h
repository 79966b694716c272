#pragma once
// The picture import on "DirectoryPanel". Only the wall-picture preview that the photo
// mode hides and shows exists so far.
#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"

class DirectoryHandler : public platform::Component {
    PLATFORM_COMPONENT(DirectoryHandler)
public:
    platform::Ref<platform::GameObject> FileTexture;
    // The bytes of the background picture imported in this design scene; empty for none.
    std::vector<std::uint8_t> Background;
};
