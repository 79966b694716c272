/*
 * Takes pictures of the room view and shows a live camera picture. A screenshot first clears the
 * selection and hides the interface, then a routine waits for the frame to end, captures, and
 * brings the interface back a second later. The hidden flag links these steps: while it is set,
 * each late update switches the interface off again. The camera controller picks two devices at
 * start, plays one at a time and corrects the picture's turn, flip and proportions every frame.
 */
#include "projects/Screenshots.h"

#include "editor/GUIScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Text.h"
#include "products/TouchControl.h"
#include "projects/HomeScreen.h"
#include "platform/ui/ChildText.h"

namespace {
// Unassigned references are skipped, so a screen may leave out a panel.
void Show(const platform::Ref<platform::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

void DemoScript::OpenScreenshotSelections() { Show(SavePicturePanel, true); }
void DemoScript::CloseScreenshotSelections() { Show(SavePicturePanel, false); }

void DemoScript::Deselect() {
    platform::GameObject* g = platform::GameObject::Find("SceneObjects");
    // The whole deselection, so the product's selection tint and marks go with it.
    if (auto* touch = g ? g->GetComponent<TouchControl>() : nullptr) touch->DeselectObject();
    // The outcome panel's display time counts from this moment, not from when the panel opens.
    shotTime = platform::Time::time();
}

void DemoScript::HideUI() {
    hidden_ = true;
    for (auto& g : UI) Show(g, false);
}

void DemoScript::LateUpdate() {
    if (hidden_)
        for (auto& g : UI) Show(g, false);
}

void DemoScript::TakeScreenshot() {
    Deselect();
    HideUI();
    Show(SavePicturePanel, false);
    StartRoutine(Capture());
}

platform::Routine<> DemoScript::Capture() {
    // The interface was switched off earlier in this frame; waiting for the frame to be drawn
    // keeps it out of the picture.
    co_await platform::WaitForEndOfFrame{};
    std::shared_ptr<platform::Texture2D> picture = platform::ScreenCapture::CaptureScreenshotAsTexture();
    platform::GallerySave result = platform::Device::Current().SavePngToAlbum(*picture, kAlbum, kFileName);
    platform::Log::Info(std::string("Permission result: ") + platform::PermissionResultName(result.permission));
    // An empty path is the sign of failure: it chooses the log line here and the message shown by
    // HideInterface.
    lastSaved = result.path;
    if (!result.path.empty()) platform::Log::Info("screenshot finished saving to " + result.path);
    else platform::Log::Warning("screenshot not saved: " + result.error);
    co_await HideInterface(!result.path.empty());
}

platform::Routine<> DemoScript::HideInterface(bool saved) {
    co_await platform::WaitForSeconds{1};
    // Cleared before the interface is shown; otherwise the next LateUpdate would hide it again.
    hidden_ = false;
    for (auto& g : UI) Show(g, true);
    platform::GameObject* scripts = platform::GameObject::Find("SCRIPTS");
    if (auto* gui = scripts ? scripts->GetComponent<::GUIScript>() : nullptr) gui->CloseRightPanel();
    if (finishedSavingPanel) {
        if (!saved)
            platform::SetChildText(finishedSavingPanel.get(), "Text",
                               home::Language() == "TR" ? "Ekran görüntüsü kaydedilemedi"
                                                        : "The screenshot could not be saved");
        else
            platform::SetChildText(finishedSavingPanel.get(), "Text",
                               home::Language() == "TR" ? "Ekran görüntüsü kaydedildi" : "The screenshot was saved");
        Show(finishedSavingPanel, true);
    }
}

void DemoScript::TakeScreenShotAndShare() {
    Deselect();
    HideUI();
    Show(SavePicturePanel, false);
    struct Share {
        // The component comes in as a parameter, which the coroutine keeps across its waits; it
        // must stay alive until the interface is back. This path opens no outcome panel and leaves
        // lastSaved as it was.
        static platform::Routine<> Run(DemoScript* self) {
            co_await platform::WaitForEndOfFrame{};
            platform::Device::Current().ShareScreenshot("");
            co_await platform::WaitForSeconds{1};
            self->hidden_ = false;
            for (auto& g : self->UI) Show(g, true);
        }
    };
    StartRoutine(Share::Run(this));
}

void DemoScript::TakeScreenshotWithoutGalerie() { Deselect(); }

void DemoScript::Update() {
    // With a shot at 10.0 s and a quick save, the panel opens at about 11.0 s and closes once the
    // time passes 13.0 s.
    if (finishedSavingPanel && finishedSavingPanel->activeSelf() && platform::Time::time() - shotTime > 3)
        Show(finishedSavingPanel, false);
}

void DeviceCameraController::Start() {
    const auto& devices = platform::Cameras::Current().devices();
    if (devices.empty()) {
        platform::Log::Info("No devices cameras found");
        return;
    }
    // Front and back are chosen by place in the list, last and first, not by the facing flag. With
    // a single camera both are the same device.
    frontCameraDevice = devices.back();
    backCameraDevice = devices.front();
    frontCameraTexture = std::make_shared<platform::WebCamTexture>(frontCameraDevice.name);
    backCameraTexture = std::make_shared<platform::WebCamTexture>(backCameraDevice.name);
    frontCameraTexture->filterMode = platform::FilterMode::Trilinear;
    backCameraTexture->filterMode = platform::FilterMode::Trilinear;
    SetActiveCamera(frontCameraTexture);
}

void DeviceCameraController::SwitchCamera() {
    // No texture exists until Start has found a camera, so switching does nothing before then.
    if (!frontCameraTexture) return;
    SetActiveCamera(activeCameraTexture == frontCameraTexture ? backCameraTexture : frontCameraTexture);
}

void DeviceCameraController::SetActiveCamera(const std::shared_ptr<platform::WebCamTexture>& camera) {
    // The running camera stops before the next one plays, so this controller runs one stream at a
    // time.
    if (activeCameraTexture) activeCameraTexture->Stop();
    activeCameraTexture = camera;
    // Finds the device record by name, because Update needs its facing flag. If no name matches,
    // the previous record stays.
    for (const auto& d : platform::Cameras::Current().devices())
        if (d.name == camera->deviceName()) {
            activeCameraDevice = d;
            break;
        }
    if (image) image->texture = camera->texture();
    camera->Play();
}

void DeviceCameraController::Update() {
    if (!activeCameraTexture) return;
    // So small a width is taken to mean the real size is not known yet; going on would set the
    // proportions from it.
    if (activeCameraTexture->width() < 100) {
        platform::Log::Info("Still waiting another frame for correct info...");
        return;
    }
    // The picture is turned against the reported angle: 90 becomes -90 about z.
    rotationVector.z = -static_cast<float>(activeCameraTexture->videoRotationAngle());
    if (image) {
        image->texture = activeCameraTexture->texture();
        image->transform()->SetLocalEulerAngles(rotationVector);
        // The fixed rectangle starts at the top edge and runs downward with height -1, which
        // undoes a vertical flip.
        image->uvRect = activeCameraTexture->videoVerticallyMirrored() ? fixedRect : defaultRect;
    }
    if (imageFitter)
        imageFitter->aspectRatio = float(activeCameraTexture->width()) / float(activeCameraTexture->height());
    // Scaling x by -1 shows a front camera's picture as a mirror would; other cameras keep their
    // sides.
    if (imageParent) imageParent->SetLocalScale(activeCameraDevice.isFrontFacing ? fixedScale : defaultScale);
}
