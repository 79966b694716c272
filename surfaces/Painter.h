#pragma once
// The photo mask painter on "Main Camera". Painting is not built yet; opening and
// closing only switch PainterMode.
#include "platform/core/GameObject.h"

class Painter : public platform::Component {
    PLATFORM_COMPONENT(Painter)
public:
    // The painter has started once.
    bool Activated = false;
    // The painter is open.
    bool PainterMode = false;
    void OpenClosePainter(platform::GameObject*) { PainterMode = !PainterMode; }
};
