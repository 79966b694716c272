#pragma once
#include "platform/core/GameObject.h"

class GUIScript;

namespace scenes {

// The catalog side panel of the design screen: a column of cards in each of the three
// list panels, their captions, the card templates and the download-all panel, on the
// controller object "SCRIPTS".
void BuildCatalogPanel(platform::GameObject* scripts, GUIScript* gui, platform::GameObject* ui);

}  // namespace scenes
