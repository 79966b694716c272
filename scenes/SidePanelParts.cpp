#include "scenes/SidePanelParts.h"

#include "catalog/CatalogActivationSystem.h"
#include "editor/GUIScript.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "products/ObjectFunctionalities.h"
#include "products/ProductDragToMove.h"
#include "products/TouchControl.h"
#include "scenes/BuildHelpers.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

namespace {

using platform::Color32;
using platform::GameObject;
using platform::Ref;

GameObject* Hide(GameObject* g) {
    g->SetActive(false);
    return g;
}

GameObject* Tinted(GameObject* g, Color32 c) {
    if (auto* image = g->GetComponent<platform::Image>()) image->color = c.ToColor();
    return g;
}

template <class F>
platform::Button* Bound(GameObject* parent, const std::string& name, platform::Rect r, const std::string& caption, F f) {
    platform::Button* b = ui::MakeButton(parent, name, r, caption);
    Tinted(b->gameObject(), {95, 98, 110, 255});
    b->onClick.AddListener(f);
    return b;
}

// A press on these controls is no press on the room.
void ShieldOne(GameObject* g, TouchControl* touch) {
    Ref<TouchControl> t(touch);
    auto* trigger = g->GetComponent<platform::EventTrigger>();
    if (!trigger) trigger = g->AddComponent<platform::EventTrigger>();
    trigger->AddEntry(platform::EventTriggerType::PointerDown, [t](platform::BaseEventData&) {
        if (t) t->OnGUIDisable();
    });
    trigger->AddEntry(platform::EventTriggerType::PointerUp, [t](platform::BaseEventData&) {
        if (t) t->OnGUIEnable();
    });
}

void ShieldFromRoom(GameObject* root, TouchControl* touch) {
    if (!root || !touch) return;
    for (auto* b : root->GetComponentsInChildren<platform::Button>(true)) ShieldOne(b->gameObject(), touch);
    for (auto* f : root->GetComponentsInChildren<platform::InputField>(true)) ShieldOne(f->gameObject(), touch);
}

void SidePanelControls(GameObject* ui, GUIScript* g) {
    Ref<GUIScript> s(g);
    // The catalog bar beside the open panel: close, the tabs, back to the top level and
    // the update check.
    GameObject* bar = g->CatalogButtons.get();
    if (auto* rect = platform::GetRectTransform(bar)) {
        rect->SetAnchoredPosition({1380, 300});
        rect->SetSizeDelta({100, 680});
    }
    Bound(bar, "CloseRightPanelButton", {0, 600, 100, 76}, "Kapat", [s] {
        if (s) s->CloseRightPanel();
    });
    auto tab = [&](const char* name, float y, const char* caption, auto open) {
        return Bound(bar, name, {0, y, 100, 76}, caption, [s, open] {
            if (!s) return;
            open(*s);
            s->SelectedButton();
        });
    };
    g->ObjectsCatButton = tab("ObjectsCatButton", 520, "Ürün", [](GUIScript& x) { x.SetRightPanelToObjects(); });
    g->OtherObjectsCatButton =
        tab("OtherObjectsCatButton", 440, "Aksesuar", [](GUIScript& x) { x.SetRightPanelToOtherObjects(); });
    g->TextureCatButton = tab("TextureCatButton", 360, "Doku", [](GUIScript& x) { x.SetRightPanelToTextures(); });
    g->ColorPaletteButton =
        tab("ColorPaletteButton", 280, "Renk", [](GUIScript& x) { x.SetRightPanelToColorPalette(false); });
    tab("ScenesButton", 200, "Sahne", [](GUIScript& x) { x.SetRightPanelToScenes(); });
    Bound(bar, "DefaultsButton", {0, 120, 100, 76}, "Başa", [s] {
        if (s) s->SetRightPanelToDefaults();
    });
    Bound(bar, "CheckForUpdateButton", {0, 40, 100, 76}, "Güncel", [s] {
        if (s) s->CheckForUpdate();
    });
    for (auto* b : {&g->ObjectsCatButton, &g->OtherObjectsCatButton, &g->TextureCatButton, &g->ColorPaletteButton})
        Tinted((*b)->gameObject(), {124, 124, 124, 72});

    // Under each list: the back step, the search field and its button.
    struct ListRow {
        GameObject* panel;
        void (GUIScript::*back)();
        void (GUIScript::*search)(platform::Text*);
    };
    const ListRow rows[] = {{g->objectsPanelGO.get(), &GUIScript::BackCategoryObject, &GUIScript::SearchObject},
                            {g->otherObjectsPanelGO.get(), &GUIScript::BackCategoryOtherObject, &GUIScript::SearchOtherObject},
                            {g->texturesPanelGO.get(), &GUIScript::BackCategoryTexture, &GUIScript::SearchTexture}};
    for (const ListRow& row : rows) {
        if (!row.panel) continue;
        // The texture list shares its foot with the tiling panel: its row sits above it.
        const float y = row.panel == g->texturesPanelGO.get() ? 125.f : 4.f;
        // Over the foot of the list, which the scroll window keeps at its place.
        Bound(row.panel, "BackButton", {20, y, 80, 40}, "Geri", [s, back = row.back] {
            if (s) ((*s).*back)();
        });
        platform::InputField* field = ui::MakeInput(row.panel, "SearchField", {110, y, 220, 40}, "Ara");
        Ref<platform::Text> text(field->textComponent.get());
        Bound(row.panel, "SearchButton", {340, y, 80, 40}, "Ara", [s, text, search = row.search] {
            if (s && text) ((*s).*search)(text.get());
        });
    }
    g->texturesNavigationText = ui::Child(g->texturesPanelGO.get(), "TextureNavigationText")->GetComponent<platform::Text>();
    g->objectNavigationText = ui::Child(g->objectsPanelGO.get(), "ObjectNavigationText")->GetComponent<platform::Text>();
    g->ColorPickerButtons = {ui::Child(ui, "RightPanel/ColorPalettePanel/ColorRoulette"),
                             ui::Child(ui, "RightPanel/ColorPalettePanel/ColorItem")};

    // The update notice.
    GameObject* update = Hide(Tinted(ui::MakeRect(ui, "UpdatePanel", {660, 440, 600, 200}, true), {255, 255, 255, 240}));
    ui::MakeLabel(update, "UpdateText", {20, 100, 560, 80}, "Katalog güncellemeleri var", 26);
    Bound(update, "CloseButton", {200, 20, 200, 70}, "Tamam", [u = Ref<GameObject>(update)] {
        if (u) u->SetActive(false);
    });
    g->UpdatePanel = update;

    // The kiosk's full-screen library: three catalogs, each filled once from its list.
    GameObject* library = Hide(Tinted(ui::MakeFill(ui, "FullScreenLibrary"), {245, 245, 248, 255}));
    auto catalog = [&](const char* name) {
        GameObject* c = Hide(ui::MakeRect(library, name, {40, 40, 1840, 880}));
        ui::MakeListContent(c, "Content", {0, 0, 1840, 880}, {300, 300});
        return c;
    };
    g->FullScreenProductCatalog = catalog("FullScreenProductCatalog");
    g->FullScreenTextureCatalog = catalog("FullScreenTextureCatalog");
    g->FullScreenOtherProductCatalog = catalog("FullScreenOtherProductCatalog");
    Bound(library, "ProductsButton", {40, 960, 200, 80}, "Ürünler", [s] {
        if (s) s->SortProductsBy_KIOSMod();
    });
    Bound(library, "TexturesButton", {260, 960, 200, 80}, "Dokular", [s] {
        if (s) s->SortTexturesBy_KIOSMod();
    });
    Bound(library, "OtherItemsButton", {480, 960, 200, 80}, "Aksesuarlar", [s] {
        if (s) s->SortOtherItemsBy_KIOSMod();
    });
    ui::MakeInput(library, "SearchFullLib", {900, 960, 500, 80}, "Ara");
    Bound(library, "SearchButton", {1420, 960, 160, 80}, "Ara", [s] {
        if (s) s->SearchSelectedFullLibrary();
    });
    Bound(library, "CloseButton", {1700, 960, 180, 80}, "Kapat", [s] {
        if (s) s->CloseFullScreenLibrary();
    });
    g->FullScreenLibrary = library;
    if (CatalogActivationSystem* panel = g->gameObject()->GetComponent<CatalogActivationSystem>()) {
        g->OldObjectsContent = panel->objectContentGO;
        g->OldTextureContent = panel->textureContentGO;
        g->OldOtherObjectsContent = panel->otherObjectContentGO;
    }

    // The loading overlay's cancel button also hides the overlay.
    if (platform::Transform* cancel = g->LoadingPanel ? g->LoadingPanel->transform()->Find("CancelButton") : nullptr)
        if (auto* b = cancel->gameObject()->GetComponent<platform::Button>()) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([s] {
                if (s) s->CancelDownloading();
            });
        }
}

void ActionPanels(GameObject* ui, GUIScript* g, TouchControl* touch) {
    Ref<GUIScript> s(g);
    GameObject* bar = ui::Child(ui, "ustbar");
    ShieldFromRoom(g->CatalogButtons.get(), touch);
    if (touch) {
        if (auto* b = ui::ButtonAt(bar, "deleteButton")) {
            b->onClick.AddListener([s] {
                if (s) s->DeleteObject();
            });
        }
        ui::ButtonAt(bar, "rotateLeftButton")->onClick.AddListener([s] {
            if (s) s->Rotate90(0);
        });
        ui::ButtonAt(bar, "rotateRightButton")->onClick.AddListener([s] {
            if (s) s->Rotate90(1);
        });
        ui::ButtonAt(bar, "Iicon")->onClick.AddListener([s] {
            if (s) s->OpenHowToUsePanel();
        });
        ui::ButtonAt(bar, "AnimationButton")->onClick.AddListener([s] {
            if (s) s->OpenAnimations();
        });
    }

    // The information panel with its movement and size pages.
    GameObject* blocker = Hide(Tinted(ui::MakeFill(ui, "HowToUseBlocker"), {0, 0, 0, 90}));
    GameObject* info = Hide(Tinted(ui::MakeRect(ui, "HowToUsePanel", {560, 240, 800, 600}, true), {255, 255, 255, 240}));
    g->turnOffControl = blocker;
    g->howToUsePanel = info;
    g->MovementButton = Bound(info, "MovementButton", {20, 510, 240, 70}, "Hareket", [s] {
        if (s) s->InfoPanelHandler(true);
    })->gameObject();
    g->SizeChangeButton = Bound(info, "SizeChangeButton", {280, 510, 240, 70}, "Boyut", [s] {
        if (s) s->InfoPanelHandler(false);
    })->gameObject();
    g->MovementPanel = ui::MakeRect(info, "MovementPanel", {20, 110, 760, 380});
    ui::MakeLabel(g->MovementPanel.get(), "Text", {0, 0, 760, 380}, "Ürünü sürükleyerek taşıyın, iki parmakla döndürün.", 24);
    g->SizeChangePanel = Hide(ui::MakeRect(info, "SizeChangePanel", {20, 110, 760, 380}));
    ui::MakeLabel(g->SizeChangePanel.get(), "Text", {0, 0, 760, 380}, "Boyut düğmesine basıp iki parmakla boyutlandırın.", 24);
    Bound(info, "DetailButton", {340, 20, 200, 70}, "Detay", [s] {
        if (s) s->DetailedInfoPanel();
    });
    Bound(info, "CloseButton", {560, 20, 220, 70}, "Kapat", [s] {
        if (s) s->CloseHowToUsePanel();
    });

    // The animations of the selected product, one card per clip.
    GameObject* animations = Hide(Tinted(ui::MakeRect(ui, "AnimationPanel", {20, 360, 320, 500}, true), {255, 255, 255, 235}));
    g->AnimationPanel = animations;
    g->AnimationPanelContent = ui::MakeListContent(animations, "AnimationPanelContent", {10, 90, 300, 400}, {300, 70});
    Bound(animations, "CloseButton", {10, 10, 300, 70}, "Kapat", [s] {
        if (s) s->CloseAnimations();
    });
    std::shared_ptr<GameObject> cardTemplate = build::TemplateRect("AnimationCard", {0, 1}, {0, 1}, {0, 0}, {300, 70});
    cardTemplate->AddComponent<platform::Image>()->color = Color32(95, 98, 110, 255).ToColor();
    cardTemplate->AddComponent<platform::Button>();
    GameObject* cardText = build::TemplateChildRect(cardTemplate.get(), "Text", {0, 0}, {0, 0}, {0, 0}, {300, 70});
    cardText->AddComponent<platform::Text>()->fontSize = 24;
    g->AnimationCard = cardTemplate;

    // The collision question after a placement, with its simple and detailed views.
    GameObject* collided = g->ColidedObjectPanel.get();
    ui::MakeLabel(collided, "Question", {20, 300, 760, 80}, "Ürün başka bir ürünle çakışıyor.", 28);
    g->SimplePanelButton = Bound(collided, "SimplePanelButton", {20, 230, 200, 60}, "Basit", [s] {
        if (s) s->ChangeCollidedObjectPanel(true);
    })->gameObject();
    g->DetailedPanelButton = Bound(collided, "DetailedPanelButton", {240, 230, 200, 60}, "Ayrıntılı", [s] {
        if (s) s->ChangeCollidedObjectPanel(false);
    })->gameObject();
    // The caption is each tab's first child.
    for (GameObject* b : {g->SimplePanelButton.get(), g->DetailedPanelButton.get()})
        if (platform::Transform* t = b->transform()->Find("Text")) t->SetAsFirstSibling();
    g->SimplePanel = ui::MakeRect(collided, "SimplePanel", {20, 110, 760, 110});
    ui::MakeLabel(g->SimplePanel.get(), "Text", {0, 0, 760, 110}, "Ürün kaldırılsın mı?", 24);
    g->DetailedPanel = Hide(ui::MakeRect(collided, "DetailedPanel", {20, 110, 760, 110}));
    ui::MakeLabel(g->DetailedPanel.get(), "Text", {0, 0, 760, 110}, "Yeni ürün bir başka ürünün içine yerleşti.", 24);
    Bound(collided, "DeleteColidedObjectButton", {20, 20, 360, 80}, "Kaldır", [s] {
        if (s) s->DeleteColidedObject();
    });
    Bound(collided, "KeepButton", {420, 20, 360, 80}, "Kalsın", [s] {
        if (s) s->CloseColidedObjectPanel();
    });

    // The group-and-copy panel of a product that may be grouped.
    GameObject* groupAndCopy = Hide(Tinted(ui::MakeRect(ui, "GrupAndCopy", {660, 760, 600, 100}, true), {255, 255, 255, 235}));
    ui::MakeLabel(groupAndCopy, "Text", {20, 10, 360, 80}, "Grup ürünü yerleştiriliyor", 22);
    Bound(groupAndCopy, "CloseButton", {400, 10, 180, 80}, "Kapat", [s] {
        if (s) s->CloseGroupAndCopyPanel();
    });
    g->GrupAndCopy = groupAndCopy;
    if (GameObject* start = GameObject::Find("SceneObjects/StartScene")) g->scene = start;
}

void EditingPanels(GameObject* ui, GameObject* scripts, GUIScript* g, TouchControl* touch) {
    auto* f = scripts->GetComponent<ObjectFunctionalities>();
    if (!f) return;
    Ref<ObjectFunctionalities> fr(f);

    // The group container's template: its own first child, a drag and a twist.
    std::shared_ptr<GameObject> group(GameObject::CreateDetached("GroupedObjects"));
    group->AddDetachedChild(GameObject::CreateDetached("GroupPivot"));
    group->AddComponent<TBDragToMove>();
    group->AddComponent<TBTwistToRotate>();
    f->GroupedPrefab = group;
    g->GroupingButton = f->GroupingButton;
    if (f->GroupingButton)
        if (auto* b = f->GroupingButton->GetComponent<platform::Button>())
            b->onClick.AddListener([fr, gb = f->GroupingButton] {
                if (fr) fr->GroupMode(gb.get());
            });
    if (f->MirrorButton)
        if (auto* b = f->MirrorButton->GetComponent<platform::Button>())
            b->onClick.AddListener([fr] {
                if (fr) fr->MirrorSelectedObject();
            });

    // The editing panel under the toolbar, folded out by its button left of the toolbar.
    // It edits the product selected last, which stays the working list after a deselection.
    GameObject* panel = Hide(Tinted(ui::MakeRect(ui, "OperationPanel", {180, 150, 760, 380}, true), {255, 255, 255, 240}));
    f->OperationPanel = panel;
    platform::Button* edit = Bound(ui, "EditButton", {20, 440, 140, 80}, "Düzenle", [p = Ref<GameObject>(panel)] {
        if (p) p->SetActive(!p->activeSelf());
    });
    Bound(panel, "GroupButton", {10, 320, 200, 50}, "Grupla", [fr] {
        if (fr) fr->GroupMode(fr->GroupingButton.get());
    });
    Bound(panel, "CloseButton", {550, 320, 200, 50}, "Kapat", [p = Ref<GameObject>(panel)] {
        if (p) p->SetActive(false);
    });
    auto label = [&](GameObject* parent, const char* name, platform::Rect r) {
        return Ref<platform::Text>(ui::MakeLabel(parent, name, r, "", 22));
    };
    f->GUIWidth = label(panel, "GUIWidth", {10, 270, 240, 40});
    f->GUIHeight = label(panel, "GUIHeight", {260, 270, 240, 40});
    f->GUIDepth = label(panel, "GUIDepth", {510, 270, 240, 40});
    // A selected wall product's free distances, on a strip under the toolbar; the toolbar
    // shows them for wall products only.
    if (GameObject* bar = ui::Child(ui, "ustbar")) {
        GameObject* strip = Tinted(ui::MakeRect(bar, "DistanceIcons", {10, -50, 930, 46}, true), {52, 55, 64, 200});
        f->DistanceToLeft = label(strip, "DistanceToLeft", {0, 3, 230, 40});
        f->DistanceToRight = label(strip, "DistanceToRight", {233, 3, 230, 40});
        f->DistanceToDown = label(strip, "DistanceToDown", {466, 3, 230, 40});
        f->DistanceToUp = label(strip, "DistanceToUp", {699, 3, 230, 40});
        if (touch) touch->DistanceIcons = {Ref<GameObject>(Hide(strip))};
    }
    // Typed sizes of the products being edited.
    struct Typed {
        const char* input;
        const char* apply;
        const char* placeholder;
        float x;
        void (ObjectFunctionalities::*op)(GameObject*);
    };
    const Typed typed[] = {{"WidthInput", "WidthApply", "En (cm)", 10, &ObjectFunctionalities::selfWidthChanged},
                           {"HeightInput", "HeightApply", "Boy (cm)", 260, &ObjectFunctionalities::selfHeightChanged},
                           {"DepthInput", "DepthApply", "Derinlik (cm)", 510, &ObjectFunctionalities::selfDepthChanged}};
    for (const Typed& t : typed) {
        platform::InputField* field = ui::MakeInput(panel, t.input, {t.x, 210, 160, 50}, t.placeholder);
        Ref<GameObject> text(field->textComponent->gameObject());
        Bound(panel, t.apply, {t.x + 165, 210, 75, 50}, "Tamam", [fr, text, op = t.op] {
            if (fr && text) ((*fr).*op)(text.get());
        });
    }
    // The step amount and the size or height typed for the step modes.
    platform::InputField* stepField = ui::MakeInput(panel, "StepInput", {10, 150, 160, 50}, "Adım (cm)");
    stepField->onValueChanged.AddListener([fr](const std::string& v) {
        if (fr) fr->DegisimMiktari = v;
    });
    platform::InputField* sizeField = ui::MakeInput(panel, "SizeInput", {180, 150, 160, 50}, "Ölçü (cm)");
    sizeField->onValueChanged.AddListener([fr](const std::string& v) {
        if (fr) fr->DegisimMiktariBoyut = v;
    });
    Ref<platform::InputField> sizeRef(sizeField);
    Bound(panel, "GroundHeightButton", {350, 150, 130, 50}, "Yerden", [fr, sizeRef] {
        if (fr) fr->GroundHeightMode(sizeRef.get());
    });
    Bound(panel, "HeightModeButton", {490, 150, 130, 50}, "Yükseklik", [fr] {
        if (fr) fr->HeightMode();
    });
    Bound(panel, "DistanceModeButton", {630, 150, 120, 50}, "Derinlik", [fr] {
        if (fr) fr->DistanceMode();
    });
    Bound(panel, "WallWidthButton", {350, 90, 130, 50}, "Duvar En", [fr] {
        if (fr) fr->WidthMode();
    });
    Bound(panel, "WallDepthButton", {490, 90, 130, 50}, "Duvar Der.", [fr] {
        if (fr) fr->DepthMode();
    });
    Bound(panel, "DecrementButton", {10, 90, 160, 50}, "-", [fr] {
        if (fr) fr->Decrement();
    });
    Bound(panel, "IncrementButton", {180, 90, 160, 50}, "+", [fr] {
        if (fr) fr->Increment();
    });
    const std::pair<const char*, void (ObjectFunctionalities::*)()> moves[] = {
        {"LeftButton", &ObjectFunctionalities::Left},
        {"RightButton", &ObjectFunctionalities::Right},
        {"ForwardButton", &ObjectFunctionalities::Forward},
        {"BackButton", &ObjectFunctionalities::Back}};
    const char* captions[] = {"Sol", "Sağ", "İleri", "Geri"};
    for (int i = 0; i < 4; ++i)
        Bound(panel, moves[i].first, {10 + 125.f * i, 30, 115, 50}, captions[i], [fr, op = moves[i].second] {
            if (fr) ((*fr).*op)();
        });
    Bound(panel, "MirrorButton", {510, 30, 115, 50}, "Ayna", [fr] {
        if (fr) fr->MirrorSelectedObject();
    });
    f->ObjectPropertiesText = label(panel, "ObjectPropertiesText", {630, 30, 120, 110});
    f->ObjectPropertiesText->fontSize = 12;

    // The layer filters of wall products.
    GameObject* filters =
        Hide(Tinted(ui::MakeRect(ui, "ShowAndHidePanel", {180, 160, 300, 520}, true), {255, 255, 255, 235}));
    GameObject* content = ui::MakeRect(ui::MakeRect(filters, "ContentPanel", {0, 0, 300, 520}), "ContentPanelScrollRect",
                                       {10, 10, 280, 500});
    const std::pair<const char*, void (ObjectFunctionalities::*)(GameObject*)> filterOps[] = {
        {"Kapı ve Pencere", &ObjectFunctionalities::ShowDoorAndWindow},
        {"Stor", &ObjectFunctionalities::ShowStor},
        {"Tül", &ObjectFunctionalities::ShowTul},
        {"Fon", &ObjectFunctionalities::ShowFon},
        {"Üst", &ObjectFunctionalities::ShowUst},
        {"Diğer", &ObjectFunctionalities::ShowOthers}};
    const char* names[] = {"ShowDoorAndWindow", "ShowStor", "ShowTul", "ShowFon", "ShowUst", "ShowOthers"};
    for (int i = 0; i < 6; ++i) {
        platform::Button* b = ui::MakeButton(content, names[i], {0, 430 - 70.f * i, 280, 60}, filterOps[i].first);
        Tinted(b->gameObject(), {255, 255, 255, 255});
        b->onClick.AddListener([fr, op = filterOps[i].second, me = Ref<GameObject>(b->gameObject())] {
            if (fr) ((*fr).*op)(me.get());
        });
    }
    Bound(filters, "ShowAll", {10, -70, 140, 60}, "Tümü", [fr] {
        if (fr) fr->ShowAll();
    });
    Bound(filters, "CloseButton", {160, -70, 140, 60}, "Kapat", [p = Ref<GameObject>(filters)] {
        if (p) p->SetActive(false);
    });
    // The layer filters' own switch; the fabric filter's button is another.
    platform::Button* filter = Bound(ui, "LayerFilterButton", {20, 340, 140, 80}, "Filtre", [p = Ref<GameObject>(filters)] {
        if (p) p->SetActive(!p->activeSelf());
    });
    for (GameObject* g : {panel, edit->gameObject(), filters, filter->gameObject()}) ShieldFromRoom(g, touch);
}

}  // namespace

void AddSidePanelParts(GameObject* ui, GameObject* scripts, GUIScript* g) {
    TouchControl* touch = g->touchControlScript.get();
    SidePanelControls(ui, g);
    ActionPanels(ui, g, touch);
    EditingPanels(ui, scripts, g, touch);
}

}  // namespace scenes
