#pragma once
#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace platform {

// A rectangle of a texture (pixels, origin bottom left) with a pivot (normalised in the
// rectangle) and a pixels-per-unit scale.
class Sprite {
public:
    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.f);
    // Null (with an error) when the rectangle does not lie inside the texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.f);

    std::string name;
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    const Rect& textureRect() const { return rect_; }
    // The pivot in pixels from the rectangle's bottom-left corner.
    Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    Vector2 normalizedPivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Local bounds in units, around the pivot.
    Bounds bounds() const;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
};

}  // namespace platform
