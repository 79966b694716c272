#include "platform/ui/CanvasCapture.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace platform {

namespace {

struct Clip {
    int x0, y0, x1, y1;  // pixel bounds, end exclusive
};

Clip ScreenBounds(const RectTransform& rt, Clip within) {
    float minX = Mathf::Infinity, minY = Mathf::Infinity, maxX = -Mathf::Infinity, maxY = -Mathf::Infinity;
    for (Vector3 c : rt.GetWorldCorners()) {
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    return {std::max(within.x0, static_cast<int>(std::floor(minX))), std::max(within.y0, static_cast<int>(std::floor(minY))),
            std::min(within.x1, static_cast<int>(std::ceil(maxX))), std::min(within.y1, static_cast<int>(std::ceil(maxY)))};
}

// Whether the fill of a filled image covers the point at normalised (u, v) of its rect.
bool InsideFill(const Image& img, float u, float v) {
    if (img.type != Image::Type::Filled) return true;
    float f = img.fillAmount();
    switch (img.fillMethod) {
    case Image::FillMethod::Horizontal: return img.fillOrigin == 0 ? u <= f : u >= 1 - f;
    case Image::FillMethod::Vertical: return img.fillOrigin == 0 ? v <= f : v >= 1 - f;
    case Image::FillMethod::Radial360: {
        // Angle from the origin side, in the fill's turning sense, as a fraction of a turn.
        static const float start[] = {-90, 0, 90, 180};  // bottom, right, top, left
        float a = std::atan2(v - 0.5f, u - 0.5f) * Mathf::Rad2Deg - start[std::clamp(img.fillOrigin, 0, 3)];
        if (img.fillClockwise) a = -a;
        a = std::fmod(std::fmod(a, 360.f) + 360.f, 360.f);
        return a <= f * 360.f;
    }
    default: return true;
    }
}

void Blend(Color32& dst, Color src) {
    float a = Mathf::Clamp01(src.a);
    auto mix = [a](uint8_t d, float s) {
        return static_cast<uint8_t>(Mathf::Clamp(Mathf::Round((s * a + d / 255.f * (1 - a)) * 255.f), 0.f, 255.f));
    };
    dst = {mix(dst.r, src.r), mix(dst.g, src.g), mix(dst.b, src.b), 255};
}

void PaintGraphic(const Graphic& g, const RectTransform& rt, Clip clip, Texture2D& target) {
    auto* img = dynamic_cast<const Image*>(&g);
    auto* raw = dynamic_cast<const RawImage*>(&g);
    if (!img && !raw) return;
    Clip box = ScreenBounds(rt, clip);
    Rect r = rt.rect();
    if (r.width <= 0 || r.height <= 0) return;
    Matrix4x4 toLocal = rt.worldToLocalMatrix();
    auto& pixels = target.mutablePixels32();
    const int w = target.width();
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            Vector3 l = toLocal.MultiplyPoint3x4({x + 0.5f, y + 0.5f, 0});
            float u = (l.x - r.x) / r.width, v = (l.y - r.y) / r.height;
            if (u < 0 || u > 1 || v < 0 || v > 1) continue;
            Color c = g.color;
            if (img) {
                if (!InsideFill(*img, u, v)) continue;
                if (img->sprite && img->sprite->texture()) {
                    const Texture2D& t = *img->sprite->texture();
                    Rect s = img->sprite->rect();
                    c = c * t.GetPixelBilinear((s.x + u * s.width) / t.width(), (s.y + v * s.height) / t.height());
                }
            } else if (raw->texture) {
                c = c * raw->texture->GetPixelBilinear(raw->uvRect.x + u * raw->uvRect.width, raw->uvRect.y + v * raw->uvRect.height);
            }
            Blend(pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)], c);
        }
}

}  // namespace

void CanvasCapture::Paint(Texture2D& target) {
    system_.UpdateCanvases();
    Clip screen{0, 0, target.width(), target.height()};
    for (Canvas* canvas : system_.RootCanvasesInDrawOrder()) {
        if (canvas->renderMode != RenderMode::ScreenSpaceOverlay) continue;
        std::function<void(const GameObject*, Clip)> walk = [&](const GameObject* g, Clip clip) {
            if (!g->activeInHierarchy()) return;
            if (auto* c = g->GetComponent<Canvas>(); c && !c->enabled()) return;
            const RectTransform* rt = GetRectTransform(g);
            if (!rt) return;
            auto* gr = g->GetComponent<Graphic>();
            auto* mask = g->GetComponent<Mask>();
            bool masking = mask && mask->enabled();
            if (gr && gr->isActiveAndEnabled() && (!masking || mask->showMaskGraphic)) PaintGraphic(*gr, *rt, clip, target);
            if (masking) clip = ScreenBounds(*rt, clip);
            for (auto& ch : g->children()) walk(ch.get(), clip);
        };
        walk(canvas->gameObject(), screen);
    }
}

}  // namespace platform
