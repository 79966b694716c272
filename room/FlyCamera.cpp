/*
 * Moves a free camera from input axes and keys, and swaps it with the standard camera. FlyCamera
 * takes its directions and its turning centre from defaultCam while moving its own transform.
 * CameraSync separately copies one camera's pose to another on each frame.
 */
#include "room/FlyCamera.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "products/TouchControl.h"

using platform::Vector3;

void FlyCamera::Update() {
    if (!defaultCam) return;
    platform::Transform* self = transform();
    platform::Transform* axes = defaultCam->transform();
    const float v = platform::Input::GetAxis("Vertical");
    // Steps are per frame, not per second: at flySpeed 0.5 an axis value of 1 moves 0.5 units, and
    // E or Q moves 0.25.
    if (v != 0) self->Translate(axes->forward() * flySpeed * v, platform::Space::World);
    const float h = platform::Input::GetAxis("Horizontaly");
    if (h != 0) self->RotateAround(axes->position(), Vector3::up(), h * flySpeed);
    const float w = platform::Input::GetAxis("Verticaly");
    if (w != 0) self->RotateAround(axes->position(), Vector3(-1, 0, 0), w * flySpeed);
    const float s = platform::Input::GetAxis("Horizontalx");
    if (s != 0) self->Translate(axes->right() * flySpeed * s, platform::Space::World);
    if (platform::Input::GetKey(platform::KeyCode::E))
        self->Translate(axes->up() * flySpeed * 0.5f, platform::Space::World);
    else if (platform::Input::GetKey(platform::KeyCode::Q))
        self->Translate(-axes->up() * flySpeed * 0.5f, platform::Space::World);
}

// isEnabled remembers which camera is on, so the first call from the default state turns the free
// camera on.
void FlyCamera::switchCamera() {
    auto* own = GetComponentInChildren<platform::Camera>(true);
    auto* standard = defaultCam ? defaultCam->GetComponent<platform::Camera>() : nullptr;
    if (isEnabled) {
        if (own) own->gameObject()->SetActive(false);
        if (standard) standard->SetEnabled(true);
        isEnabled = false;
        return;
    }
    // Flying starts from the standard camera's position; the rotation is left as it was.
    if (defaultCam) transform()->SetPosition(defaultCam->transform()->position());
    if (standard) standard->SetEnabled(false);
    if (own) own->gameObject()->SetActive(true);
    isEnabled = true;
}

void CameraSync::Update() {
    if (touchControlScript && touchControlScript->IsObjectSelected && MonoCamera) MonoCamera->SetActive(false);
    // The pose is still copied after MonoCamera has been deactivated above.
    if (!mainCamera || !MonoCamera) return;
    mainCamera->transform()->SetRotation(platform::Quaternion::Euler(MonoCamera->transform()->localEulerAngles()));
    mainCamera->transform()->SetLocalPosition(MonoCamera->transform()->localPosition());
}
