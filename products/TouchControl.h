#pragma once
// The tap selection on "SceneObjects": which placed product is selected. Selecting by
// taps is not built yet; placing selects the product it places.
#include "platform/core/GameObject.h"
#include "platform/physics/LayerMask.h"

class TouchControl : public platform::Component {
    PLATFORM_COMPONENT(TouchControl)
public:
    platform::Ref<platform::GameObject> selectedObject;
    bool IsObjectSelected = false;
    // Layers the distance lines of placed products measure against.
    platform::LayerMask MeasureLayers;
};
