#pragma once
// State of the design screen's size-change mode, on "Main Camera": the orbit camera's
// pinch resizes Object instead of zooming while IsObjectSelected is set.
#include "platform/core/GameObject.h"

class ObjectGestures : public platform::Component {
    PLATFORM_COMPONENT(ObjectGestures)
public:
    bool IsObjectSelected = false;
    bool IsObjectWidth = false;
    bool IsObjectHeight = false;
    platform::Ref<platform::GameObject> Object;
};
