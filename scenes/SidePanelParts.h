#pragma once
// The side panel's controls (tabs, back steps, searches, the kiosk's full-screen library,
// the update notice), the selected product's action panels (information, animations, the
// collision question, the group-and-copy panel) and its editing panel (typed sizes,
// heights, steps, moves, mirroring, grouping) with the layer filters.
#include "platform/core/GameObject.h"

class GUIScript;

namespace scenes {

void AddSidePanelParts(platform::GameObject* ui, platform::GameObject* scripts, GUIScript* g);

}  // namespace scenes
