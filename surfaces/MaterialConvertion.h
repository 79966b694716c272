#pragma once
// Putting a texture package's material on a wall, the floor or a product part: a fresh
// material on the source's shader family with the properties that family uses, or, on
// a part drawn with the detail-map shader, only the fabric picture as its detail layer.
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

// The tiling vector CalculateTiling keeps per object.
class MaterialTilingVector : public platform::Component {
    PLATFORM_COMPONENT(MaterialTilingVector)
public:
    platform::Vector2 TilingVector;
};

class MaterialConvertion {
public:
    // bumpValue -1 keeps the source's own bump scale.
    static void ChangeMaterial(platform::GameObject* TargetObject, const std::shared_ptr<platform::Material>& Material,
                               float BumpValue);
    static platform::Vector2 CalculateTiling(platform::GameObject* TargetObject, platform::Vector2 MaterialTiling);
};
