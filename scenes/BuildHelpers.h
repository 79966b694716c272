#pragma once
// Builder helpers beyond the basic controls of LoginScene.h: plain pictures and
// materials made in code, and templates (objects outside every scene) that components
// clone.
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace scenes::build {

// A picture of one colour.
std::shared_ptr<platform::Texture2D> SolidTexture(platform::Color32 colour, int size = 4);
std::shared_ptr<platform::Sprite> SolidSprite(platform::Color32 colour, const std::string& name);
// Two colours in squares of cells x cells pixels, n squares a side.
std::shared_ptr<platform::Texture2D> CheckerTexture(platform::Color32 a, platform::Color32 b, int n, int cells);
std::shared_ptr<platform::Material> MakeMaterial(const std::string& name, platform::Color colour,
                                                 const std::string& shader = "Standard");

// A template rectangle: anchors and pivot as given, placed at position with size.
std::shared_ptr<platform::GameObject> TemplateRect(const std::string& name, platform::Vector2 anchor,
                                                   platform::Vector2 pivot, platform::Vector2 position,
                                                   platform::Vector2 size);
// A rectangle added as the last child of a template.
platform::GameObject* TemplateChildRect(platform::GameObject* parent, const std::string& name,
                                        platform::Vector2 anchor, platform::Vector2 pivot, platform::Vector2 position,
                                        platform::Vector2 size);

}  // namespace scenes::build
