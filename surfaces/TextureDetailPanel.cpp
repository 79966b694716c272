// The texture detail panel: a card's picture at the panel's width, its texts, the link to
// its product page and the hand-set tiling switch, opened from the card's button.
#include "editor/GUIScript.h"
#include "platform/device/Device.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;

namespace {

// The panel's objects are looked up below the panel, at any depth, so a same-named
// object of another panel is never written.
GameObject* Named(GameObject* panel, const char* path) {
    if (platform::Transform* t = panel->transform()->Find(path)) return t->gameObject();
    for (int i = 0; i < panel->transform()->childCount(); ++i)
        if (GameObject* g = Named(panel->transform()->GetChild(i)->gameObject(), path)) return g;
    return nullptr;
}

void SetText(GameObject* panel, const char* path, const std::optional<std::string>& value) {
    GameObject* g = Named(panel, path);
    auto* t = g ? g->GetComponent<platform::Text>() : nullptr;
    if (!t) return;
    if (value) t->text = *value;
    else t->text.clear();
}

}  // namespace

void TextureProperties::OpenTextureDetailPanel() {
    GameObject* panel = GameObject::Find("TextureDetailPanel");
    GameObject* scripts = GameObject::Find("SCRIPTS");
    ::GUIScript* gui = scripts ? scripts->GetComponent<::GUIScript>() : nullptr;
    if (panel) {
        if (auto* slide = panel->GetComponent<platform::Animator>()) {
            if (!slide->enabled()) slide->SetEnabled(true);
            else if (!slide->GetBool("Open")) slide->SetBool("Open", true);
        }
        // The picture keeps the texture's proportions at the image's width; a card whose
        // preview has not come yet keeps the panel's own picture and size.
        if (GameObject* image = Named(panel, "TextureImage"))
            if (auto* raw = image->GetComponent<platform::RawImage>(); raw && kumas && kumas->width() > 0) {
                raw->texture = kumas;
                auto* rect = platform::GetRectTransform(image);
                const float width = rect->rect().width;
                rect->SetSizeDelta({width, static_cast<float>(kumas->height()) * width / static_cast<float>(kumas->width())});
            }
        if (!useTilingToggle) {
            if (GameObject* s = Named(panel, "TilingSlider/Slider"))
                if (auto* slider = s->GetComponent<platform::Slider>()) slider->SetValue(10);
            SetText(panel, "TilingSlider/NavigationText 1", std::string("1"));
        }
        SetText(panel, "SeriText", serisi);
        SetText(panel, "DokuAdiText", dokuAdi);
        SetText(panel, "KoduText", kodu);
        SetText(panel, "AciklamaText", aciklamasi);
        SetText(panel, "BrandNameText", markaAdi);
        SetText(panel, "SezonText", Sezon);
        SetText(panel, "KartelaText", Kartela);
        SetText(panel, "MalzemeText", Malzeme);
        SetText(panel, "MalzemeKisaMetinText", MalzemeKisaMetin);
        SetText(panel, "KullanimText", Kullanim);
        SetText(panel, "KumasTipiText", KumasTipi);
        SetText(panel, "DesenTarziText", DesenTarzi);
        SetText(panel, "EtiketText", Etiket);
        SetText(panel, "RengiText", rengi);
        SetText(panel, "EnText", En);
        SetText(panel, "IcerikText", icerik);
        SetText(panel, "YikamaBilgisiText", YikamaBilgisi);
    }
    if (gui) gui->openedInfoTextureGO = gameObject();
    platform::Toggle* toggle = gui && gui->useTilingToggle ? gui->useTilingToggle.get() : nullptr;
    if (!toggle && panel)
        if (GameObject* g = Named(panel, "UseTilingToggle")) toggle = g->GetComponent<platform::Toggle>();
    // Shown without telling the record, which already holds the value.
    if (toggle) toggle->SetIsOnWithoutNotify(useTilingToggle);
    if (GameObject* link = panel ? Named(panel, "LinkToURL") : nullptr)
        if (auto* button = link->GetComponentInChildren<platform::Button>(true)) {
            button->onClick.RemoveAllListeners();
            if (urunSayfaURL && !urunSayfaURL->empty()) {
                platform::Ref<TextureProperties> self(this);
                button->onClick.AddListener([self] {
                    if (self) self->GoToURL();
                });
            }
        }
    CheckTextureIsDownloaded();
}

void TextureProperties::GoToURL() {
    if (urunSayfaURL && !urunSayfaURL->empty()) platform::Device::Current().OpenURL(*urunSayfaURL);
}
