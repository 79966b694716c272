/*
 * Makes the panels for copying a product on the floor and on a wall, and binds their buttons to
 * the ObjectFunctionalities on the controller object. The panels and fields are stored in that
 * component, which reads the typed values and shows or hides the panels from then on. Presses on
 * these controls are also reported to the TouchControl on "SceneObjects" through KeepSelection.
 * The product toolbar and the bottom bar must be there before, since two of their buttons are
 * wired here.
 */
#include "scenes/CopyParts.h"

#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "products/ObjectFunctionalities.h"
#include "products/TouchControl.h"
#include "room/TBOrbit.h"
#include "scenes/SceneBuilding.h"

using platform::GameObject;
using platform::Ref;

namespace scenes {

namespace {

// Returns its argument, so a making call can be wrapped and its result still stored.
GameObject* Hide(GameObject* g) {
    g->SetActive(false);
    return g;
}

// An object without an Image is passed through unchanged.
GameObject* Tinted(GameObject* g, platform::Color32 c) {
    if (auto* image = g->GetComponent<platform::Image>()) image->color = c.ToColor();
    return g;
}

// A press on these controls is no press on the room: it keeps the selection.
void KeepSelection(GameObject* root, const Ref<TouchControl>& touch) {
    // The search includes inactive objects, because the panels and the sub-buttons are already
    // hidden when this runs. The root joins the list only if it has a picture of its own, so a
    // press between the buttons of a pictured panel counts too.
    std::vector<GameObject*> controls;
    for (auto* b : root->GetComponentsInChildren<platform::Button>(true)) controls.push_back(b->gameObject());
    for (auto* f : root->GetComponentsInChildren<platform::InputField>(true)) controls.push_back(f->gameObject());
    if (root->GetComponent<platform::Image>()) controls.push_back(root);
    for (GameObject* g : controls) {
        auto* trigger = g->GetComponent<platform::EventTrigger>();
        // A trigger that is already there is kept, so its earlier entries go on working beside the
        // two added here.
        if (!trigger) trigger = g->AddComponent<platform::EventTrigger>();
        // Press and release form a pair: what OnGUIDisable turns off on the press, OnGUIEnable
        // turns on again at the release.
        trigger->AddEntry(platform::EventTriggerType::PointerDown, [touch](platform::BaseEventData&) {
            if (touch) touch->OnGUIDisable();
        });
        trigger->AddEntry(platform::EventTriggerType::PointerUp, [touch](platform::BaseEventData&) {
            if (touch) touch->OnGUIEnable();
        });
    }
}

}  // namespace

void AddCopyParts(GameObject* ui, GameObject* scripts, TBOrbit* orbit) {
    auto* f = scripts->GetComponent<ObjectFunctionalities>();
    // Returns before anything is made, so without this component the top-view button at the end is
    // left unwired as well.
    if (!f) return;
    Ref<ObjectFunctionalities> fr(f);
    auto bind = [](platform::Button* b, auto action) { b->onClick.AddListener(action); };

    // The copy button of the toolbar folds the four sub-buttons out and in.
    if (GameObject* copy = ui::Child(ui, "ustbar/CopyButton")) {
        platform::Button* b = ui::ButtonAt(ui, "ustbar/CopyButton");
        // The listener passes the toolbar button itself to CopyAndPosition, through a handle and
        // not the plain pointer.
        bind(b, [fr, c = Ref<GameObject>(copy)] {
            if (fr) fr->CopyAndPosition(c.get());
        });
    }
    GameObject* sub = ui::MakeRect(ui, "CopySubButtons", {810, 890, 560, 90});
    // Buttons 130 wide at steps of 140; the last one ends at 420 + 130 = 550, inside the strip of
    // 560. Each button is hidden by itself while the strip stays active, so they are shown one by
    // one.
    auto subButton = [&](const char* name, float x, const char* caption) {
        platform::Button* b = ui::MakeButton(sub, name, {x, 0, 130, 80}, caption);
        Tinted(b->gameObject(), {95, 98, 110, 255});
        Hide(b->gameObject());
        return b;
    };
    platform::Button* copyButton = subButton("CopyButtton", 0, "Kopya");
    platform::Button* positioning = subButton("PositioningButton", 140, "Konum");
    f->CopyButtton = copyButton->gameObject();
    f->PositioningButton = positioning->gameObject();
    f->MirrorButton = subButton("MirrorButton", 280, "Ayna")->gameObject();
    f->GroupingButton = subButton("GroupingButton", 420, "Grup")->gameObject();
    bind(copyButton, [fr] {
        if (fr) fr->CopySelectedObject();
    });
    bind(positioning, [fr] {
        if (fr) fr->PositionObject();
    });

    // Made before the two panels, so as an earlier child of the canvas it is drawn beneath them.
    f->TurnOffControl = Hide(Tinted(ui::MakeFill(ui, "TurnOffControl"), {0, 0, 0, 90}));

    GameObject* floor = Hide(Tinted(ui::MakeRect(ui, "CopyPanel", {610, 300, 700, 420}, true), {255, 255, 255, 240}));
    ui::MakeLabel(floor, "Title", {20, 350, 660, 50}, "Kopyala");
    platform::InputField* gap = ui::MakeInput(floor, "CopyText", {20, 280, 320, 60}, "Aralık (cm)");
    platform::InputField* count = ui::MakeInput(floor, "CopyCount", {360, 280, 320, 60}, "Adet");
    // The floor panel hands over the text components of its fields. The wall panel below hands
    // over the input fields themselves for gap and count, and text components again for the repeat
    // values.
    f->CopyText = gap->textComponent.get();
    f->CopyCount = count->textComponent.get();
    // The number beside each name is the direction code given to CopyButtons. The captions stand
    // in a second array in the same order, so both arrays must be changed together.
    const std::pair<const char*, int> directions[] = {{"CopyLeft", 1}, {"CopyRight", 2}, {"CopyBack", 3}, {"CopyFront", 4}};
    const char* captions[] = {"Sol", "Sağ", "Arka", "Ön"};
    for (int i = 0; i < 4; ++i) {
        // The x positions are 20, 190, 360 and 530, so the last button ends at 680 in a panel 700
        // wide.
        platform::Button* b = ui::MakeButton(floor, directions[i].first, {20 + 170.f * i, 190, 150, 70}, captions[i]);
        bind(b, [fr, code = directions[i].second] {
            if (fr) fr->CopyButtons(code);
        });
    }
    bind(ui::MakeButton(floor, "RotateCopies", {20, 100, 200, 70}, "Döndür"), [fr] {
        if (fr) fr->RotateCopiedObjects();
    });
    bind(ui::MakeButton(floor, "CopyOk", {240, 100, 200, 70}, "Tamam"), [fr] {
        if (fr) fr->CloseCopyPanelWithOkey();
    });
    bind(ui::MakeButton(floor, "CopyCancel", {460, 100, 220, 70}, "İptal"), [fr] {
        if (fr) fr->CloseCopyPanel();
    });
    f->CopyError = ui::MakeLabel(floor, "CopyError", {20, 20, 660, 60}, "", 22);
    f->CopyPanel = floor;

    GameObject* wall = Hide(Tinted(ui::MakeRect(ui, "CopyPanelOnWall", {610, 260, 700, 500}, true), {255, 255, 255, 240}));
    ui::MakeLabel(wall, "Title", {20, 430, 660, 50}, "Duvarda kopyala");
    f->CopyTextOnWall = ui::MakeInput(wall, "CopyTextOnWall", {20, 360, 320, 60}, "Aralık (cm)");
    f->CopyCountOnWall = ui::MakeInput(wall, "CopyCountOnWall", {360, 360, 320, 60}, "Adet");
    bind(ui::MakeButton(wall, "CopyWallLeft", {20, 270, 320, 70}, "Sola"), [fr] {
        // The wall codes are not those of the floor panel: here left is 2 and right is 1.
        if (fr) fr->CopyButtonsOnWall(2);
    });
    bind(ui::MakeButton(wall, "CopyWallRight", {360, 270, 320, 70}, "Sağa"), [fr] {
        if (fr) fr->CopyButtonsOnWall(1);
    });
    platform::InputField* total = ui::MakeInput(wall, "TekrarMiktari", {20, 190, 320, 60}, "Uzunluk (cm)");
    platform::InputField* overlap = ui::MakeInput(wall, "RepeatBackAmount", {360, 190, 320, 60}, "Bindirme (cm)");
    f->TekrarMiktari = total->textComponent.get();
    f->RepeatBackAmount = overlap->textComponent.get();
    bind(ui::MakeButton(wall, "RepeatButton", {20, 100, 320, 70}, "Tekrarla"), [fr] {
        if (fr) fr->repeatObject();
    });
    bind(ui::MakeButton(wall, "CopyWallClose", {360, 100, 320, 70}, "Tamam"), [fr] {
        if (fr) fr->CloseCopyPanelOnWall();
    });
    f->ErrorTextOnWall = ui::MakeLabel(wall, "ErrorTextOnWall", {20, 20, 660, 60}, "", 22);
    f->CopyPanelOnWall = wall;

    GameObject* objects = GameObject::Find("SceneObjects");
    // If the object or its TouchControl is not there the handle is empty, and the press and
    // release entries then do nothing.
    Ref<TouchControl> touch(objects ? objects->GetComponent<TouchControl>() : nullptr);
    // Runs after the three roots are filled, because KeepSelection collects just the controls that
    // exist at that moment.
    for (GameObject* g : {sub, floor, wall}) KeepSelection(g, touch);

    // Over everything while a copy check waits.
    f->DisableInput = Hide(Tinted(ui::MakeFill(ui, "DisableInput"), {0, 0, 0, 0}));

    if (orbit) {
        platform::Button* top = ui::ButtonAt(ui, "BottomPanel/TopViewButton");
        bind(top, [o = Ref<TBOrbit>(orbit)] {
            if (o) o->TopView();
        });
    }
}

}  // namespace scenes
