// The design screen's settings panel (language, lighting, anti-aliasing, movement speed,
// shadows, collisions), its save, exit and logout buttons and its two mail forms.
#include "backend/ZAV_URL.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"
#include "room/AppBuilder.h"
#include "platform/core/Log.h"
#include "platform/culture/Culture.h"
#include "platform/device/Device.h"
#include "platform/render/QualitySettings.h"
#include "platform/storage/StoredSettings.h"
#include "platform/web/WebRequest.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"
#include "products/TexturesOnMyObjectScript.h"
#include "projects/Repository.h"
#include "sales/AdvancedMailExtension.h"
#include "sales/MailBodies.h"
#include "sales/offer/OfferSystem.h"

using platform::GameObject;
using platform::Ref;

// The level read back from the quality settings after the latest AntiAliasing call, shared by all
// instances.
int GUIScript::AntiAliasingCount = 0;

namespace {

void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

// The report panel shows text in the colour given.
void Report(const Ref<GameObject>& panel, const std::string& text, platform::Color colour) {
    // Without a panel the message is dropped and the caller carries on.
    if (!panel) return;
    panel->SetActive(true);
    if (auto* t = panel->GetComponentInChildren<platform::Text>(true)) {
        t->text = text;
        t->color = colour;
    }
}

const platform::Color kWhite = platform::Color::white();
const platform::Color kRed(1, 0, 0, 1);

// The field wired to the controller wins, and the search by object name is the fallback. If both
// fail the result is empty, and the mail methods pass that to their address check like any other
// input.
std::string InputText(const Ref<platform::InputField>& field, const char* name) {
    if (field) return field->text();
    if (GameObject* g = GameObject::Find(name))
        if (auto* f = g->GetComponent<platform::InputField>()) return f->text();
    return "";
}

// A missing field reads as empty text, so the offer header simply has a blank there.
std::string Field(const char* name) {
    GameObject* g = GameObject::Find(name);
    auto* f = g ? g->GetComponent<platform::InputField>() : nullptr;
    return f ? f->text() : "";
}

}  // namespace

// ---- Exit, logout, language and help

void GUIScript::ApplicationQuit() { platform::Engine::Current().Quit(); }

void GUIScript::CloseApplicationExitPanel() { Show(ApplicationExitPanel, false); }

void GUIScript::YesToQuitApplication() { platform::Engine::Current().Quit(); }

void GUIScript::NoToQuitApplication() { Show(areYouSureToExitPanel, false); }

// The stored flag is saved before the scene change, so the new value is already in place when the
// login scene starts.
void GUIScript::LogMeOut() {
    auto& settings = platform::StoredSettings::Instance();
    settings.SetInt("girisYaptimMi", 0);
    settings.Save();
    platform::AssetCache::CollectGarbage();
    // The Repository's state must not go on referring to a builder from the scene being left.
    if (Repository* store = Repository::Find()) store->State().AppBuilder = nullptr;
    platform::Engine::Current().Scenes().LoadScene("ZAVLoginScene");
}

// Clears the stored language and saves that before loading the scene at index 0, so the empty
// value is there when that scene starts.
void GUIScript::OpenLanguageScene() {
    auto& settings = platform::StoredSettings::Instance();
    settings.SetString("Dil", "");
    settings.Save();
    platform::Engine::Current().Scenes().LoadSceneAsync(0);
}

void GUIScript::PlayVideo() {
    platform::Device::Current().OpenURL(ZAV::Integration::ZAV_URL::baseURL() + "/designer-egitim.aspx");
}

// ---- Settings panel

void GUIScript::OpenSettingsPanel() {
    // The two sub-panels are closed along with opening, so the settings start on their main page
    // even if one was left open.
    Show(SettingsPanel, true);
    Show(LanguagePanel, false);
    Show(LightingPanel, false);
}
void GUIScript::CloseSettingsPanel() { Show(SettingsPanel, false); }
void GUIScript::OpenLanguagePanel() { Show(LanguagePanel, true); }
void GUIScript::CloseLanguagePanel() { Show(LanguagePanel, false); }
void GUIScript::OpenLightingPanel() { Show(LightingPanel, true); }
void GUIScript::CloseLightingPanel() { Show(LightingPanel, false); }

// The first slider drives the whole DirectionalLights list, the second the single
// DirectionalLight2. A missing slider leaves its lights unchanged.
void GUIScript::ApplyLightingValues() {
    for (auto& light : DirectionalLights)
        if (light && LightValue1) light->intensity = LightValue1->value();
    if (DirectionalLight2 && LightValue2) DirectionalLight2->intensity = LightValue2->value();
    ChangeLightingText();
}

// Follows the current culture's decimal sign: 0.5 shows as ": 0.50" or as ": 0,50".
void GUIScript::ChangeLightingText() {
    const auto& culture = platform::Culture::Current();
    if (FirstLightSliderValue && LightValue1) FirstLightSliderValue->text = ": " + culture.Format(LightValue1->value(), "0.00");
    if (SecondLightSliderValue && LightValue2)
        SecondLightSliderValue->text = ": " + culture.Format(LightValue2->value(), "0.00");
}

void GUIScript::DefaultLightingSettings() {
    // Byte values brought to the 0 to 1 range: 244 becomes about 0.957 and 214 about 0.839.
    const platform::Color warm(255 / 255.f, 244 / 255.f, 214 / 255.f, 1.f);
    for (auto& light : DirectionalLights)
        if (light) {
            light->color = warm;
            light->intensity = 0.5f;
        }
    if (DirectionalLight2) {
        DirectionalLight2->color = warm;
        DirectionalLight2->intensity = 0.15f;
    }
    // The sliders follow the lights so that the two agree, and they must move before
    // ChangeLightingText, which takes its numbers from them.
    if (LightValue1) LightValue1->SetValue(0.5f);
    if (LightValue2) LightValue2->SetValue(0.15f);
    ChangeLightingText();
}

void GUIScript::ChangeLightingColor() {
    OpenRightPanel();
    // The palette in lighting mode: the light swatch in place of the picking buttons.
    SetRightPanelToColorPalette(true);
    ChangeLightColor = true;
}

// Takes the colour from the swatch image and leaves the intensities alone. Without a swatch no
// light changes.
void GUIScript::ApplyLightingColor() {
    if (!LightColorRawImg) return;
    const platform::Color colour = LightColorRawImg->color;
    for (auto& light : DirectionalLights)
        if (light) light->color = colour;
    if (DirectionalLight2) DirectionalLight2->color = colour;
}

// Steps through 0, 2, 4 and 8 samples. Going up from 0 gives 2, 4, 8 and then stays at 8; going
// down from 8 gives 4, 2, 0. Zero needs its own case because doubling it would stay at 0.
void GUIScript::AntiAliasing(bool increase) {
    const int before = platform::QualitySettings::antiAliasing();
    int n = before;
    if (increase) n = n >= 8 ? 8 : (n == 0 ? 2 : n * 2);
    else n = n <= 2 ? 0 : n / 2;
    platform::QualitySettings::SetAntiAliasing(n);
    // Read back instead of taking n for granted, so the counter and the caption show the level
    // actually in force. The caption is rewritten only when that level changed.
    const int now = AntiAliasingCount = platform::QualitySettings::antiAliasing();
    if (now != before && AntiAliasingText) AntiAliasingText->text = "Anti Aliasing : " + std::to_string(now);
}

// Keeps the speed in the controller and copies it to the products already in the scene, as each
// drag component holds its own value.
void GUIScript::ChangeMovementSpeed() {
    if (!MovementValue) return;
    MovementSpeed = MovementValue->value();
    if (MovementSpeedSliderValue) MovementSpeedSliderValue->text = platform::Culture::Current().Format(MovementSpeed, "0.00");
    for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject"))
        if (auto* drag = g->GetComponent<TBDragToMove>()) drag->MovementSpeed = MovementSpeed;
}

void GUIScript::ToggleShadow(bool on) {
    for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject")) {
        auto* r = g->GetComponent<ObjectProperties>();
        if (!r || !r->ShadowedObject) continue;
        platform::Transform* t = g->transform();
        // The shadow is the child at ChildIndex. The range test passes over records whose index is
        // negative or beyond the present children.
        if (r->ChildIndex >= 0 && r->ChildIndex < static_cast<int>(t->childCount()))
            t->GetChild(r->ChildIndex)->gameObject()->SetActive(on);
    }
}

// Covers layers 0 to 24 in both orders, so (3, 7) and (7, 3) are each set from their own matrix
// entry.
void GUIScript::ToggleCollision(bool on) {
    for (int a = 0; a < 25; ++a)
        for (int b = 0; b < 25; ++b) {
            // Pairs with layer 10 are left as they are, whichever way the switch goes.
            if (a == 10 || b == 10) continue;
            // The last argument means "ignore", so true in the matrix stands for a pair that does
            // not collide. Switching off ignores each pair visited; switching on brings the matrix
            // back.
            platform::Physics::IgnoreLayerCollision(a, b, on ? CollisionMatrix[a][b] : true);
        }
}

// ---- Save

void GUIScript::OpenSaveOptionPanel() {
    Repository* store = Repository::Find();
    // With a user in the state the room is saved straight away; otherwise the options panel opens.
    if (store && store->State().User) {
        store->SaveRoom(false);
        return;
    }
    Show(SaveOptionPanel, true);
}
void GUIScript::CloseSaveOptionPanel() { Show(SaveOptionPanel, false); }
void GUIScript::OpenSpecialSavePanel() { Show(SpecialSavePanel, true); }
void GUIScript::CloseSpecialSavePanel() { Show(SpecialSavePanel, false); }

// ---- Mail

void GUIScript::SendMail() {
    // Selects the mail body: 1 for the fabric list, 2 for the offer. SendMailRoutine takes it over
    // as its kind.
    hangimailSablonu = 1;
    const std::string to = InputText(toMailInputField, "toMailInputField");
    // An empty answer means the address is acceptable.
    if (!AdvancedMailExtension::RecipientProblem(to).empty()) {
        Report(mailsendreportPanel, kMailCheckAddress, kWhite);
        return;
    }
    GameObject* scripts = GameObject::Find("SCRIPTS");
    auto* fabrics = scripts ? scripts->GetComponent<TexturesOnMyObjectScript>() : nullptr;
    // The mail is a list of fabrics, so with none collected it is refused.
    // CloseObjectsTexturesPanel empties that list.
    if (!fabrics || fabrics->textureObjects.empty()) {
        Report(mailsendreportPanel, kMailNoFabrics, kWhite);
        return;
    }
    // Shown before the routine starts, so the user sees it while the connection test and the
    // sending are under way.
    Report(mailsendreportPanel, kMailSending, kWhite);
    StartRoutine(SendMailRoutine(false));
}

// Decides whether the offer lines must be rebuilt first; both ways end in SendMailOfferNow.
void GUIScript::SendMailOffer() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    auto* offer = scripts ? scripts->GetComponent<OfferSystem>() : nullptr;
    // The room changed since the offer was built: the mail lists the room as it is.
    if (offer && offer->LinesStale()) {
        StartRoutine(SendMailOfferFresh(platform::Ref<OfferSystem>(offer)));
        return;
    }
    SendMailOfferNow();
}

platform::Routine<> GUIScript::SendMailOfferFresh(platform::Ref<OfferSystem> offer) {
    // The controller can be destroyed while the rebuild is awaited, so it is reached through a
    // checked reference afterwards.
    Ref<GUIScript> self(this);
    if (offer) co_await offer->RebuildStaleLines();
    if (self) self->SendMailOfferNow();
}

void GUIScript::SendMailOfferNow() {
    // Set here, after any rebuild, because a SendMail press during that wait would have set it to
    // 1.
    hangimailSablonu = 2;
    GameObject* scripts = GameObject::Find("SCRIPTS");
    if (auto* offer = scripts ? scripts->GetComponent<OfferSystem>() : nullptr) {
        OfferMailHeader header{Field("IFHazirlayan"), Field("IFTeklifNo"), Field("IFMusteriAdi"), Field("IFTelefon"),
                               Field("IFAciklama")};
        // An offer of several currencies has no one total: refused with its message.
        if (!offer->CalculateOfferMail(header)) return;
    }
    // Checked after the offer calculation, so a refused offer is reported before a bad address.
    const std::string to = InputText(toMailInputFieldOffer, "toMailInputFieldOffer");
    if (!AdvancedMailExtension::RecipientProblem(to).empty()) {
        Report(mailsendreportPanelOffer, kMailCheckAddress, kRed);
        return;
    }
    Report(mailsendreportPanelOffer, kMailSending, kWhite);
    StartRoutine(SendMailRoutine(true));
}

// Tests the connection, sends the mail and reports the outcome in the panel of the form it came
// from. Both forms use it; the flag picks the panel and the template.
platform::Routine<> GUIScript::SendMailRoutine(bool offer) {
    Ref<GUIScript> self(this);
    // Copied before the first wait, so pressing the other mail button meanwhile cannot change this
    // mail's body.
    const int kind = hangimailSablonu;
    // A small file from the download location serves as the connection test. Any error in fetching
    // it ends the routine with the no-internet message.
    auto probe = platform::WebRequest::Get(Assets::MorvelaConfiguration::DOWNLOAD_LOCATION() + "standartpaketler/standart.txt");
    co_await probe;
    // Tested after each wait, before any member is touched, since the scene may have closed in the
    // meantime.
    if (!self) co_return;
    Ref<GameObject> panel = offer ? self->mailsendreportPanelOffer : self->mailsendreportPanel;
    if (!probe->Error().empty()) {
        Report(panel, kMailNoInternet, kWhite);
        co_return;
    }
    // The finished request is released before the sending begins, not held until the routine ends.
    probe.reset();
    auto send = AdvancedMailExtension::sendMessage(AdvancedMailExtension::DesignAccount,
                                                   offer ? AdvancedMailExtension::OfferTemplate
                                                         : AdvancedMailExtension::FabricListTemplate,
                                                   true, kind);
    // Keeps the send reachable from the controller while the routine waits for it.
    self->LastMailSend = send;
    co_await send;
    if (!self) co_return;
    if (send->Succeeded()) Report(panel, kMailSent, kWhite);
    else Report(panel, kMailFailed + send->Error(), kRed);
}

void GUIScript::CloseMailSendReportPanel() { Show(mailsendreportPanel, false); }
void GUIScript::CloseMailSendReportPanelOffer() { Show(mailsendreportPanelOffer, false); }

// ---- Other panels

void GUIScript::OpenShowAndHidePanel() { Show(ShowAndHidePanel, true); }
void GUIScript::CloseShowAndHidePanel() { Show(ShowAndHidePanel, false); }

void GUIScript::TakePhotoFromDeviceCamera() {
    // Just switches on the live preview image; no picture is taken at this point.
    if (CameraPreview)
        if (auto* raw = CameraPreview->GetComponent<platform::RawImage>()) raw->SetEnabled(true);
}

// The member flag holds the state, so the panel and the button colour are both set from it: red
// while open, white while closed.
void GUIScript::ToggleCameraConfiguration(GameObject* button) {
    CameraConfigurationOpen = !CameraConfigurationOpen;
    Show(CameraConfigurationPanel, CameraConfigurationOpen);
    if (auto* image = button ? button->GetComponent<platform::Image>() : nullptr)
        image->color = CameraConfigurationOpen ? kRed : kWhite;
}

void GUIScript::OpenObjectsTexturesPanel() { Show(ObjectsTexturesPanel, true); }

// Closing also discards the collected fabrics, so SendMail finds nothing to list until the list is
// filled again.
void GUIScript::CloseObjectsTexturesPanel() {
    Show(ObjectsTexturesPanel, false);
    GameObject* scripts = GameObject::Find("SCRIPTS");
    auto* fabrics = scripts ? scripts->GetComponent<TexturesOnMyObjectScript>() : nullptr;
    if (!fabrics) return;
    // The items are destroyed before the list is cleared, because the list holds the references
    // needed to reach them.
    for (auto& item : fabrics->textureObjects)
        if (item) platform::Object::Destroy(item.get());
    fabrics->textureObjects.clear();
}
