/*
 * Turns taps into the selection of one product and keeps the camera, the toolbar and the texture
 * catalog in step with it. OnTap decides between Select and DeselectObject, which hand dragging
 * and twisting to the product and take them back. Update redraws the toolbar from the current
 * state and then checks for a press on empty space. Selecting a product with a fabric filter
 * rebuilds the catalog from copies of tree nodes, and FreeFilter puts the whole tree back.
 * selectedObject, IsObjectSelected and the stored preference are meant to change together, so
 * change the selection through these two methods.
 */
#include "products/TouchControl.h"

#include "catalog/CatalogActivationSystem.h"
#include "catalog/MorvelaConfiguration.h"
#include "catalog/MorvelaTreeNode.h"
#include "editor/GUIScript.h"
#include "platform/anim/Animation.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "products/ObjectFunctionalities.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"
#include "products/SelectionMarkers.h"
#include "projects/Repository.h"
#include "room/AppartmentGUIScript.h"
#include "room/TBOrbit.h"
#include "surfaces/MeasureLine_WorldCanvas.h"

using platform::GameObject;
using platform::Ref;

namespace {

// Tolerates an unset reference, so a scene that lacks one of the toolbar objects can still run the
// toolbar step.
void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

void ShowAll(const std::vector<Ref<GameObject>>& list, bool on) {
    for (const auto& g : list) Show(g, on);
}

TBOrbit* MainOrbit() {
    GameObject* camera = GameObject::Find("Main Camera");
    return camera ? camera->GetComponent<TBOrbit>() : nullptr;
}

bool TopView() {
    TBOrbit* o = MainOrbit();
    return o && o->isTopView;
}

// Needs the tag, a record and the record's own permission; a null object is simply not selectable.
bool Selectable(GameObject* g) {
    if (!g || !g->CompareTag("SceneObject")) return false;
    auto* r = g->GetComponent<ObjectProperties>();
    return r && r->selectable;
}

bool GroupingOn() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    auto* f = scripts ? scripts->GetComponent<ObjectFunctionalities>() : nullptr;
    return f && f->GroupingMode;
}


void SetRecogniser(const Ref<platform::Component>& r, bool on) {
    if (r) r->SetEnabled(on);
}

}  // namespace

// Keeps one colour per material, hidden renderers included: two renderers with two and one
// materials give a list of three.
void ObjectSelectionTint::Start() {
    defaultColor.clear();
    for (auto* r : gameObject()->GetComponentsInChildren<platform::Renderer>(true))
        for (auto& m : r->materials()) {
            // The colour must be read before the tint is set, or the tint itself would be kept as
            // the original.
            defaultColor.push_back(m->color());
            m->SetColor(kTint);
        }
}

// Walks the renderers and materials exactly as Start does, because a colour is matched to its
// material only by position. A renderer added or removed in between would shift the colours after
// it.
void ObjectSelectionTint::RestoreAndRemove() {
    size_t k = 0;
    for (auto* r : gameObject()->GetComponentsInChildren<platform::Renderer>(true))
        for (auto& m : r->materials()) {
            if (k < defaultColor.size()) m->SetColor(defaultColor[k]);
            ++k;
        }
    platform::Object::Destroy(this);
}

GUIScript* TouchControl::Gui() const { return gui_.get(); }

// Also called on demand wherever gui_ is still empty, so a "SCRIPTS" object that appears late is
// picked up.
void TouchControl::Awake() {
    if (GameObject* scripts = GameObject::Find("SCRIPTS")) gui_ = scripts->GetComponent<GUIScript>();
}

void TouchControl::OnGestureMessage(const std::string& eventName, platform::Gesture& gesture) {
    if (eventName != "OnTap") return;
    if (auto* tap = dynamic_cast<platform::TapGesture*>(&gesture)) OnTap(*tap);
}

// Settles what a tap means. Taps on the interface, or while onGUIEnabled is off, are ignored; a
// tap on nothing deselects; a tap on an object that is neither selectable nor the child of a
// selectable parent leaves the selection alone.
void TouchControl::OnTap(platform::TapGesture& g) {
    if (!onGUIEnabled || OverUserInterface(g.position)) return;
    platform::Collider* hit = g.hitCollider.get();
    if (!hit) {
        if (!guiDokundum) DeselectObject();
        return;
    }
    if (!gui_) Awake();
    const bool resizing = Gui() && Gui()->SizeChangeMod();
    GameObject* object = hit->gameObject();
    if (Selectable(object)) {
        // Outside resizing, a tap on any product while one is selected only deselects, so moving
        // to another product takes two taps. During resizing the tapped product is selected
        // straight away.
        if (IsObjectSelected && !resizing) DeselectObject();
        else Select(object, true);
        return;
    }
    // Looks one level up only: a collider on a product's direct child selects the product, one
    // nested deeper does not.
    platform::Transform* parent = object->transform()->parent();
    GameObject* owner = parent ? parent->gameObject() : nullptr;
    if (!Selectable(owner)) return;
    if (resizing || !IsObjectSelected) Select(owner, false);
    else DeselectObject();
}

// Makes p the selected product; p must not be null. directHit says that the product's own collider
// was tapped and not a child's.
void TouchControl::Select(GameObject* p, bool directHit) {
    selectedObject = p;
    twistScript = p->GetComponent<TBTwistToRotate>();
    dragScript = p->GetComponent<TBDragToMove>();
    // Every product is silenced first and p is switched on further down. The order matters, since
    // p carries the "SceneObject" tag and is switched off by this loop too.
    for (GameObject* c : GameObject::FindGameObjectsWithTag("SelectedCanvas")) c->SetActive(false);
    for (GameObject* o : GameObject::FindGameObjectsWithTag("SceneObject")) {
        if (auto* t = o->GetComponent<TBTwistToRotate>()) t->SetEnabled(false);
        if (auto* d = o->GetComponent<TBDragToMove>()) d->SetEnabled(false);
    }
    selectedCanvas = nullptr;
    if (platform::Transform* canvas = p->transform()->Find("SelectedCanvas")) {
        selectedCanvas = canvas->gameObject();
        selectedCanvas->SetActive(true);
        // The canvas is shown with its children hidden, so none of its controls appears just
        // because the product was selected.
        for (int i = 0; i < canvas->childCount(); ++i) canvas->GetChild(i)->gameObject()->SetActive(false);
    }
    if (TBOrbit* o = orbitScript.get()) {
        // The orbit is frozen so that dragging and twisting act on the product and do not turn the
        // camera as well.
        o->yawSensitivity = 0;
        o->pitchSensitivity = 0;
        o->allowPinchZoom = false;
        o->allowPanning = false;
    }
    if (auto* lines = p->GetComponent<MeasureLine_WorldCanvas>(); lines && TopView()) lines->SetEnabled(true);
    if (twistScript) {
        twistScript->Selected = true;
        twistScript->SetEnabled(true);
    }
    if (dragScript) {
        dragScript->selected = true;
        dragScript->SetEnabled(true);
    }
    SetRecogniser(twistRecognizerScript, true);
    IsObjectSelected = true;
    // The control's movement mode wins over the product's. The toggle flips the product's flag and
    // copies it to the control, so a product on false under a control on true ends with both true.
    // It reads selectedObject, which must be set by now.
    if (dragScript && dragScript->Y_Axis_Move != Y_AxisMovement)
        YAxisMovementActivationDeactivation(Y_AxisMovementButton.get());
    auto* wall = p->GetComponent<OnWall>();
    // Turned back on for wall products in DeselectObject.
    if (directHit && wall) wall->SetColliding(false);
    // A second marker would record the red tint as the original colour, hence the test. While
    // grouping is on no selection marker is added.
    if (!GroupingOn() && !p->GetComponent<ObjectSelected>()) p->AddComponent<ObjectSelected>();
    if (Gui() && Gui()->BackgroundMode)
        if (TBOrbit* o = MainOrbit()) o->objectSelected = true;
    // FilterTextures takes the product from selectedObject, so this cannot move ahead of that
    // assignment.
    if (auto* record = p->GetComponent<ObjectProperties>(); record && record->objeyeAitKumaslarFiltresi) FilterTextures();
    platform::PreferenceStore::Instance().SetInt(kSelectedPreference, 1);
}

// May run with nothing selected, as presses on empty space do, so each step tests its reference.
// In AR mode the orbit stays frozen; without a store the configuration flag alone decides that.
// Pinch zoom is not returned here but by the next ToolbarStep.
void TouchControl::DeselectObject() {
    Repository* store = Repository::Find();
    const bool ar = Assets::MorvelaConfiguration::ARMode && (!store || store->State().ARMode);
    if (!ar && orbitScript) {
        // In the top view pitch stays as Select left it, at 0, so the camera cannot tilt out of
        // that view.
        if (!orbitScript->isTopView) orbitScript->pitchSensitivity = 10;
        orbitScript->yawSensitivity = 10;
        orbitScript->allowPanning = true;
    }
    if (twistScript) {
        twistScript->SetEnabled(false);
        twistScript->Selected = false;
    }
    SetRecogniser(twistRecognizerScript, false);
    if (dragScript) {
        dragScript->SetEnabled(false);
        dragScript->selected = false;
    }
    Show(selectedCanvas, false);
    // The product may have been destroyed while selected; then only its own clean-up is skipped
    // and the selection is still cleared.
    if (GameObject* p = selectedObject.get()) {
        if (Gui() && Gui()->BackgroundMode)
            if (TBOrbit* o = MainOrbit()) o->objectSelected = false;
        if (auto* marker = p->GetComponent<ObjectSelected>()) marker->RestoreAndRemove();
        if (auto* lines = p->GetComponent<MeasureLine_WorldCanvas>(); lines && TopView()) lines->SetEnabled(false);
        if (auto* wall = p->GetComponent<OnWall>()) wall->SetColliding(true);
    }
    platform::PreferenceStore::Instance().SetInt(kSelectedPreference, 0);
    selectedObject = nullptr;
    IsObjectSelected = false;
}

// Switches the selected product between moving over the floor and moving up and down. Wall
// products and products without a drag component are left as they are.
void TouchControl::YAxisMovementActivationDeactivation(GameObject* button) {
    GameObject* p = selectedObject.get();
    if (!p || p->GetComponent<OnWall>()) return;
    auto* drag = p->GetComponent<TBDragToMove>();
    if (!drag) return;
    auto* body = p->GetComponent<platform::Rigidbody>();
    auto* image = button ? button->GetComponent<platform::Image>() : nullptr;
    using C = platform::RigidbodyConstraints;
    // Each mode freezes the axes of the other: floor movement locks Y, vertical movement locks X
    // and Z, and rotation is locked in both. The product's flag and the control's are written
    // together so they agree afterwards.
    if (drag->Y_Axis_Move) {
        drag->Y_Axis_Move = Y_AxisMovement = false;
        if (body) body->constraints = C::FreezeRotation | C::FreezePositionY;
        if (image) image->color = {0.3882353f, 0.3882353f, 0.3882353f, 0.30980393f};
    } else {
        drag->Y_Axis_Move = Y_AxisMovement = true;
        if (body) body->constraints = C::FreezeRotation | C::FreezePositionX | C::FreezePositionZ;
        if (image) image->color = {2.107438f, 0.30980393f, 0, 0.30980393f};
    }
}

// The toolbar is drawn before presses are examined, so a deselection made by PressCheck shows in
// the toolbar on the next turn.
void TouchControl::Update() {
    if (!gui_) Awake();
    ToolbarStep();
    PressCheck();
}

// Derives the toolbar from the current state on every turn instead of reacting to events.
// Visibility set elsewhere for these objects is therefore overwritten on the next turn.
void TouchControl::ToolbarStep() {
    GUIScript* gui = Gui();
    const bool resizing = gui && gui->SizeChangeMod();
    Repository* store = Repository::Find();
    const bool quick = store && store->State().SkipScene;
    const bool endUser = store && store->State().User;
    TBOrbit* mainOrbit = MainOrbit();
    GameObject* p = selectedObject.get();
    // Resizing counts as a selection even when no product is held, which is why p is tested
    // separately below.
    if (resizing || IsObjectSelected) {
        Show(ShowAndHideicon, false);
        for (auto* g : {&Iicon, &deleteButton, &rotateRightButton, &rotateLeftButton, &Y_AxisMovementButton}) Show(*g, true);
        Show(infoButton, false);
        if (gui) gui->ActivateObjectInfo();
        if (p) {
            auto* wall = p->GetComponent<OnWall>();
            auto* record = p->GetComponent<ObjectProperties>();
            // A free wall product gets all size buttons and the distance icons. Products with
            // PlaceToPoint on their record get the single size button and the ground clearance
            // control, without distance icons.
            if (wall && !wall->PlaceToPoint) {
                Show(ChangeSizeButton, true);
                Show(GroundClearencePlaceToPoint, false);
                ShowAll(ChangeSizeButtons, true);
                ShowAll(DistanceIcons, true);
            } else {
                if (record && record->PlaceToPoint) {
                    Show(ChangeSizeButton, true);
                    Show(GroundClearencePlaceToPoint, true);
                    ShowAll(ChangeSizeButtons, false);
                }
                ShowAll(DistanceIcons, false);
            }
            Show(AnimationButton, p->GetComponent<platform::Animation>() != nullptr);
        }
        if (UrunText) UrunText->gameObject()->SetActive(true);
        Show(CopyButton, true);
        if (gui) gui->ClearPickMaterial();
        if (CustomImage) CustomImage->SetEnabled(false);
        // The information button works only for sessions that neither skip the scene nor belong to
        // an end user.
        if (!quick && !endUser && infoButton) {
            if (auto* image = infoButton->GetComponent<platform::Image>()) image->SetEnabled(true);
            if (auto* button = infoButton->GetComponent<platform::Button>()) button->SetEnabled(true);
        }
        Show(ustbar, true);
        if (mainOrbit) mainOrbit->allowPinchZoom = false;
        if (p)
            if (auto* wall = p->GetComponent<OnWall>()) wall->ObjectRepeatingMode = false;
        if (ProjectInformation) ProjectInformation->text = "";
    } else {
        GameObject* scripts = GameObject::Find("SCRIPTS");
        if (auto* f = scripts ? scripts->GetComponent<ObjectFunctionalities>() : nullptr; f && f->CopyPanelOpen)
            f->CopyAndPosition(CopyButton.get());
        // A first setting only: the design mode check below can hide the button again, so it has
        // to come later.
        if (!quick) Show(infoButton, true);
        Show(ustbar, false);
        // The room-view controls: the info button only in the 3D design mode, where the
        // show-and-hide icon and the catalog's room-creation button come back.
        GameObject* ui = GameObject::Find("InGameUI");
        if (auto* modes = ui ? ui->GetComponent<AppartmentGUIScript>() : nullptr) {
            if (!modes->DesignMode) {
                Show(infoButton, false);
                Show(ShowAndHideicon, false);
            } else {
                if (!quick && !endUser && infoButton) {
                    Show(infoButton, true);
                    if (auto* image = infoButton->GetComponent<platform::Image>()) image->SetEnabled(true);
                    if (auto* button = infoButton->GetComponent<platform::Button>()) button->SetEnabled(true);
                }
                Show(ShowAndHideicon, true);
                auto* catalog = scripts ? scripts->GetComponent<CatalogActivationSystem>() : nullptr;
                if (catalog) Show(catalog->roomcreateButton, true);
            }
        }
        for (auto* g : {&Iicon, &Y_AxisMovementButton, &AnimationButton, &ChangeSizeButton, &deleteButton, &TopObjectInfo,
                        &rotateRightButton, &rotateLeftButton, &SizeHeightChangeButton, &SizeWidthChangeButton, &CopyButton})
            Show(*g, false);
        if (UrunText) UrunText->gameObject()->SetActive(false);
        // Gives back the pinch zoom that Select took away.
        if (mainOrbit) mainOrbit->allowPinchZoom = true;
    }
}

// Handles the press itself, while OnTap handles the finished tap. It never selects; it only
// deselects or holds everything still.
void TouchControl::PressCheck() {
    // While the flag is off the orbit, drag and twist are stopped again on every turn, so nothing
    // that enables them in between has a lasting effect.
    if (!onGUIEnabled) {
        if (TBOrbit* o = orbitScript.get()) {
            o->yawSensitivity = 0;
            o->pitchSensitivity = 0;
            o->allowPinchZoom = false;
            o->allowPanning = false;
        }
        if (twistScript) {
            twistScript->SetEnabled(false);
            twistScript->Selected = true;
        }
        if (dragScript) {
            dragScript->selected = false;
            dragScript->SetEnabled(false);
        }
        SetRecogniser(twistRecognizerScript, false);
        return;
    }
    platform::InputSystem& input = platform::InputSystem::Get();
    // Only the turn in which the pointer goes down matters; holding it does nothing more here.
    if (!input.PointerWentDown()) return;
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    platform::Vector2 at = input.PointerPosition();
    if (OverUserInterface(at)) return;
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(cam->ScreenPointToRay({at.x, at.y, 0}), hit, platform::Physics::Infinity,
                                    ignoredLayers)) {
        // A press that meets no collider deselects immediately, without waiting for the tap and
        // regardless of guiDokundum.
        DeselectObject();
    } else if (guiDokundum) {
        // With guiDokundum set, the first press on an object ends the selection and clears the
        // flag, after which taps on empty space deselect again.
        DeselectObject();
        guiDokundum = false;
    }
}

namespace {

CatalogActivationSystem* Catalog() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    return scripts ? scripts->GetComponent<CatalogActivationSystem>() : nullptr;
}

// A node's grandparent carries a record: it lies at the second level of categories or deeper.
bool BelowATopCategory(const MorvelaTreeNode* n) {
    // In a tree root > A > B > fabric whose root has no record, the fabric passes because A has
    // one, while B does not pass because its grandparent is the root.
    const MorvelaTreeNode* parent = n->Parent();
    const MorvelaTreeNode* grand = parent ? parent->Parent() : nullptr;
    return grand && grand->Node;
}

}  // namespace

std::shared_ptr<MorvelaTreeNode> TouchControl::WholeTextureTree() {
    // The store's tree; without a store, the tree the catalog showed before any filter.
    if (Repository* store = Repository::Find(); store && store->State().MorvelaTextureLibraryTree)
        return store->State().MorvelaTextureLibraryTree;
    // Captured once and then kept. The first call has to come before a filtered tree is put into
    // the catalog, or the filtered tree would be taken for the whole one; FilterTextures therefore
    // calls this before building anything.
    if (!wholeTextureTree_)
        if (CatalogActivationSystem* catalog = Catalog()) wholeTextureTree_ = catalog->MorvelaTextureLibraryTree;
    return wholeTextureTree_;
}

// Shows only the fabrics whose codes the selected product lists. Each code is searched in the
// whole tree, and the finds are copied under a new root together with the categories they need.
// Without a tree or a product record the catalog stays as it was.
void TouchControl::FilterTextures() {
    Show(FilterButton, true);
    // The plain pointer stays valid after the returned handle is gone, because the store or
    // wholeTextureTree_ still holds the tree.
    MorvelaTreeNode* whole = WholeTextureTree().get();
    GameObject* product = selectedObject.get();
    auto* record = product ? product->GetComponent<ObjectProperties>() : nullptr;
    if (!whole || !record) return;
    if (!gui_) Awake();
    const Ref<GameObject> fabricCard(Gui() ? Gui()->TexturePrefab.get() : nullptr);
    std::vector<MorvelaTreeNode*> fabrics;
    for (const std::string& code : record->objeyeAitKumaslar.value_or(std::vector<std::string>{}))
        for (MorvelaTreeNode* f : MorvelaTreeNode::searchTextureNodeChard(whole, code)) fabrics.push_back(f);
    auto root = std::make_shared<MorvelaTreeNode>(std::string("Top"), Ref<GameObject>());
    for (MorvelaTreeNode* f : fabrics) {
        // A find without a parent is the tree's root and has no place in the filtered catalog.
        MorvelaTreeNode* parent = f->Parent();
        if (!parent) continue;
        // A fabric straight under a top-level category has no category left to go under
        // once the top level is dropped: it stands at the top of the filtered catalog.
        if (!parent->Node || !parent->Parent() || !parent->Parent()->Parent()) {
            // A new node is made with the same ID and record, so the whole tree keeps its own
            // nodes and FreeFilter can restore it unchanged.
            root->Add(std::make_shared<MorvelaTreeNode>(f->ID, fabricCard, f->Node));
            continue;
        }
        // The categories are built only when the fabric's parent is not yet in the new tree; later
        // fabrics of the same category find it and are simply added.
        if (!MorvelaTreeNode::findNode(root.get(), parent->ID)) CreateTree(f, root.get());
        if (MorvelaTreeNode* into = MorvelaTreeNode::findNode(root.get(), parent->ID))
            into->Add(std::make_shared<MorvelaTreeNode>(f->ID, fabricCard, f->Node));
    }
    InstantiateTextureCatalog(root);
}

// Copies the categories above x into the new tree, outermost first, leaving out the top level. For
// root > A > B > C > fabric it climbs to B, adds B to the new root, then C under B, and stops at
// the fabric. The return value is 1 on every path and carries no result.
int TouchControl::CreateTree(MorvelaTreeNode* x, MorvelaTreeNode* into) {
    if (!gui_) Awake();
    const Ref<GameObject> categoryCard(Gui() ? Gui()->TextureCategoryPrefab.get() : nullptr);
    if (BelowATopCategory(x)) {
        CreateTree(x->Parent(), into);
        // A node without children is the fabric itself; FilterTextures adds it with the fabric
        // card, so it must not be added here with the category card.
        if (x->Count() == 0) return 1;
        // The recursion has just placed the parent, so x goes beneath it; if it is not found, x
        // goes under the node passed in.
        if (MorvelaTreeNode* found = MorvelaTreeNode::findNode(into, x->Parent()->ID)) into = found;
    }
    into->Add(std::make_shared<MorvelaTreeNode>(x->ID, categoryCard, x->Node));
    return 1;
}

// The tree has to be handed to the catalog before the redraw, which takes no argument. Without a
// catalog the new tree is dropped.
void TouchControl::InstantiateTextureCatalog(std::shared_ptr<MorvelaTreeNode> tree) {
    CatalogActivationSystem* catalog = Catalog();
    if (!catalog) return;
    catalog->MorvelaTextureLibraryTree = std::move(tree);
    catalog->InstantiateTextureCatalog();
}

// Puts back the whole tree and hides the filter button. DeselectObject does not do this, so a
// filter outlasts the selection that set it.
void TouchControl::FreeFilter() {
    if (CatalogActivationSystem* catalog = Catalog()) {
        catalog->MorvelaTextureLibraryTree = WholeTextureTree();
        catalog->InstantiateTextureCatalog();
    }
    Show(FilterButton, false);
}

// A press on a button or any other raycast target belongs to the user interface: it must
// neither select nor deselect the product behind it, nor place one there.
bool TouchControl::OverUserInterface(platform::Vector2 at) {
    // Without an event system there is no interface to hit, and the press counts as one on the
    // scene.
    platform::EventSystem* events = platform::EventSystem::current();
    return events && !events->RaycastAll(at).empty();
}
