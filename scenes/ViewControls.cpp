#include "scenes/ViewControls.h"

#include "editor/GUIScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "room/AppartmentGUIScript.h"
#include "room/TBOrbit.h"
#include "scenes/SceneBuilding.h"

using platform::GameObject;
using platform::Ref;

namespace scenes {

namespace {

void Tint(GameObject* g) {
    if (auto* image = g->GetComponent<platform::Image>()) image->color = platform::Color32(95, 98, 110, 255).ToColor();
}

// A button that zooms while it is held.
void HoldToZoom(GameObject* parent, const char* name, platform::Rect r, const char* caption, Ref<GUIScript> gui,
                bool in) {
    platform::Button* button = ui::MakeButton(parent, name, r, caption);
    Tint(button->gameObject());
    auto* trigger = button->gameObject()->AddComponent<platform::EventTrigger>();
    trigger->AddEntry(platform::EventTriggerType::PointerDown, [gui, in](platform::BaseEventData&) {
        if (!gui) return;
        if (in) gui->ZoomIn();
        else gui->ZoomOut();
        gui->ZoomOK();
        gui->ZoomActivated();
    });
    trigger->AddEntry(platform::EventTriggerType::PointerUp, [gui](platform::BaseEventData&) {
        if (!gui) return;
        gui->ZoomNotOK();
        gui->ZoomDeactivated();
    });
}

}  // namespace

void AddViewControls(GameObject* ui, GUIScript* controller, TBOrbit* orbit, AppartmentGUIScript* modes) {
    Ref<GUIScript> gui(controller);
    GameObject* zoom = ui::MakeRect(ui, "ZoomButtons", {180, 300, 90, 340});
    HoldToZoom(zoom, "ZoomInButton", {0, 250, 90, 90}, "+", gui, true);
    HoldToZoom(zoom, "ZoomOutButton", {0, 0, 90, 90}, "-", gui, false);
    auto* slider = ui::MakeRect(zoom, "ZoomSlider", {25, 100, 40, 140}, true)->AddComponent<platform::Slider>();
    // Its top end narrows the view, as the zoom-in button above it.
    slider->direction = platform::Slider::Direction::TopToBottom;
    slider->SetMinValue(20);
    slider->SetMaxValue(80);
    slider->SetValueWithoutNotify(60);
    slider->onValueChanged.AddListener([gui](float) {
        if (gui) gui->Zoom();
    });
    controller->zoomSlider = slider;
    if (orbit) {
        orbit->zoomSlider = slider;
        // The zoom steers this camera's orbit also when the screen runs for augmented reality.
        controller->monoCamera = orbit->gameObject();
    }

    platform::Button* settings = ui::MakeButton(ui, "SettingsButton", {540, 180, 90, 80}, "Ayarlar");
    Tint(settings->gameObject());
    settings->onClick.AddListener([gui] {
        if (gui) gui->OpenSettingsPanel();
    });

    // Beneath every other control, so that the panels opening over this part of the screen
    // take the finger; with the 3D view only.
    for (GameObject* g : {settings->gameObject(), zoom}) {
        g->transform()->SetAsFirstSibling();
        g->SetActive(false);
        if (modes) modes->Mode3DObjects.emplace_back(g);
    }
}

}  // namespace scenes
