/*
 * Adds the progress text, cancel button and error text used while placing, and sets up the
 * controller for it. AddPlacingParts has to run before ConnectPlacing, because ButtonAt throws
 * when "CancelButton" is not there yet.
 */
#include "scenes/PlacingParts.h"

#include "editor/GUIScript.h"
#include "platform/render/Shader.h"
#include "platform/ui/Button.h"
#include "products/TouchControl.h"
#include "scenes/BuildHelpers.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

using platform::GameObject;

void AddPlacingParts(GameObject*, GameObject* loadingPanel, GameObject* instantiatePanel) {
    ui::MakeLabel(loadingPanel, "LoadingProcess", {20, 160, 560, 100}, "%0", 40);
    ui::MakeButton(loadingPanel, "CancelButton", {200, 30, 200, 90}, "İptal");
    ui::MakeLabel(instantiatePanel, "ErrorText", {100, 10, 480, 80}, "", 24);
}

void ConnectPlacing(GUIScript* g, GameObject* loadingPanel) {
    g->GlassMaterial = platform::Shader::Find("Legacy Shaders/Transparent/Diffuse");
    g->ShadowMaterial = build::MakeMaterial("ShadowMaterial", platform::Color(0, 0, 0, 0.5f),
                                            "Legacy Shaders/Transparent/Diffuse");
    g->MovementSpeed = 1;
    // Skipped when the controller has no touch control yet, so that has to be assigned before this
    // call. The mask holds layers 10 and 29.
    if (g->touchControlScript) g->touchControlScript->MeasureLayers = (1 << 10) | (1 << 29);
    platform::Ref<GUIScript> screen(g);
    if (auto* cancel = ui::ButtonAt(loadingPanel, "CancelButton"))
        cancel->onClick.AddListener([screen] {
            if (screen) screen->CancelDownloadPressed();
        });
}

}  // namespace scenes
