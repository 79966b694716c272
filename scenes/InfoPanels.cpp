/*
 * Builds the designer's secondary interface as a tree of named rectangles and stores the pieces
 * the controller drives in its fields. AddInfoPanels has to run first: it creates the settings
 * panel that AddCameraConfiguration later extends, and it reuses save and offer panels already on
 * the canvas where it finds them. Clicks and value changes travel through listeners that hold a
 * handle, test it and then call a method of the controller. Positions count from the lower left
 * corner of the parent, so falling y values run down a panel.
 */
#include "scenes/InfoPanels.h"

#include "editor/GUIScript.h"
#include "platform/render/Light.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "products/TexturesOnMyObjectScript.h"
#include "products/TouchControl.h"
#include "scenes/BuildHelpers.h"
#include "scenes/SceneBuilding.h"

using platform::GameObject;
using platform::Ref;
using namespace scenes::ui;
using namespace scenes::build;

namespace scenes {

namespace {

// The final true asks MakeRect for an image, which the next step uses without a null check, so the
// two belong together. The panel starts hidden, and whatever is added to it stays out of sight
// until some code activates it.
GameObject* Panel(GameObject* parent, const std::string& name, platform::Rect r) {
    GameObject* g = MakeRect(parent, name, r, true);
    g->GetComponent<platform::Image>()->color = platform::Color(1, 1, 1, 0.95f);
    g->SetActive(false);
    return g;
}

// Adds a button whose click runs f on the controller. The listener owns copies of the handle and
// of f and tests the handle at click time, so a click that comes after the controller has gone
// does nothing.
template <class F>
void Bind(GameObject* parent, const char* name, platform::Rect r, const char* caption, Ref<GUIScript> gui, F f) {
    MakeButton(parent, name, r, caption)->onClick.AddListener([gui, f] {
        if (gui) f(*gui);
    });
}

}  // namespace

void AddInfoPanels(GameObject* canvas, GameObject* scripts, GUIScript* g) {
    Ref<GUIScript> gui(g);
    // The product detail panel's children.
    if (GameObject* details = g->ObjectsDetailPanel.get()) {
        MakeRect(details, "ObjectImageDetail", {20, 480, 300, 300})->AddComponent<platform::RawImage>();
        const char* texts[] = {"BrandNameObjectText", "ModelObjectText", "KoduObjectText", "AciklamaObjectText",
                               "ObjectPrice", "WidthValue", "HeightValue", "DepthValue"};
        // Eight rows, 60 apart and 50 high, leave gaps of 10: BrandNameObjectText sits at 720 and
        // DepthValue at 720 - 7 * 60 = 300, well above the link buttons, which end at 100.
        float y = 720;
        for (const char* t : texts) {
            MakeLabel(details, t, {340, y, 440, 50}, "", 24);
            y -= 60;
        }
        MakeButton(details, "LinkToURLOBJECT", {20, 20, 240, 80}, "Link 1");
        MakeButton(details, "LinkToURLOBJECT2", {280, 20, 240, 80}, "Link 2");
        GameObject* download = MakeRect(details, "Download", {540, 20, 240, 80});
        MakeButton(download, "DownloadButton", {0, 0, 240, 80}, "İndir");
    }

    // The fabric filter's button: shown while the catalog shows a product's own fabrics.
    if (GameObject* sceneObjects = GameObject::Find("SceneObjects"))
        if (auto* touch = sceneObjects->GetComponent<TouchControl>()) {
            platform::Button* filter = MakeButton(canvas, "FilterButton", {1640, 860, 140, 80}, "Tüm Kumaşlar");
            filter->gameObject()->SetActive(false);
            Ref<TouchControl> control(touch);
            filter->onClick.AddListener([control] {
                if (control) control->FreeFilter();
            });
            touch->FilterButton = filter->gameObject();
        }

    // The fabric information panel with its mail form.
    GameObject* fabrics = Panel(canvas, "ObjectsTexturesPanel", {160, 60, 1600, 960});
    g->ObjectsTexturesPanel = fabrics;
    // Only the object in the tree is needed; the pointer has no further use here, and the void
    // cast marks that as intended.
    GameObject* content = MakeRect(fabrics, "SelectedObjectTexturesContent", {820, 120, 760, 820});
    (void)content;
    MakeRect(fabrics, "ObjPreviewRawImg", {20, 640, 300, 300})->AddComponent<platform::RawImage>();
    const char* own[] = {"ObjDetailModelText", "ObjDetailUrunAdiText", "ObjDetailMarkaText", "ObjDetailKoduText",
                         "ObjDetailRenkText",  "ObjDetailTurText",     "ObjDetailAciklamaText"};
    float y = 580;
    for (const char* t : own) {
        MakeLabel(fabrics, t, {20, y, 780, 50}, "", 24);
        y -= 60;
    }
    g->toMailInputField = MakeInput(fabrics, "toMailInputField", {20, 20, 500, 80}, "E-posta");
    Bind(fabrics, "SendMailButton", {540, 20, 240, 80}, "Gönder", gui, [](GUIScript& s) { s.SendMail(); });
    Bind(fabrics, "CloseObjectsTexturesButton", {1480, 880, 100, 60}, "X", gui,
         [](GUIScript& s) { s.CloseObjectsTexturesPanel(); });
    g->mailsendreportPanel = Panel(canvas, "mailsendreportPanel", {660, 440, 600, 200});
    MakeLabel(g->mailsendreportPanel.get(), "MailReportText", {20, 80, 560, 100}, "", 26);
    Bind(g->mailsendreportPanel.get(), "CloseMailReportButton", {250, 10, 100, 60}, "Tamam", gui,
         [](GUIScript& s) { s.CloseMailSendReportPanel(); });

    // A fabric item: its picture, its texts and its product page.
    auto item = TemplateRect("TextureDetailItem", {0, 1}, {0, 1}, {0, 0}, {760, 120});
    MakeRect(item.get(), "TexturePreviewRawImg", {0, 0, 120, 120})->AddComponent<platform::RawImage>();
    const char* fabricTexts[] = {"BrandNameText", "SezonText",  "KartelaText", "MalzemeText",
                                 "MalzemeKisaMetinText", "KullanimText", "KumasTipiText", "RengiText",
                                 "EnText", "IcerikText", "YikamaBilgisiText"};
    for (const char* t : fabricTexts) MakeLabel(item.get(), t, {130, 0, 300, 20}, "", 16);
    item->AddComponent<TextureDetailItemURL>();
    // The item is complete before the listing receives it, so the listing never holds a half-built
    // one. The item is given no parent here and is not part of the canvas.
    auto* listing = scripts->AddComponent<TexturesOnMyObjectScript>();
    listing->textureDetailItem = item;

    // The offer mail form.
    // The offer panel starts hidden, so it is looked up under the canvas.
    platform::Transform* offerPanelAt = canvas->transform()->Find("OfferPanel");
    GameObject* offerPanel = offerPanelAt ? offerPanelAt->gameObject() : nullptr;
    GameObject* offerMail = MakeRect(offerPanel ? offerPanel : canvas, "OfferMailPanel", {460, 0, 800, 120});
    g->toMailInputFieldOffer = MakeInput(offerMail, "toMailInputFieldOffer", {0, 20, 500, 80}, "E-posta");
    Bind(offerMail, "SendMailOfferButton", {520, 20, 240, 80}, "Teklifi Gönder", gui,
         [](GUIScript& s) { s.SendMailOffer(); });
    g->mailsendreportPanelOffer = Panel(canvas, "mailsendreportPanelOffer", {660, 440, 600, 200});
    MakeLabel(g->mailsendreportPanelOffer.get(), "MailReportText", {20, 80, 560, 100}, "", 26);
    Bind(g->mailsendreportPanelOffer.get(), "CloseMailReportButton", {250, 10, 100, 60}, "Tamam", gui,
         [](GUIScript& s) { s.CloseMailSendReportPanelOffer(); });

    // Settings, save and exit.
    g->SettingsPanel = Panel(canvas, "SettingsPanel", {460, 140, 1000, 800});
    // SettingsPanel has to be assigned before this point, since it is the parent of both
    // sub-panels. They stand side by side in its 1000 units, 20 to 480 and 520 to 980. Each is
    // hidden in its own right, so opening the settings alone shows neither.
    g->LanguagePanel = Panel(g->SettingsPanel.get(), "LanguagePanel", {20, 20, 460, 500});
    g->LightingPanel = Panel(g->SettingsPanel.get(), "LightingPanel", {520, 20, 460, 500});
    g->FirstLightSliderValue = MakeLabel(g->LightingPanel.get(), "FirstLightSliderValue", {20, 400, 420, 50}, "", 24);
    g->SecondLightSliderValue = MakeLabel(g->LightingPanel.get(), "SecondLightSliderValue", {20, 300, 420, 50}, "", 24);
    g->AntiAliasingText = MakeLabel(g->SettingsPanel.get(), "AntiAliasingText", {20, 600, 460, 50}, "", 24);
    g->MovementSpeedSliderValue = MakeLabel(g->SettingsPanel.get(), "MovementSpeedSliderValue", {520, 600, 460, 50}, "", 24);
    Bind(g->SettingsPanel.get(), "AntiAliasingUp", {20, 680, 100, 60}, "+", gui, [](GUIScript& s) { s.AntiAliasing(true); });
    Bind(g->SettingsPanel.get(), "AntiAliasingDown", {140, 680, 100, 60}, "-", gui, [](GUIScript& s) { s.AntiAliasing(false); });
    Bind(g->SettingsPanel.get(), "DefaultLighting", {520, 680, 200, 60}, "Varsayılan", gui,
         [](GUIScript& s) { s.DefaultLightingSettings(); });
    Bind(g->LightingPanel.get(), "LightColorButton", {20, 120, 420, 60}, "Işık Rengi", gui,
         [](GUIScript& s) { s.ChangeLightingColor(); });
    Bind(g->SettingsPanel.get(), "CloseSettings", {880, 720, 100, 60}, "X", gui, [](GUIScript& s) { s.CloseSettingsPanel(); });
    // The settings' sliders and toggles; the lighting drives the scene's sun.
    auto slider = [](GameObject* parent, const char* name, platform::Rect r, float min, float max, float value) {
        GameObject* bar = MakeRect(parent, name, r, true);
        // Darker than the panel, so the bar shows.
        bar->GetComponent<platform::Image>()->color = platform::Color32(170, 172, 182, 255).ToColor();
        // The range goes in before the value, so the starting value is set against the slider's
        // own limits: 1 for the movement speed within 0.1 to 3. The listeners are attached only
        // after all three sliders are made, so building them never calls the controller.
        auto* s = bar->AddComponent<platform::Slider>();
        s->SetMinValue(min);
        s->SetMaxValue(max);
        s->SetValueWithoutNotify(value);
        return s;
    };
    // A scene without a light of this name adds nothing to the list; the sliders are made all the
    // same.
    if (GameObject* sun = GameObject::Find("Directional Light"))
        if (auto* light = sun->GetComponent<platform::Light>()) g->DirectionalLights.emplace_back(light);
    g->LightValue1 = slider(g->LightingPanel.get(), "LightValue1", {20, 340, 420, 40}, 0, 2, 0.5f);
    g->LightValue2 = slider(g->LightingPanel.get(), "LightValue2", {20, 240, 420, 40}, 0, 2, 0.15f);
    g->MovementValue = slider(g->SettingsPanel.get(), "MovementValue", {520, 540, 460, 40}, 0.1f, 3, 1);
    // Both light sliders share this listener. It drops the float it is given, so the controller
    // has to take the values from the two sliders stored in its fields.
    for (auto* s : {g->LightValue1.get(), g->LightValue2.get()})
        s->onValueChanged.AddListener([gui](float) {
            if (gui) gui->ApplyLightingValues();
        });
    g->MovementValue->onValueChanged.AddListener([gui](float) {
        if (gui) gui->ChangeMovementSpeed();
    });
    g->ShadowToggle = MakeToggle(g->SettingsPanel.get(), "ShadowToggle", {20, 520, 220, 50}, "Gölgeler", true);
    g->ShadowToggle->onValueChanged.AddListener([gui](bool on) {
        if (gui) gui->ToggleShadow(on);
    });
    MakeToggle(g->SettingsPanel.get(), "CollisionToggle", {260, 520, 220, 50}, "Çarpışmalar", true)
        ->onValueChanged.AddListener([gui](bool on) {
            if (gui) gui->ToggleCollision(on);
        });
    // The save choices the store wires, with their special-save form, where the screen has them.
    if (platform::Transform* options = canvas->transform()->Find("SaveOptionSelectionPanel")) {
        // This branch needs the store's panel to be on the canvas already, so the order of
        // building decides which branch runs. If that panel has no "SpecialSavePanel" child, a
        // bare one is made on the canvas, so both controller fields end up set.
        g->SaveOptionPanel = options->gameObject();
        platform::Transform* special = options->Find("SpecialSavePanel");
        g->SpecialSavePanel = special ? special->gameObject() : Panel(canvas, "SpecialSavePanel", {660, 340, 600, 400});
    } else {
        g->SaveOptionPanel = Panel(canvas, "SaveOptionPanel", {660, 340, 600, 400});
        g->SpecialSavePanel = Panel(canvas, "SpecialSavePanel", {660, 340, 600, 400});
    }
    // The sub-panels open from the settings' own buttons and close from theirs.
    GameObject* settings = g->SettingsPanel.get();
    Bind(settings, "LanguageButton", {260, 680, 110, 60}, "Dil", gui, [](GUIScript& s) { s.OpenLanguagePanel(); });
    Bind(settings, "LightingButton", {380, 680, 120, 60}, "Işık", gui, [](GUIScript& s) { s.OpenLightingPanel(); });
    Bind(g->LanguagePanel.get(), "LanguageSceneButton", {20, 400, 420, 60}, "Dil Seçimine Git", gui,
         [](GUIScript& s) { s.OpenLanguageScene(); });
    Bind(g->LanguagePanel.get(), "CloseLanguage", {340, 20, 100, 60}, "X", gui, [](GUIScript& s) { s.CloseLanguagePanel(); });
    Bind(g->LightingPanel.get(), "CloseLighting", {340, 20, 100, 60}, "X", gui, [](GUIScript& s) { s.CloseLightingPanel(); });
    Bind(settings, "PlayVideoButton", {20, 750, 200, 40}, "Eğitim Videosu", gui, [](GUIScript& s) { s.PlayVideo(); });
    // A child of the canvas rather than of the settings panel, so hiding the settings does not
    // hide the question.
    g->areYouSureToExitPanel = Panel(canvas, "areYouSureToExitPanel", {660, 340, 600, 400});
    MakeLabel(g->areYouSureToExitPanel.get(), "Text", {20, 220, 560, 120}, "Uygulamadan çıkılsın mı?", 30);
    Bind(g->areYouSureToExitPanel.get(), "YesButton", {60, 20, 200, 80}, "Evet", gui,
         [](GUIScript& s) { s.YesToQuitApplication(); });
    Bind(g->areYouSureToExitPanel.get(), "NoButton", {340, 20, 200, 80}, "Hayır", gui,
         [](GUIScript& s) { s.NoToQuitApplication(); });
    // Leaving takes two steps: this click only shows the question, and the controller is called by
    // the yes or no button. The listener needs just the panel, so it holds a handle to that
    // instead of one to the controller.
    MakeButton(settings, "QuitButton", {460, 750, 200, 40}, "Çıkış")
        ->onClick.AddListener([panel = Ref<GameObject>(g->areYouSureToExitPanel)] {
            if (panel) panel->SetActive(true);
        });

    g->ShowAndHidePanel = Panel(canvas, "ShowAndHidePanel", {660, 340, 600, 400});
    MakeLabel(g->ShowAndHidePanel.get(), "Text", {20, 220, 560, 120}, "Göster / Gizle", 30);
    Bind(g->ShowAndHidePanel.get(), "CloseShowAndHide", {480, 320, 100, 60}, "X", gui,
         [](GUIScript& s) { s.CloseShowAndHidePanel(); });
}

// Call it after AddInfoPanels, which makes the settings panel, and after the preview is on the
// canvas. If either is absent it returns before changing anything, leaving the controller's camera
// fields as they were.
void AddCameraConfiguration(GameObject* canvas, GUIScript* g) {
    Ref<GUIScript> gui(g);
    GameObject* settings = g->SettingsPanel.get();
    platform::Transform* preview = canvas->transform()->Find("CameraPreview");
    if (!settings || !preview) return;
    // The camera configuration is the live camera picture with its photo button.
    g->CameraConfigurationPanel = preview->gameObject();
    // The picture's object is stored even if it has no RawImage. Only the component is switched
    // off, not the object, so no picture is drawn until something enables the component again.
    if (platform::Transform* image = preview->Find("CameraImage")) {
        g->CameraPreview = image->gameObject();
        if (auto* raw = image->gameObject()->GetComponent<platform::RawImage>()) raw->SetEnabled(false);
    }
    Bind(preview->gameObject(), "TakePhotoButton", {200, 10, 200, 70}, "Fotoğraf Çek", gui,
         [](GUIScript& s) { s.TakePhotoFromDeviceCamera(); });
    platform::Button* camera = MakeButton(settings, "CameraConfigurationButton", {240, 750, 200, 40}, "Kamera");
    // The button's own object goes to the controller with each click. It is held by handle rather
    // than by raw pointer, since the listener outlives this function.
    Ref<GameObject> cameraButton(camera->gameObject());
    camera->onClick.AddListener([gui, cameraButton] {
        if (gui) gui->ToggleCameraConfiguration(cameraButton.get());
    });
    // Over the settings panel that opens it.
    preview->SetSiblingIndex(settings->transform()->GetSiblingIndex() + 1);
}

}  // namespace scenes
