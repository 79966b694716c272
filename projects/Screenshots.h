#pragma once
// The design screen's screenshot panel: a picture of the room view, without the
// interface, saved into the device gallery or handed to the share sheet.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/device/Camera.h"
#include "platform/math/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

class DemoScript : public platform::Component {
    PLATFORM_COMPONENT(DemoScript)
public:
    static constexpr const char* kAlbum = "QuarlinScreenShot";
    static constexpr const char* kFileName = "My img {0}.png";

    std::vector<platform::Ref<platform::GameObject>> UI;
    platform::Ref<platform::GameObject> SavePicturePanel;
    // Its text "Text" tells the outcome.
    platform::Ref<platform::GameObject> finishedSavingPanel;
    float shotTime = -100;
    // The file the last screenshot went to; empty when none was saved.
    std::string lastSaved;

    void OpenScreenshotSelections();
    void CloseScreenshotSelections();
    void TakeScreenshot();
    void TakeScreenShotAndShare();
    void TakeScreenshotWithoutGalerie();

    void Update() override;
    // The screen's own layout may show some of UI again during the frame; they stay hidden.
    void LateUpdate() override;

private:
    void Deselect();
    void HideUI();
    bool hidden_ = false;
    platform::Routine<> Capture();
    platform::Routine<> HideInterface(bool saved);
};

// The live camera picture in a picture control, turned, mirrored and sized to show
// upright and undistorted.
class DeviceCameraController : public platform::Component {
    PLATFORM_COMPONENT(DeviceCameraController)
public:
    platform::Ref<platform::RawImage> image;
    platform::Ref<platform::RectTransform> imageParent;
    platform::Ref<platform::AspectRatioFitter> imageFitter;
    platform::WebCamDevice frontCameraDevice, backCameraDevice, activeCameraDevice;
    std::shared_ptr<platform::WebCamTexture> frontCameraTexture, backCameraTexture, activeCameraTexture;
    platform::Vector3 rotationVector{0, 0, 0};
    platform::Rect defaultRect{0, 0, 1, 1};
    platform::Rect fixedRect{0, 1, 1, -1};
    platform::Vector3 defaultScale{1, 1, 1};
    platform::Vector3 fixedScale{-1, 1, 1};

    void SwitchCamera();
    void Start() override;
    void Update() override;

private:
    void SetActiveCamera(const std::shared_ptr<platform::WebCamTexture>& camera);
};
