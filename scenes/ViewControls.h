#pragma once
// The design screen's view controls beside the side buttons, clear of the catalog side
// panel: zoom in and out while held, the field-of-view slider, and the settings button.
#include "platform/core/GameObject.h"

class GUIScript;
class TBOrbit;

namespace scenes {

// Returns the zoom group, which shows with the 3D view.
platform::GameObject* AddViewControls(platform::GameObject* ui, GUIScript* controller, TBOrbit* orbit);

}  // namespace scenes
