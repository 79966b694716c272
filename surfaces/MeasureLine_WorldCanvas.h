#pragma once
// The distance lines of a placed product. Placing adds it switched off with its layer
// mask; the lines themselves are not built yet.
#include "platform/core/GameObject.h"
#include "platform/physics/LayerMask.h"

class MeasureLine_WorldCanvas : public platform::Component {
    PLATFORM_COMPONENT(MeasureLine_WorldCanvas)
public:
    platform::LayerMask layerMask;
};
