#pragma once
// The orbit camera on "Main Camera": a one-finger drag turns the view around the target,
// a pinch zooms (or resizes the product of the size-change mode), a two-finger drag
// shifts the orbit centre. Distance and angles ease toward their ideal values every frame
// after the other steps; fixed views, a snapshot and saved viewpoints set them at once.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/gestures/Gesture.h"
#include "platform/render/Texture.h"
#include "platform/ui/Slider.h"

class TBOrbit : public platform::Component, public platform::IGestureMessageHandler {
    PLATFORM_COMPONENT(TBOrbit)
public:
    platform::Ref<platform::Transform> target;
    float initialDistance = 10.f;
    float minDistance = 1.f;
    float maxDistance = 20.f;
    float yawSensitivity = 10.f;
    float pitchSensitivity = 10.f;
    bool clampYawAngle = false;
    float minYaw = -75.f, maxYaw = 75.f;
    bool clampPitchAngle = true;
    float minPitch = -20.f, maxPitch = 80.f;
    bool allowPinchZoom = true;
    float pinchZoomSensitivity = 2.f;
    bool smoothMotion = true;
    float smoothZoomSpeed = 3.f;
    float smoothOrbitSpeed = 4.f;
    bool allowPanning = false;
    bool invertPanningDirections = false;
    float panningSensitivity = 1.f;
    // Whose right and up axes the pan follows; the camera itself when unset.
    platform::Ref<platform::Transform> panningPlane;
    bool smoothPanning = true;
    float smoothPanningSpeed = 8.f;
    float ObjectSizeSensivity = 0.01f;
    // The picture object that shows the background photo.
    platform::Ref<platform::GameObject> insider;
    platform::Ref<platform::Slider> zoomSlider;
    platform::Ref<platform::GameObject> PositionSavedPanel;

    float nextDragTime = 0;
    float ObjectSizeRatio = 0.f;
    bool isTopView = false;
    bool Locked = false;
    bool objectSelected = false;
    bool backgroundActive = false;
    // A snapshot: distance, yaw, pitch, idealDistance, idealPitch, idealYaw, nextDragTime,
    // the zoom slider, yawSensitivity, pitchSensitivity.
    std::optional<std::vector<float>> TempPosition;
    platform::Vector3 TempIdealPanOffset, TempPanOffset;
    std::optional<std::vector<std::vector<float>>> SavedPositions;
    std::vector<platform::Vector3> SavedIdealPanOffset, SavedPanOffset;
    std::vector<std::shared_ptr<platform::Texture>> SavedImages;
    int savedIndex = 0;

    float Distance() const { return distance_; }
    float Yaw() const { return yaw_; }
    float Pitch() const { return pitch_; }
    float IdealDistance() const { return idealDistance_; }
    void SetIdealDistance(float d) { idealDistance_ = platform::Mathf::Clamp(d, minDistance, maxDistance); }
    float IdealYaw() const { return idealYaw_; }
    void SetIdealYaw(float y) { idealYaw_ = clampYawAngle ? ClampAngle(y, minYaw, maxYaw) : y; }
    float IdealPitch() const { return idealPitch_; }
    void SetIdealPitch(float p) { idealPitch_ = clampPitchAngle ? ClampAngle(p, minPitch, maxPitch) : p; }
    platform::Vector3 IdealPanOffset() const { return idealPanOffset_; }
    void SetIdealPanOffset(platform::Vector3 v) { idealPanOffset_ = v; }
    platform::Vector3 PanOffset() const { return panOffset_; }

    static float ClampAngle(float angle, float min, float max);

    void ResetView();
    void TopView();
    void BackgroundView();
    void LockUnlockView();
    void SaveTempPos();
    void LoadTempPos();
    void SavePosition();
    void ChangePosition(bool next);
    void ResetPanning() { idealPanOffset_ = {}; }

    void OnDrag(const platform::DragGesture& g);
    void OnPinch(const platform::PinchGesture& g);
    void OnTwoFingerDrag(const platform::DragGesture& g);
    void OnGestureMessage(const std::string& eventName, platform::Gesture& gesture) override;

    void Start() override;
    void LateUpdate() override;

private:
    std::vector<float> Snapshot() const;
    void Restore(const std::vector<float>& values);
    // Rotation and position from the current values, without easing.
    void Place();
    void SetFieldOfView(float fov);
    void SetProjection(bool orthographic);
    platform::Routine<> ShowSavedNotice();

    float distance_ = 10.f, yaw_ = 0, pitch_ = 0;
    float idealDistance_ = 10.f, idealYaw_ = 0, idealPitch_ = 0;
    platform::Vector3 idealPanOffset_, panOffset_;
};
