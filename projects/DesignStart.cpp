// The store's part in the design screen: the links and save buttons after the design
// scene has loaded and the start of the design load once the catalog is complete.
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "projects/Repository.h"
#include "room/AppBuilder.h"
#include "room/Appartment.h"
#include "room/AppartmentGUIScript.h"
#include "room/TBOrbit.h"

using Assets::ModuleConfiguration;
using Assets::MorvelaConfiguration;
using platform::GameObject;

namespace {

// Null when the object or its component is missing, so callers test the result before use.
GUIScript* Screen() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    return scripts ? scripts->GetComponent<GUIScript>() : nullptr;
}

// Runs the action on the press, not on the release. An existing trigger is reused, so entries it
// already has stay in place. A null object is ignored, which lets callers pass on a failed lookup.
void OnPointerDown(GameObject* g, std::function<void()> action) {
    if (!g) return;
    auto* trigger = g->GetComponent<platform::EventTrigger>();
    if (!trigger) trigger = g->AddComponent<platform::EventTrigger>();
    trigger->AddEntry(platform::EventTriggerType::PointerDown, [action](platform::BaseEventData&) { action(); });
}

// Removes the text wherever it occurs, not just at the start. The search goes on from the place of
// the last cut, so a match formed across the cut is kept: without "ab", "abab1" becomes "1" but
// "aabb" becomes "ab". The prefix must not be empty, since an empty one is found forever and the
// loop would not end.
std::string WithoutPrefix(std::string name, const std::string& prefix) {
    for (size_t at = name.find(prefix); at != std::string::npos; at = name.find(prefix, at)) name.erase(at, prefix.size());
    return name;
}

}  // namespace

// Null until Update has found the scene's builder.
Appartment* Repository::Apartment() {
    ::AppBuilder* builder = State().AppBuilder.get();
    return builder ? builder->Apartment() : nullptr;
}

// Connects the store to a freshly loaded design scene. It finds its objects by name, so they must
// exist before the call. Each missing panel or button is skipped by itself and the rest is still
// connected.
void Repository::WireDesignScene() {
    RepositoryState& s = State();
    // Cleared before the early return, so the end of a former load does not count for this scene,
    // even when there is nothing to connect.
    designLoadDone_ = false;
    if (!GameObject::Find("SceneObjects") || !s.SelectedRoom || !s.SelectedDesign) return;
    if (!MorvelaConfiguration::ARMode) {
        // An offer scene goes without the project title and upload panel but still gets its save
        // buttons below.
        if (!ModuleConfiguration::OFFER_Scene) {
            GUIScript* screen = Screen();
            if (s.Project && screen && screen->ProjectNameText && s.SelectedProject)
                screen->ProjectNameText->text = WithoutPrefix(s.SelectedProject->ProjectName.value_or(""), "Quarlin_");
            // The scene keeps the panel hidden until an upload shows it.
            auto any = [](const char* name) {
                // The second argument includes hidden objects, which a plain Find by name would
                // miss. The first match is taken.
                auto found = GameObject::FindAllNamed(name, true);
                return found.empty() ? nullptr : found.front();
            };
            // Kept in the state because LoadWallImage shows this panel while a picture downloads
            // and hides it afterwards.
            s.UploadPanel = any("UploadPanel");
            GameObject* message = any("UploadMessage");
            s.UploadMessage = message ? message->GetComponent<platform::Text>() : nullptr;
            if (s.UploadPanel) s.UploadPanel->SetActive(false);
        }
        // The handlers belong to scene objects and may run after this store is gone. The reference
        // then tests false and the press does nothing.
        platform::Ref<Repository> self(this);
        GameObject* ui = GameObject::Find("InGameUI");
        platform::Transform* options = ui ? ui->transform()->Find("SaveOptionSelectionPanel") : nullptr;
        if (options) {
            if (platform::Transform* normal = options->Find("NormalSave"))
                OnPointerDown(normal->gameObject(), [self] {
                    if (self) self->SaveRoom(false);
                });
            if (platform::Transform* special = options->Find("SpecialSavePanel"))
                if (platform::Transform* yes = special->Find("SpecialSaveOnay"))
                    if (auto* button = yes->GetComponent<platform::Button>())
                        button->onClick.AddListener([self] {
                            if (self) self->SpecialSave();
                        });
            if (platform::Transform* showCase = options->Find("ShowCase"))
                OnPointerDown(showCase->gameObject(), [self] {
                    if (self) self->SaveRoomAsShowCase();
                });
        }
        // Stands outside the option panel's block, so this button works even in a scene without
        // that panel.
        if (GUIScript* screen = Screen())
            if (screen->SaveAndCloseButton)
                OnPointerDown(screen->SaveAndCloseButton->gameObject(), [self] {
                    if (self) self->SaveRoom(true);
                });
    }
    // Tests the flag in the store's state, not the configuration's flag used above.
    if (!s.ARMode)
        if (GameObject* camera = GameObject::Find("Main Camera"))
            if (auto* orbit = camera->GetComponent<TBOrbit>()) orbit->ResetView();
}

// Polls until both the scene's scripts and the catalog are there, then starts the design load.
// Holding the builder closes the inner block, so later frames do not start the load again.
void Repository::Update() {
    // Keeps a second store from starting the same load.
    if (!IsPrimary()) return;
    RepositoryState& s = State();
    if (!GameObject::Find("SCRIPTS") || !s.KatalogDownloadIsFinished) return;
    GameObject* sketch = GameObject::Find("SketchAppartment");
    if (!s.AppBuilder && sketch) {
        s.AppBuilder = sketch->GetComponent<::AppBuilder>();
        // Only a room with at least one wall has something to load. This path leaves the done flag
        // alone, because the routine has merely been started.
        if (s.SelectedRoom && s.SelectedRoom->CustomerRoomWalls && !s.SelectedRoom->CustomerRoomWalls->empty()) {
            StartRoutine(LoadProject());
            return;
        }
        // With no walls there is nothing to wait for, so the load counts as ended. Set before the
        // showcase return, so that case is covered too.
        designLoadDone_ = true;
        if (s.ShowCase) return;  // the showcase load comes with the showcase flow
        GameObject* ui = GameObject::Find("InGameUI");
        GameObject* panel = nullptr;
        // Goes through the direct children because the panel may be hidden, and a lookup by name
        // finds active objects only. If several share the name, the last one wins.
        if (ui)
            for (const auto& child : ui->children())
                if (child->name() == "RoomCreatePanel") panel = child.get();
        s.RoomCreatePanel = panel;
        if (panel) panel->SetActive(true);
    }
}
