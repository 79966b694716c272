/*
 * Converts points between world, camera, viewport and screen space, builds the view and projection
 * matrices, and finds enabled cameras. Conversions between world and screen pass through viewport
 * space. Sizes and aspect are worked out from the target and rect on every call, so a new texture,
 * screen size or rect takes effect at once. The screen size is shared by all cameras without a
 * target texture.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/SoftwareRasterizer.h"

namespace platform {

namespace {
int gScreenWidth = 1920;
int gScreenHeight = 1080;

// The first enabled camera in list order; a null list counts as empty.
Camera* EnabledCameraOn(const std::vector<GameObject*>* list) {
    if (!list) return nullptr;
    for (GameObject* g : *list) {
        if (!g->activeInHierarchy() || g->IsDetached()) continue;
        for (Camera* c : g->GetComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    }
    return nullptr;
}
}  // namespace

void Camera::SetScreenSize(int width, int height) {
    // Sizes below 1 become 1, so the screen never has a zero side.
    gScreenWidth = std::max(1, width);
    gScreenHeight = std::max(1, height);
}
int Camera::screenWidth() { return gScreenWidth; }
int Camera::screenHeight() { return gScreenHeight; }

Vector2 Camera::TargetSize() const {
    if (targetTexture) return {static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
    return {static_cast<float>(gScreenWidth), static_cast<float>(gScreenHeight)};
}

Rect Camera::pixelRect() const {
    Vector2 size = TargetSize();
    // Clamping the edges, not the width, keeps just the part of rect that lies on the target: x
    // -0.25 with width 0.5 gives edges 0 and 0.25, or 480 pixels of 1920.
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return Rect(x0 * size.x, y0 * size.y, std::max(0.f, x1 - x0) * size.x, std::max(0.f, y1 - y0) * size.y);
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    Rect r = pixelRect();
    // An empty rectangle gives 1 instead of a division by zero.
    return r.height > 0.f ? r.width / r.height : 1.f;
}

Vector3 Camera::ViewportToCamera(Vector3 v) const {
    float nx = v.x * 2.f - 1.f, ny = v.y * 2.f - 1.f;
    if (orthographic) return {nx * orthographicSize * aspect(), ny * orthographicSize, v.z};
    // Half the view height at distance 1; at 60 degrees it is about 0.577, so the top edge at z 10
    // lies 5.77 above the centre.
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    return {nx * t * aspect() * v.z, ny * t * v.z, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (p.x - r.x) / r.width : 0.f, r.height > 0 ? (p.y - r.y) / r.height : 0.f, p.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
    Transform* t = transform();
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    // Rays start on the near plane and ignore v.z. In perspective the offset from the camera to
    // that point is also the ray's direction.
    Vector3 onNear = ViewportToCamera({v.x, v.y, nearClipPlane});
    if (orthographic) return Ray(pos + rot * onNear, rot * Vector3::forward());
    return Ray(pos + rot * onNear, rot * onNear);
}

Ray Camera::ScreenPointToRay(Vector3 p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
    Transform* t = transform();
    // Undoes position, then rotation; z comes out negative for points behind the camera.
    Vector3 c = Quaternion::Inverse(t->rotation()) * (w - t->position());
    if (orthographic) {
        float hw = orthographicSize * aspect(), hh = orthographicSize;
        return {(c.x / hw + 1.f) * 0.5f, (c.y / hh + 1.f) * 0.5f, c.z};
    }
    float tn = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // Inverts ViewportToCamera: at 60 degrees, y 5.77 at z 10 gives ny 1, so viewport y 1.
    float nx = c.x / (c.z * tn * aspect()), ny = c.y / (c.z * tn);
    return {(nx + 1.f) * 0.5f, (ny + 1.f) * 0.5f, c.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Transform* t = transform();
    return t->position() + t->rotation() * ViewportToCamera(v);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    Transform* t = transform();
    return Matrix4x4::Rotate(Quaternion::Inverse(t->rotation())) * Matrix4x4::Translate(-t->position());
}

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                                nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

void Camera::Render() {
    if (!targetTexture) return;
    auto& rt = *targetTexture;
    auto& depthBuffer = rt.depthBuffer();
    // Entries already present keep their values; only added ones start at 1. The resize must
    // precede data() below, as growing can move the storage.
    depthBuffer.resize(static_cast<size_t>(rt.width()) * rt.height(), 1.f);
    detail::RenderCameraInto(*this, {rt.width(), rt.height(), rt.mutablePixels32().data(), depthBuffer.data()});
}

Camera* Camera::main() {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    // The name wins over the tag, but a named object that is inactive or has no enabled camera
    // falls through to the tag.
    if (Camera* c = EnabledCameraOn(e->Named("Main Camera"))) return c;
    return EnabledCameraOn(e->Tagged("MainCamera"));
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (!Engine::TryCurrent()) return out;
    for (Camera* c : FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

}  // namespace platform
