#pragma once
// The offer editor's panels, card templates and component on a screen: the offer panel
// with its lines, totals and discount controls, the product search panel, the message
// and warning panels, and the editor on "SCRIPTS". The designer opens the offer from its
// info button "InfoTexturesInObjectButton"; the offer screen shows the panel at once.
#include "platform/core/GameObject.h"

class OfferSystem;

namespace scenes {

OfferSystem* AddOfferPanels(platform::GameObject* canvas, platform::GameObject* scripts, bool offerScreen);

}  // namespace scenes
