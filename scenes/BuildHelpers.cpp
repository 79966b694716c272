/*
 * Makes flat and checkered pictures, sprites and materials from code, and lays out rectangles for
 * templates. Both template functions go through Place, which uses one anchor point for minimum and
 * maximum, so the size delta is the rectangle's real size. TemplateRect's result is owned by the
 * shared_ptr it returns, while a child belongs to its parent and comes back as a plain pointer.
 */
#include "scenes/BuildHelpers.h"

#include "platform/render/Shader.h"
#include "platform/ui/RectTransform.h"

namespace scenes::build {

using platform::Color32;
using platform::GameObject;

std::shared_ptr<platform::Texture2D> SolidTexture(Color32 colour, int size) {
    auto texture = platform::Texture2D::Create(size, size);
    texture->SetPixels32(std::vector<Color32>(static_cast<size_t>(size) * size, colour));
    return texture;
}

std::shared_ptr<platform::Sprite> SolidSprite(Color32 colour, const std::string& name) {
    // The 4 x 4 rectangle matches the default size of SolidTexture, so the two change together.
    auto sprite = platform::Sprite::Create(SolidTexture(colour), {0, 0, 4, 4}, {0.5f, 0.5f});
    sprite->name = name;
    return sprite;
}

std::shared_ptr<platform::Texture2D> CheckerTexture(Color32 a, Color32 b, int n, int cells) {
    // With n = 2 and cells = 16 the picture is 32 x 32 pixels. Pixel (16, 0) gives 1 + 0, odd, so
    // it takes b; pixel (16, 16) gives 1 + 1, even, so it takes a.
    const int side = n * cells;
    auto texture = platform::Texture2D::Create(side, side);
    std::vector<Color32> pixels(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) pixels[static_cast<size_t>(y) * side + x] = ((x / cells + y / cells) % 2) ? b : a;
    texture->SetPixels32(pixels);
    return texture;
}

std::shared_ptr<platform::Material> MakeMaterial(const std::string& name, platform::Color colour,
                                                 const std::string& shader) {
    auto material = platform::Material::Create(platform::Shader::Find(shader));
    material->name = name;
    material->SetColor(colour);
    return material;
}

namespace {
void Place(GameObject* g, platform::Vector2 anchor, platform::Vector2 pivot, platform::Vector2 position,
           platform::Vector2 size) {
    auto* rt = platform::EnsureRectTransform(g);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
}
}  // namespace

std::shared_ptr<GameObject> TemplateRect(const std::string& name, platform::Vector2 anchor, platform::Vector2 pivot,
                                         platform::Vector2 position, platform::Vector2 size) {
    std::shared_ptr<GameObject> g(GameObject::CreateDetached(name));
    Place(g.get(), anchor, pivot, position, size);
    return g;
}

GameObject* TemplateChildRect(GameObject* parent, const std::string& name, platform::Vector2 anchor,
                              platform::Vector2 pivot, platform::Vector2 position, platform::Vector2 size) {
    GameObject* child = parent->AddDetachedChild(GameObject::CreateDetached(name));
    Place(child, anchor, pivot, position, size);
    return child;
}

}  // namespace scenes::build
