#pragma once
// The design screen's screenshot panel: a picture of the room view, without the
// interface, saved into the device gallery or handed to the share sheet.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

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

private:
    void Deselect();
    platform::Routine<> Capture();
    platform::Routine<> HideInterface(bool saved);
    bool saved_ = false;
};
