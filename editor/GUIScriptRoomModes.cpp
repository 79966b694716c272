// Photo-background mode, moving single walls, the free camera, hidden walls, the
// room-shape and room-creation panels and the showcase switch of the design screen.
#include "editor/GUIScript.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "catalog/MorvelaConfiguration.h"
#include "products/TouchControl.h"
#include "projects/Repository.h"
#include "room/AppBuilder.h"
#include "room/Appartment.h"
#include "room/FlyCamera.h"
#include "room/TBOrbit.h"
#include "room/WallMovementMainCamera.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/Painter.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {

// An unset reference is skipped, so callers can switch optional buttons and panels without testing
// each one first.
void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

void ShowAll(const std::vector<Ref<GameObject>>& list, bool on) {
    for (auto& g : list) Show(g, on);
}

platform::Renderer* RendererOf(GameObject* g) { return g ? g->GetComponent<platform::Renderer>() : nullptr; }

void SetMaterial(const Ref<GameObject>& g, const std::shared_ptr<platform::Material>& m) {
    if (auto* r = RendererOf(g.get())) r->SetSharedMaterial(m);
}

void Tint(const Ref<GameObject>& g, platform::Color32 c) {
    if (!g) return;
    if (auto* image = g->GetComponent<platform::Image>()) image->color = c.ToColor();
}

void EnableTrigger(const Ref<GameObject>& g, bool on) {
    if (!g) return;
    if (auto* trigger = g->GetComponent<platform::EventTrigger>()) trigger->SetEnabled(on);
}

void ShowFileTexture(bool on) {
    if (GameObject* panel = GameObject::Find("DirectoryPanel"))
        if (auto* directory = panel->GetComponent<DirectoryHandler>()) Show(directory->FileTexture, on);
}

// Removes each " (Instance)" mark, so a copy of a copy is reduced too: "Oak (Instance) (Instance)"
// becomes "Oak". RestoreLooks relies on this to recognise a tinted copy of one of the mode's own
// materials by name.
std::string WithoutInstance(std::string name) {
    const std::string suffix = " (Instance)";
    for (size_t at; (at = name.find(suffix)) != std::string::npos;) name.erase(at, suffix.size());
    return name;
}

Appartment* Shell() {
    GameObject* g = GameObject::Find("InAppartment");
    return g ? g->GetComponent<Appartment>() : nullptr;
}

// The wired field wins; the lookup by name is only the fallback and may itself return null, so
// callers test the result.
GameObject* CameraObject(const Ref<GameObject>& field) {
    return field ? field.get() : GameObject::Find("Main Camera");
}

Painter* PainterOf(const Ref<GameObject>& camera) {
    GameObject* g = CameraObject(camera);
    return g ? g->GetComponent<Painter>() : nullptr;
}

// OpenClosePainter serves for both directions and takes no target state, so it is called only
// while PainterMode is on. Without that test, closing an already closed painter would open it.
void ClosePainter(const Ref<GameObject>& camera, const Ref<GameObject>& button) {
    if (Painter* painter = PainterOf(camera); painter && painter->PainterMode) painter->OpenClosePainter(button.get());
}

}  // namespace

// Walls, floor and ceiling in their grid look; the walls' own looks are saved first
// unless a save is still valid.
GameObject* GUIScript::WallsRoot() {
    // While a room is being rebuilt, an old "Walls" object already marked for destruction can
    // still be found beside its successor. The first one not marked is taken; if all are marked
    // the first of them is returned, and null if there is none.
    GameObject* first = nullptr;
    for (GameObject* g : GameObject::FindAllNamed("Walls", false)) {
        if (!g->IsDestroyRequested()) return g;
        if (!first) first = g;
    }
    return first;
}

// Puts the grid materials on ceiling, floor and walls. With saveLooks it first records what floor
// and walls were showing, but it does not set WallMaterialsSaved itself: callers set the flag
// afterwards, because setting it earlier would suppress the save. The ceiling is not recorded, as
// RestoreLooks takes its look from CeillingMat.
void GUIScript::GridLook(bool saveLooks) {
    SetMaterial(Ceilling, FloorGrid);
    if (saveLooks && !WallMaterialsSaved) {
        // The three lists are parallel, one entry per wall with a renderer, so they are emptied
        // and filled together.
        WallsMat.clear();
        WallsMatName.clear();
        WallsMatOwner.clear();
        // Has to be read before the next step lays the grid on the floor, or the grid itself would
        // be kept as the floor's own look.
        if (auto* r = RendererOf(Floor.get())) FloorMat = r->sharedMaterial();
    }
    SetMaterial(Floor, FloorGrid);
    if (GameObject* root = WallsRoot())
        for (const auto& child : root->children()) {
            auto* r = child->GetComponent<platform::Renderer>();
            if (!r) continue;
            // One look per wall, as the restore gives one back.
            if (saveLooks && !WallMaterialsSaved) {
                // A wall without a material still gets an entry, with a null look and an empty
                // name, so that the positions in the lists keep matching the walls.
                auto m = r->sharedMaterial();
                WallsMat.push_back(m);
                WallsMatName.push_back(m ? WithoutInstance(m->name) : std::string());
                WallsMatOwner.emplace_back(child.get());
            }
            r->SetSharedMaterials({WallsGrid, OutlineMat});
        }
}

// Undoes GridLook and the transparent look of LockUnlockImage, then drops the save. A second call
// without a new save in between therefore touches only the ceiling.
void GUIScript::RestoreLooks() {
    if (CeillingMat) SetMaterial(Ceilling, CeillingMat);
    // Only what this entry saved comes back: looks kept from an earlier entry would wipe
    // what was put on since. The walls' look records are the user's and stay untouched.
    // A surface that no longer shows the mode's look took a look during the mode (a design's paint
    // or floor arriving after its photo opened it): that look stays.
    if (WallMaterialsSaved) {
        // The mode's own looks (the grids, the locked view's transparency), or a tinted copy
        // of one (a wall picked for moving).
        auto modeLook = [this](const std::shared_ptr<platform::Material>& m) {
            // A look counts as the mode's own if it is the same material or a copy whose name
            // matches once the instance marks are gone. A grid named "G" thus also matches "G
            // (Instance)".
            for (const auto& own : {WallsGrid, FloorGrid, Transparent})
                if (m == own || (m && own && WithoutInstance(m->name) == own->name)) return true;
            return false;
        };
        auto* floor = RendererOf(Floor.get());
        if (FloorMat && (!floor || modeLook(floor->sharedMaterial()))) SetMaterial(Floor, FloorMat);
        // A wall's saved look is found by the wall itself, else by its name: an opening placed
        // during the mode (a design's door arriving after its photo opened it) cuts the wall
        // into pieces copied from it, in the mode's look and named as the wall; a rebuilt room
        // names its walls as before. Only a wall matched by neither goes by its place.
        auto savedLook = [this](GameObject* wall, size_t place) -> const std::shared_ptr<platform::Material>* {
            // The first pass over the owners finishes before names are compared, so a wall that
            // was itself saved is never given the look of a namesake standing earlier in the list.
            // The result is a pointer so that null can mean "nothing saved", apart from a saved
            // look that is itself null.
            for (size_t k = 0; k < WallsMat.size() && k < WallsMatOwner.size(); ++k)
                if (WallsMatOwner[k].get() == wall) return &WallsMat[k];
            for (size_t k = 0; k < WallsMat.size() && k < WallsMatOwner.size(); ++k)
                if (WallsMatOwner[k] && WallsMatOwner[k]->name() == wall->name()) return &WallsMat[k];
            // With three saved looks, places 0 to 2 can be answered; a fourth unmatched wall gets
            // null and keeps what it shows.
            return place < WallsMat.size() ? &WallsMat[place] : nullptr;
        };
        if (GameObject* root = WallsRoot()) {
            size_t i = 0;
            for (const auto& child : root->children()) {
                auto* r = child->GetComponent<platform::Renderer>();
                if (!r) continue;
                // A look taken on during the mode is kept but becomes the wall's only material,
                // which drops the outline that GridLook added as a second one.
                if (r->sharedMaterial() && !modeLook(r->sharedMaterial())) r->SetSharedMaterials({r->sharedMaterial()});
                else if (const auto* look = savedLook(child.get(), i)) r->SetSharedMaterials({*look});
                // Counts only children with a renderer, just as GridLook did when saving, so that
                // the place lines up with the index in WallsMat.
                ++i;
            }
        }
    }
    WallsMat.clear();
    WallsMatName.clear();
    WallsMatOwner.clear();
    FloorMat = nullptr;
    WallMaterialsSaved = false;
}

// Enters photo mode with the view unlocked and the room in its grid look. A lock left over from
// before is released on the orbit camera as well as in Locked, so the two do not drift apart.
void GUIScript::ActivateBackground() {
    Show(LoadPosition, false);
    EnableTrigger(SwitchTo2DButton, false);
    ShowAll(BackgroundModeButtons, true);
    if (Locked) Show(PainterModeButton, true);
    TBOrbit* orbit = Orbit();
    if (orbit) {
        orbit->BackgroundView();
        orbit->isTopView = false;
    }
    // LockUnlockView has no argument for the wanted state, so it is called only when Locked says
    // there is a lock to release.
    if (Locked) {
        Locked = false;
        if (orbit) orbit->LockUnlockView();
    }
    BackgroundMode = true;
    if (orbit) orbit->backgroundActive = true;
    // If a save from an earlier entry is still held, GridLook keeps it. Otherwise the grid now on
    // the walls would be recorded as their own look, and leaving the mode could not bring the real
    // one back.
    GridLook(true);
    WallMaterialsSaved = true;
    if (platform::Camera* cam = platform::Camera::main()) cam->orthographic = false;
    if (BackgroundImage)
        if (auto* picture = BackgroundImage->GetComponent<platform::RawImage>()) picture->SetEnabled(true);
    ShowFileTexture(false);
}

// Does nothing unless photo mode was on before the 2D view was opened; Convert3Dto2DBackgroundMode
// leaves BackgroundMode set for this purpose.
void GUIScript::Convert2Dto3DBackgroundMode() {
    if (BackgroundMode) StartRoutine(ActivateBackgroundDelayed());
}

platform::Routine<> GUIScript::ActivateBackgroundDelayed() {
    co_await platform::WaitForSeconds{0.1f};
    // The walls are looked up after the wait, so that walls replaced in the meantime are the ones
    // remembered in Walls and given the grid.
    if (GameObject* root = WallsRoot()) Walls = root;
    GridLook(true);
    if (Locked) {
        Locked = false;
        if (TBOrbit* orbit = Orbit()) orbit->LockUnlockView();
    }
    WallMaterialsSaved = true;
    ShowFileTexture(false);
}

// Only the buttons go. The mode and the saved looks stay, so the way back to 3D can lay the grid
// again.
void GUIScript::Convert3Dto2DBackgroundMode() {
    if (BackgroundMode) ShowAll(BackgroundModeButtons, false);
}

// Leaves photo mode. The painter is closed before its button is hidden, the looks come back while
// the save still exists, and the lock is released before the view is reset.
void GUIScript::DeactivateBackground() {
    ShowAll(BackgroundModeButtons, false);
    TBOrbit* orbit = Orbit();
    // The load button returns only if the orbit camera holds at least one saved image; without an
    // orbit camera it stays hidden.
    Show(LoadPosition, orbit && !orbit->SavedImages.empty());
    ClosePainter(MainCamera, PainterModeButton);
    BackgroundMode = false;
    if (orbit) orbit->backgroundActive = false;
    RestoreLooks();
    // LockUnlockImage hid the top-view and reset buttons when it locked, so they have to be shown
    // again here. LockUnlockImage itself is not used for the release, since it would put the grid
    // back over the restored looks.
    if (Locked) {
        if (orbit) orbit->LockUnlockView();
        Show(TopViewButton, true);
        Show(ResetViewButton, true);
        Locked = false;
    }
    Show(PainterModeButton, false);
    if (orbit) orbit->ResetView();
    // The picture component is destroyed, not just switched off, while the object that carried it
    // remains. That is why ActivateBackground tests for the component before enabling it.
    if (BackgroundImage)
        if (auto* picture = BackgroundImage->GetComponent<platform::RawImage>()) platform::Object::Destroy(picture);
    EnableTrigger(SwitchTo2DButton, true);
    ShowFileTexture(true);
}

// Enters photo mode directly in the locked state. It does nothing if the mode is already on, so
// the toggles at its end cannot run twice for one entry.
void GUIScript::ChangePosition() {
    if (BackgroundMode) return;
    ShowFileTexture(false);
    BackgroundMode = true;
    TBOrbit* orbit = Orbit();
    if (orbit) orbit->backgroundActive = true;
    // The grid is replaced by the transparent look a few steps later, but this call is still
    // needed: it makes the save, and LockUnlockImage saves nothing.
    GridLook(true);
    WallMaterialsSaved = true;
    EnableTrigger(SwitchTo2DButton, false);
    ShowAll(BackgroundModeButtons, true);
    Show(LoadPosition, false);
    if (orbit) orbit->LockUnlockView();
    LockUnlockImage();
}

// Switches between two looks of photo mode: locked, with the room transparent over the picture and
// the painter available, and unlocked, with the grid and the view buttons. The room's own looks
// stay in the save during both.
void GUIScript::LockUnlockImage() {
    GameObject* root = WallsRoot();
    if (root) Walls = root;
    if (!Locked) {
        SetMaterial(Ceilling, Transparent);
        SetMaterial(Floor, Transparent);
        // The single transparent material replaces the pair of grid and outline, so the outlines
        // disappear too.
        if (root)
            for (const auto& child : root->children())
                if (auto* r = child->GetComponent<platform::Renderer>()) r->SetSharedMaterials({Transparent});
        Locked = true;
        Show(TopViewButton, false);
        Show(ResetViewButton, false);
        Show(PainterModeButton, true);
        if (GameObject* objects = GameObject::Find("SceneObjects"))
            if (auto* touch = objects->GetComponent<TouchControl>()) touch->OnGUIEnable();
        // The front image appears only if the painter has been activated; just locking the view
        // does not bring it up.
        if (Painter* painter = PainterOf(MainCamera); painter && painter->Activated) Show(FrontImage, true);
        return;
    }
    SetMaterial(Ceilling, FloorGrid);
    SetMaterial(Floor, FloorGrid);
    if (root)
        for (const auto& child : root->children())
            if (auto* r = child->GetComponent<platform::Renderer>()) r->SetSharedMaterials({WallsGrid, OutlineMat});
    Locked = false;
    Show(TopViewButton, true);
    Show(ResetViewButton, true);
    ClosePainter(MainCamera, PainterModeButton);
    Show(PainterModeButton, false);
    Show(FrontImage, false);
}

// The counterpart of activateLoadPositionButton: this one acts only in the top view, the other
// only outside it. Both leave the button alone in photo mode, where it is kept hidden, and when no
// positions are saved.
void GUIScript::deactivateLoadPositionButton() {
    TBOrbit* orbit = Orbit();
    if (!BackgroundMode && orbit && orbit->SavedPositions && orbit->isTopView) Show(LoadPosition, false);
}

void GUIScript::activateLoadPositionButton() {
    TBOrbit* orbit = Orbit();
    if (!BackgroundMode && orbit && orbit->SavedPositions && !orbit->isTopView) Show(LoadPosition, true);
}

void GUIScript::Visible3DWallMovement() { Show(WallMovementButton, true); }

void GUIScript::UnVisible3DWallMovement() { Show(WallMovementButton, false); }

// One button starts and ends the moving of walls, with GridMode telling which press this is.
// Starting stores the camera position and the looks; ending restores the camera and leaves the
// rest to Deactivate3DWallMovement.
void GUIScript::Activate3DWallMovement() {
    TBOrbit* orbit = Orbit();
    if (!GridMode) {
        for (auto* g : {&SwitchTo2DButton, &SwitchTo3DButton, &HideWallsButtons, &TopViewButton, &ResetViewButton})
            Show(*g, false);
        if (orbit) orbit->SaveTempPos();
        GridMode = true;
        if (Appartment* shell = Shell()) shell->GridMode = true;
        WallMovementColours.clear();
        WallMovementFloorMat = WallMovementCeilingMat = nullptr;
        // In photo mode nothing is recorded, because the grid is put back on floor and ceiling at
        // the end instead of their own looks.
        if (!BackgroundMode) {
            if (auto* r = RendererOf(Floor.get())) WallMovementFloorMat = r->sharedMaterial();
            if (auto* r = RendererOf(Ceilling.get())) WallMovementCeilingMat = r->sharedMaterial();
            // For walls the colour alone is kept, as it is the pick's tint that has to be undone;
            // floor and ceiling keep their whole material.
            if (GameObject* root = WallsRoot())
                for (const auto& child : root->children())
                    if (auto* r = child->GetComponent<platform::Renderer>(); r && r->sharedMaterial())
                        WallMovementColours.emplace_back(Ref<GameObject>(child.get()), r->sharedMaterial()->color());
        }
        Tint(WallMovementButton, {47, 47, 47, 130});
        // The orbit camera is off while walls are moved, so that a drag does not turn the view as
        // well.
        if (orbit) orbit->SetEnabled(false);
        return;
    }
    for (auto* g : {&SwitchTo2DButton, &SwitchTo3DButton, &HideWallsButtons, &TopViewButton, &ResetViewButton})
        Show(*g, true);
    if (orbit) orbit->LoadTempPos();
    Deactivate3DWallMovement();
    Tint(WallMovementButton, {124, 124, 124, 72});
    if (orbit) orbit->SetEnabled(true);
}

// Ends the move: the looks are put back, the distance dragged is added to the running total and,
// if that total is not zero, the walls are updated from the sketch and the room is re-centred.
void GUIScript::Deactivate3DWallMovement() {
    GridMode = false;
    if (Appartment* shell = Shell()) shell->GridMode = false;
    if (BackgroundMode) {
        SetMaterial(Ceilling, FloorGrid);
        SetMaterial(Floor, FloorGrid);
    } else {
        // Outside the photo mode the room shows its own looks again, without the pick's tints.
        if (WallMovementFloorMat) SetMaterial(Floor, WallMovementFloorMat);
        if (WallMovementCeilingMat) SetMaterial(Ceilling, WallMovementCeilingMat);
        // A wall destroyed since the start leaves an empty reference and is skipped.
        for (const auto& [wall, colour] : WallMovementColours)
            if (auto* r = wall ? wall->GetComponent<platform::Renderer>() : nullptr; r && r->sharedMaterial())
                r->material()->SetColor(colour);
    }
    WallMovementColours.clear();
    WallMovementFloorMat = WallMovementCeilingMat = nullptr;
    GameObject* camera = CameraObject(MainCamera);
    if (auto* drag = camera ? camera->GetComponent<WallMovementMainCamera>() : nullptr) {
        // The distance has to be read before the component is destroyed. The next picked wall then
        // starts with a new component, while the total lives on in this class.
        TotalPositionChange += drag->TotalPositionChange;
        platform::Object::Destroy(drag);
    } else {
        platform::Log::Info("wall movement ended without a picked wall");
    }
    // The total is the sum since the screen opened, so every re-centring shifts by half of it.
    if (TotalPositionChange == Vector3::zero()) return;
    if (GameObject* ui = GameObject::Find("InGameUI"))
        if (platform::Transform* sketch = ui->transform()->Find("SketchAppartment"))
            if (auto* builder = sketch->gameObject()->GetComponent<AppBuilder>()) builder->UpdateWallsOn3DScene();
    // Started after the walls have been updated, because it shifts whichever walls root it finds
    // once its short wait is over.
    StartRoutine(PositioningRoom());
}

platform::Routine<> GUIScript::PositioningRoom() {
    co_await platform::WaitForSeconds{0.01f};
    InAppartmentObjects = {Ceilling, Floor, WallsRoot()};
    RestoreLooks();
    // Ceiling, floor and walls get the same shift and so stay aligned. Drags of 1 and then 3 along
    // x make a total of 4, and the second re-centring moves them by 2.
    for (auto& g : InAppartmentObjects)
        if (g) g->transform()->SetLocalPosition(g->transform()->localPosition() + TotalPositionChange / 2);
}

// Works as a toggle. The flag is set before the routine starts, because the routine checks it
// after its wait to learn whether the mode was left meanwhile.
void GUIScript::FreeCameraModeActivate() {
    if (FreeCameraModActive) {
        FreeCameraModeDisable();
        return;
    }
    Show(CardBoardMovementStick, true);
    if (TBOrbit* orbit = Orbit()) orbit->ResetView();
    FreeCameraModActive = true;
    StartRoutine(FreeCameraModDelayActive());
}

platform::Routine<> GUIScript::FreeCameraModDelayActive() {
    co_await platform::WaitForSeconds{0.4f};
    // Switched off again within the delay: the orbit camera stays in charge.
    if (!FreeCameraModActive) co_return;
    if (TBOrbit* orbit = Orbit()) orbit->SetEnabled(false);
    GameObject* camera = CameraObject(MainCamera);
    if (!camera) co_return;
    if (auto* fly = camera->GetComponent<FlyCamera>()) fly->SetEnabled(true);
    GameObject* start = GameObject::Find("StartScene");
    if (auto* shell = start ? start->GetComponentInChildren<Appartment>() : nullptr) {
        Vector3 local = camera->transform()->localPosition();
        // The camera is placed at one and a half times the shell's height: a height of 2 gives y =
        // 3. Its x and z are carried over.
        camera->transform()->SetPosition({local.x, shell->height * 0.5f * 3.f, local.z});
    }
    camera->transform()->SetLocalRotation(platform::Quaternion::identity());
}

// Also valid during the start delay: clearing the flag makes the waiting routine stop before it
// touches either camera.
void GUIScript::FreeCameraModeDisable() {
    Show(CardBoardMovementStick, false);
    GameObject* camera = CameraObject(MainCamera);
    if (auto* fly = camera ? camera->GetComponent<FlyCamera>() : nullptr) fly->SetEnabled(false);
    if (TBOrbit* orbit = Orbit()) orbit->SetEnabled(true);
    FreeCameraModActive = false;
}

void GUIScript::HideWalls(GameObject* button) {
    hideWalls = !hideWalls;
    // Walls are switched one by one and their root is left as it is. The ceiling is a separate
    // object and follows the same flag.
    if (GameObject* root = WallsRoot())
        for (const auto& child : root->children()) child->SetActive(!hideWalls);
    Show(Ceilling, !hideWalls);
    if (button)
        if (auto* image = button->GetComponent<platform::Image>())
            image->color = platform::Color32(47, 47, 47, hideWalls ? 255 : 130).ToColor();
}

void GUIScript::OpenRectengularRoomPanel() { Show(RectengularPanel, true); }

// GridnWalls is shown again because ChangeRoomPanels hides it before opening a shape's panel.
void GUIScript::CloseRectengularRoomPanel() {
    Show(RectengularPanel, false);
    Show(GridnWalls, true);
}

void GUIScript::OpenLRoomPanel() { Show(LPanel, true); }

void GUIScript::CloseLRoomPanel() {
    Show(LPanel, false);
    Show(GridnWalls, true);
}

// The two shape flags are tested independently, so if both are set both panels open. If neither is
// set, or there is no repository, nothing changes.
void GUIScript::ChangeRoomPanels() {
    Repository* store = Repository::Find();
    if (!store) return;
    if (store->State().Rectengular) {
        Show(GridnWalls, false);
        OpenRectengularRoomPanel();
    }
    if (store->State().LRoom) {
        Show(GridnWalls, false);
        OpenLRoomPanel();
    }
}

void GUIScript::CloseRoomPanels() {
    CloseRectengularRoomPanel();
    CloseLRoomPanel();
}

void GUIScript::OpenRoomCreatePanel() { Show(roomCreatePanel, true); }

void GUIScript::BackToRoomCreate() {
    if (SketchPanel)
        if (auto* builder = SketchPanel->GetComponent<AppBuilder>()) builder->StartNew();
    Show(roomCreatePanel, true);
    Show(firstPanel, true);
}

// Only remembers the chosen scene and asks; the switch happens in ChangeScene, which takes sceneGO
// from here.
void GUIScript::OpenAreYouSurePanel(std::shared_ptr<GameObject> sceneTemplate) {
    sceneGO = std::move(sceneTemplate);
    Show(areYouSurePanelGO, true);
    Repository* store = Repository::Find();
    // Without a repository the work counts as a project, so the extra panel for unsaved work is
    // not shown.
    const bool project = store ? store->State().Project : true;
    if (!project && !Assets::MorvelaConfiguration::ARMode) Show(NonProjectPanel, true);
}

void GUIScript::CloseAreYouSurePanel() {
    Show(areYouSurePanelGO, false);
    Show(NonProjectPanel, false);
}

// Replaces the shown scene by a copy of the chosen template. Whatever held on to the old scene,
// the orbit camera's target and the sketch's room, is pointed at the copy afterwards.
void GUIScript::ChangeScene() {
    CloseRightPanel();
    if (!sceneGO) {
        platform::Log::Warning("showcase switch without a chosen scene");
        CloseAreYouSurePanel();
        return;
    }
    isFirstScene = sceneGO->name() == "StartScene";
    if (GameObject* shown = GameObject::FindWithTag("Scene")) platform::Object::Destroy(shown);
    const Vector3 at = isFirstScene ? Vector3(7.2f, -8.5f, 8.1f) : Vector3(17.5f, -12.f, 15.6f);
    GameObject* copy = platform::Instantiate(*sceneGO, at, platform::Quaternion::identity());
    std::string name = copy->name();
    // A copy named "StartScene(Clone)" becomes "StartScene" again. FreeCameraModDelayActive looks
    // the scene up by that exact name; 7 is the length of the mark.
    for (size_t pos; (pos = name.find("(Clone)")) != std::string::npos;) name.erase(pos, 7);
    copy->SetName(name);
    if (GameObject* objects = GameObject::Find("SceneObjects")) copy->transform()->SetParent(objects->transform(), false);
    // Set once more after parenting, so that the offset counts from SceneObjects and not from the
    // world origin.
    copy->transform()->SetLocalPosition(at);
    if (TBOrbit* orbit = Orbit()) orbit->target = copy->transform();
    // The sketch builds into the new scene's room from now on, not the destroyed one.
    if (auto* shell = copy->GetComponentInChildren<Appartment>(true))
        if (AppBuilder* builder = SketchPanel ? SketchPanel->GetComponent<AppBuilder>() : nullptr)
            builder->SetNewAppartment(shell->gameObject());
    CloseAreYouSurePanel();
}
