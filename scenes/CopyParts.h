#pragma once
// The copy panels of a design scene: the copy sub-buttons under the product toolbar, the
// floor copy panel, the wall copy panel with the repeat fields, their backdrop and the
// input blocker of the copy checks; and the top-view button of the bottom bar.
#include "platform/core/GameObject.h"

class TBOrbit;

namespace scenes {

void AddCopyParts(platform::GameObject* ui, platform::GameObject* scripts, TBOrbit* orbit);

}  // namespace scenes
