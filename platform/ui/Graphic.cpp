/*
 * Finds the canvas among the parents and tests hits against the rect alone: no object means no
 * canvas, and no rect means no hit.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>(true) : nullptr; }

bool Graphic::Raycast(Vector2 sp, const Camera* cam) const {
    const RectTransform* rt = GetRectTransform(gameObject());
    return rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, sp, cam);
}

}  // namespace platform
