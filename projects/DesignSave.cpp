// Saving the open design: the product list rebuilt from the scene, the wall step, the
// design step, the background photo, the result panel, save-and-close, the proposal save
// and the special save.
#include "app/Localization.h"
#include "editor/GUIScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "products/ObjectFunctionalities.h"
#include "products/ObjectProperties.h"
#include "products/PlacedObjects.h"
#include "projects/DesignAddresses.h"
#include "projects/HomeScreen.h"
#include "projects/Repository.h"
#include "projects/Showcases.h"
#include "projects/UnplacedProducts.h"
#include "projects/WebCamPhotoCamera.h"
#include "room/AppBuilder.h"
#include "room/Appartment.h"
#include "sales/offer/OfferSystem.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using ZAV::Data::DesignObjectDTO;

namespace {

::GUIScript* Gui() {
    // Looked up by name on each call, so no pointer outlives a scene change. The result is null
    // when the object or the component is absent, and callers must test it.
    GameObject* scripts = GameObject::Find("SCRIPTS");
    return scripts ? scripts->GetComponent<::GUIScript>() : nullptr;
}

void ShowSaveMask(bool on) {
    if (GameObject* scripts = GameObject::Find("SCRIPTS"))
        if (auto* offer = scripts->GetComponent<OfferSystem>())
            if (offer->SaveMaskPanel) offer->SaveMaskPanel->SetActive(on);
}

// The design screen's confirmation and save-option panels.
void CloseSavePanels() {
    GameObject* ui = GameObject::Find("InGameUI");
    for (const char* name : {"AreYouSurePanel", "SaveOptionSelectionPanel"})
        if (platform::Transform* t = ui ? ui->transform()->Find(name) : nullptr) t->gameObject()->SetActive(false);
}

// Without a GUIScript in the scene the result goes unshown; the save itself is not affected.
void ReportResult(bool ok) {
    if (::GUIScript* gui = Gui()) {
        if (ok) gui->SavedSuccessfully();
        else gui->SavedUnSuccessfully();
    }
}

// Leaves the design screen for the login scene, signed out.
void LogMeOut() {
    // The flag is written and saved before the scene load is requested, so it is already stored
    // when the login scene comes up.
    platform::StoredSettings::Instance().SetInt("girisYaptimMi", 0);
    platform::StoredSettings::Instance().Save();
    if (GameObject* g = GameObject::Find("SketchAppartment"))
        if (auto* builder = g->GetComponent<AppBuilder>()) builder->app = nullptr;
    platform::Engine::Current().Scenes().LoadScene("ZAVLoginScene");
}

}  // namespace

// Rebuilds the selected design's product list from the live scene, then adds the products that
// have no place in it. SaveSteps runs this before anything is sent. With no design selected it
// returns before touching the scene.
void Repository::RefreshSelectedRoomAndDesign() {
    RepositoryState& s = State();
    if (!s.SelectedDesign) return;
    // A group still open would save its members as loose products.
    if (GameObject* scripts = GameObject::Find("SCRIPTS"))
        if (auto* functions = scripts->GetComponent<ObjectFunctionalities>(); functions && functions->GroupingMode)
            functions->RemoveGrouping();
    auto& design = *s.SelectedDesign;
    if (design.CustomerRoomProducts)
        for (auto& old : *design.CustomerRoomProducts) old.ObjState = -1;
    // Starts an empty list even if there was none, so the pushes below have a target and a second
    // save does not repeat entries from the first.
    design.CustomerRoomProducts.emplace();
    // Products a layer filter hides are still the design's.
    for (GameObject* object : products::PlacedObjectsWithHidden()) {
        // An object already marked for destruction can still turn up in the scene list; without
        // this test a deleted product would be saved again.
        if (object->IsDestroyRequested()) continue;
        platform::Transform* parentT = object->transform()->parent();
        GameObject* parent = parentT ? parentT->gameObject() : nullptr;
        auto* wall = object->GetComponent<OnWall>();
        // OnWall is also an ObjectProperties, so wall products and loose ones share one record
        // pointer. Objects with neither component are left out of the design.
        ObjectProperties* record = wall ? wall : object->GetComponent<ObjectProperties>();
        if (!record) continue;
        // A group member gets an address made of the base, the group's name and its own index:
        // group "G1" and index 2 end in "/G1/2". It is written to the live component, so it stays
        // there after the save, and it is set before the entry is built from the object.
        if (auto* group = parent ? parent->GetComponent<ObjectProperties>() : nullptr; group && group->GroupedObject)
            record->urunSayfaURL =
                s.GroupedObjectURL + "/" + parent->name() + "/" + std::to_string(record->GroupedObjectIndex);
        DesignObjectDTO entry(object);
        entry.RoomDesignId = design.Id;
        entry.ClientObjectId = object->name();
        // A wall product's saved line id is where the save reply wrote it, whatever its kind.
        const bool wallSaved = wall && !designio::WallLineId(*wall).value_or("").empty();
        // For this kind only the dirty flag and state are set here; the rest stays as the DTO
        // constructor left it. With a saved line id the entry is dirty with state 2, without one
        // it is not dirty and has state 1.
        if (wall && wall->turu.value_or("") == "1") {
            entry.IsDirty = wallSaved;
            entry.ObjState = wallSaved ? 2 : 1;
        } else {
            // A missing or empty product code is replaced, so the entry never carries a blank one.
            entry.ProductCode = record->kodu && !record->kodu->empty() ? *record->kodu : std::string("BOŞ");
            entry.TextureCode = record->rengi;
            entry.Price = platform::Decimal::FromFloat(record->birimFiyat);
            entry.ProductTitle = record->objeninIsmi;
            entry.SalesPrice = platform::Decimal::FromFloat(record->fiyat1);
            // A product hanging on a wall product is saved with its parent's local scale, not its
            // own. Others keep the scale the constructor gave them.
            if (parent && parent->GetComponent<OnWall>()) {
                const platform::Vector3 scale = parentT->localScale();
                entry.ScaleX = ZAV::Data::ToThousandths(scale.x);
                entry.ScaleY = ZAV::Data::ToThousandths(scale.y);
                entry.ScaleZ = ZAV::Data::ToThousandths(scale.z);
            }
            entry.IsDirty = true;
            // What counts as already saved depends on the kind: a wall product needs a line id,
            // any other a non-empty turu. A loose product with turu "5" gets state 2, one with an
            // empty turu gets 1.
            entry.ObjState = (wall ? wallSaved : !record->turu.value_or("").empty()) ? 2 : 1;
        }
        design.CustomerRoomProducts->push_back(std::move(entry));
    }
    // These have no scene object to read, so their entries are taken as they are and only stamped
    // with the design id, the dirty flag and state 2. The loop variable is a copy.
    for (DesignObjectDTO entry : designio::UnplacedProducts()) {
        entry.RoomDesignId = design.Id;
        entry.IsDirty = true;
        entry.ObjState = 2;
        design.CustomerRoomProducts->push_back(std::move(entry));
    }
}

// Puts up the panel and mask, then starts the routine and returns without waiting for the save.
// SaveRoomCoroutine takes both down again at the end.
void Repository::SaveRoom(bool SaveAndClose) {
    RepositoryState& s = State();
    if (s.UploadPanel) s.UploadPanel->SetActive(true);
    ShowSaveMask(true);
    CloseSavePanels();
    if (s.UploadMessage) s.UploadMessage->text = "Proje Kaydediliyor";
    StartRoutine(SaveRoomCoroutine(SaveAndClose));
}

// True only when both steps have set their flag. SaveSteps clears the two at its start, so an
// earlier success remains readable until the next save begins.
bool Repository::LastSaveSucceeded() { return State().SavingDesign && State().SavingWalls; }

platform::Routine<> Repository::SaveSteps(bool) {
    // The component can be destroyed while a step is awaited, so self is tested after each await
    // before members are used again.
    platform::Ref<Repository> self(this);
    RepositoryState& s = State();
    RefreshSelectedRoomAndDesign();
    // Cleared before the wall step so that a success left from the last save cannot pass for this
    // one. If the WallRepository component is absent, SavingWalls stays false and the save ends as
    // a wall failure.
    s.SavingDesign = false;
    s.SavingWalls = false;
    if (s.SelectedDesign && s.SelectedRoom) s.SelectedDesign->CustomerRoomId = s.SelectedRoom->Id;
    if (auto* walls = GetComponent<WallRepository>()) co_await walls->SaveWallsCoroutine();
    if (!self) co_return;
    // A design over walls the backend did not take would pair the new design with the old
    // room: after a failed wall step the design step is not sent.
    if (!s.SavingWalls) {
        if (::GUIScript* gui = Gui()) gui->WallsNotSaved();
        co_return;
    }
    // Reached after the walls were saved: without a design there is nothing more to send, and the
    // save counts as failed.
    if (!s.SelectedDesign) {
        ReportResult(false);
        co_return;
    }
    if (s.SelectedProject) s.SelectedDesign->ProjectId = s.SelectedProject->Id;
    // Each link from the sketch to the floor's material may be absent; the design then keeps its
    // previous floor texture code.
    if (GameObject* sketch = GameObject::Find("SketchAppartment"))
        if (auto* builder = sketch->GetComponent<AppBuilder>(); builder && builder->app)
            if (GameObject* floor = builder->app->GetFloor())
                if (auto* look = floor->GetComponent<MaterialChanged>()) s.SelectedDesign->FloorTextureCode = look->materialURL;
    if (auto* designs = GetComponent<RoomDesignRepository>()) co_await designs->SaveRoomDesignCoroutine(s.SelectedDesign);
    if (!self) co_return;
    // Reported before the photo upload, so the message reflects the wall and design steps alone.
    ReportResult(LastSaveSucceeded());
    GameObject* panel = GameObject::Find("DirectoryPanel");
    auto* directory = panel ? panel->GetComponent<DirectoryHandler>() : nullptr;
    if (directory && directory->Background && !directory->Background->empty()) {
        const std::string language = platform::StoredSettings::Instance().GetString("Dil");
        if (s.UploadMessage) {
            // Any other language setting leaves the earlier message standing.
            if (language == "TR") s.UploadMessage->text = "Arkaplan resmi yükleniyor";
            else if (language == "EN") s.UploadMessage->text = "Saving background image.";
        }
        co_await UploadBackgroundPhotoStep();
    }
}

platform::Routine<> Repository::SaveRoomCoroutine(bool SaveAndClose) {
    platform::Ref<Repository> self(this);
    co_await SaveSteps(true);
    if (!self) co_return;
    // Leaving is only for a save that went through: after a failure the user stays with
    // the failure panel and can save again.
    if (SaveAndClose && LastSaveSucceeded()) StartRoutine(CloseApplication());
    RepositoryState& s = State();
    if (s.UploadPanel) s.UploadPanel->SetActive(false);
    ShowSaveMask(false);
    co_await platform::WaitForNextFrame{};
}

platform::Routine<> Repository::SaveAndSendProposal() {
    platform::Ref<Repository> self(this);
    co_await SaveSteps(false);
    if (!self) co_return;
    ShowSaveMask(false);
}

// Polls the save flags once a frame and signs out when both are set. Started from
// SaveRoomCoroutine after a good save, it finds them set and leaves without waiting a frame.
platform::Routine<> Repository::CloseApplication() {
    platform::Ref<Repository> self(this);
    float timer = 0;
    while (self && !LastSaveSucceeded()) {
        // Gives up without signing out once the summed frame times exceed ten seconds. With frames
        // of 0.5 s, the total of 10.0 after twenty frames still waits; 10.5 ends it.
        if (timer > 10) co_return;
        co_await platform::WaitForNextFrame{};
        timer += platform::Engine::Current().deltaTime();
    }
    if (self) LogMeOut();
}

void Repository::SpecialSave() {
    GameObject* ui = GameObject::Find("InGameUI");
    platform::Transform* at = ui ? ui->transform()->Find("SaveOptionSelectionPanel/SpecialSavePanel") : nullptr;
    GameObject* panel = at ? at->gameObject() : nullptr;
    // The room type is read before the save starts, so the copy uses the room selected at the time
    // of the call; 0 stands for no selection.
    const std::int32_t type = State().SelectedRoom ? State().SelectedRoom->RoomTypeId : 0;
    platform::Ref<GameObject> panelRef(panel);
    // The lambda takes these as parameters, not captures: parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    platform::Ref<Repository> self(this);
    // The open design is saved first; the room is copied only when that save went through.
    StartRoutine([](platform::Ref<Repository> self, platform::Ref<GameObject> panel, std::int32_t type) -> platform::Routine<> {
        co_await self->SaveSteps(false);
        if (!self) co_return;
        if (!self->LastSaveSucceeded()) {
            ReportResult(false);
            co_return;
        }
        if (auto* rooms = self->GetComponent<RoomRepository>()) co_await rooms->SpecialSave(panel.get(), type);
    }(self, panelRef, type));
}

platform::Routine<> Repository::SaveAndSendMail() { co_await platform::WaitForNextFrame{}; }

// Without the camera component this finishes at once, and the save carries on without a photo.
platform::Routine<> Repository::UploadBackgroundPhotoStep() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    auto* camera = scripts ? scripts->GetComponent<WebCamPhotoCamera>() : nullptr;
    if (camera) co_await camera->UploadDesignPhotoToTheServer("");
}

void Repository::SaveRoomAsShowCase() {
    if (auto* builder = GetComponent<ShowCaseBuilder>()) builder->SaveShowCase();
}
