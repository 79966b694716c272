#pragma once
// The tap selection on "SceneObjects": which placed product is selected. Selecting by
// taps is not built yet, so nothing is ever selected.
#include "platform/core/GameObject.h"

class TouchControl : public platform::Component {
    PLATFORM_COMPONENT(TouchControl)
public:
    platform::Ref<platform::GameObject> selectedObject;
    bool IsObjectSelected = false;
};
