#pragma once
// The offer editor on the design screen's "SCRIPTS". So far only the input mask that
// covers the screen while a design is being saved.
#include "platform/core/GameObject.h"

class OfferSystem : public platform::Component {
    PLATFORM_COMPONENT(OfferSystem)
public:
    platform::Ref<platform::GameObject> SaveMaskPanel;
};
