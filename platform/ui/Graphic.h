#pragma once
// Something drawn on a canvas (text, image, raw image). Graphics are the raycast
// targets of the event system: the pointer hits the topmost one whose rect contains it.
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace platform {

class Canvas;

class Graphic : public UIBehaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return EnsureRectTransform(gameObject()); }
    // The nearest canvas above it, or null.
    Canvas* canvas() const;
    // Whether a screen point hits its rect (seen through the camera of a world-space canvas).
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    void Awake() override { EnsureRectTransform(gameObject()); }
};

// Restricts the pointer to its rect for everything below it (a scroll view's viewport).
class Mask : public UIBehaviour {
    PLATFORM_COMPONENT(Mask)
public:
    bool showMaskGraphic = true;
    void Awake() override { EnsureRectTransform(gameObject()); }
};

}  // namespace platform
