#pragma once
// The palette's colour wheel: hue round the centre (red to the right, turning
// anticlockwise), saturation growing from the white centre to the rim, full brightness.
// A press or a drag on it gives the result picture the colour under the finger, and while
// it is held the palette follows the wheel; letting go leaves typed values alone again.
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Texture.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"

class ColorPaletteScript;

class ColorWheel : public platform::Component,
                   public platform::IPointerDownHandler,
                   public platform::IDragHandler,
                   public platform::IPointerUpHandler {
    PLATFORM_COMPONENT(ColorWheel)
public:
    platform::Ref<platform::Image> result;
    platform::Ref<ColorPaletteScript> palette;

    // The colour at a point of the wheel, x and y from -1 to 1 across it; beyond the rim
    // the rim's colour in that direction.
    static platform::Color ColourAt(platform::Vector2 unit);
    // The wheel's picture, size pixels a side, clear outside the disc.
    static std::shared_ptr<platform::Texture2D> MakePicture(int size);

    void OnPointerDown(platform::PointerEventData& data) override;
    void OnDrag(platform::PointerEventData& data) override;
    void OnPointerUp(platform::PointerEventData& data) override;

private:
    void Pick(const platform::PointerEventData& data);
};
