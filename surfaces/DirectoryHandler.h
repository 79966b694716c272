#pragma once
// The picture import on "DirectoryPanel". Only the wall-picture preview that the photo
// mode hides and shows exists so far.
#include "platform/core/GameObject.h"

class DirectoryHandler : public platform::Component {
    PLATFORM_COMPONENT(DirectoryHandler)
public:
    platform::Ref<platform::GameObject> FileTexture;
};
