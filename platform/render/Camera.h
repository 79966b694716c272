#pragma once
// Cameras look along their object's forward axis (+z, left-handed, y up). Screen points
// are pixels of the camera's target (the screen, or its target texture) with the origin
// at the bottom left; viewport points are 0..1 across the camera's own rectangle; the z
// of both is the distance in front of the camera.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace platform {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
    PLATFORM_COMPONENT(Camera)
public:
    float fieldOfView = 60.f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.f;  // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Rect rect{0, 0, 1, 1};  // normalised viewport on the target
    float depth = 0.f;      // screen cameras draw in ascending depth
    // Headless, a skybox clears to the background colour too.
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.192157f, 0.301961f, 0.47451f, 0.019608f};
    int cullingMask = -1;
    int allowMSAA = 1;
    std::shared_ptr<RenderTexture> targetTexture;

    // The camera's rectangle in target pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Ray ScreenPointToRay(Vector3 screenPoint) const;
    Ray ViewportPointToRay(Vector3 viewportPoint) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    Vector3 ScreenToViewportPoint(Vector3 screenPoint) const;
    Vector3 ViewportToScreenPoint(Vector3 viewportPoint) const;

    // World to camera space (the camera's position and rotation undone; scale ignored).
    Matrix4x4 worldToCameraMatrix() const;
    // Camera space to clip space, depth -1..1.
    Matrix4x4 projectionMatrix() const;

    // Draws the scene into targetTexture now; nothing happens without one (the screen
    // is drawn when it is captured).
    void Render();

    // The enabled camera on the active object named "Main Camera", else on an object
    // tagged "MainCamera"; null when there is none.
    static Camera* main();
    // Enabled cameras of active objects, in creation order.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    // The screen size in pixels (1920 x 1080 until set). The UI's Screen sets it.
    static void SetScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();

private:
    Vector2 TargetSize() const;
    // Camera-space point for a viewport point at distance z.
    Vector3 ViewportToCamera(Vector3 v) const;
};

}  // namespace platform
