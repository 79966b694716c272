#pragma once
// The colour palette beside the design controller on "SCRIPTS". Only the open flag that
// the side panel's switches set and clear exists so far.
#include "platform/core/GameObject.h"

class ColorPaletteScript : public platform::Component {
    PLATFORM_COMPONENT(ColorPaletteScript)
public:
    bool isPanelOpen = false;
};
