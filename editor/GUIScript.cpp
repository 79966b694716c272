/*
 * Drives the designer's screen: it sets up panels and the kiosk room at start, fits the layout to
 * orientation and mode on each frame, and turns pointer presses and releases into wall picks,
 * recorded moves and texture drops. Awake saves the button positions that Layout later swaps, so
 * it has to run first. Update calls Layout, then PickWall on a press and ReleasePointer on a
 * release, except in the offer scene, where the pointer is left alone. A release also clears the
 * texture drag state, ready for the next one.
 */
#include "editor/GUIScript.h"

#include <algorithm>

#include "app/AppStartup.h"
#include "backend/ZAVConnectionPool.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/ApplicationHistoryStack.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"
#include "products/TouchControl.h"
#include "projects/Repository.h"
#include "room/AppBuilder.h"
#include "room/AppartmentGUIScript.h"
#include "room/TBOrbit.h"
#include "room/WallMovementMainCamera.h"

using Assets::ModuleConfiguration;
using Assets::MorvelaConfiguration;
using platform::GameObject;
using platform::Ref;
using platform::ScreenOrientation;
using platform::Vector3;

namespace {

// The same layer number that the opening probes in the edit commands use as their ray mask.
constexpr int kWallLayer = 10;

// An unset reference is ignored, so callers may pass panels that a scene does not have.
void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

// Counts as shown only when its parents are active too, while Show sets just the object's own
// flag.
bool Shown(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }

void SetSprite(const Ref<GameObject>& g, const std::shared_ptr<platform::Sprite>& sprite) {
    if (!g) return;
    if (auto* image = g->GetComponent<platform::Image>()) image->sprite = sprite;
}

void SetLocalScale(const Ref<GameObject>& g, float s) {
    if (g) g->transform()->SetLocalScale({s, s, s});
}

void SetLocalPosition(const Ref<GameObject>& g, Vector3 p) {
    if (g) g->transform()->SetLocalPosition(p);
}

// Without a Repository the answer is false, which makes Awake show the info panels.
bool SkipScene() {
    Repository* store = Repository::Find();
    return store && store->State().SkipScene;
}

bool DesignModeOn() {
    GameObject* ui = GameObject::Find("InGameUI");
    auto* modes = ui ? ui->GetComponent<AppartmentGUIScript>() : nullptr;
    return modes && modes->DesignMode;
}

}  // namespace

// Can return null, either for want of a camera or of the orbit on it, so callers check the result.
TBOrbit* GUIScript::Orbit() const {
    GameObject* camera = MainCamera ? MainCamera.get() : GameObject::Find("Main Camera");
    return camera ? camera->GetComponent<TBOrbit>() : nullptr;
}

void GUIScript::Awake() {
    platform::Screen::SetSleepTimeout(platform::SleepTimeout::NeverSleep);
    // The offer scene leaves before the positions below are saved. Layout returns early there as
    // well, so it never uses the unset values.
    if (ModuleConfiguration::OFFER_Scene) return;
    Show(ShowCaseButton, ZAV::Integration::ZAVConnectionPool::UserType != "User");
    // There are three outcomes: panels shown when the scene is not skipped, hidden when it is
    // skipped outside AR, and left as they are when it is skipped in AR.
    if (!SkipScene()) {
        Show(DetailedInfo, true);
        Show(ObjectInfoPanel, true);
    } else if (!MorvelaConfiguration::ARMode) {
        Show(DetailedInfo, false);
        Show(ObjectInfoPanel, false);
    }
    // Saved once, before the first Layout, because Layout moves both buttons and these are the
    // only record of their original places.
    if (PhotoButtonVertical) PhotoPosition = PhotoButtonVertical->transform()->localPosition();
    if (OfferButton) OfferPosition = OfferButton->transform()->localPosition();
    if (TextureButton)
        if (auto* trigger = TextureButton->GetComponent<platform::EventTrigger>()) TempButton = trigger->triggers;
}

void GUIScript::Start() {
    auto& settings = platform::StoredSettings::Instance();
    settings.SetString("Status", "loggedIn");
    if (GameObject* wait = GameObject::Find("PleaseWait")) platform::Object::Destroy(wait);
    settings.SetInt("girisYaptimMi", 1);
    settings.Save();

    if (!ModuleConfiguration::OFFER_Scene && VersionText) {
        bool endUser = ZAV::Integration::ZAVConnectionPool::UserType == "User" || SkipScene();
        VersionText->text = std::string(endUser ? "U " : "P ") + app::ApplicationVersion;
    }

    if (ModuleConfiguration::KIOSK_Mod) {
        // The kiosk opens on a 5 m by 3 m room in 3D.
        GameObject* sketch = GameObject::Find("SketchAppartment");
        if (auto* builder = sketch ? sketch->GetComponent<AppBuilder>() : nullptr) {
            // The corners span x from 2 to 7 and z from 2 to 5, which gives the 5 by 3 room. They
            // are handed over before CreateApp is called.
            if (Appartment* shell = builder->Apartment())
                shell->SetWallSet(std::make_shared<CornerList>(
                    CornerList{{7, 0, 5}, {2, 0, 5}, {2, 0, 2}, {7, 0, 2}}));
            builder->CreateApp();
        }
        HideWalls(nullptr);
        if (GameObject* ui = GameObject::Find("InGameUI"))
            if (auto* modes = ui->GetComponent<AppartmentGUIScript>()) modes->ChangeMode(true);
        if (TBOrbit* orbit = Orbit()) orbit->ResetView();
    }

    // Keeps, for each pair among layers 0 to 24, whether their collisions are ignored at start.
    for (int a = 0; a < 25; ++a)
        for (int b = 0; b < 25; ++b) CollisionMatrix[a][b] = platform::Physics::GetIgnoreLayerCollision(a, b);
}

void GUIScript::ActivateObjectInfo() {
    if (platform::Screen::orientation() == ScreenOrientation::LandscapeLeft) Show(ObjectInfo, true);
}

// A mode other than 1 or 2 leaves the current sprite in place.
void GUIScript::ChangeBottomPanel(int mode) {
    if (mode == 1) SetSprite(BottomPanel, sketchBottom);
    else if (mode == 2) SetSprite(BottomPanel, homeBottom);
}

void GUIScript::Zoom() {
    platform::Camera* cam = platform::Camera::main();
    if (!cam || !zoomSlider) return;
    // Each call covers half of the remaining distance to the slider: from 60 towards 40 the view
    // goes to 50, then 45.
    cam->fieldOfView = platform::Mathf::Lerp(cam->fieldOfView, zoomSlider->value(), 0.5f);
}

void GUIScript::Update() {
    Layout();
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) Show(ApplicationExitPanel, true);
    platform::InputSystem& input = platform::InputSystem::Get();
    if (InstantiatedPreviewImg) {
        platform::Transform* t = InstantiatedPreviewImg->transform();
        Vector3 p = t->position();
        platform::Vector2 pointer = input.PointerPosition();
        // The preview closes half the gap to the pointer on each frame and keeps its own depth.
        t->SetPosition(Vector3::Lerp(p, {pointer.x, pointer.y, p.z}, 0.5f));
    }
    if (!ModuleConfiguration::OFFER_Scene) {
        // The press is handled before the release, so when both fall in one frame the wall is
        // picked first.
        if (input.PointerWentDown()) PickWall();
        if (input.PointerWentUp()) ReleasePointer();
    }
    if (isZooming) {
        TBOrbit* orbit = nullptr;
        // In AR only monoCamera's orbit is used, with no fallback to the main camera.
        if (MorvelaConfiguration::ARMode) orbit = monoCamera ? monoCamera->GetComponent<TBOrbit>() : nullptr;
        else orbit = Orbit();
        // Each frame of zooming changes the distance by 0.2, closer for 1 and farther for 2. Other
        // zoomIn values do nothing.
        if (orbit && zoomIn == 1) orbit->SetIdealDistance(orbit->IdealDistance() - 0.2f);
        else if (orbit && zoomIn == 2) orbit->SetIdealDistance(orbit->IdealDistance() + 0.2f);
    }
}

// Runs on each frame, so the visibility, scale and position set here override what other code gave
// these objects. A lasting change has to go through the conditions tested here.
void GUIScript::Layout() {
    namespace Screen = platform::Screen;
    if (ModuleConfiguration::OFFER_Scene) {
        Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
        Screen::SetAutorotateToPortrait(false);
        Screen::SetAutorotateToPortraitUpsideDown(false);
        Screen::SetAutorotateToLandscapeLeft(true);
        Screen::SetAutorotateToLandscapeRight(true);
        return;
    }
    const bool ar = MorvelaConfiguration::ARMode;
    if (ar) {
        // While the marker is hidden, the wall products in the scene are counted into ObjectCount.
        // Once it shows, the last count stays.
        if (!Shown(Marker)) {
            if (Shown(InstantiatePanel)) Show(InstantiatePanelImage, true);
            int count = 0;
            for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject"))
                if (g->GetComponent<OnWall>()) ++count;
            ObjectCount = count;
        } else if (Shown(InstantiatePanel)) {
            Show(InstantiatePanelImage, false);
        }
    }
    // Only the room-creation panel may turn the screen to portrait.
    const bool creating = Shown(roomCreatePanel);
    if (creating) {
        Screen::SetAutorotateToPortrait(true);
        Screen::SetOrientation(ScreenOrientation::AutoRotation);
    } else {
        Screen::SetAutorotateToPortrait(false);
        Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    }
    Screen::SetAutorotateToPortraitUpsideDown(false);
    Screen::SetAutorotateToLandscapeLeft(true);
    Screen::SetAutorotateToLandscapeRight(true);

    // Read after the rotation settings above, and the rest of the layout follows this one value.
    const ScreenOrientation o = Screen::orientation();
    const bool portrait = o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
    const bool threeD = DesignModeOn();
    const bool designMode = threeD && !ar;

    // In AR or outside design mode both background buttons keep their state.
    if (designMode) {
        Show(BackgroundModeButtonHorizontal, !portrait);
        Show(BackgroundModeButtonVertical, portrait);
    }
    if (portrait) {
        if (designMode) {
            Show(ObjectCode, false);
            Show(ObjectInfo, false);
        }
    } else {
        // Landscape brings back ObjectCode but not ObjectInfo, which waits for ActivateObjectInfo.
        Show(ObjectCode, true);
    }
    SetSprite(roomCreatePanel, portrait ? backgroundPortrait : backgroundLandscape);
    SetSprite(FirstStartPanel, portrait ? backgroundPortraitLoading : backgroundLandscapeLoading);
    if (creating) {
        Show(RoomCreateVertical, portrait);
        Show(RoomCreateHorizontal, !portrait);
    }
    if (GameObject* ui = GameObject::Find("InGameUI"))
        if (auto* scaler = ui->GetComponent<platform::CanvasScaler>())
            scaler->matchWidthOrHeight = creating ? 0.5f : (portrait ? 0.8f : 0.f);
    SetLocalScale(ObjectsDetailPanel, portrait ? 0.5f : 1.f);
    SetLocalScale(ObjectsDetailPanelMask, portrait ? 2.f : 1.f);

    if (!ar) {
        auto vertical = [&] {
            Show(PhotoButtonHorizontal, false);
            if (threeD) {
                Show(PhotoButtonVertical, true);
                SetLocalPosition(PhotoButtonVertical, PhotoPosition);
                SetLocalPosition(OfferButton, OfferPosition);
            }
        };
        // Portrait and background mode use the vertical photo button, with both buttons at their
        // saved places. Landscape in 3D shows the horizontal one and moves the offer button into
        // the photo button's place. Landscape outside 3D and background mode changes nothing here.
        if (portrait || BackgroundMode) {
            vertical();
        } else if (threeD) {
            Show(PhotoButtonHorizontal, true);
            SetLocalPosition(PhotoButtonVertical, OfferPosition);
            SetLocalPosition(OfferButton, PhotoPosition);
            Show(PhotoButtonVertical, false);
        }
        // In landscape with BackgroundMode on, the logo keeps whatever state it had.
        if (portrait) Show(Logo, false);
        else if (!BackgroundMode) Show(Logo, true);
    }
}

void GUIScript::PickWall() {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    platform::Vector2 pointer = platform::InputSystem::Get().PointerPosition();
    auto hits = platform::Physics::RaycastAll(cam->ScreenPointToRay({pointer.x, pointer.y, 0}),
                                              platform::Physics::Infinity, icerdekiLayerlar);
    if (hits.empty()) return;
    // RaycastAll promises no order, and the steps below rely on the nearest hit being first.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    auto layerOf = [](const platform::RaycastHit& h) { return h.collider ? h.collider->gameObject()->layer() : -1; };
    // The near wall stands between the camera and the room: the pick goes through it.
    if (hits.size() > 1 && layerOf(hits.front()) == kWallLayer) hits.erase(hits.begin());
    const platform::RaycastHit& hit = hits.front();
    if (layerOf(hit) != kWallLayer || !GridMode) return;
    GameObject* wall = hit.collider->gameObject();
    // The other walls go back to white first, so the red mark stays on one wall at a time.
    if (GameObject* root = WallsRoot())
        for (const auto& child : root->children())
            if (auto* r = child->GetComponent<platform::Renderer>())
                if (auto m = r->material()) m->SetColor(platform::Color::white());
    if (auto* r = wall->GetComponent<platform::Renderer>())
        if (auto m = r->material()) m->SetColor(platform::Color::red());
    GameObject* camera = cam->gameObject();
    auto* drag = camera->GetComponent<WallMovementMainCamera>();
    // The component stays on the camera between picks, so a later pick only changes its
    // SelectedWall.
    if (!drag) drag = camera->AddComponent<WallMovementMainCamera>();
    drag->SelectedWall = wall;
}

void GUIScript::ReleasePointer() {
    platform::Vector2 pointer = platform::InputSystem::Get().PointerPosition();
    TouchControl* touch = touchControlScript.get();
    // The lookup by name serves when no control was assigned. touch may still be null after it,
    // which is why later uses test it.
    if (!touch)
        if (GameObject* objects = GameObject::Find("SceneObjects")) touch = objects->GetComponent<TouchControl>();

    // A finished move of the selected product: recorded only when it left the pose its
    // latest drag began at and that pose change is not recorded yet, so a tap (or a
    // release after Redo) leaves the history as it is.
    if (touch && touch->selectedObject) {
        GameObject* selected = touch->selectedObject.get();
        auto* drag = selected->GetComponent<TBDragToMove>();
        auto* wall = selected->GetComponent<OnWall>();
        // A FirstPosition of zero stands for "no drag yet". Products keep theirs in TBDragToMove
        // or in OnWall, and either one being set is enough to go on to MovedSinceDrag.
        const bool dragged = (drag && drag->FirstPosition != Vector3::zero()) ||
                             (wall && wall->FirstPosition != Vector3::zero());
        if (dragged)
            if (GameObject* history = GameObject::Find("ApplicationHistory"))
                if (auto* stack = history->GetComponent<ApplicationHistoryStack>(); stack && stack->MovedSinceDrag(selected))
                    stack->Movement(selected->transform());
    }

    bool overPanel = false;
    GameObject* ui = GameObject::Find("InGameUI");
    if (auto* events = platform::EventSystem::current(); events && ui)
        for (const auto& result : events->RaycastAll(pointer)) {
            GameObject* g = result.gameObject.get();
            // Hits outside InGameUI do not count, so an object elsewhere with one of these panel
            // names cannot block a drop.
            if (!g || !g->transform()->IsChildOf(ui->transform())) continue;
            if (g->name() == "ColorPalettePanel" || g->name() == "TexturesPanel") overPanel = true;
        }
    // Letting go over the palette or texture panel cancels the drop. DropTexture has to run before
    // selectedTextureGO is cleared below.
    if (!overPanel && selectedTextureGO) DropTexture(pointer);

    tasiyici = nullptr;
    selectedTextureGO = nullptr;
    // From here on the cleanup runs on each release, whether or not a texture was dropped, so
    // touch control is switched on again after a cancelled drag too.
    if (touch) touch->SetEnabled(true);
    for (auto& preview : InstantiatedPreviewImgArray) {
        if (preview) platform::Object::Destroy(preview.get());
        // Each slot is emptied as its image is destroyed, and index returns to 0 so that it
        // matches the emptied array.
        preview = nullptr;
    }
    index = 0;
}
