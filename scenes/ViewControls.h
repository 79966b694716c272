#pragma once
// The design screen's view controls beside the side buttons, clear of the catalog side
// panel: zoom in and out while held, the field-of-view slider, and the settings button.
#include "platform/core/GameObject.h"

class AppartmentGUIScript;
class GUIScript;
class TBOrbit;

namespace scenes {

// They show with the 3D view of modes.
void AddViewControls(platform::GameObject* ui, GUIScript* controller, TBOrbit* orbit, AppartmentGUIScript* modes);

}  // namespace scenes
