/*
 * Casts a ray through each usable camera in turn and reports the first hit. Camera order outranks
 * distance: a hit through an earlier camera wins over a nearer one through a later camera.
 */
#include "platform/gestures/ScreenRaycaster.h"

namespace platform {

bool ScreenRaycaster::Raycast(Vector2 sp, Hit& hit) const {
    std::vector<Camera*> cams;
    for (auto& c : cameras)
        if (Camera* cam = c.get(); cam && cam->isActiveAndEnabled()) cams.push_back(cam);
    // The main camera also steps in when the listed cameras are all destroyed or disabled.
    if (cams.empty())
        if (Camera* main = Camera::main()) cams.push_back(main);
    for (Camera* cam : cams) {
        RaycastHit h;
        if (!Physics::Raycast(cam->ScreenPointToRay(Vector3(sp)), h, rayLength, layerMask)) continue;
        hit.collider = h.collider;
        hit.gameObject = h.collider ? h.collider->gameObject() : nullptr;
        hit.point = h.point;
        hit.distance = h.distance;
        return true;
    }
    return false;
}

}  // namespace platform
