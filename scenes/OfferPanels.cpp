#include "scenes/OfferPanels.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "sales/MailBodies.h"
#include "sales/offer/OfferSystem.h"
#include "sales/offer/SalesPriceRepository.h"
#include "scenes/BuildHelpers.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

using platform::GameObject;
using platform::Button;
using platform::Ref;
using namespace ui;

namespace {

constexpr platform::Vector2 kCard{1680, 110};

GameObject* Panel(GameObject* parent, const std::string& name, platform::Rect r, platform::Color32 colour) {
    GameObject* g = MakeRect(parent, name, r, true);
    g->GetComponent<platform::Image>()->color = colour.ToColor();
    return g;
}

platform::Text* Left(platform::Text* t) {
    t->alignment = platform::TextAnchor::MiddleLeft;
    return t;
}

// The line card: also the search result card.
void LineCard(GameObject* card) {
    GameObject* picture = MakeRect(card, "OfferObjectTexture", {5, 5, 100, 100}, true);
    // Clear: it only takes the presses; the picture shows through the raw image.
    picture->GetComponent<platform::Image>()->color = platform::Color(1, 1, 1, 0);
    picture->AddComponent<platform::RawImage>();
    Left(MakeLabel(card, "OfferObjectNameText", {115, 58, 270, 45}, "", 26));
    Left(MakeLabel(card, "OfferObjectMarkaText", {115, 10, 130, 40}, "", 20));
    Left(MakeLabel(card, "OfferObjectModelText", {250, 10, 130, 40}, "", 20));
    Left(MakeLabel(card, "OfferObjectCodeText", {395, 58, 160, 45}, "", 22));
    Left(MakeLabel(card, "OfferObjectAciklamaText", {395, 10, 300, 40}, "", 20));
    Left(MakeLabel(card, "OfferObjectMeasurement", {560, 58, 170, 45}, "", 20));
    MakeInput(card, "OfferObjectCountText", {740, 30, 100, 50}, "Adet");
    MakeInput(card, "OfferObjectDiscount", {850, 30, 140, 50}, "İskonto");
    platform::Text* price = MakeLabel(card, "OfferPriceText", {1000, 58, 230, 40}, "", 22);
    // The discount mark: a line through the list price.
    GameObject* mark = MakeRect(price->gameObject(), "DiscountMark", {10, 18, 210, 3}, true);
    mark->GetComponent<platform::Image>()->color = platform::Color32(200, 40, 40, 255).ToColor();
    mark->SetActive(false);
    MakeLabel(card, "OfferObjectIskontoFiyat", {1000, 12, 230, 40}, "", 22);
    MakeLabel(card, "OfferCountyPriceText", {1240, 40, 260, 50}, "", 26);
    MakeLabel(card, "OfferObjectIskontoText", {1240, 5, 260, 30}, "", 18);
    MakeInput(card, "AlternativeCode", {1510, 30, 160, 50}, "Stok No");
}

// The older list's card.
void OlderCard(GameObject* card) {
    Left(MakeLabel(card, "OfferObjectNameText", {20, 58, 300, 45}, "", 26));
    Left(MakeLabel(card, "OfferObjectMarkaText", {20, 10, 300, 40}, "", 20));
    Left(MakeLabel(card, "OfferObjectModelText", {330, 58, 200, 45}, "", 20));
    Left(MakeLabel(card, "OfferObjectAciklamaText", {330, 10, 400, 40}, "", 20));
    MakeInput(card, "OfferObjectCountText", {740, 30, 100, 50}, "Adet");
    platform::Text* price = MakeLabel(card, "OfferPriceText", {1000, 58, 230, 40}, "", 22);
    MakeRect(price->gameObject(), "DiscountMark", {10, 18, 210, 3}, true)->SetActive(false);
    MakeLabel(card, "OfferObjectIskontoFiyat", {1000, 12, 230, 40}, "", 22);
    MakeLabel(card, "OfferCountyPriceText", {1240, 40, 260, 50}, "", 26);
    MakeLabel(card, "OfferObjectIskontoText", {1240, 5, 260, 30}, "", 18);
    MakeInput(card, "AlternativeCode", {1510, 30, 160, 50}, "Stok No");
}

}  // namespace

OfferSystem* AddOfferPanels(GameObject* canvas, GameObject* scripts, bool offerScreen) {
    auto* templates = canvas->GetComponent<SceneTemplates>();
    if (!templates) templates = canvas->AddComponent<SceneTemplates>();
    GameObject* lineTemplate = templates->MakeTemplate("OfferSceneItem", kCard);
    LineCard(lineTemplate);
    GameObject* olderTemplate = templates->MakeTemplate("OfferItem", kCard);
    OlderCard(olderTemplate);

    auto* offer = scripts->AddComponent<OfferSystem>();
    if (!scripts->GetComponent<myEmailTemplateStringOffer>()) scripts->AddComponent<myEmailTemplateStringOffer>();
    offer->offerSceneItem = lineTemplate;
    offer->offerItem = olderTemplate;
    offer->PreviewImage = build::SolidTexture({200, 200, 205, 255}, 16);
    Ref<OfferSystem> editor(offer);

    if (!offerScreen) {
        // The designer's info button opens the offer while no product is selected; made
        // first, so the panels cover it.
        MakeButton(canvas, "InfoTexturesInObjectButton", {180, 160, 140, 100}, "Teklif")->onClick.AddListener([editor] {
            if (editor) editor->ShowOffer();
        });
    }

    // ---- The offer panel.
    GameObject* panel = Panel(canvas, "OfferPanel", {100, 60, 1720, 940}, {246, 246, 248, 250});
    MakeLabel(panel, "OfferTitle", {460, 870, 800, 60}, "TEKLİF", 40);
    GameObject* form = MakeRect(panel, "OfferFormPanel", {0, 0, 1720, 860});
    form->AddComponent<SalesPriceRepository>();
    for (auto [caption, at, w] : {std::tuple{"Ürün", 115, 270}, {"Kod", 395, 160}, {"Ölçü", 560, 170}, {"Adet", 740, 100},
                                  {"İskonto %", 850, 140}, {"Birim Fiyat", 1000, 230}, {"Tutar", 1240, 260},
                                  {"Stok No", 1510, 160}})
        MakeLabel(form, std::string("Header ") + caption, {20.f + at, 800, float(w), 44}, caption, 22);
    GameObject* content = MakeListContent(form, "OfferedObjectsContent", {20, 200, kCard.x, 590}, kCard);
    Left(MakeLabel(form, "OfferTotalPriceText", {20, 140, 880, 50}, "", 30));

    Button* discountButton = MakeButton(form, "DiscountButton", {20, 80, 200, 50}, "İndirim");
    platform::Text* amountLabel = MakeLabel(form, "DiscountAmount", {240, 80, 150, 50}, "Genel İndirim", 22);
    platform::InputField* amount = MakeInput(form, "DiscountAmountText", {400, 80, 160, 50}, "0");
    platform::Text* type = MakeLabel(form, "DiscountType", {570, 80, 50, 50}, "%", 28);
    Button* changeType = MakeButton(form, "ChangeDiscountType", {630, 80, 120, 50}, "% / -");
    platform::Text* discountedLabel = MakeLabel(form, "DiscountedPrice", {760, 80, 230, 50}, "İndirimli Toplam", 22);
    platform::Text* discounted = Left(MakeLabel(form, "DiscountedPriceText", {1000, 80, 700, 50}, "", 28));
    for (platform::Component* c : std::initializer_list<platform::Component*>{amountLabel, amount, type, changeType,
                                                                              discountedLabel, discounted})
        c->gameObject()->SetActive(false);

    Button* removeSelected = MakeButton(form, "RemoveSelectedButton", {20, 10, 260, 60}, "Seçilenleri Sil");
    removeSelected->gameObject()->SetActive(false);
    Button* removeAll = MakeButton(form, "RemoveAllButton", {300, 10, 260, 60}, "Tümünü Sil");
    Button* openSearch = MakeButton(form, "SearchProductsButton", {580, 10, 260, 60}, "Ürün Ara");
    Button* closeOffer = MakeButton(form, "CloseOfferButton", {1440, 10, 260, 60}, "Kapat");
    if (!offerScreen) openSearch->gameObject()->SetActive(false);
    if (offerScreen) closeOffer->gameObject()->SetActive(false);

    // ---- The product search.
    GameObject* search = Panel(canvas, "OfferSearchPanel", {100, 60, 1720, 940}, {240, 242, 246, 252});
    search->SetActive(false);
    platform::InputField* field = MakeInput(search, "SearchField", {20, 860, 1200, 60}, "Ürün adı veya kodu");
    Button* searchButton = MakeButton(search, "SearchButton", {1240, 860, 220, 60}, "Ara");
    MakeListContent(search, "FoundObjectsContent", {20, 120, kCard.x, 720}, kCard);
    Button* addSelected = MakeButton(search, "AddSelectedButton", {20, 20, 320, 80}, "Seçilenleri Ekle");
    addSelected->gameObject()->SetActive(false);
    Button* closeSearch = MakeButton(search, "CloseSearchButton", {1400, 20, 300, 80}, "Kapat");

    // ---- Messages.
    GameObject* message = Panel(canvas, "SearchMessagePanel", {460, 1005, 1000, 70}, {40, 44, 52, 235});
    platform::Text* messageText = MakeLabel(message, "SearchMessage", {20, 5, 960, 60}, "", 28);
    messageText->color = platform::Color::white();
    message->SetActive(false);
    GameObject* warning = Panel(canvas, "OfferWarningPanel", {560, 470, 800, 120}, {255, 255, 255, 240});
    MakeLabel(warning, "OfferWarningText", {20, 10, 760, 100}, "Teklife eklenecek ürün bulunamadı.", 28);
    warning->SetActive(false);

    offer->offerPanelGO = panel;
    offer->OfferSearchPanel = search;
    offer->offerWarningPanelGO = warning;
    offer->OfferedObjectsContent = content;
    offer->OfferedObjectContentGO = content->transform();
    offer->RemoveSelectedButton = removeSelected->gameObject();
    offer->AddSelectedButton = addSelected->gameObject();
    offer->DiscountTexts = {discountButton->gameObject()};
    offer->DiscountedPriceText = discounted;
    offer->DiscountedPrice = discountedLabel;
    offer->DiscountAmount = amountLabel;
    offer->DiscountType = type;
    offer->ChangeDiscountType = changeType->gameObject();
    offer->DiscountAmountText = amount;
    offer->SearchField = field;
    offer->SearchMessage = messageText;
    offer->SearchMessagePanel = message;
    panel->SetActive(offerScreen);

    discountButton->onClick.AddListener([editor] {
        if (editor) editor->OpenCloseDiscountText();
    });
    amount->onEndEdit.AddListener([editor](const std::string& text) {
        if (editor) editor->SetDiscount(text);
    });
    changeType->onClick.AddListener([editor] {
        if (!editor) return;
        editor->ChangeDiscount();
        editor->CalculateDiscountedPrice();
    });
    removeSelected->onClick.AddListener([editor] {
        if (editor) editor->RemoveSelected();
    });
    removeAll->onClick.AddListener([editor] {
        if (editor) editor->Order66();
    });
    openSearch->onClick.AddListener([editor] {
        if (editor) editor->OpenSearchPanel();
    });
    closeOffer->onClick.AddListener([editor] {
        if (editor) editor->CloseOfferPanel();
    });
    field->onEndEdit.AddListener([editor](const std::string&) {
        if (editor) editor->SearchObjects();
    });
    searchButton->onClick.AddListener([editor] {
        if (editor) editor->SearchObjects();
    });
    addSelected->onClick.AddListener([editor] {
        if (editor) editor->AddSelected();
    });
    closeSearch->onClick.AddListener([editor] {
        if (editor) editor->CloseSearchPanel();
    });

    return offer;
}

}  // namespace scenes
