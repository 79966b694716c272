#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace platform {

// Projects its material (product shadows) onto what lies in its frustum. Data only: the
// software renderer does not draw projections.
class Projector : public Component {
    PLATFORM_COMPONENT(Projector)
public:
    std::shared_ptr<Material> material;
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.f;
    float fieldOfView = 60.f;
    float aspectRatio = 1.f;
    bool orthographic = false;
    float orthographicSize = 10.f;
    int ignoreLayers = 0;
};

}  // namespace platform
