/*
 * Builds sprites over a shared texture: Create checks the rectangle before constructing, while the
 * constructor itself takes any rectangle, and bounds turns the stored pixels into units.
 */
#include "platform/render/Sprite.h"

#include "platform/core/Log.h"

namespace platform {

// A scale that is not above zero, NaN included, becomes 100, so bounds can divide by it.
Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit > 0.f ? pixelsPerUnit : 100.f) {
    if (texture_) name = texture_->name;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) {
        Log::Error("Sprite.Create: no texture");
        return nullptr;
    }
    // An edge may touch the texture's border: in a texture 64 wide, x 32 with width 32 passes.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.xMax() > texture->width() ||
        rect.yMax() > texture->height()) {
        Log::Error("Sprite.Create: the rectangle (" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
                   std::to_string(rect.width) + ", " + std::to_string(rect.height) +
                   ") is not inside the texture '" + texture->name + "' of " + std::to_string(texture->width()) +
                   "x" + std::to_string(texture->height()));
        return nullptr;
    }
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

// A 200x100 rectangle at 100 pixels per unit with pivot (0, 0) gives size (2, 1) and centre (1,
// 0.5).
Bounds Sprite::bounds() const {
    Vector2 size = rect_.size() / pixelsPerUnit_;
    Vector2 centre = (Vector2(0.5f, 0.5f) - pivot_);
    return Bounds(Vector3(centre.x * size.x, centre.y * size.y, 0), Vector3(size.x, size.y, 0));
}

}  // namespace platform
