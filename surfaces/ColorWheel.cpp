/*
 * Maps a point of a disc to a colour and lets a finger choose one. ColourAt serves both the drawn
 * picture and the picking, so the two agree. The handlers write the colour to the result image and
 * switch a flag on the palette, whose Update copies the colour on while the flag is set and its
 * panel is open.
 */
#include "surfaces/ColorWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"
#include "surfaces/ColorPaletteScript.h"

using platform::Color;
using platform::Vector2;

namespace {

Color FromHsv(float hueDegrees, float saturation) {
    // Wraps the hue into one turn and counts it in sixths: -90 becomes 270, then 4.5, which is
    // sector 4 with f = 0.5 and at full saturation gives half red, no green and full blue.
    const float h = std::fmod(std::fmod(hueDegrees, 360.f) + 360.f, 360.f) / 60.f;
    const int sector = std::min(5, static_cast<int>(h));
    const float f = h - static_cast<float>(sector);
    const float s = std::clamp(saturation, 0.f, 1.f);
    const float p = 1 - s, q = 1 - s * f, t = 1 - s * (1 - f);
    switch (sector) {
        case 0: return {1, t, p, 1};
        case 1: return {q, 1, p, 1};
        case 2: return {p, 1, t, 1};
        case 3: return {p, q, 1, 1};
        case 4: return {t, p, 1, 1};
        default: return {1, p, q, 1};
    }
}

}  // namespace

Color ColorWheel::ColourAt(Vector2 unit) {
    const float radius = std::sqrt(unit.x * unit.x + unit.y * unit.y);
    const float hue = radius > 0 ? std::atan2(unit.y, unit.x) * 180.f / 3.14159265f : 0.f;
    return FromHsv(hue, radius);
}

std::shared_ptr<platform::Texture2D> ColorWheel::MakePicture(int size) {
    auto picture = platform::Texture2D::Create(size, size);
    auto& pixels = picture->mutablePixels32();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measures at pixel centres: a size of 4 gives -0.75, -0.25, 0.25 and 0.75, so a
            // corner's squared radius is 1.125 and it turns clear.
            const Vector2 unit{(x + 0.5f) / size * 2 - 1, (y + 0.5f) / size * 2 - 1};
            platform::Color32 c = platform::Color32::FromColor(ColourAt(unit));
            if (unit.x * unit.x + unit.y * unit.y > 1) c.a = 0;
            pixels[static_cast<size_t>(y) * size + x] = c;
        }
    picture->Apply();
    return picture;
}

void ColorWheel::Pick(const platform::PointerEventData& data) {
    auto* rt = platform::GetRectTransform(gameObject());
    Vector2 local;
    if (!rt || !platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, data.position,
                                                                                  data.pressEventCamera(), local))
        return;
    const platform::Rect r = rt->rect();
    // The shorter side sets the radius: in a 200 by 300 rectangle, a touch 50 right of the centre
    // becomes (0.5, 0), a half-saturated red.
    const float half = std::min(r.width, r.height) / 2;
    if (half <= 0) return;
    const Vector2 centre = r.center();
    const Color colour = ColourAt({(local.x - centre.x) / half, (local.y - centre.y) / half});
    if (result) result->color = colour;
}

void ColorWheel::OnPointerDown(platform::PointerEventData& data) {
    // Picks first, so the palette starts from the new colour and not the previous one.
    Pick(data);
    if (palette) palette->PalettenSecAktifAyarla(true);
}

void ColorWheel::OnDrag(platform::PointerEventData& data) { Pick(data); }

void ColorWheel::OnPointerUp(platform::PointerEventData&) {
    if (palette) palette->PalettenSecAktifAyarla(false);
}
