/*
 * Builds the login screen and the home interface behind it, then joins the two. The home canvas
 * and the user details are first looked up among the objects kept from an earlier visit and made
 * only if absent, while the login panel is new each time. BuildLoginScene therefore works in
 * order: canvas, login panel, components, references, listeners. Object names serve as keys
 * throughout, so whoever renames a child must change its path as well. Card templates live in the
 * canvas's SceneTemplates and are fetched by name.
 */
#include "scenes/LoginScene.h"

#include "scenes/CatalogPanel.h"
#include "platform/device/Camera.h"
#include "projects/Showcases.h"

#include "app/ListWidgets.h"
#include "app/LoadingAndError.h"
#include "app/Localization.h"
#include "app/LoginScript.h"
#include "app/LoginUserDetails.h"
#include "app/PanelHandler.h"
#include "app/Registration.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "products/ObjectProperties.h"
#include "projects/ProjectCards.h"
#include "projects/ProjectOperationScript.h"
#include "projects/RoomCards.h"
#include "projects/WebServiceWrapper.h"
#include "scenes/BuildHelpers.h"
#include "sales/offer/RoomOfferSummary.h"
#include "scenes/TaskScreen.h"
#include "surfaces/TextureProperties.h"

namespace scenes {

namespace {

using namespace ui;
using platform::GameObject;
using platform::Ref;

// A one-colour picture.
std::shared_ptr<platform::Sprite> Picture(const std::string& name, platform::Color color) {
    // The colour list must have one entry per pixel, 4 * 4 = 16. The sprite spans the whole
    // texture and has its pivot in the middle; being a single colour, it can be stretched to any
    // size without a visible change.
    auto texture = platform::Texture2D::Create(4, 4);
    texture->SetPixels(std::vector<platform::Color>(16, color));
    auto sprite = platform::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f});
    sprite->name = name;
    return sprite;
}

// An area that takes the pointer without showing anything (a card's open control).
GameObject* MakeTouchArea(GameObject* parent, const std::string& name, platform::Rect r) {
    // The image has to stay even though its alpha is 0: a pointer hit needs a graphic to land on,
    // and a bare rectangle offers none. The event trigger gets no entries here; the code that uses
    // the area has to add them.
    GameObject* g = MakeRect(parent, name, r, true);
    g->GetComponent<platform::Image>()->color = platform::Color(1, 1, 1, 0);
    g->AddComponent<platform::EventTrigger>();
    return g;
}

// A tick control and a delete button at the right end of a list card.
void AddTickAndRemove(GameObject* card, float width) {
    // Both controls are placed from the right edge. For the 1780 wide cards the tick stands at
    // 1440 to 1500 and the delete button at 1540 to 1740, clear of the open area, which ends at
    // 1400. A card narrower than 1740 would push the tick into that area.
    MakeButton(card, "Checked", {width - 340, 25, 60, 60}, "");
    // Shown while the card is ticked.
    MakeButton(card, "Remove", {width - 240, 20, 200, 70}, "Sil")->gameObject()->SetActive(false);
}

// Fills the canvas's template store and hands the six catalog templates to the web wrapper. The
// wrapper must already be on the canvas, since it is fetched below without a null check. The child
// names matter: they are what tells the otherwise similar labels of a card apart.
void BuildCardTemplates(SceneTemplates& templates, GameObject* canvas) {
    const platform::Vector2 card{1780, 110};

    GameObject* project = templates.MakeTemplate("ProjectCard", card);
    MakeLabel(project, "ProjectNameValue", {20, 58, 900, 45}, "", 30)->alignment = platform::TextAnchor::MiddleLeft;
    MakeLabel(project, "ProjectCustomerValue", {20, 8, 900, 45}, "", 24)->alignment = platform::TextAnchor::MiddleLeft;
    MakeLabel(project, "ProjectOwnerValue", {940, 30, 440, 50}, "", 24)->alignment = platform::TextAnchor::MiddleLeft;
    MakeTouchArea(project, "OpenProject", {0, 0, 1400, 110});
    AddTickAndRemove(project, card.x);

    GameObject* room = templates.MakeTemplate("RoomCard", card);
    MakeFill(room, "BackGround");
    MakeLabel(room, "RoomDescriptionValue", {20, 58, 900, 45}, "", 30)->alignment = platform::TextAnchor::MiddleLeft;
    MakeLabel(room, "RoomAddressValue", {20, 8, 900, 45}, "Oda", 24)->alignment = platform::TextAnchor::MiddleLeft;
    MakeTouchArea(room, "OpenRoom", {0, 0, 1400, 110});
    AddTickAndRemove(room, card.x);

    GameObject* design = templates.MakeTemplate("DesignCard", card);
    MakeLabel(design, "DesignDescription", {20, 58, 900, 45}, "", 30)->alignment = platform::TextAnchor::MiddleLeft;
    MakeLabel(design, "DesignDescription 1", {20, 8, 900, 45}, "", 24)->alignment = platform::TextAnchor::MiddleLeft;
    MakeTouchArea(design, "OpenDesign", {0, 0, 1400, 110});
    AddTickAndRemove(design, card.x);

    GameObject* proposal = templates.MakeTemplate("ProposalCard", card);
    MakeLabel(proposal, "ProposalID", {20, 30, 160, 50}, "", 28);
    MakeLabel(proposal, "CustomerName", {200, 30, 420, 50}, "", 26);
    MakeLabel(proposal, "CreaterName", {640, 30, 380, 50}, "", 26);
    MakeLabel(proposal, "StoreName", {1040, 30, 300, 50}, "", 26);
    MakeLabel(proposal, "ProposalDate", {1360, 30, 400, 50}, "", 24);
    MakeLabel(proposal, "ProposalTotalPrice", {1360, 0, 400, 30}, "", 20);
    // A see-through button as large as the card, 1780 by 110, made after the labels so that a
    // click anywhere on the row reaches it. It needs its image for that, hence a colour with alpha
    // 0 instead of a button without an image.
    MakeButton(proposal, "BackGround", {0, 0, card.x, card.y}, "")->GetComponent<platform::Image>()->color =
        platform::Color(1, 1, 1, 0);

    GameObject* detail = templates.MakeTemplate("ProjectDetailCard", {1820, 110});
    const char* texts[] = {"ProjectName",         "ProjectOwner",       "ProjectOwnerType", "ProjectCustomerName",
                           "ProjectCustomerPhone", "ProjectCustomerMail", "ProjectCreateDate"};
    const float widths[] = {340, 240, 140, 260, 220, 300, 140};
    float x = 10;
    // The two arrays run in parallel and the loop bound is their common length, so a new column
    // needs an entry in both and a higher bound. Each column starts 5 after the end of the one
    // before: 10, then 10 + 340 + 5 = 355, then 355 + 240 + 5 = 600.
    for (int i = 0; i < 7; ++i) {
        MakeLabel(detail, texts[i], {x, 30, widths[i], 50}, "", 22);
        x += widths[i] + 5;
    }
    MakeButton(detail, "ProjectDetailButton", {1660, 20, 150, 70}, "Aç");

    // Seven columns with 5 between them fill the 750 units: the last starts at 645 and ends at
    // 745. The count is an input field while the others are labels, so it is the one value that
    // can be typed.
    GameObject* line = templates.MakeTemplate("OfferItem", {750, 60});
    MakeLabel(line, "OfferObjectNameText", {5, 10, 110, 40}, "", 20);
    MakeLabel(line, "OfferObjectMarkaText", {120, 10, 180, 40}, "", 20);
    MakeInput(line, "OfferObjectCountText", {305, 10, 60, 40}, "");
    MakeLabel(line, "OfferObjectIskontoText", {370, 10, 60, 40}, "", 20);
    MakeLabel(line, "OfferPriceText", {435, 10, 100, 40}, "", 20);
    MakeLabel(line, "OfferObjectIskontoFiyat", {540, 10, 100, 40}, "", 20);
    MakeLabel(line, "OfferCountyPriceText", {645, 10, 100, 40}, "", 20);

    GameObject* separator = templates.MakeTemplate("OfferItemSeperator", {750, 60});
    MakeLabel(separator, "OfferItemSeperatorTitle", {10, 10, 500, 40}, "", 24)->alignment =
        platform::TextAnchor::MiddleLeft;
    MakeLabel(separator, "OfferItemSeperatorTotal", {520, 10, 220, 40}, "", 24);

    // The six catalog card templates.
    struct CatalogTemplate {
        const char* name;
        int record;  // 0 none, 1 product, 2 texture
    } catalog[] = {{"ObjectItem", 1},       {"ObjectCategory", 0},  {"OtherObjectItem", 1},
                   {"OtherObjectCategory", 0}, {"TextureItem", 2}, {"TextureCategory", 0}};
    // Collects the templates in table order, so a position in made equals the row in catalog. The
    // index handed to DressCatalogTemplate is taken before the push and runs from 0 to 5.
    std::vector<GameObject*> made;
    for (const auto& c : catalog) {
        GameObject* t = templates.MakeTemplate(c.name, {400, 96});
        MakeLabel(t, "Text", {0, 0, 400, 96}, "", 24);
        // The record number picks the data component: rows marked 1 get product properties, rows
        // marked 2 texture properties, and the category rows marked 0 get neither. The name test
        // that follows builds a std::string so that the characters are compared and not the
        // addresses of two literals.
        if (c.record == 1) t->AddComponent<ObjectProperties>();
        if (c.record == 2) t->AddComponent<TextureProperties>();
        DressCatalogTemplate(t, static_cast<int>(made.size()));
        // The corner button of a product card opens its details, of a texture card its
        // detail panel; the other objects' cards have none.
        if (std::string(c.name) == "ObjectItem" || c.record == 2)
            MakeButton(t, "DetailButton", {348, 24, 48, 48}, "i");
        made.push_back(t);
    }
    // The positions follow the rows of the table above: 0 is ObjectItem, 1 is ObjectCategory, up
    // to 5 for TextureCategory. Reordering or inserting a row there shifts these assignments
    // without any error.
    auto* wrapper = canvas->GetComponent<WebServiceWrapper>();
    wrapper->ObjectPrefab = made[0];
    wrapper->ObjectCategoryPrefab = made[1];
    wrapper->OtherObjectPrefab = made[2];
    wrapper->OtherObjectCategoryPrefab = made[3];
    wrapper->TexturePrefab = made[4];
    wrapper->TextureCategoryPrefab = made[5];

    // A showcase card: kind, room type, title and its preview, which opens it.
    GameObject* sceneCard = templates.MakeTemplate("SceneCard", {420, 310});
    MakeButton(sceneCard, "BackGround", {0, 0, 420, 310}, "");
    MakeLabel(sceneCard, "SceneType", {10, 260, 80, 40}, "", 22);
    MakeLabel(sceneCard, "RoomType", {100, 260, 310, 40}, "Oda", 24);
    MakeLabel(sceneCard, "Title", {10, 10, 400, 50}, "", 28);

    // The QR reader's canvas and camera view: made when the screen starts, shown by the reader.
    std::shared_ptr<GameObject> qr = GameObject::CreateDetached("QRCodeCanvas");
    // The canvas is put together piece by piece on a detached object. Order 5 puts it above the
    // home canvas and the login canvas, which are made with 0 and 1. It scales against the shared
    // reference resolution, and the match value of 0.5 weighs width and height equally.
    qr->AddComponent<platform::RectTransform>();
    qr->AddComponent<platform::Canvas>()->sortingOrder = 5;
    auto* scaler = qr->AddComponent<platform::CanvasScaler>();
    scaler->uiScaleMode = platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = kReferenceResolution;
    scaler->matchWidthOrHeight = 0.5f;
    MakeLabel(qr.get(), "QRTitle", {560, 900, 800, 80}, "QR kodu okutunuz", 36);
    MakeTouchArea(qr.get(), "Close", {1700, 960, 180, 90});
    MakeLabel(Child(qr.get(), "Close"), "Text", {0, 0, 180, 90}, "Kapat");
    GameObject* qrLoading = MakeRect(qr.get(), "LoadingPanel", {660, 390, 600, 300}, true);
    MakeLabel(qrLoading, "LoadingText", {20, 40, 560, 220}, "", 30);
    qrLoading->SetActive(false);
    auto* reader = qr->AddComponent<QRDecodeTest>();
    reader->LoadingPanel = qrLoading;
    reader->LoadingText = Child(qrLoading, "LoadingText")->GetComponent<platform::Text>();
    reader->QRCodePanel = qr.get();
    qr->SetActive(false);
    // A detached object has no parent to keep it alive, so the store's shared pointer does. Being
    // in the same list as the cards, the QR canvas and the camera can be found later by name, as
    // BuildLoginScene does.
    templates.templates.push_back(qr);
    std::shared_ptr<GameObject> camera = GameObject::CreateDetached("DeviceCamera");
    camera->AddComponent<platform::QRCodeDecodeController>();
    camera->SetActive(false);
    templates.templates.push_back(camera);
}

// The showcase panel: the cards of the showcase list and its loading overlay.
void BuildShowCasePanel(GameObject* canvas, GameObject* cardTemplate) {
    GameObject* panel = MakeFill(canvas, "SceneShowCasePanel");
    MakeLabel(panel, "Title", {60, 900, 800, 70}, "Vitrinler", 36);
    // A cell is 440 by 330 for a card of 420 by 310, which leaves 20 between neighbours. Four
    // cells take 1760 of the 1800 units of width.
    GameObject* content = MakeListContent(panel, "SceneItemContent", {60, 120, 1800, 760}, {440, 330});
    MakeButton(panel, "CloseButton", {1660, 900, 200, 70}, "Kapat");
    GameObject* loading = MakeRect(panel, "LoadingPanel", {660, 390, 600, 300}, true);
    MakeLabel(loading, "LoadingText", {20, 40, 560, 220}, "", 30);
    loading->SetActive(false);
    auto* operations = panel->AddComponent<SceneOperations>();
    operations->SceneShowCasePanel = panel;
    operations->SceneItemContent = content;
    operations->CardTemplate = cardTemplate;
    operations->LoadingPanel = loading;
    operations->LoadingText = Child(loading, "LoadingText")->GetComponent<platform::Text>();
    Ref<SceneOperations> self(operations);
    ButtonAt(panel, "CloseButton")->onClick.AddListener([self] {
        if (self) self->CloseSceneShowCasePanel();
    });
    panel->SetActive(false);
}

// Builds the project list page with its search field, warning, list and two bottom bars, and
// attaches the card generator. BuildLoginScene finds the children again by path, so the nesting
// counts as much as the names: the list's content is at "ProjectListPanel/Content".
GameObject* BuildProjectsPanel(GameObject* canvas, GameObject* cardTemplate) {
    GameObject* projects = MakeFill(canvas, "ProjectsPanel");
    projects->AddComponent<ProjectsPanel>();
    MakeLabel(projects, "ProjectPanelText", {60, 900, 480, 70}, "Projelerim", 36);
    MakeInput(projects, "SearchInput", {560, 900, 520, 70}, "Ara");
    MakeButton(projects, "RefreshButton", {1100, 900, 200, 70}, "Yenile");
    MakeButton(projects, "SwitchProjectProposalButton", {1320, 900, 320, 70}, "Teklif Listesi");
    MakeButton(projects, "AllProjectsButton", {1660, 900, 200, 70}, "Tüm Projeler");
    MakeLabel(projects, "ProjectPanelWarning", {60, 840, 900, 50}, "Henüz projeniz yok.", 26)->gameObject()->SetActive(
        false);
    GameObject* list = MakeRect(projects, "ProjectListPanel", {60, 130, 1800, 700}, true);
    GameObject* content = MakeListContent(list, "Content", {0, 0, 1800, 700}, {1780, 110});
    GameObject* bottom = MakeRect(projects, "ProjectBottomPanel", {60, 30, 860, 90}, true);
    MakeButton(bottom, "DeleteButton", {20, 10, 260, 70}, "Sil");
    MakeButton(bottom, "BackButton", {300, 10, 260, 70}, "Geri");
    // The second bar repeats the child names of the first, so one loop in BuildLoginScene can bind
    // both by changing only the bar's name. It starts hidden, while the first one appears together
    // with the page.
    GameObject* bottom2 = MakeRect(projects, "ProjectBottomPanel_2", {1000, 30, 860, 90}, true);
    MakeButton(bottom2, "DeleteButton", {20, 10, 260, 70}, "Sil");
    MakeButton(bottom2, "BackButton", {300, 10, 260, 70}, "Geri");
    bottom2->SetActive(false);
    auto* generator = projects->AddComponent<ProjectCardGenerator>();
    generator->rootTransformForDetach = content;
    generator->ProjectCardPrefab = cardTemplate;
    projects->SetActive(false);
    return projects;
}

GameObject* BuildRoomsPanel(GameObject* canvas) {
    GameObject* rooms = MakeFill(canvas, "RoomsPanel");
    MakeLabel(rooms, "SelectedProjectName", {60, 900, 640, 70}, "", 36)->alignment = platform::TextAnchor::MiddleLeft;
    MakeLabel(rooms, "SelectedCustomerName", {720, 900, 600, 70}, "", 30)->alignment = platform::TextAnchor::MiddleLeft;
    MakeButton(rooms, "RefreshRoomsButton", {1340, 900, 240, 70}, "Yenile");
    MakeButton(rooms, "AddRoomButton", {1600, 900, 260, 70}, "Oda Ekle");
    // Unlike the project page's warning, which is a lone label, this is a strip with a text and a
    // close button, so the whole strip has to be shown or hidden and not just the label.
    GameObject* warning = MakeRect(rooms, "RoomPanelWarning", {60, 840, 1200, 50}, true);
    MakeLabel(warning, "Text", {10, 0, 1000, 50}, "Projede oda yok; oda eklerken oda tipini seçiniz.", 24);
    MakeButton(warning, "WarningCloseButton", {1120, 0, 80, 50}, "X");
    warning->SetActive(false);
    GameObject* list = MakeRect(rooms, "RoomListPanel", {60, 130, 1800, 700}, true);
    MakeListContent(list, "Content", {0, 0, 1800, 700}, {1780, 110});
    MakeButton(rooms, "DeleteRoomButton", {60, 30, 260, 80}, "Sil");
    MakeButton(rooms, "OfferButton", {340, 30, 260, 80}, "Teklif")->gameObject()->SetActive(false);
    MakeButton(rooms, "BackButton", {620, 30, 260, 80}, "Geri");
    rooms->SetActive(false);
    return rooms;
}

GameObject* BuildDesignPanel(GameObject* canvas) {
    GameObject* designs = MakeFill(canvas, "DesignPanel");
    // The header is a plain rectangle nesting another, so the selected room's labels lie below
    // "DesignHeader/SelectedRoom". PanelHandler later gets the header next to the panel itself in
    // RoomDesignObjects.
    GameObject* header = MakeRect(designs, "DesignHeader", {60, 900, 1200, 70});
    GameObject* selected = MakeRect(header, "SelectedRoom", {0, 0, 1200, 70});
    MakeLabel(selected, "SelectedRoomName", {0, 0, 700, 70}, "", 36)->alignment = platform::TextAnchor::MiddleLeft;
    MakeLabel(selected, "SelectedRoomType", {720, 0, 480, 70}, "", 30)->alignment = platform::TextAnchor::MiddleLeft;
    MakeButton(designs, "AddDesignButton", {1560, 900, 300, 70}, "Tasarım Ekle");
    GameObject* warning = MakeRect(designs, "DesignPanelWarning", {60, 840, 1000, 50}, true);
    MakeLabel(warning, "Text", {10, 0, 880, 50}, "Bu odada henüz tasarım yok.", 24);
    MakeButton(warning, "WarningCloseButton", {920, 0, 80, 50}, "X");
    warning->SetActive(false);
    MakeLabel(designs, "DesignPanelAR", {1100, 840, 760, 50}, "Artırılmış gerçeklik için bir tasarım seçiniz.", 22)
        ->gameObject()
        ->SetActive(false);
    GameObject* list = MakeRect(designs, "DesignListPanel", {60, 130, 1800, 700}, true);
    MakeListContent(list, "Content", {0, 0, 1800, 700}, {1780, 110});
    GameObject* bottom = MakeRect(designs, "DesignBottomPanel", {60, 30, 860, 90}, true);
    MakeButton(bottom, "DeleteDesignButton", {20, 10, 260, 70}, "Sil");
    MakeButton(bottom, "BackButton", {300, 10, 260, 70}, "Geri");
    bottom->SetActive(false);
    designs->SetActive(false);
    return designs;
}

// Two pairs of create and back buttons stand one above the other, at 260 and 140. Both create
// buttons are later bound to the same action, and so are both back buttons. PanelHandler holds all
// four, so either pair can serve.
GameObject* BuildCreateProjectPanel(GameObject* canvas) {
    GameObject* form = MakeFill(canvas, "CreateProjectPanel");
    MakeLabel(form, "CreateProjectTitle", {560, 900, 800, 80}, "YENİ PROJE", 40);
    MakeInput(form, "CustomerName", {560, 800, 800, 70}, "Müşteri adı soyadı");
    MakeInput(form, "CustomerTel", {560, 710, 800, 70}, "Telefon (05xxxxxxxxx)");
    MakeInput(form, "CustomerMail", {560, 620, 800, 70}, "E-posta");
    MakeInput(form, "Address1", {560, 530, 800, 70}, "Adres");
    MakeInput(form, "ProjectName", {560, 440, 800, 70}, "Proje adı");
    MakeLabel(form, "ProjectErrorMessages", {560, 370, 800, 60}, "", 26);
    MakeButton(form, "CreateProjectButton", {560, 260, 380, 90}, "Oluştur");
    MakeButton(form, "BactToProjectList", {980, 260, 380, 90}, "Geri");
    MakeButton(form, "CreateProjectButton_2", {560, 140, 380, 90}, "Oluştur");
    MakeButton(form, "BactToProjectList_2", {980, 140, 380, 90}, "Geri");
    form->SetActive(false);
    return form;
}

GameObject* BuildAddRoomPanel(GameObject* canvas) {
    GameObject* panel = MakeRect(canvas, "AddNewRoomPanel", {260, 140, 1400, 800}, true);
    MakeLabel(panel, "AddRoomTitle", {60, 700, 600, 80}, "YENİ ODA", 40);
    GameObject* picker = MakeRect(panel, "NewRoomTypeCombobox", {60, 600, 600, 80});
    GameObject* selection = MakeButton(picker, "SelectionButton", {0, 0, 600, 80}, "")->gameObject();
    MakeLabel(selection, "tRoomType", {0, 0, 600, 80}, "Oda tipi seçiniz", 28);
    GameObject* items = MakeRect(panel, "List-Items", {700, 180, 640, 520}, true);
    const char* names[] = {"Salon", "Oturma Odası", "Çocuk Odası", "Yatak Odası", "Mutfak"};
    // Rows run down the list in steps of 100: Item1 at 420 and Item5 at 20. The stored Value is
    // the position in names plus one, so "Salon" gives "1" and "Mutfak" gives "5"; changing the
    // order of names changes the value a room type stands for.
    for (int i = 0; i < 5; ++i) {
        GameObject* item = MakeButton(items, "Item" + std::to_string(i + 1),
                                      {20, 420.f - 100.f * static_cast<float>(i), 600, 90}, names[i])
                               ->gameObject();
        item->AddComponent<ComboItemScript>()->Value = std::to_string(i + 1);
    }
    // Moved under the picker, where the list box looks for it; it keeps its place on screen.
    items->transform()->SetParent(picker->transform(), true);
    // Added after the list was moved, so the list is already below the picker when the component
    // first looks for it. The move also fixes the paths: BuildLoginScene binds the rows as
    // "List-Items/Item1" and so on, starting from the picker.
    picker->AddComponent<ListBox>();
    MakeInput(panel, "AddNewRoomDescription", {60, 460, 600, 80}, "Oda açıklaması");
    MakeButton(panel, "CreateRoomButton", {60, 300, 280, 90}, "Oluştur");
    MakeButton(panel, "CloseButton", {380, 300, 280, 90}, "Kapat");
    panel->SetActive(false);
    return panel;
}

// Like the room form, it is hidden at the end and bound in BuildLoginScene. The two 380 wide
// buttons at 100 and 520 leave 100 free on either side of the 1000 wide panel.
GameObject* BuildAddDesignPanel(GameObject* canvas) {
    GameObject* panel = MakeRect(canvas, "AddNewDesignPanel", {460, 290, 1000, 500}, true);
    MakeLabel(panel, "AddDesignTitle", {100, 400, 800, 80}, "YENİ TASARIM", 40);
    MakeInput(panel, "AddNewDesignDescription", {100, 280, 800, 80}, "Tasarım açıklaması");
    MakeButton(panel, "CreateDesignButton", {100, 100, 380, 90}, "Oluştur");
    MakeButton(panel, "CloseButton", {520, 100, 380, 90}, "Kapat");
    panel->SetActive(false);
    return panel;
}

GameObject* BuildAllProjectsPanel(GameObject* canvas, GameObject* cardTemplate) {
    GameObject* panel = MakeFill(canvas, "AllProjectsPanel");
    MakeLabel(panel, "AllProjectsTitle", {700, 900, 520, 70}, "TÜM PROJELER", 36);
    MakeInput(panel, "SearchInput", {60, 900, 600, 70}, "Ara");
    MakeButton(panel, "CloseButton", {1620, 900, 240, 70}, "Kapat");
    // Named like the project page, but a child of AllProjectsPanel. The lookups in BuildLoginScene
    // start their paths at the canvas, so "ProjectsPanel" as the first part means the page and not
    // this one; a search through all descendants by bare name could hit either.
    GameObject* inner = MakeRect(panel, "ProjectsPanel", {40, 60, 1840, 800}, true);
    GameObject* content = MakeListContent(inner, "ProjectDetailListContent", {10, 0, 1820, 800}, {1820, 110});
    auto* generator = panel->AddComponent<ProjectDetailCardGenerator>();
    generator->ProjectDetailCardPrefab = cardTemplate;
    generator->rootTransformForDetach = content;
    panel->SetActive(false);
    return panel;
}

// Needs both offer templates, since lines and separators share one list and have the same size.
// The content is 760 wide for rows of 750, so the rows form a single column at the left of the
// 1840 wide list panel.
GameObject* BuildOfferPanel(GameObject* canvas, GameObject* line, GameObject* separator) {
    GameObject* panel = MakeFill(canvas, "OfferPanel");
    MakeLabel(panel, "OfferTitle", {60, 900, 900, 70}, "ODA TEKLİF ÖZETİ", 36);
    MakeButton(panel, "CloseButton", {1620, 900, 240, 70}, "Kapat");
    GameObject* list = MakeRect(panel, "OfferList", {40, 160, 1840, 720}, true);
    GameObject* content = MakeListContent(list, "Content", {0, 0, 760, 720}, {750, 60});
    MakeLabel(panel, "SumAllTotal", {40, 60, 1200, 80}, "Tüm Tutar:", 32)->alignment = platform::TextAnchor::MiddleLeft;
    auto* generator = panel->AddComponent<OfferCardGenerator>();
    generator->OfferItemPrefab = line;
    generator->OfferItemSeperatorPrefab = separator;
    generator->rootTransformForDetach = content;
    panel->SetActive(false);
    return panel;
}

// The home screen the login opens; kept by the store from its first start until logout.
GameObject* BuildRepoCanvas() {
    GameObject* canvas = MakeCanvas("RepoCanvas", 0);
    canvas->AddComponent<platform::Image>()->raycastTarget = false;
    // The wrapper and the template store must be on the canvas before BuildCardTemplates runs,
    // since it writes into both. The templates in turn must exist before the panels are built,
    // because several panels receive theirs by name below.
    auto* wrapper = canvas->AddComponent<WebServiceWrapper>();
    auto* templates = canvas->AddComponent<SceneTemplates>();
    BuildCardTemplates(*templates, canvas);
    // Returns the first template of that name, or null if there is none. The pointer is borrowed:
    // the store's shared pointer remains the owner. A misspelt name is not reported here and shows
    // up only when the null template is used.
    auto templateNamed = [templates](const std::string& name) -> GameObject* {
        for (auto& t : templates->templates)
            if (t->name() == name) return t.get();
        return nullptr;
    };

    wrapper->backgroundLandscape = Picture("backgroundLandscape", {0.93f, 0.94f, 0.96f});
    wrapper->backgroundPortrait = Picture("backgroundPortrait", {0.94f, 0.93f, 0.96f});
    wrapper->splashBackgroundLandscape = Picture("splashBackgroundLandscape", {0.9f, 0.92f, 0.95f});
    wrapper->splashBackgroundPortrait = Picture("splashBackgroundPortrait", {0.92f, 0.9f, 0.95f});
    // The shade grows by 0.05 per picture, 0.85, 0.9 and 0.95, so the three differ slightly. Blue
    // stays at 1 in the landscape set and red in the portrait set, so the two sets can be told
    // apart.
    for (int i = 0; i < 3; ++i) {
        float shade = 0.85f + 0.05f * static_cast<float>(i);
        wrapper->LandscapeSprites.push_back(Picture("homeLandscape" + std::to_string(i), {shade, shade, 1}));
        wrapper->PortraitSprites.push_back(Picture("homePortrait" + std::to_string(i), {1, shade, shade}));
    }

    // Made before the panels, so it lies behind them, and taken out of raycasts so that it does
    // not catch clicks meant for something else.
    GameObject* background = MakeFill(canvas, "BackgroundLayer");
    background->GetComponent<platform::Image>()->raycastTarget = false;
    background->SetActive(false);

    // The page is made with its full set of buttons. Those that start hidden are each handed to
    // LoginScript or PanelHandler by BuildLoginScene, so that these components can reach them
    // without a search.
    GameObject* home = MakeFill(canvas, "MvlHomePanel");
    MakeLabel(home, "MvlHomeText", {560, 720, 800, 80}, "YENİ PROJE OLUŞTUR", 40);
    MakeButton(home, "MvlHomeButton", {760, 520, 400, 140}, "+");
    MakeButton(home, "MvlHomeSkipButton", {760, 340, 400, 140}, "+")->gameObject()->SetActive(false);
    MakeButton(home, "OpenProjectDetailsButton", {540, 160, 400, 90}, "Tüm Projeler")->gameObject()->SetActive(false);
    MakeButton(home, "OpenProposalButton", {980, 160, 400, 90}, "Teklifler")->gameObject()->SetActive(false);
    MakeButton(home, "NewProjectButton", {80, 760, 380, 90}, "Yeni Proje");
    MakeButton(home, "ProjectsButton", {80, 650, 380, 90}, "PROJELERİM");
    MakeButton(home, "QRProjectButton", {80, 540, 380, 90}, "QR Kod")->gameObject()->SetActive(false);
    MakeButton(home, "QuickOfferButton", {80, 430, 380, 90}, "Hızlı Teklif")->gameObject()->SetActive(false);
    MakeButton(home, "TaskListButton", {80, 320, 380, 90}, "Görevler")->gameObject()->SetActive(false);
    MakeButton(home, "QuickDecorationButton", {1460, 760, 380, 90}, "Hızlı Dekorasyon");
    MakeButton(home, "ShowCaseButton", {1460, 650, 380, 90}, "Vitrinler");
    home->SetActive(false);

    // Later siblings lie over earlier ones, so this sequence is also the stacking order: the two
    // add forms come after the lists they add to, and the loading and delete panels further down
    // cover them in turn. Moving a call can bury a dialog behind a page.
    BuildProjectsPanel(canvas, templateNamed("ProjectCard"));
    BuildShowCasePanel(canvas, templateNamed("SceneCard"));
    BuildRoomsPanel(canvas)->AddComponent<RoomCardGenerator>();
    BuildDesignPanel(canvas)->AddComponent<RoomDesignCardGenerator>();
    BuildCreateProjectPanel(canvas);
    BuildAllProjectsPanel(canvas, templateNamed("ProjectDetailCard"));
    BuildOfferPanel(canvas, templateNamed("OfferItem"), templateNamed("OfferItemSeperator"));
    BuildAddRoomPanel(canvas);
    BuildAddDesignPanel(canvas);

    // The generators were added as the panels were made, but their content is looked up by path
    // only now that the panels are complete. The panel found by Child is used at once, so a wrong
    // panel name would fail right here.
    auto* rooms = Child(canvas, "RoomsPanel")->GetComponent<RoomCardGenerator>();
    rooms->RoomCardPrefab = templateNamed("RoomCard");
    rooms->rootTransformForDetach = Child(canvas, "RoomsPanel/RoomListPanel/Content");
    auto* designs = Child(canvas, "DesignPanel")->GetComponent<RoomDesignCardGenerator>();
    designs->RoomDesignCardPrefab = templateNamed("DesignCard");
    designs->rootTransformForDetach = Child(canvas, "DesignPanel/DesignListPanel/Content");
    designs->bottomSag = Child(canvas, "DesignPanel/DesignBottomPanel");

    GameObject* catalog = MakeFill(canvas, "CatalogPanel");
    MakeLabel(catalog, "CatalogTitle", {60, 900, 900, 70}, "KATALOGLAR", 36);
    MakeButton(catalog, "CloseButton", {1620, 900, 240, 70}, "Kapat");
    MakeListContent(catalog, "Content", {60, 130, 1800, 700}, {1780, 110});
    catalog->SetActive(false);

    GameObject* mode = MakeRect(canvas, "ARandNormalModePanel", {460, 290, 1000, 500}, true);
    MakeLabel(mode, "QuickDecorationTitle", {100, 380, 800, 80}, "HIZLI DEKORASYON", 36);
    MakeButton(mode, "NormalModeButton", {100, 200, 380, 120}, "Tasarım");
    MakeButton(mode, "ARModeButton", {520, 200, 380, 120}, "Artırılmış Gerçeklik");
    MakeButton(mode, "CloseButton", {310, 40, 380, 90}, "Kapat");
    mode->SetActive(false);

    GameObject* loading = MakeRect(canvas, "ProjectLoadingPanel", {660, 440, 600, 200}, true);
    // Tinted, so it reads as a panel over the white lists.
    loading->GetComponent<platform::Image>()->color = platform::Color32(220, 230, 242, 255).ToColor();
    MakeLabel(loading, "ProjectLoadingText", {20, 20, 560, 160}, "", 32);
    loading->SetActive(false);

    GameObject* question = MakeRect(canvas, "AreYouSureDeleteCard", {660, 390, 600, 300}, true);
    MakeLabel(question, "DeleteQuestion", {20, 170, 560, 100}, "Silmek istediğinize emin misiniz?", 30);
    MakeButton(question, "AreYouSureDeleteYes", {40, 40, 240, 90}, "Evet");
    MakeButton(question, "AreYouSureDeleteNo", {320, 40, 240, 90}, "Hayır");
    question->SetActive(false);

    // The bar takes the top 80 units, 1000 to 1080. The pages keep their titles and buttons below
    // 1000, so the two do not overlap when shown together. It is made after the panels above and
    // so lies on top of them.
    GameObject* top = MakeRect(canvas, "TopMask", {0, 1000, 1920, 80}, true);
    MakeButton(top, "HomeButton", {20, 10, 200, 60}, "Ana Sayfa");
    MakeButton(top, "LanguageButton", {240, 10, 200, 60}, "Dil");
    MakeButton(top, "CatalogButton", {460, 10, 200, 60}, "Katalog");
    MakeLabel(top, "SearchMessages", {700, 10, 960, 60}, "", 26);
    MakeButton(top, "LogOutButton", {1700, 10, 200, 60}, "Çıkış");
    top->SetActive(false);

    // These screens belong to the same canvas as the wrapper, so setting them once here is enough.
    // The login panel's screens are different: they are new on each visit, and BuildLoginScene
    // sets them every time.
    wrapper->MvlHomeScreen = home;
    wrapper->DesignScreen = Child(canvas, "DesignPanel");
    wrapper->CreateProjectScreen = Child(canvas, "CreateProjectPanel");
    wrapper->AllProjectsPanel = Child(canvas, "AllProjectsPanel");
    wrapper->OfferPanel = Child(canvas, "OfferPanel");
    return canvas;
}

// The sign-up form: inputs, the three location pickers with their lists, the loading
// and message panels; RegistrationScript on the register panel.
void BuildRegisterForm(GameObject* signUp) {
    GameObject* form = MakeFill(signUp, "RegisterScreen", false);
    MakeInput(form, "UserAd", {160, 760, 700, 70}, "Ad");
    MakeInput(form, "UserSoyad", {160, 670, 700, 70}, "Soyad");
    MakeInput(form, "UserName", {160, 580, 700, 70}, "E-posta");
    // The password at 490 and its repeat at 400 continue the 90 unit steps of the fields above.
    // The name is compared as a std::string, so the characters decide the caption; both fields
    // hide what is typed.
    for (const auto& [name, y] : {std::pair{"Password", 490.f}, std::pair{"Password 1", 400.f}})
        MakeInput(form, name, {160, y, 700, 70}, name == std::string("Password") ? "Şifre" : "Şifre tekrar")
            ->contentType = platform::InputField::ContentType::Password;
    // The script has to exist before the pickers, because the loop below writes each picker's
    // label, list and content straight into its fields.
    auto* script = signUp->AddComponent<RegistrationScript>();
    Ref<RegistrationScript> ref(script);
    // One row describes a whole picker. Pointers to members name the method that opens it and the
    // three script fields to fill, so a single loop serves country, city and county. Method and
    // fields of a row must belong to the same location, or a button would open one list while its
    // label and content went to another.
    struct Picker {
        const char* button;
        const char* caption;
        const char* panel;
        float x;
        void (RegistrationScript::*open)();
        Ref<platform::Text> RegistrationScript::*text;
        Ref<GameObject> RegistrationScript::*listPanel;
        Ref<GameObject> RegistrationScript::*content;
    } pickers[] = {
        {"CountryButton", "Ülke", "CountryListPanel", 1000, &RegistrationScript::GetCountryList,
         &RegistrationScript::CountryText, &RegistrationScript::CountryListPanel,
         &RegistrationScript::CountryListContent},
        {"CityButton", "Şehir", "CityListPanel", 1300, &RegistrationScript::GetCityList, &RegistrationScript::CityText,
         &RegistrationScript::CityListPanel, &RegistrationScript::CityListContent},
        {"CountyButton", "İlçe", "CountyListPanel", 1600, &RegistrationScript::GetCountyList,
         &RegistrationScript::CountyText, &RegistrationScript::CountyListPanel,
         &RegistrationScript::CountyListContent},
    };
    for (const auto& p : pickers) {
        platform::Button* button = MakeButton(form, p.button, {p.x, 760, 260, 70}, p.caption);
        // The method pointer is copied into the listener. Capturing p instead would leave a
        // reference into pickers, a local array that is gone by the time of the first click.
        button->onClick.AddListener([ref, open = p.open] {
            if (ref) (ref.get()->*open)();
        });
        script->*p.text = button->transform()->Find("Text")->gameObject()->GetComponent<platform::Text>();
        // Each list opens below its own picker.
        GameObject* list = MakeRect(signUp, p.panel, {p.x, 160, 260, 580}, true);
        script->*p.listPanel = list;
        // The list is 580 high: the close button takes 0 to 70 and the content 80 to 580. Its top
        // is at 160 + 580 = 740, which is 20 below the picker button at 760.
        script->*p.content = MakeListContent(list, "Content", {0, 80, 260, 500}, {260, 60});
        MakeButton(list, "CloseButton", {0, 0, 260, 70}, "Kapat")->onClick.AddListener([ref] {
            if (ref) ref->CloseContents();
        });
        list->SetActive(false);
    }
    // The county list closes itself.
    ButtonAt(signUp, "CountyListPanel/CloseButton")->onClick.AddListener([ref] {
        if (ref && ref->CountyListPanel) ref->CountyListPanel->SetActive(false);
    });
    MakeButton(form, "RegisterButton", {160, 260, 700, 90}, "KAYIT OL")->onClick.AddListener([ref] {
        if (ref) ref->CreateNewUser();
    });

    // Made after the three lists, so the loading and message panels lie over a list that is still
    // open.
    GameObject* loading = MakeRect(signUp, "Loading", {660, 440, 600, 200}, true);
    script->LoadingText = MakeLabel(loading, "LoadingText", {20, 20, 560, 160}, "", 30);
    script->Loading = loading;
    loading->SetActive(false);
    GameObject* message = MakeRect(signUp, "ErrorPanel", {560, 440, 800, 200}, true);
    script->ErrorMessages = MakeLabel(message, "ErrorMessages", {20, 20, 760, 160}, "", 28);
    script->ErrorPanel = message;
    message->SetActive(false);

    // The card is 260 by 60 like the cells of the three lists. Its label ignores the pointer and
    // the invisible button over it spans the whole card, so a click anywhere on a row goes to the
    // button.
    auto card = build::TemplateRect("LocationCard", {0, 1}, {0, 1}, {0, 0}, {260, 60});
    MakeLabel(card.get(), "Name", {0, 0, 260, 60}, "", 24)->raycastTarget = false;
    MakeButton(card.get(), "BackGround", {0, 0, 260, 60}, "")->GetComponent<platform::Image>()->color =
        platform::Color(1, 1, 1, 0);
    // Ownership passes to the script; card is empty from here on.
    script->LocationPrefab = std::move(card);
}

// Both pointers are borrowed. The overlay is a child of the panel, returned separately because the
// caller needs it for LoginScript and for binding its close button.
struct LoginPanelParts {
    GameObject* panel;
    GameObject* overlay;
};

// Makes the objects but binds no button except those of the register form, which BuildRegisterForm
// wires itself. The pages after the login form are hidden before returning, so the login form is
// the one that shows when the scene opens.
LoginPanelParts BuildLoginPanel() {
    GameObject* panel = MakeCanvas("LoginPanel", 1);

    GameObject* form = MakeFill(panel, "LoginScreen");
    // The form's backdrop, not its container: the inputs and buttons are siblings made after it
    // and lie over it. Their paths therefore begin with "LoginScreen/" and leave "FormPanel" out,
    // and the wrapper's LoginPanel field gets just this backdrop.
    MakeRect(form, "FormPanel", {640, 120, 640, 780}, true);
    MakeLabel(form, "Title", {660, 760, 600, 100}, "MORVELA", 56);
    MakeInput(form, "UserNameInput", {710, 620, 500, 70}, "Kullanıcı adı");
    MakeInput(form, "PasswordInput", {710, 520, 500, 70}, "Şifre")->contentType =
        platform::InputField::ContentType::Password;
    MakeToggle(form, "RememberMeToggle", {710, 440, 360, 50}, "Beni hatırla", false);
    MakeButton(form, "LoginButton", {710, 320, 500, 80}, "GİRİŞ");
    MakeButton(form, "ForgetPasswordButton", {710, 230, 500, 60}, "Şifremi unuttum");
    MakeButton(form, "RegisterButton", {710, 150, 500, 60}, "Kayıt ol");
    MakeLabel(form, "VersionText", {20, 20, 300, 40}, "V", 22);

    GameObject* forgot = MakeFill(panel, "ForgetPasswordPanel");
    MakeLabel(forgot, "Title", {660, 680, 600, 80}, "Şifremi unuttum", 40);
    MakeInput(forgot, "EmailField", {710, 560, 500, 70}, "E-posta");
    MakeLabel(forgot, "ErrorPasswordRecovery", {560, 470, 800, 70}, "", 24);
    MakeButton(forgot, "SendButton", {710, 360, 240, 80}, "Gönder");
    MakeButton(forgot, "CloseButton", {970, 360, 240, 80}, "Kapat");
    forgot->SetActive(false);

    GameObject* reg = MakeFill(panel, "RegPanel");
    MakeLabel(reg, "Title", {560, 680, 800, 80}, "Hesabınız yok mu?", 40);
    MakeButton(reg, "OpenRegisterButton", {710, 480, 500, 80}, "Kayıt formu");
    MakeButton(reg, "CloseButton", {710, 360, 500, 80}, "Kapat");
    reg->SetActive(false);

    GameObject* signUp = MakeFill(panel, "RegisterPanel");
    MakeLabel(signUp, "Title", {560, 900, 800, 80}, "KAYIT", 40);
    MakeButton(signUp, "CloseButton", {1620, 900, 240, 70}, "Kapat");
    BuildRegisterForm(signUp);
    signUp->SetActive(false);

    GameObject* overlay = MakeFill(panel, "LoadingAndError");
    // The loading and error boxes share one place in the middle of the screen, and each has an
    // active state of its own below the overlay's. Showing one therefore takes two steps,
    // activating the overlay and activating the box.
    GameObject* loading = MakeRect(overlay, "Loading", {660, 390, 600, 300}, true);
    MakeRect(loading, "LoadingSpinner", {250, 160, 100, 100}, true)->AddComponent<LoadingAnimation>();
    MakeLabel(loading, "LoadingMessage", {20, 40, 560, 90}, "");
    MakeRect(loading, "LoadingPanelCloser", {0, 0, 10, 10})->AddComponent<LoadingPanelCloser>();
    loading->SetActive(false);
    GameObject* error = MakeRect(overlay, "Error", {660, 390, 600, 300}, true);
    // The message is the panel's first text; the header comes after it.
    MakeLabel(error, "ErrorMessage", {20, 90, 560, 120}, "", 26);
    MakeLabel(error, "ErrorHeader", {20, 220, 560, 60}, "Uyarı", 34);
    MakeButton(error, "ErrorCloseButton", {200, 15, 200, 60}, "Tamam");
    error->SetActive(false);
    auto* component = overlay->AddComponent<LoadingAndError>();
    component->Loading = loading;
    component->Error = error;
    overlay->SetActive(false);

    GameObject* exit = MakeFill(panel, "ApplicationExitPanel");
    MakeLabel(exit, "Question", {560, 600, 800, 100}, "Uygulamadan çıkmak istiyor musunuz?", 36);
    MakeButton(exit, "YesButton", {660, 420, 280, 90}, "Evet");
    MakeButton(exit, "NoButton", {980, 420, 280, 90}, "Hayır");
    exit->SetActive(false);
    return {panel, overlay};
}

// Turns raw pointers into handles through the vector's range constructor, which converts each
// element. It lets the calls below list objects in braces without wrapping each of them.
std::vector<Ref<GameObject>> Refs(std::initializer_list<GameObject*> objects) {
    return {objects.begin(), objects.end()};
}

}  // namespace

void BuildLoginScene(platform::Scene&) {
    // On a return to this scene the kept canvas still has its panels, templates and wrapper, and
    // building it again would give two of each. When FindKept returns null, as on the first visit,
    // the canvas is made.
    GameObject* repoCanvas = platform::Scene::FindKept("RepoCanvas");
    if (!repoCanvas) repoCanvas = BuildRepoCanvas();
    if (!platform::Scene::FindKept("LoginUserDetails"))
        GameObject::Create("LoginUserDetails")->AddComponent<LoginUserDetails>();
    GameObject::Create("Main Camera")->AddComponent<platform::Camera>();
    GameObject* translations = GameObject::Create("TranslationPackage");
    translations->AddComponent<Localization>()->TranslationPackage = translations;
    auto* resources = GameObject::Create("Resources")->AddComponent<ResourceReference>();
    resources->Sprites = {Picture("Sprite0", {1, 1, 1}), Picture("Sprite1", {0.8f, 0.8f, 0.8f}),
                          Picture("Sprite2", {0.6f, 0.6f, 0.6f}), Picture("UnSelected", {1, 1, 1}),
                          Picture("Selected", {0.2f, 0.5f, 0.9f})};

    auto [panel, overlay] = BuildLoginPanel();
    // All three sit on the login panel, which is made anew on each visit, while the template store
    // and the wrapper come from a canvas that may be older. The references and listeners below tie
    // the two together.
    auto* login = panel->AddComponent<LoginScript>();
    auto* panels = panel->AddComponent<PanelHandler>();
    auto* opening = panel->AddComponent<ProjectOperationScript>();
    auto* templates = repoCanvas->GetComponent<SceneTemplates>();
    auto* wrapper = repoCanvas->GetComponent<WebServiceWrapper>();
    auto templateNamed = [templates](const std::string& name) -> GameObject* {
        for (auto& t : templates->templates)
            if (t->name() == name) return t.get();
        return nullptr;
    };

    // LoginScript gets fields from both sides: the sign-in inputs from the new panel, the customer
    // fields, the project list and two home buttons from the home canvas. Where a component is
    // taken at once, as for the toggle and the texts, a wrong path fails here rather than at a
    // later click.
    login->UserName = Child(panel, "LoginScreen/UserNameInput");
    login->Password = Child(panel, "LoginScreen/PasswordInput");
    login->LoadingAndError = overlay;
    login->ProjectPanelContent = Child(repoCanvas, "ProjectsPanel/ProjectListPanel/Content");
    login->ProposalPrefab = templateNamed("ProposalCard");
    login->OpenProjectDetailsButton = Child(repoCanvas, "MvlHomePanel/OpenProjectDetailsButton");
    login->OpenProposalButton = Child(repoCanvas, "MvlHomePanel/OpenProposalButton");
    login->CustomerNameInputField = Child(repoCanvas, "CreateProjectPanel/CustomerName");
    login->CustomerPhoneInputField = Child(repoCanvas, "CreateProjectPanel/CustomerTel");
    login->CustomerMailInputField = Child(repoCanvas, "CreateProjectPanel/CustomerMail");
    login->CustomerAddressField = Child(repoCanvas, "CreateProjectPanel/Address1");
    login->RememberMe = Child(panel, "LoginScreen/RememberMeToggle")->GetComponent<platform::Toggle>();
    login->VersionText = Child(panel, "LoginScreen/VersionText")->GetComponent<platform::Text>();
    login->ProjectPanelText = Child(repoCanvas, "ProjectsPanel/ProjectPanelText")->GetComponent<platform::Text>();
    login->SwitchProjectProposalText =
        Child(repoCanvas, "ProjectsPanel/SwitchProjectProposalButton/Text")->GetComponent<platform::Text>();

    panels->RoomDesignObjects = Refs({Child(repoCanvas, "DesignPanel"), Child(repoCanvas, "DesignPanel/DesignHeader")});
    panels->ProjectRelatedObjects = Refs({Child(repoCanvas, "ProjectsPanel")});
    panels->RoomRelatedObjects = Refs({Child(repoCanvas, "RoomsPanel")});
    panels->MvlHomePanel = Child(repoCanvas, "MvlHomePanel");
    panels->MvlHomeButton = Child(repoCanvas, "MvlHomePanel/MvlHomeButton");
    panels->MvlHomeSkipButton = Child(repoCanvas, "MvlHomePanel/MvlHomeSkipButton");
    panels->MvlHomeText = Child(repoCanvas, "MvlHomePanel/MvlHomeText")->GetComponent<platform::Text>();
    panels->ApplicationExitPanel = Child(panel, "ApplicationExitPanel");
    panels->TopMask = Child(repoCanvas, "TopMask");
    panels->LoginScreen = Child(panel, "LoginScreen");
    panels->ProjectsPanel = Child(repoCanvas, "ProjectsPanel");
    panels->ProjectListPanel = Child(repoCanvas, "ProjectsPanel/ProjectListPanel");
    panels->RoomListPanel = Child(repoCanvas, "RoomsPanel/RoomListPanel");
    panels->DesignListPanel = Child(repoCanvas, "DesignPanel/DesignListPanel");
    panels->DesignPanelAR = Child(repoCanvas, "DesignPanel/DesignPanelAR");
    panels->CatalogPanel = Child(repoCanvas, "CatalogPanel");
    panels->ARandNormalModePanel = Child(repoCanvas, "ARandNormalModePanel");
    panels->RegisterPanel = Child(panel, "RegisterPanel");
    panels->RegPanel = Child(panel, "RegPanel");
    panels->CreateProjectPanel = Child(repoCanvas, "CreateProjectPanel");
    panels->NewProjectButton = Child(repoCanvas, "MvlHomePanel/NewProjectButton");
    panels->QRProjectButton = Child(repoCanvas, "MvlHomePanel/QRProjectButton");
    panels->ProjectsButton = Child(repoCanvas, "MvlHomePanel/ProjectsButton");
    panels->AllProjectsPanel = Child(repoCanvas, "AllProjectsPanel");
    panels->AllProjectsButton = Child(repoCanvas, "ProjectsPanel/AllProjectsButton");
    panels->ForgetPasswordPanel = Child(panel, "ForgetPasswordPanel");
    panels->DesignPanelWarning = Child(repoCanvas, "DesignPanel/DesignPanelWarning");
    panels->RoomPanelWarning = Child(repoCanvas, "RoomsPanel/RoomPanelWarning");
    panels->ProjectPanelWarning = Child(repoCanvas, "ProjectsPanel/ProjectPanelWarning");
    panels->ProjectBottomPanel = Child(repoCanvas, "ProjectsPanel/ProjectBottomPanel");
    panels->ProjectBottomPanel_2 = Child(repoCanvas, "ProjectsPanel/ProjectBottomPanel_2");
    panels->MailField = Child(repoCanvas, "CreateProjectPanel/CustomerMail");
    panels->CreateProjectButton = Child(repoCanvas, "CreateProjectPanel/CreateProjectButton");
    panels->BactToProjectList = Child(repoCanvas, "CreateProjectPanel/BactToProjectList");
    panels->CreateProjectButton_2 = Child(repoCanvas, "CreateProjectPanel/CreateProjectButton_2");
    panels->BactToProjectList_2 = Child(repoCanvas, "CreateProjectPanel/BactToProjectList_2");
    panels->AreYouSureDeleteCard = Child(repoCanvas, "AreYouSureDeleteCard");
    panels->OfferButton = Child(repoCanvas, "RoomsPanel/OfferButton");
    panels->QuickOfferButton = Child(repoCanvas, "MvlHomePanel/QuickOfferButton");
    panels->TaskListButton = Child(repoCanvas, "MvlHomePanel/TaskListButton");
    panels->OfferPanel = Child(repoCanvas, "OfferPanel");
    panels->RepoCanvas = repoCanvas;
    // Both come from the template store and not from a path, because they are detached and no
    // children of the canvas.
    panels->QRCodeCanvasPrefab = templateNamed("QRCodeCanvas");
    panels->DeviceCameraPrefab = templateNamed("DeviceCamera");
    panels->ProjectLoadingPanel = Child(repoCanvas, "ProjectLoadingPanel");
    panels->BackgroundLayer = Child(repoCanvas, "BackgroundLayer");
    panels->ProjectsAndProposal = Child(repoCanvas, "MvlHomePanel/ProjectsButton/Text")->GetComponent<platform::Text>();
    panels->AddNewRoomPanel = Child(repoCanvas, "AddNewRoomPanel");
    panels->AddNewDesignPanel = Child(repoCanvas, "AddNewDesignPanel");
    panels->searchMessages = Child(repoCanvas, "TopMask/SearchMessages")->GetComponent<platform::Text>();
    // Takes the panel from PanelHandler's field, so it must follow that assignment.
    opening->ProjectLoadingPanel = panels->ProjectLoadingPanel;

    // These point into the login panel, so they have to be set on every visit. A kept wrapper
    // would otherwise still refer to the panel of the previous one.
    wrapper->LoginScreen = Child(panel, "LoginScreen");
    wrapper->LoginPanel = Child(panel, "LoginScreen/FormPanel");
    wrapper->RegisterScreen = Child(panel, "RegisterPanel");
    wrapper->LoadingScreen = Child(panel, "LoadingAndError/Loading");

    // Listeners hold handles, so a kept canvas is bound to this scene's components anew.
    Ref<LoginScript> script(login);
    Ref<PanelHandler> handler(panels);
    Ref<WebServiceWrapper> web(wrapper);
    // ButtonAt finds the button by its path and its result is used at once, so the object must
    // exist before it is bound. That is why the binding comes after both trees are complete. The
    // call adds to the button's listeners and removes none.
    auto bind = [](GameObject* root, const std::string& path, std::function<void()> action) {
        ButtonAt(root, path)->onClick.AddListener(std::move(action));
    };
    // Wraps a PanelHandler method without arguments as a listener that tests the handle first.
    // Buttons that pass an argument, call several methods or go to another component have a lambda
    // of their own below. The method pointer is captured by value, so the wrapper does not depend
    // on this function's locals.
    auto onPanels = [handler](void (PanelHandler::*operation)()) {
        return [handler, operation] {
            if (handler) (handler.get()->*operation)();
        };
    };

    bind(panel, "LoginScreen/LoginButton", [script] {
        if (script) script->Login();
    });
    bind(panel, "LoginScreen/ForgetPasswordButton", onPanels(&PanelHandler::OpenForgetPasswordPanel));
    bind(panel, "LoginScreen/RegisterButton", onPanels(&PanelHandler::OpenRegPanel));
    bind(panel, "ForgetPasswordPanel/SendButton", [script] {
        if (script) script->ForgetPassword();
    });
    bind(panel, "ForgetPasswordPanel/CloseButton", onPanels(&PanelHandler::CloseForgetPasswordPanel));
    bind(panel, "RegPanel/OpenRegisterButton", onPanels(&PanelHandler::OpenRegisterPanel));
    bind(panel, "RegPanel/CloseButton", onPanels(&PanelHandler::CloseRegPanel));
    bind(panel, "RegisterPanel/CloseButton", onPanels(&PanelHandler::CloseRegisterPanel));
    Ref<LoadingAndError> overlayComponent(overlay->GetComponent<LoadingAndError>());
    bind(panel, "LoadingAndError/Error/ErrorCloseButton", [overlayComponent] {
        if (overlayComponent) overlayComponent->DeActiveAll();
    });
    bind(panel, "ApplicationExitPanel/YesButton", onPanels(&PanelHandler::ApplicationQuit));
    bind(panel, "ApplicationExitPanel/NoButton", onPanels(&PanelHandler::CloseApplicationExitPanel));

    bind(repoCanvas, "TopMask/LogOutButton", onPanels(&PanelHandler::LogOut));
    // Closes the six pages that may be open and only then opens home, so the button need not know
    // which of them is showing.
    bind(repoCanvas, "TopMask/HomeButton", [handler] {
        if (!handler) return;
        handler->CloseProjectPanel();
        handler->CloseRoomsPanel();
        handler->CloseRoomDesignPanel();
        handler->CloseCreateProjectPanel();
        handler->CloseAllProjectsPanel();
        handler->CloseOfferPanel();
        handler->OpenMvlHomePanel();
    });
    bind(repoCanvas, "TopMask/LanguageButton", onPanels(&PanelHandler::OpenLanguageScreen));
    bind(repoCanvas, "TopMask/CatalogButton", onPanels(&PanelHandler::OpenCatalogPanel));

    bind(repoCanvas, "MvlHomePanel/MvlHomeButton", onPanels(&PanelHandler::OpenCreateProjectPanel));
    bind(repoCanvas, "MvlHomePanel/MvlHomeSkipButton", onPanels(&PanelHandler::BackToARandNormalModePanel));
    bind(repoCanvas, "MvlHomePanel/NewProjectButton", onPanels(&PanelHandler::OpenCreateProjectPanel));
    // The argument separates the two ways into the project page: true from the home screen, false
    // when the rooms page goes back to it.
    bind(repoCanvas, "MvlHomePanel/ProjectsButton", [handler] {
        if (handler) handler->OpenProjectPanel(true);
    });
    bind(repoCanvas, "MvlHomePanel/QRProjectButton", onPanels(&PanelHandler::OpenQrCodePanel));
    Ref<SceneOperations> showCases(Child(repoCanvas, "SceneShowCasePanel")->GetComponent<SceneOperations>());
    bind(repoCanvas, "MvlHomePanel/ShowCaseButton", [showCases] {
        if (showCases) showCases->OpenSceneShowCasePanel();
    });
    bind(repoCanvas, "MvlHomePanel/QuickOfferButton", onPanels(&PanelHandler::OpenOfferSceneDirectly));
    bind(repoCanvas, "MvlHomePanel/OpenProjectDetailsButton", onPanels(&PanelHandler::OpenAllProjectsPanel));
    bind(repoCanvas, "MvlHomePanel/OpenProposalButton", onPanels(&PanelHandler::OpenOfferSceneDirectly));
    bind(repoCanvas, "MvlHomePanel/QuickDecorationButton", onPanels(&PanelHandler::OpenARandNormalModePanel));

    bind(repoCanvas, "ProjectsPanel/RefreshButton", [script] {
        if (script) script->RefreshProjects();
    });
    bind(repoCanvas, "ProjectsPanel/SwitchProjectProposalButton", [script] {
        if (script) script->SwitchProjectProposal();
    });
    bind(repoCanvas, "ProjectsPanel/AllProjectsButton", onPanels(&PanelHandler::OpenAllProjectsPanel));
    for (const char* bar : {"ProjectsPanel/ProjectBottomPanel", "ProjectsPanel/ProjectBottomPanel_2"}) {
        bind(repoCanvas, std::string(bar) + "/DeleteButton", onPanels(&PanelHandler::ProjectDelete));
        bind(repoCanvas, std::string(bar) + "/BackButton", [handler] {
            if (!handler) return;
            handler->CloseProjectPanel();
            handler->OpenMvlHomePanel();
        });
    }
    // Old listeners are removed first, because a kept search field would otherwise gather one more
    // with each visit. The event's text is ignored and the search method gets the input field
    // itself. The handler and the field are tested separately, as they sit on different canvases
    // and need not vanish together.
    auto bindSearch = [handler](GameObject* field, void (PanelHandler::*search)(const platform::InputField&)) {
        auto* input = field->GetComponent<platform::InputField>();
        input->onEndEdit.RemoveAllListeners();
        Ref<platform::InputField> ref(input);
        input->onEndEdit.AddListener([handler, ref, search](const std::string&) {
            if (handler && ref) (handler.get()->*search)(*ref);
        });
    };
    bindSearch(Child(repoCanvas, "ProjectsPanel/SearchInput"), &PanelHandler::SearchProjectsByProjectCode);
    bindSearch(Child(repoCanvas, "AllProjectsPanel/SearchInput"), &PanelHandler::SearchDetailedProjectsByProjectCode);

    bind(repoCanvas, "RoomsPanel/RefreshRoomsButton", [script] {
        if (script) script->RefreshRooms();
    });
    // The form is activated directly, so besides the handler its AddNewRoomPanel field is tested,
    // which could be empty on its own.
    bind(repoCanvas, "RoomsPanel/AddRoomButton", [handler] {
        if (handler && handler->AddNewRoomPanel) handler->AddNewRoomPanel->SetActive(true);
    });
    bind(repoCanvas, "RoomsPanel/RoomPanelWarning/WarningCloseButton", onPanels(&PanelHandler::CloseRoomPanelWarning));
    bind(repoCanvas, "RoomsPanel/DeleteRoomButton", onPanels(&PanelHandler::RoomDelete));
    bind(repoCanvas, "RoomsPanel/OfferButton", onPanels(&PanelHandler::OpenOfferPanel));
    bind(repoCanvas, "RoomsPanel/BackButton", [handler] {
        if (!handler) return;
        handler->CloseRoomsPanel();
        handler->OpenProjectPanel(false);
    });

    bind(repoCanvas, "DesignPanel/AddDesignButton", onPanels(&PanelHandler::OpenDesignCreatePanel));
    bind(repoCanvas, "DesignPanel/DesignPanelWarning/WarningCloseButton", onPanels(&PanelHandler::CloseDesignPanelWarning));
    bind(repoCanvas, "DesignPanel/DesignBottomPanel/DeleteDesignButton", onPanels(&PanelHandler::RoomDesignDelete));
    // Leads back one level, from designs to rooms, and then asks LoginScript to refresh the rooms.
    // The refresh has its own test, so the navigation still works when only the script is gone.
    bind(repoCanvas, "DesignPanel/DesignBottomPanel/BackButton", [handler, script] {
        if (!handler) return;
        handler->CloseRoomDesignPanel();
        handler->OpenRoomsPanel();
        if (script) script->RefreshRooms();
    });

    bind(repoCanvas, "CreateProjectPanel/CreateProjectButton", [web] {
        if (web) web->CreateCustomerAddressThenProject();
    });
    bind(repoCanvas, "CreateProjectPanel/CreateProjectButton_2", [web] {
        if (web) web->CreateCustomerAddressThenProject();
    });
    for (const char* back : {"CreateProjectPanel/BactToProjectList", "CreateProjectPanel/BactToProjectList_2"})
        bind(repoCanvas, back, [handler] {
            if (!handler) return;
            handler->CloseCreateProjectPanel();
            handler->OpenMvlHomePanel();
        });

    bind(repoCanvas, "AddNewRoomPanel/CreateRoomButton", onPanels(&PanelHandler::RoomCreate));
    bind(repoCanvas, "AddNewRoomPanel/CloseButton", onPanels(&PanelHandler::closeAddRoomPanel));
    GameObject* picker = Child(repoCanvas, "AddNewRoomPanel/NewRoomTypeCombobox");
    Ref<ListBox> list(picker->GetComponent<ListBox>());
    bind(picker, "SelectionButton", [list] {
        if (list) list->ShowListBox();
    });
    // Names count from 1, so the loop does too, and it has to match the five items made in
    // BuildAddRoomPanel. A click passes two things on: the row's label through SelectItem, and the
    // row itself, which carries the stored Value, through SelectedItemValue. For "Salon" that is
    // Item1 with the value "1".
    for (int i = 1; i <= 5; ++i) {
        GameObject* item = Child(picker, "List-Items/Item" + std::to_string(i));
        Ref<GameObject> itemRef(item);
        bind(picker, "List-Items/Item" + std::to_string(i), [list, itemRef] {
            if (!list || !itemRef) return;
            list->SelectItem(Child(itemRef.get(), "Text")->GetComponent<platform::Text>());
            list->SelectedItemValue(itemRef.get());
        });
    }

    bind(repoCanvas, "AddNewDesignPanel/CreateDesignButton", [handler] {
        if (handler) handler->RoomDesignCreate();
    });
    bind(repoCanvas, "AddNewDesignPanel/CloseButton", onPanels(&PanelHandler::CloseDesignCreatePanel));
    bind(repoCanvas, "AllProjectsPanel/CloseButton", onPanels(&PanelHandler::CloseAllProjectsPanel));
    bind(repoCanvas, "OfferPanel/CloseButton", onPanels(&PanelHandler::CloseOfferPanel));
    bind(repoCanvas, "CatalogPanel/CloseButton", onPanels(&PanelHandler::CloseCatalogPanel));
    bind(repoCanvas, "ARandNormalModePanel/NormalModeButton", onPanels(&PanelHandler::OpenDesignSceneDirectly));
    bind(repoCanvas, "ARandNormalModePanel/ARModeButton", onPanels(&PanelHandler::OpenARSceneDirectly));
    bind(repoCanvas, "ARandNormalModePanel/CloseButton", onPanels(&PanelHandler::CloseARandNormalModePanel));
    bind(repoCanvas, "AreYouSureDeleteCard/AreYouSureDeleteNo", onPanels(&PanelHandler::CloseAreYouSureDeleteCard));

    // Comes last, when the home canvas is complete and bound. It runs on each visit, so it may be
    // handed a kept canvas that has been through it before.
    BuildTaskScreen(repoCanvas);
}

}  // namespace scenes
