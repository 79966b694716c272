/*
 * Lays out a panel of details at fixed coordinates and wires its controls to the controller. The
 * switch, the sliders and their value labels are stored on the controller, while the picture, the
 * texts and the link button are told apart by object name alone. The listeners drop the event's
 * value and call the controller through a checked reference, so one that outlives it does nothing.
 * The controller itself must not be null, as its fields are written unchecked.
 */
#include "scenes/TextureDetailPanel.h"

#include "editor/GUIScript.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "scenes/BuildHelpers.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

using platform::GameObject;
using platform::Ref;

namespace {

// Where the panel rests open, and where it waits closed, off the screen's left edge.
const platform::Rect kOpen{180, 140, 560, 840};
// The panel is 560 wide, so at -600 its right edge lies at -40, out of view; a wider panel needs a
// smaller x here.
constexpr float kClosedX = -600;

// Gives the three sliders one grey. The Image on the slider's object is used unchecked, so the
// builder has to supply one.
platform::Slider* DetailSlider(GameObject* parent, const std::string& name, platform::Rect r, float min, float max,
                             float value) {
    platform::Slider* s = ui::MakeSlider(parent, name, r, min, max, value);
    s->gameObject()->GetComponent<platform::Image>()->color = platform::Color32(200, 204, 212, 255).ToColor();
    return s;
}

}  // namespace

void AddTextureDetailPanel(GameObject* ui, GUIScript* g) {
    GameObject* panel = ui::MakeRect(ui, "TextureDetailPanel", kOpen, true);
    panel->GetComponent<platform::Image>()->color = platform::Color32(255, 255, 255, 245).ToColor();
    // It slides in when its controller is first enabled, and out and in by "Open" after.
    auto* slide = panel->AddComponent<platform::Animator>();
    slide->SetSlide("Open", {kClosedX, kOpen.y}, {kOpen.x, kOpen.y}, 0.25f);
    slide->SetBool("Open", true);
    slide->SetEnabled(false);

    ui::MakeLabel(panel, "Title", {20, 780, 520, 50}, "Doku Detayı", 30);
    GameObject* area = ui::MakeRect(panel, "TextureArea", {20, 500, 240, 270});
    // The picture hangs from the area's top and grows down with the texture's height.
    GameObject* image = ui::MakeRect(area, "TextureImage", {0, 0, 240, 240});
    auto* rect = platform::GetRectTransform(image);
    // With anchor and pivot both at the top left, the zero position below puts corner on corner.
    // The picture starts 240 high in an area of 270, which leaves 30 free beneath it, and a new
    // height moves its lower edge alone.
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0, 1});
    rect->SetAnchoredPosition({0, 0});
    image->AddComponent<platform::RawImage>()->texture = build::SolidTexture({210, 210, 215, 255});

    struct Row {
        const char* name;
        const char* caption;
    } rows[] = {{"DokuAdiText", "Adı"},        {"KoduText", "Kodu"},           {"SeriText", "Seri"},
                {"BrandNameText", "Marka"},    {"SezonText", "Sezon"},         {"KartelaText", "Kartela"},
                {"MalzemeText", "Malzeme"},    {"MalzemeKisaMetinText", "Kısa"}, {"KullanimText", "Kullanım"},
                {"KumasTipiText", "Tipi"},     {"DesenTarziText", "Desen"},    {"EtiketText", "Etiket"},
                {"RengiText", "Rengi"},        {"EnText", "En"},               {"IcerikText", "İçerik"},
                {"YikamaBilgisiText", "Yıkama"}, {"AciklamaText", "Açıklama"}};
    float y = 740;
    // Seventeen rows step down by 28 from 740, so the last sits at 740 - 16 * 28 = 292. The tiling
    // switch reaches up to 220 + 44 = 264, which leaves room for one more row before they overlap.
    for (const Row& r : rows) {
        ui::MakeLabel(panel, std::string(r.name) + "Caption", {280, y, 100, 26}, r.caption, 18)->alignment =
            platform::TextAnchor::MiddleLeft;
        ui::MakeLabel(panel, r.name, {380, y, 170, 26}, "", 18)->alignment = platform::TextAnchor::MiddleLeft;
        y -= 28;
    }

    Ref<GUIScript> screen(g);
    // Hand-set tiling: the switch, the tiling multiplier and the two offsets.
    g->useTilingToggle = ui::MakeToggle(panel, "UseTilingToggle", {20, 220, 520, 44}, "Elle döşeme", false);
    g->useTilingToggle->onValueChanged.AddListener([screen](bool) {
        if (screen) screen->SetUseTilingToggle();
    });
    GameObject* tiling = ui::MakeRect(panel, "TilingSlider", {20, 170, 520, 40});
    // The range starts at 1, so the multiplier cannot reach zero, while the offsets below may. The
    // three slider rows name their children alike, so a lookup has to go through the row's own
    // object.
    g->tilingSlider = DetailSlider(tiling, "Slider", {0, 5, 360, 30}, 1, 50, 10);
    g->sliderValueText = ui::MakeLabel(tiling, "NavigationText 1", {370, 0, 150, 40}, "1", 20);
    GameObject* offsetX = ui::MakeRect(panel, "OffsetXSlider", {20, 125, 520, 40});
    g->offsetXSlider = DetailSlider(offsetX, "Slider", {0, 5, 360, 30}, 0, 10, 0);
    g->sliderXValueText = ui::MakeLabel(offsetX, "NavigationText 1", {370, 0, 150, 40}, "0.0", 20);
    GameObject* offsetY = ui::MakeRect(panel, "OffsetYSlider", {20, 80, 520, 40});
    g->offsetYSlider = DetailSlider(offsetY, "Slider", {0, 5, 360, 30}, 0, 10, 0);
    g->sliderYValueText = ui::MakeLabel(offsetY, "NavigationText 1", {370, 0, 150, 40}, "0.0", 20);
    // The slider listeners are added once the sliders and labels are stored, so a handler finds
    // those fields filled.
    g->tilingSlider->onValueChanged.AddListener([screen](float) {
        if (screen) screen->SetSliderValueText();
    });
    g->offsetXSlider->onValueChanged.AddListener([screen](float) {
        if (screen) screen->SetSliderXValueText();
    });
    g->offsetYSlider->onValueChanged.AddListener([screen](float) {
        if (screen) screen->SetSliderYValueText();
    });

    // The link is bound by the opened texture; the close button slides the panel out.
    ui::MakeButton(ui::MakeRect(panel, "LinkToURL", {20, 16, 250, 56}), "Button", {0, 0, 250, 56}, "Ürün Sayfası");
    ui::MakeButton(panel, "CloseButton", {290, 16, 250, 56}, "Kapat")->onClick.AddListener([screen] {
        if (screen) screen->CloseDetailPanel();
    });
}

}  // namespace scenes
