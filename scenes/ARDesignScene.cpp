/*
 * Builds the augmented-reality design scene in code: camera and light, the marker with what is
 * placed on it, the canvas with its panels, and the script objects that drive them. Objects are
 * created first and then handed to GUIScript and AugmentedRealityExtension, so the assignments
 * must come after the parts they refer to. The scene root, the detected plane and the binding
 * object are all children of the marker and so move with it.
 */
#include "scenes/ARDesignScene.h"

#include "app/Localization.h"
#include "editor/ApplicationHistoryStack.h"
#include "editor/GUIScript.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "products/ObjectFunctionalities.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "products/TouchControl.h"
#include "projects/AugmentedReality.h"
#include "scenes/PlacingParts.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

using platform::GameObject;

void BuildARDesignScene(platform::Scene&) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<platform::Camera>();
    // Ten units up and thirty back from the origin, pitched by 20 degrees towards it.
    cameraObject->transform()->SetPositionAndRotation({0, 10, -30}, platform::Quaternion::Euler(20, 0, 0));
    GameObject::Create("Directional Light")->AddComponent<platform::Light>()->type = platform::LightType::Directional;

    GameObject* sceneObjects = GameObject::Create("SceneObjects");
    auto* touch = sceneObjects->AddComponent<TouchControl>();
    // A press on products or the detected plane is no press on empty space.
    touch->ignoredLayers = (1 << 8) | (1 << 9) | (((1 << 10) - 1) << 11) | (1 << 23) | (1 << 29);
    GameObject* marker = GameObject::Create("Marker");
    GameObject* root = GameObject::Create("StartScene");
    root->SetTag("Scene");
    root->transform()->SetParent(marker->transform(), false);
    GameObject* plane = GameObject::Create("DetectedPlane");
    // Has to match bit 29 in the touch mask above and in icerdekiLayerlar below; a change here
    // needs the same change in both.
    plane->SetLayer(29);
    plane->transform()->SetParent(marker->transform(), false);
    auto* box = plane->AddComponent<platform::BoxCollider>();
    box->SetSize({200, 0.2f, 200});
    // The box is 0.2 high around -3.1, so its upper face lies at -3.0 below the marker. It reaches
    // 100 units to each side.
    box->SetCenter({0, -3.1f, 0});

    GameObject* ui = ui::MakeCanvas("InGameUI", 0);
    // The rectangle is x, y, width and height: 660 + 600 + 660 is 1920 and 390 + 300 + 390 is
    // 1080, which centres it on a layout of that size. The panel starts hidden, like the others
    // that follow.
    GameObject* loading = ui::MakeRect(ui, "LoadingPanel", {660, 390, 600, 300}, true);
    loading->SetActive(false);
    GameObject* noInternet = ui::MakeRect(ui, "NoInternetConnection", {660, 390, 600, 300}, true);
    noInternet->SetActive(false);
    GameObject* upload = ui::MakeRect(ui, "UploadPanel", {660, 390, 600, 300}, true);
    GameObject* uploadMessage = ui::MakeLabel(upload, "UploadMessage", {20, 40, 560, 220}, "")->gameObject();
    upload->SetActive(false);
    GameObject* instantiate = ui::MakeRect(ui, "InstantiatePanel", {660, 860, 600, 100}, true);
    instantiate->SetActive(false);
    GameObject* collided = ui::MakeRect(ui, "ColidedObjectPanel", {560, 340, 800, 400}, true);
    collided->SetActive(false);
    // The placing controls are built before GUIScript exists, so ConnectPlacing joins them to it
    // later, once its own fields are set.
    AddPlacingParts(ui, loading, instantiate);

    GameObject* scripts = GameObject::Create("SCRIPTS");
    auto* g = scripts->AddComponent<GUIScript>();
    scripts->AddComponent<ObjectFunctionalities>();
    GameObject* translation = GameObject::Create("TranslationPackage");
    translation->transform()->SetParent(scripts->transform(), false);
    translation->AddComponent<Localization>();
    GameObject::Create("ApplicationHistory")->AddComponent<ApplicationHistoryStack>();
    g->LoadingPanel = loading;
    g->NoInternetConnection = noInternet;
    g->UploadPanel = upload;
    g->UploadMessage = uploadMessage;
    g->InstantiatePanel = instantiate;
    g->ColidedObjectPanel = collided;
    g->Marker = marker;
    g->MainCamera = cameraObject;
    g->touchControlScript = touch;
    g->icerdekiLayerlar = (1 << 29);
    ConnectPlacing(g, loading);

    // The augmented-reality content: items of the listed packages under the binding
    // object, a video object on items that name a video, and the two help panels.
    GameObject* arPackage = GameObject::Create("AugmentedRealityPackage");
    arPackage->transform()->SetParent(scripts->transform(), false);
    auto* ar = arPackage->AddComponent<AugmentedRealityExtension>();
    GameObject* binding = GameObject::Create("ARBinding");
    binding->transform()->SetParent(marker->transform(), false);
    ar->BindingObject = binding;
    // Created detached, so it is a template and not an object of the scene. The shared pointer
    // stored in videoTemplate keeps it alive after this function returns.
    std::shared_ptr<GameObject> video(GameObject::CreateDetached("ARVideo"));
    video->AddComponent<platform::MeshFilter>()->SetSharedMesh(platform::Mesh::CreateQuad());
    video->AddComponent<platform::MeshRenderer>();
    ar->videoTemplate = video;
    // Sits on the canvas and not on a help panel, so it stays active while both panels are hidden
    // and can open them.
    auto* help = ui->AddComponent<ARModeGUIHandler>();
    help->PanelHowToUse = ui::MakeRect(ui, "PanelHowToUse", {460, 240, 1000, 600}, true);
    ui::MakeLabel(help->PanelHowToUse.get(), "Text", {20, 20, 960, 560}, "Kullanım", 30);
    help->PanelHowToUse->SetActive(false);
    help->PanelMarkerDownload = ui::MakeRect(ui, "PanelMarkerDownload", {460, 240, 1000, 600}, true);
    ui::MakeLabel(help->PanelMarkerDownload.get(), "Text", {20, 20, 960, 560}, "İşaretçi", 30);
    help->PanelMarkerDownload->SetActive(false);
    // The help panels' controls: a button each that opens its panel, and one in the panel
    // that closes it.
    platform::Ref<ARModeGUIHandler> h(help);
    // Ties a button to a method of the help handler. The listener keeps its own copies of the
    // reference and the method pointer, so it works after this function has ended and does nothing
    // once the handler is gone.
    auto bind = [h](platform::Button* b, void (ARModeGUIHandler::*operation)()) {
        b->onClick.AddListener([h, operation] {
            if (h) (h.get()->*operation)();
        });
    };
    bind(ui::MakeButton(ui, "HowToUseButton", {1640, 980, 130, 80}, "Kullanım"), &ARModeGUIHandler::OpenPanelHowToUse);
    bind(ui::MakeButton(ui, "MarkerDownloadButton", {1780, 980, 130, 80}, "İşaretçi"),
         &ARModeGUIHandler::OpenMarkerDownload);
    // Being a child of the panel, the close button shows and hides with it. At 800 with a width of
    // 180 it ends 20 short of the panel's width of 1000.
    bind(ui::MakeButton(help->PanelHowToUse.get(), "CloseButton", {800, 20, 180, 80}, "Kapat"),
         &ARModeGUIHandler::ClosePanelHowToUse);
    bind(ui::MakeButton(help->PanelMarkerDownload.get(), "CloseButton", {800, 20, 180, 80}, "Kapat"),
         &ARModeGUIHandler::CloseMarkerDownload);
}

}  // namespace scenes
