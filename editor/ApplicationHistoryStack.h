#pragma once
// The undo and redo history on "ApplicationHistory". Recording is not built yet.
#include "platform/core/GameObject.h"

class ApplicationHistoryStack : public platform::Component {
    PLATFORM_COMPONENT(ApplicationHistoryStack)
public:
    // A finished move of a placed product.
    void Movement(platform::Transform*) {}
};
