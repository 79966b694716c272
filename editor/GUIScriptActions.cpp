// Actions on the selected product: starting a placement, deleting one product, a group or
// a part of a ready-made group, turning, the information and animation panels, the
// collision question and the placing panels.
#include <algorithm>

#include "app/Translation.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/ApplicationHistoryStack.h"
#include "editor/GUIScript.h"
#include "platform/anim/Animation.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "products/ObjectFunctionalities.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"
#include "products/SelectionMarkers.h"
#include "products/TouchControl.h"
#include "room/TBOrbit.h"
#include "surfaces/MeasureLine_WorldCanvas.h"

using platform::GameObject;
using platform::Ref;

namespace {

// Looked up by name on each call, not cached. Null when the object or its component is absent, so
// callers test the result before using it.
ObjectFunctionalities* Functions() {
    GameObject* g = GameObject::Find("SCRIPTS");
    return g ? g->GetComponent<ObjectFunctionalities>() : nullptr;
}

ApplicationHistoryStack* History() {
    GameObject* g = GameObject::Find("ApplicationHistory");
    return g ? g->GetComponent<ApplicationHistoryStack>() : nullptr;
}

void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

// Does nothing for a null object or one without an Image, so panel buttons that are not wired up
// can be passed straight in.
void Colour(GameObject* g, platform::Color32 c) {
    if (auto* image = g ? g->GetComponent<platform::Image>() : nullptr) image->color = c.ToColor();
}

// Colours the text on the first child alone. The count test has to come first, because GetChild(0)
// needs at least one child.
void TextColour(GameObject* g, platform::Color32 c) {
    if (!g || g->transform()->childCount() == 0) return;
    if (auto* t = g->transform()->GetChild(0)->gameObject()->GetComponent<platform::Text>()) t->color = c.ToColor();
}

// The highlight marker's colours go back onto the product's materials; it stays selected.
void TakeHighlightOff(GameObject* product) {
    auto* marker = product ? product->GetComponent<ObjectSelected>() : nullptr;
    if (!marker) return;
    // One counter runs across the materials of all renderers, inactive children included, so
    // defaultColor must have been filled in this same order. Two renderers with 2 and 3 materials
    // use entries 0 to 1 and 2 to 4.
    std::size_t k = 0;
    for (auto* r : product->GetComponentsInChildren<platform::Renderer>(true))
        for (auto& m : r->materials()) {
            // Materials beyond the end of the stored list keep the colour they have now.
            if (k < marker->defaultColor.size()) m->SetColor(marker->defaultColor[k]);
            ++k;
        }
    // Removed at once, not deferred, so a lookup of the marker straight afterwards no longer finds
    // it.
    platform::Object::DestroyImmediate(marker);
}

// Searches depth first: the object itself, then each child's whole branch in sibling order. A text
// deep inside the first child is therefore found before one directly on the second. Null when
// there is none; g itself must not be null.
platform::Text* FirstText(GameObject* g) {
    if (auto* t = g->GetComponent<platform::Text>()) return t;
    for (int i = 0; i < g->transform()->childCount(); ++i)
        if (auto* t = FirstText(g->transform()->GetChild(i)->gameObject())) return t;
    return nullptr;
}

}  // namespace

// Outside an offer scene the editing state is cleared first: highlight, grouping mode, then
// selection. In an offer scene the card goes straight to its download and the selection is left
// alone.
void GUIScript::InstantiateObject(ObjectProperties* card) {
    if (!card) return;
    if (!Assets::ModuleConfiguration::OFFER_Scene) {
        GameObject* selected = touchControlScript ? touchControlScript->selectedObject.get() : nullptr;
        if (selected) TakeHighlightOff(selected);
        ObjectFunctionalities* f = Functions();
        // This controller's own grouping button is preferred, with the one held by the
        // functionalities object as the fallback.
        if (f && f->GroupingMode) f->GroupMode(GroupingButton ? GroupingButton.get() : f->GroupingButton.get());
        // The new product is placed unselected; the old selection ends with its highlight.
        if (touchControlScript) touchControlScript->selectedObject = nullptr;
        if (card->Gruplanabilir) {
            // Members of an earlier grouping must not stay in the list, because DeleteObject
            // destroys whatever it holds when the selected product is marked as grouped.
            if (f) f->Grouped.clear();
            card->DownloadObject(card);
            Show(GrupAndCopy, true);
            return;
        }
    }
    card->DownloadObject(card);
}

// Switches off the measuring lines on the scene object and on its direct active children, then
// removes the highlight. Lines deeper in the hierarchy are not reached, and the selection itself
// stays.
void GUIScript::perspectiveButton() {
    if (scene) {
        for (auto* line : scene->GetComponents<MeasureLine_WorldCanvas>()) line->SetEnabled(false);
        for (int i = 0; i < scene->transform()->childCount(); ++i) {
            GameObject* child = scene->transform()->GetChild(i)->gameObject();
            // Inactive children are passed over, so their lines are still enabled when they are
            // shown again.
            if (!child->activeSelf()) continue;
            for (auto* line : child->GetComponents<MeasureLine_WorldCanvas>()) line->SetEnabled(false);
        }
    }
    if (touchControlScript && touchControlScript->selectedObject) TakeHighlightOff(touchControlScript->selectedObject.get());
}

// Deletes either the members of the current grouping or the one selected product; each goes
// through DestroyObject, which does the bookkeeping. With nothing selected, just the asset
// clean-up runs.
void GUIScript::DeleteObject() {
    TouchControl* touch = touchControlScript.get();
    GameObject* selected = touch ? touch->selectedObject.get() : nullptr;
    auto* drag = selected ? selected->GetComponent<TBDragToMove>() : nullptr;
    ObjectFunctionalities* f = Functions();
    if (drag && drag->grouped && f) {
        // The list as it stands now: leaving grouping mode replaces it.
        const std::vector<Ref<GameObject>> members = f->Grouped;
        // The first DestroyObject call ends grouping mode if it is on, so the remaining members
        // have to come from the copy. A reference that has become null is skipped.
        for (const auto& m : members)
            if (m) DestroyObject(m.get());
    } else if (selected) {
        DestroyObject(selected);
    }
    // Run once after the loop, so deleting a group of ten does not repeat it ten times.
    platform::AssetCache::Get().UnloadUnusedAssets();
}

// The one path for deleting a placed product. The history entry, wall closing and group
// bookkeeping come before Destroy because they still need the product's transform, components and
// place among its siblings.
void GUIScript::DestroyObject(GameObject* Obj) {
    // A repeated request for the same object stops here, so ObjectCount is not lowered and the
    // history not written a second time.
    if (!Obj || Obj->IsDestroyRequested()) return;
    auto* record = Obj->GetComponent<ObjectProperties>();
    // A group member is recorded where it stands in the room, not in the group's space.
    if (platform::Transform* parent = Obj->transform()->parent(); parent && parent->gameObject()->name() == "GroupedObjects")
        if (GameObject* start = GameObject::Find("SceneObjects/StartScene"))
            Obj->transform()->SetParent(start->transform(), true);
    // Recorded after the move above, so the history gets the transform under its room parent. A
    // product without a code is recorded with an empty one.
    if (record)
        if (ApplicationHistoryStack* h = History()) h->RemoveObject(Obj->transform(), record->kodu.value_or(""));
    if (!Assets::MorvelaConfiguration::ARMode)
        if (TBOrbit* orbit = Orbit()) orbit->objectSelected = false;
    if (AnimationPanel && AnimationPanel->activeSelf()) CloseAnimations();
    --ObjectCount;
    ObjectFunctionalities* f = Functions();
    if (f && f->GroupingMode) f->GroupMode(GroupingButton ? GroupingButton.get() : f->GroupingButton.get());
    // An opening closes its wall before it goes, so no hole stays.
    if (auto* wall = Obj->GetComponent<OnWall>()) wall->Taken();
    // Looked up again, because the move out of GroupedObjects above may have given the product a
    // new parent.
    platform::Transform* parent = Obj->transform()->parent();
    auto* group = parent ? parent->gameObject()->GetComponent<ObjectProperties>() : nullptr;
    if (group && group->GroupedObject) {
        // ChildIndex is a position among the group's children, and ToggleShadow uses it to find
        // the shadow. Removing an earlier sibling shifts it down: with ChildIndex 3, deleting
        // child 1 makes it 2, while deleting child 4 leaves it at 3.
        if (group->ChildIndex > Obj->transform()->GetSiblingIndex()) --group->ChildIndex;
        // May call DestroyObject for the group itself when this was its last part.
        RemoveFromGroupedObject(parent->gameObject(), record ? record->kodu.value_or("") : "");
    }
    platform::Object::Destroy(Obj);
    // The selection is dropped after each deletion, whichever product it pointed to.
    if (touchControlScript) {
        touchControlScript->selectedObject = nullptr;
        touchControlScript->IsObjectSelected = false;
    }
}

// Takes one code off the group's list and deletes the group once the list is empty. It calls
// DestroyObject and is called by it, so the two recurse upwards one parent at a time.
void GUIScript::RemoveFromGroupedObject(GameObject* Parent, const std::string& ProductCode) {
    auto* record = Parent ? Parent->GetComponent<ObjectProperties>() : nullptr;
    if (!record) return;
    // A missing list counts as an empty one, so a group without a list goes together with the
    // first part deleted from it.
    if (!record->GroupedObjects) record->GroupedObjects.emplace();
    auto& codes = *record->GroupedObjects;
    // Removes a single match, since a group may hold the same product twice: deleting one A from
    // A, A, B leaves A, B. An unknown code changes nothing.
    if (auto it = std::find(codes.begin(), codes.end(), ProductCode); it != codes.end()) codes.erase(it);
    if (codes.empty()) DestroyObject(Parent);
}

// One call turns by 45 degrees, so a right angle takes two. Direction 0 gives +45, any other value
// -45.
void GUIScript::Rotate90(std::int32_t direction) {
    GameObject* selected = touchControlScript ? touchControlScript->selectedObject.get() : nullptr;
    if (!selected) return;
    const float angle = direction == 0 ? 45.f : -45.f;
    ObjectFunctionalities* f = Functions();
    GameObject* turned = selected;
    // In grouping mode the common parent turns instead, which keeps the members' arrangement to
    // each other.
    if (f && f->GroupingMode && selected->transform()->parent()) turned = selected->transform()->parent()->gameObject();
    // Wall products turn about their own z axis, others about y. The selected product decides the
    // axis even when its parent is what turns.
    platform::Vector3 by = selected->GetComponent<OnWall>() ? platform::Vector3(0, 0, angle) : platform::Vector3(0, angle, 0);
    turned->transform()->Rotate(by, platform::Space::Self);
}

// ---- Information panels ----

void GUIScript::OpenHowToUsePanel() {
    GameObject* selected = touchControlScript ? touchControlScript->selectedObject.get() : nullptr;
    if (auto* wall = selected ? selected->GetComponent<OnWall>() : nullptr) {
        // The axes are swapped on purpose of the display: size.z goes to ölçüx and size.x to
        // ölçüz. A size of (0.2, 2.1, 0.9) gives 90, 210 and 20.
        wall->ölçüx = std::nearbyint(wall->size.z * 100);
        wall->ölçüy = std::nearbyint(wall->size.y * 100);
        wall->ölçüz = std::nearbyint(wall->size.x * 100);
    }
    Show(turnOffControl, true);
    Show(howToUsePanel, true);
    // The panel opens on the movement page, whichever page was shown last.
    InfoPanelHandler(true);
}

void GUIScript::CloseHowToUsePanel() {
    Show(turnOffControl, false);
    Show(howToUsePanel, false);
}

// Exactly one of the two pages is shown, and its button gets the stronger tint: alpha 100 against
// 50.
void GUIScript::InfoPanelHandler(bool Movement) {
    Show(MovementPanel, Movement);
    Show(SizeChangePanel, !Movement);
    Colour(MovementButton.get(), Movement ? platform::Color32(6, 6, 6, 100) : platform::Color32(6, 6, 6, 50));
    Colour(SizeChangeButton.get(), Movement ? platform::Color32(6, 6, 6, 50) : platform::Color32(6, 6, 6, 100));
}

// The placed product's own record fetches its backend data and opens the detail panel with it.
void GUIScript::DetailedInfoPanel() {
    GameObject* selected = touchControlScript ? touchControlScript->selectedObject.get() : nullptr;
    if (!selected) return;
    auto* wall = selected->GetComponent<OnWall>();
    // OnWall is itself an ObjectProperties, so a wall product's own component serves as the
    // record.
    ObjectProperties* record = wall ? wall : selected->GetComponent<ObjectProperties>();
    if (record) record->OpenObjectDetailsPanelFromExternalSystem();
}

// Closed through the animator's flag; the object itself stays active, so it can still be found by
// name.
void GUIScript::CloseObjectDetailPanel() {
    if (GameObject* g = GameObject::Find("ObjectsDetailPanel"))
        if (auto* a = g->GetComponent<platform::Animator>()) a->SetBool("Open", false);
}

// ---- Animations ----

void GUIScript::OpenAnimations() {
    // Shown before the product is examined, so a product without animations gives an empty panel.
    Show(AnimationPanel, true);
    // Cards of the previous product go first. Counting upwards works because Destroy is deferred;
    // if children left at once, the loop would skip every second card.
    if (AnimationPanelContent)
        for (int i = 0; i < AnimationPanelContent->transform()->childCount(); ++i)
            platform::Object::Destroy(AnimationPanelContent->transform()->GetChild(i)->gameObject());
    AnimationObject = touchControlScript ? touchControlScript->selectedObject.get() : nullptr;
    auto* animation = AnimationObject ? AnimationObject->GetComponentInChildren<platform::Animation>(true) : nullptr;
    if (!animation || !AnimationCard || !AnimationPanelContent) return;
    GameObject* table = GameObject::Find("TranslationPackage");
    auto* translation = table ? table->GetComponentInChildren<Translation>(true) : nullptr;
    std::vector<std::string> names;
    for (const auto& state : animation->states()) names.push_back(state.name());
    // The handlers keep checked references, since a card can still be pressed after its product
    // has been deleted.
    Ref<platform::Animation> played(animation);
    for (const std::string& s : names) {
        GameObject* card = platform::Instantiate(*AnimationCard, AnimationPanelContent->transform(), false);
        card->SetName(AnimationCard->name());
        // Activated explicitly, so the copy shows even if the template card is kept inactive.
        card->SetActive(true);
        platform::Text* text = FirstText(card);
        std::string shown = translation ? translation->FindTranslationAndReturn(s) : std::string();
        // Without a translation the card shows the state's own name.
        if (shown.empty()) shown = s;
        if (text) text->text = shown;
        Ref<platform::Text> caption(text);
        if (auto* button = card->GetComponent<platform::Button>())
            button->onClick.AddListener([played, caption, s] {
                if (!played) return;
                platform::AnimationState* state = played->State(s);
                if (!state) return;
                // The caption is read at the press and decides the direction. With "Kapat" in it,
                // a state 2 seconds long starts at time 2 with speed -1 and runs back to 0;
                // otherwise it starts at 0 and runs forward.
                const bool closing = caption && caption->text.find("Kapat") != std::string::npos;
                state->speed = closing ? -1.f : 1.f;
                state->time = closing ? state->length() : 0.f;
                played->Play(s);
            });
        platform::Log::Info(s);
    }
}

// Hides the panel without removing its cards; the next OpenAnimations does that.
void GUIScript::CloseAnimations() { Show(AnimationPanel, false); }

// ---- The collision question after a placement ----

void GUIScript::OpenColidedObjectPanel() {
    if (ObjectFunctionalities* f = Functions())
        if (f->InstantiateText) f->InstantiateText->SetText("");
    Show(ColidedObjectPanel, true);
    CloseRightPanel();
}

void GUIScript::CloseColidedObjectPanel() { Show(ColidedObjectPanel, false); }

// Answers the collision question by undoing the placement, then gives the right panel back. What
// undoing means depends on whether the product was being aligned or newly placed.
void GUIScript::DeleteColidedObject() {
    Show(ColidedObjectPanel, false);
    OpenRightPanel();
    SetRightPanelToObjects();
    ObjectFunctionalities* f = Functions();
    if (!f) return;
    if (f->Alignment) {
        if (f->InstantiatedObj) {
            // An aligned product was already in the room, so it returns to its old position and
            // the count stays as it is.
            f->InstantiatedObj->transform()->SetPosition(f->OldPosition);
            f->InstantiatedObj->SetActive(true);
        }
        f->Alignment = false;
    } else {
        // A new product is destroyed directly and not through DestroyObject, so the count is
        // lowered here and no history entry is made.
        --ObjectCount;
        if (f->InstantiatedObj) platform::Object::Destroy(f->InstantiatedObj.get());
    }
    f->instantiated = false;
    Show(f->TurnOffControl, false);
    if (touchControlScript) {
        touchControlScript->selectedObject = nullptr;
        touchControlScript->IsObjectSelected = false;
    }
}

// Shows one of two views and marks its button: dark background with opaque text for the chosen
// one, faint background and text for the other.
void GUIScript::ChangeCollidedObjectPanel(bool SimpleView) {
    Show(SimplePanel, SimpleView);
    Show(DetailedPanel, !SimpleView);
    const platform::Color32 chosen(0, 0, 0, 150), other(50, 50, 50, 50);
    const platform::Color32 chosenText(255, 255, 255, 255), otherText(255, 255, 255, 50);
    Colour(SimplePanelButton.get(), SimpleView ? chosen : other);
    TextColour(SimplePanelButton.get(), SimpleView ? chosenText : otherText);
    Colour(DetailedPanelButton.get(), SimpleView ? other : chosen);
    TextColour(DetailedPanelButton.get(), SimpleView ? otherText : chosenText);
}

// Buttons and pictures are paired by index and the shorter list sets the end: with 5 buttons and 4
// pictures the fifth button keeps its icon.
void GUIScript::ChangeButtonIcons(bool Inside) {
    const auto& pictures = Inside ? ButtonImagesInside : ButtonImagesOutside;
    for (std::size_t i = 0; i < ButtonList.size() && i < pictures.size(); ++i)
        if (ButtonList[i])
            if (auto* image = ButtonList[i]->GetComponent<platform::Image>()) image->sprite = pictures[i];
}

// The same pairing as ChangeButtonIcons, on the separate Y lists.
void GUIScript::ChangeButtonIconsY(bool Inside) {
    const auto& pictures = Inside ? ButtonImagesInsideY : ButtonImagesOutsideY;
    for (std::size_t i = 0; i < ButtonListY.size() && i < pictures.size(); ++i)
        if (ButtonListY[i])
            if (auto* image = ButtonListY[i]->GetComponent<platform::Image>()) image->sprite = pictures[i];
}

void GUIScript::CloseGroupAndCopyPanel() { Show(GrupAndCopy, false); }
