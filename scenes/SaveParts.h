#pragma once
// The design screen's save options: the panel with save-and-close and the special save
// into another room, the button that opens it, and the offer editor's save mask.
#include "platform/core/GameObject.h"

namespace scenes {

void AddSaveParts(platform::GameObject* ui, platform::GameObject* buttonParent, platform::GameObject* scripts);

}  // namespace scenes
