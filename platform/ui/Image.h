#pragma once
// Pictures on a canvas: Image shows a sprite (optionally filled part-way, as progress
// bars and angle arcs do); RawImage shows a whole texture through a uv rectangle.
#include <memory>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace platform {

class Image : public Graphic {
    PLATFORM_COMPONENT(Image)
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Radial fills start at the bottom (0), right (1), top (2) or left (3); linear fills at
    // the left or bottom (0) or the opposite side (1).
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Part of the picture shown with type Filled, 0..1.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

private:
    float fillAmount_ = 1.f;
};

class RawImage : public Graphic {
    PLATFORM_COMPONENT(RawImage)
public:
    std::shared_ptr<Texture> texture;
    // Normalised texture rectangle; (0, 1, 1, -1) shows the picture upside down.
    Rect uvRect{0, 0, 1, 1};
};

}  // namespace platform
