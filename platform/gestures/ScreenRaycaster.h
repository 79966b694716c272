#pragma once
// Finds the collider under a screen point for the recognisers of its object, so that a
// tap or the start of a drag comes with the object it touched.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace platform {

class ScreenRaycaster : public Component {
    PLATFORM_COMPONENT(ScreenRaycaster)
public:
    struct Hit {
        Ref<GameObject> gameObject;
        Ref<Collider> collider;
        Vector3 point;
        float distance = 0;
    };

    // Cameras tried in order; the main camera when empty.
    std::vector<Ref<Camera>> cameras;
    int layerMask = Physics::DefaultRaycastLayers;
    float rayLength = Mathf::Infinity;

    // The nearest collider on the mask under the point, through the first camera that
    // sees one.
    bool Raycast(Vector2 screenPosition, Hit& hit) const;
};

}  // namespace platform
