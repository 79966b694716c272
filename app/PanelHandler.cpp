/*
 * Runs the home scene's panels: it shows and hides them, fills the offer, searches and deletes
 * cards, creates rooms and designs, opens the other scenes and logs out. The selection and the
 * mode flags live in the state of the Repository object, the user's data in ZAVConnectionPool, and
 * the overlay and recorded card lists in the LoginScript on the same object. Button methods mostly
 * set a flag or start a routine, and Update turns those flags into button visibility on every
 * frame. Ticked cards are read from the CardSelector on the cards themselves, so the card lists
 * under the panels serve as the selection for offers and deletes.
 */
#include "app/PanelHandler.h"
#include "platform/device/Camera.h"

#include "app/CardSelector.h"
#include "app/ListWidgets.h"
#include "app/LoadingAndError.h"
#include "app/LoginScript.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "projects/PreProcessor.h"
#include "projects/ProjectCards.h"
#include "projects/ProjectOperations.h"
#include "projects/Repository.h"
#include "sales/offer/RoomOfferSummary.h"

using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;

namespace {

// Skips an empty reference, which lets the methods below name panels a scene leaves unassigned
// without testing each one first.
void Show(const platform::Ref<platform::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

// A missing object counts as hidden. That matters in Update, where a missing MailField or
// AllProjectsButton therefore selects the second set of controls.
bool Visible(const platform::Ref<platform::GameObject>& g) { return g && g->activeSelf(); }

// The index runs upwards while children are being destroyed, so this relies on Destroy merely
// requesting removal and the child staying in place for now. With immediate removal of A from A,
// B, C, index 1 would already be C and B would be left over.
void DestroyChildren(platform::Transform* content) {
    if (!content) return;
    for (int i = 0; i < content->childCount(); ++i) platform::Object::Destroy(content->GetChild(i)->gameObject());
}

// Null for an unassigned panel and also for a panel without a direct "Content" child; Cards and
// DestroyChildren both accept that null.
platform::Transform* ContentOf(const platform::Ref<platform::GameObject>& panel) {
    return panel ? panel->transform()->Find("Content") : nullptr;
}

// The cards of a list, those already on their way out left aside.
std::vector<platform::GameObject*> Cards(platform::Transform* content) {
    std::vector<platform::GameObject*> cards;
    if (!content) return cards;
    for (int i = 0; i < content->childCount(); ++i) {
        platform::GameObject* card = content->GetChild(i)->gameObject();
        // Destroyed cards can still hang under the list for a while. Without this test a card just
        // cleared could still count as ticked, be found by a search or be deleted a second time.
        if (!card->IsDestroyRequested()) cards.push_back(card);
    }
    return cards;
}

// The conditional inside the initializer covers both a null object and an object without an image;
// neither case does anything.
void PaintWhite(platform::GameObject* g) {
    if (auto* image = g ? g->GetComponent<platform::Image>() : nullptr) image->color = platform::Color(1, 1, 1, 1);
}

std::string Language() { return platform::StoredSettings::Instance().GetString("Dil"); }

// An unset language is treated as Turkish. A code other than TR and EN gets the message passed in
// back unchanged, so the overlay keeps the text it already had.
std::string ProjectsLoadingMessage(const std::string& lang, const std::string& current) {
    if (lang == "TR" || lang.empty()) return "Projeler Yükleniyor..";
    if (lang == "EN") return "Loading Projects..";
    return current;
}

// The first text of a card's child, or none when the card lacks it.
std::optional<std::string> FieldText(const platform::GameObject* card, std::string_view child) {
    platform::Transform* t = card->transform()->Find(child);
    // An empty optional is kept apart from an empty text: a card lacking the field matches no
    // search, and does not equal an empty description in CheckRoomDescriptionBeforeCreateRoom
    // either.
    if (!t) return std::nullopt;
    auto* text = t->gameObject()->GetComponentInChildren<platform::Text>(true);
    if (!text) return std::nullopt;
    return text->text;
}

// Looks on the object first and then among its children. A missing object or field reads as an
// empty text, so callers cannot tell it from a field left blank.
std::string InputTextUnder(const platform::GameObject* g) {
    if (!g) return {};
    auto* field = g->GetComponent<platform::InputField>();
    if (!field) field = g->GetComponentInChildren<platform::InputField>(true);
    return field ? field->text() : std::string();
}

// The paths end in a slash because DeleteRequest appends the bare id: a room with id 12 gives
// "/api/Projects/RemoveRoom/12" after the base address.
const char* DeletePath(PanelHandler::DeleteKind kind) {
    switch (kind) {
        case PanelHandler::DeleteKind::Project: return "/api/Projects/RemoveProject/";
        case PanelHandler::DeleteKind::Room: return "/api/Projects/RemoveRoom/";
        case PanelHandler::DeleteKind::Design: return "/api/Projects/RemoveRoomDesign/";
    }
    // Reached only for a value outside the three kinds. The switch has no default, so a compiler
    // can warn when a new kind is added without a path.
    return "";
}

// These texts start with a line break because DeleteRequest puts them behind the request's own
// error text.
const char* DeleteFailure(PanelHandler::DeleteKind kind) {
    switch (kind) {
        case PanelHandler::DeleteKind::Project: return "\n Proje silmede hata oluştu.";
        case PanelHandler::DeleteKind::Room:
            // The room message also lists the two conditions for deleting a room: it must have no
            // walls and no designs.
            return "\n Oda silmede hata oluştu. Oda silerken dikkat edilmesi gerekenler:\n 1-) Duvar Olmamalı \n 2-) "
                   "Dizayn Olmamalı";
        case PanelHandler::DeleteKind::Design: return "\n Dizayn silmede hata oluştu.";
    }
    return "";
}

// An empty selection for the scenes opened without a project.
void SelectNothing(RepositoryState& state) {
    // Fresh default records replace the old selection instead of null pointers, so code that reads
    // the selected design, room or project finds an object, and nothing of an earlier project is
    // carried into the new scene.
    state.SelectedDesign = std::make_shared<ZAV::Data::RoomDesignDTO>();
    auto room = std::make_shared<ZAV::Data::CustomerRoomDTO>();
    room->CustomerRoomWalls = std::vector<ZAV::Data::RoomWallDTO>();
    state.SelectedRoom = room;
    state.SelectedProject = std::make_shared<ZAV::Data::ProjectVM>();
}

}  // namespace

void PanelHandler::Start() {
    // Makes the scanner's camera and canvas ahead of time; OpenQrCodePanel makes them again if
    // either is missing by then.
    GetQRCodeObjects();
    Lang = Language();
}

// Works out button visibility afresh from the shared state on every frame. A change made elsewhere
// to an object handled here lasts until the next pass, so a lasting change has to go through the
// state or the conditions below.
void PanelHandler::Update() {
    // The offer button: end-user accounts with a ticked room only.
    bool ticked = false;
    for (platform::GameObject* card : Cards(ContentOf(RoomListPanel)))
        if (auto* selector = card->GetComponent<CardSelector>(); selector && selector->IsCardSelected) {
            ticked = true;
            break;
        }
    // With a ticked room and another user type neither branch runs, and the button stays as it
    // was.
    if (!ticked) Show(OfferButton, false);
    else if (ZAVConnectionPool::UserType == "User") Show(OfferButton, true);

    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) Show(ApplicationExitPanel, true);

    // SkipScene marks the quick-decoration mode, in which the new-project button stays and the
    // project, task, offer and scan buttons go. OpenARandNormalModePanel sets the flag.
    Repository* store = Repository::Find();
    if (store && store->State().SkipScene) {
        Show(NewProjectButton, true);
        for (auto* g : {&ProjectsButton, &TaskListButton, &QuickOfferButton, &QRProjectButton, &BackgroundLayer})
            Show(*g, false);
    } else {
        Show(ProjectsButton, true);
        Show(NewProjectButton, true);
        Lang = Language();
        // The role is read here from the store's User flag, whereas the offer button above and
        // OpenCreateProjectPanel compare ZAVConnectionPool::UserType. Both must agree for an end
        // user to see one consistent screen. Without a store the user counts as staff.
        const bool endUser = store && store->State().User;
        // Languages other than TR and EN leave the caption as it stands.
        if (ProjectsAndProposal) {
            if (Lang == "TR") ProjectsAndProposal->text = endUser ? "PROJELERİM" : "PROJELERİM VE TEKLİFLERİM";
            else if (Lang == "EN") ProjectsAndProposal->text = endUser ? "MY PROJECTS" : "MY PROJECTS AND PROPOSALS";
        }
        for (auto* g : {&QuickOfferButton, &TaskListButton, &QRProjectButton, &BackgroundLayer}) Show(*g, !endUser);
    }

    // Two pairs of opposites: with the all-projects button switched on the first bottom panel
    // shows, otherwise the second. The mail field selects between the two create and back buttons
    // in the same way; OpenCreateProjectPanel hides that field for end users, which brings up the
    // second pair.
    const bool allProjects = Visible(AllProjectsButton);
    Show(ProjectBottomPanel, allProjects);
    Show(ProjectBottomPanel_2, !allProjects);
    const bool mail = Visible(MailField);
    Show(CreateProjectButton, mail);
    Show(BactToProjectList, mail);
    Show(CreateProjectButton_2, !mail);
    Show(BactToProjectList_2, !mail);
}

// Empties the project and detail lists before the home panel appears. SkipScene then selects one
// of the two start buttons and the caption that goes with it.
void PanelHandler::OpenMvlHomePanel() {
    ClearProjectsPanel();
    ClearProjectDetailsPanel();
    Repository* store = Repository::Find();
    bool quickDecoration = store && store->State().SkipScene;
    Show(MvlHomeSkipButton, quickDecoration);
    Show(MvlHomeButton, !quickDecoration);
    // The same two captions in every language.
    if (MvlHomeText) MvlHomeText->text = quickDecoration ? "HIZLI DEKORASYONA BAŞLA" : "YENİ PROJE OLUŞTUR";
    Show(MvlHomePanel, true);
}

void PanelHandler::CloseMvlHomePanel() { Show(MvlHomePanel, false); }

// Switches to quick decoration, which Update also follows from the next pass on. Unlike
// OpenMvlHomePanel it leaves the caption and the card lists alone, and the button is set directly,
// so it shows even when there is no store.
void PanelHandler::OpenARandNormalModePanel() {
    if (Repository* store = Repository::Find()) store->State().SkipScene = true;
    Show(MvlHomeSkipButton, true);
    Show(MvlHomeButton, false);
    Show(MvlHomePanel, true);
}

void PanelHandler::BackToARandNormalModePanel() { Show(ARandNormalModePanel, true); }

void PanelHandler::CloseARandNormalModePanel() { Show(ARandNormalModePanel, false); }

void PanelHandler::OpenCreateProjectPanel() {
    // Project tells the rest of the program that work belongs to a project;
    // OpenDesignSceneDirectly and OpenOfferSceneDirectly set it to false.
    if (Repository* store = Repository::Find()) store->State().Project = true;
    Show(CreateProjectPanel, true);
    LoginScript* login = GetComponent<LoginScript>();
    if (login) {
        const bool endUser = ZAVConnectionPool::UserType == "User";
        if (endUser) {
            // The project is the signed-in customer's own.
            auto fill = [](const platform::Ref<platform::GameObject>& g, const std::string& text) {
                // As in InputTextUnder, the field may sit on the object or on a child of it. A
                // missing object or field is passed over.
                if (!g) return;
                auto* field = g->GetComponent<platform::InputField>();
                if (!field) field = g->GetComponentInChildren<platform::InputField>(true);
                if (field) field->SetText(text);
            };
            fill(login->CustomerMailInputField, ZAVConnectionPool::Email);
            fill(login->CustomerPhoneInputField, ZAVConnectionPool::PhoneNumber);
            fill(login->CustomerNameInputField, ZAVConnectionPool::FirstName + ZAVConnectionPool::LastName);
        }
        // Runs after the filling: an end user's own mail, phone and name are already in the fields
        // when these disappear. Staff get all four fields to type in, since the project is for
        // somebody else.
        for (auto* g : {&login->CustomerMailInputField, &login->CustomerPhoneInputField,
                        &login->CustomerNameInputField, &login->CustomerAddressField})
            Show(*g, !endUser);
    }
    Show(MvlHomePanel, false);
    Show(DesignPanelAR, false);
}

void PanelHandler::CloseCreateProjectPanel() { Show(CreateProjectPanel, false); }

// Builds the offer anew on each opening: the old items go, then the lines of every ticked room of
// the selected project are added and summed. Without a store, a generator, a project list or a
// selected project the panel still opens, with a total of nothing.
void PanelHandler::OpenOfferPanel() {
    Show(OfferPanel, true);
    Repository* store = Repository::Find();
    if (!OfferPanel) return;
    if (platform::Transform* list = OfferPanel->transform()->Find("OfferList/Content")) DestroyChildren(list);
    platform::Decimal total;
    platform::Text* sum = nullptr;
    if (platform::Transform* t = OfferPanel->transform()->Find("SumAllTotal"))
        sum = t->gameObject()->GetComponentInChildren<platform::Text>(true);
    // The caption replaces the whole text here and the amount is appended at the end, so opening
    // the panel again does not string the amounts together.
    if (sum) sum->text = "Tüm Tutar:";
    auto* generator = OfferPanel->GetComponent<OfferCardGenerator>();
    if (store && generator && store->State().Projects && store->State().SelectedProject) {
        auto& state = store->State();
        // The rooms come from the entry in the loaded project list that has the selected project's
        // id, not from the selected record itself. The pointer leads into that list, so the list
        // must not change while the loop below uses it.
        const ZAV::Data::ProjectDTO* project = nullptr;
        for (const auto& p : *state.Projects)
            if (p.Id == state.SelectedProject->Id) project = &p;
        for (platform::GameObject* card : Cards(ContentOf(RoomListPanel))) {
            auto* selector = card->GetComponent<CardSelector>();
            if (!selector || !selector->IsCardSelected || !project || !project->CustomerRooms) continue;
            for (const auto& room : *project->CustomerRooms) {
                // A card knows its room only by id. The loop ends at the first room with that id,
                // so one ticked card adds its room to the total once.
                if (room.Id != selector->CardId) continue;
                auto lines = ZAV::Mapper::OfferMapper::MapToOfferDTO(room);
                // A room without lines has nothing to sum and no line to take its title from.
                if (lines.empty()) break;
                generator->GenerateOfferItemSeperator(lines);
                for (auto& line : lines) {
                    generator->GenerateOfferItem(line);
                    total += line.TotalFiyat;
                }
                break;
            }
        }
    }
    if (sum) sum->text += "\t\t" + OfferAmountText(total);
}

void PanelHandler::CloseOfferPanel() { Show(OfferPanel, false); }

// Destroys the earlier camera and canvas before making new ones, so calling it again does not pile
// up copies. A missing prefab leaves the reference empty.
void PanelHandler::GetQRCodeObjects() {
    MainCamera = platform::GameObject::Find("Main Camera");
    for (auto* old : {&DeviceCamera, &QRCodeCanvas})
        if (*old) platform::Object::Destroy(old->get());
    DeviceCamera = DeviceCameraPrefab ? platform::Instantiate(*DeviceCameraPrefab) : nullptr;
    QRCodeCanvas = QRCodeCanvasPrefab ? platform::Instantiate(*QRCodeCanvasPrefab) : nullptr;
    // Found by the template's names.
    if (DeviceCamera) DeviceCamera->SetName("DeviceCamera");
    if (QRCodeCanvas) QRCodeCanvas->SetName("QRCodeCanvas");
}

// Swaps the normal view for the scanner's: its camera and canvas come on and the decoder starts,
// then the main camera and the normal canvas go off. CloseQrCodePanel undoes exactly these steps,
// so a change to one belongs in the other too.
void PanelHandler::OpenQrCodePanel() {
    if (!DeviceCamera || !QRCodeCanvas) GetQRCodeObjects();
    Show(DeviceCamera, true);
    Show(QRCodeCanvas, true);
    if (auto* decoder = DeviceCamera ? DeviceCamera->GetComponent<platform::QRCodeDecodeController>() : nullptr)
        decoder->StartWork();
    Show(MainCamera, false);
    Show(RepoCanvas, false);
    if (!QRCodeCanvas) return;
    platform::Transform* close = QRCodeCanvas->transform()->Find("Close");
    if (!close) return;
    auto* trigger = close->gameObject()->GetComponent<platform::EventTrigger>();
    if (!trigger) trigger = close->gameObject()->AddComponent<platform::EventTrigger>();
    // The same canvas is used for several openings. Without the clearing, each opening would add
    // another entry, and on the third one press would close the scanner three times.
    trigger->triggers.clear();
    // The callback holds a reference that it tests on each press instead of a bare this, because
    // the canvas is a separate object and its trigger may fire when this handler is gone.
    platform::Ref<PanelHandler> self(this);
    trigger->AddEntry(platform::EventTriggerType::PointerDown, [self](platform::BaseEventData&) {
        if (self) self->CloseQrCodePanel();
    });
}

// The decoder stops while its camera is still switched on; only then does the view change back.
void PanelHandler::CloseQrCodePanel() {
    if (auto* decoder = DeviceCamera ? DeviceCamera->GetComponent<platform::QRCodeDecodeController>() : nullptr)
        decoder->StopWork();
    Show(DeviceCamera, false);
    Show(QRCodeCanvas, false);
    Show(RepoCanvas, true);
    Show(MainCamera, true);
}

// Merely starts the routine that gets the detailed projects; nothing here shows the panel itself.
void PanelHandler::OpenAllProjectsPanel() { StartRoutine(ProjectOperations::GetAllDetailProjects()); }

void PanelHandler::CloseAllProjectsPanel() {
    ClearProjectDetailsPanel();
    platform::AssetCache::CollectGarbage();
    Show(AllProjectsPanel, false);
}

void PanelHandler::CloseProjectPanel() {
    for (auto& g : ProjectRelatedObjects) Show(g, false);
}

void PanelHandler::OpenRoomsPanel() {
    for (auto& g : RoomRelatedObjects) Show(g, true);
}

void PanelHandler::CloseRoomsPanel() {
    for (auto& g : RoomRelatedObjects) Show(g, false);
}

// Old design cards are removed as the panel opens, so the designs of the room chosen before do not
// stand beside the new ones. The list is looked up by its path in the scene, not through
// DesignListPanel as in ClearRoomDesigns.
void PanelHandler::OpenRoomDesignPanel() {
    for (auto& g : RoomDesignObjects) Show(g, true);
    if (platform::GameObject* content = platform::GameObject::Find("DesignListPanel/Content"))
        DestroyChildren(content->transform());
}

void PanelHandler::CloseRoomDesignPanel() {
    if (platform::GameObject* panel = platform::GameObject::Find("DesignPanel")) panel->SetActive(false);
    for (auto& g : RoomDesignObjects) Show(g, false);
}

void PanelHandler::OpenProjectPanelWarning() { Show(ProjectPanelWarning, true); }
void PanelHandler::CloseProjectPanelWarning() { Show(ProjectPanelWarning, false); }
void PanelHandler::CloseRoomPanelWarning() { Show(RoomPanelWarning, false); }
void PanelHandler::CloseDesignPanelWarning() { Show(DesignPanelWarning, false); }
void PanelHandler::OpenAreYouSureDeleteCard() { Show(AreYouSureDeleteCard, true); }
void PanelHandler::CloseAreYouSureDeleteCard() { Show(AreYouSureDeleteCard, false); }
void PanelHandler::OpenForgetPasswordPanel() { Show(ForgetPasswordPanel, true); }
void PanelHandler::CloseForgetPasswordPanel() { Show(ForgetPasswordPanel, false); }
void PanelHandler::OpenRegPanel() { Show(RegPanel, true); }
void PanelHandler::CloseRegPanel() { Show(RegPanel, false); }

// RegPanel and RegisterPanel are two separate panels; opening this one replaces the other.
void PanelHandler::OpenRegisterPanel() {
    Show(RegisterPanel, true);
    Show(RegPanel, false);
}

void PanelHandler::CloseRegisterPanel() { Show(RegisterPanel, false); }
void PanelHandler::OpenLoginScreenPanel() { Show(LoginScreen, true); }
void PanelHandler::CloseLoginScreenPanel() { Show(LoginScreen, false); }
void PanelHandler::OpenCatalogPanel() { Show(CatalogPanel, true); }
void PanelHandler::CloseCatalogPanel() { Show(CatalogPanel, false); }
void PanelHandler::OpenDesignCreatePanel() { Show(AddNewDesignPanel, true); }
void PanelHandler::CloseDesignCreatePanel() { Show(AddNewDesignPanel, false); }
void PanelHandler::closeAddRoomPanel() { Show(AddNewRoomPanel, false); }
void PanelHandler::CloseApplicationExitPanel() { Show(ApplicationExitPanel, false); }
void PanelHandler::ApplicationQuit() { platform::Engine::Current().Quit(); }

// Opens the design scene without a project: empties the selection and switches AR off, then loads
// through the PreProcessor on the store object. Without a store nothing happens at all, and
// without a PreProcessor the state changes but no scene loads.
void PanelHandler::OpenDesignSceneDirectly() {
    Repository* store = Repository::Find();
    if (!store) return;
    auto& state = store->State();
    state.Project = false;
    SelectNothing(state);
    // The AR mode is held twice, in the store's state and in the configuration. The three methods
    // that open a scene directly set both, and they have to stay equal.
    state.ARMode = false;
    Assets::MorvelaConfiguration::ARMode = false;
    Show(DesignPanelAR, false);
    if (auto* pre = store->GetComponent<PreProcessor>()) pre->LoadLevelAsync("Non_AR_Morvela");
}

void PanelHandler::OpenOfferSceneDirectly() {
    Repository* store = Repository::Find();
    if (!store) return;
    auto& state = store->State();
    state.Project = false;
    SelectNothing(state);
    state.ARMode = false;
    Assets::MorvelaConfiguration::ARMode = false;
    Show(DesignPanelAR, false);
    // Set before the load begins, so the flag already stands when the offer scene comes up.
    Assets::ModuleConfiguration::OFFER_Scene = true;
    if (auto* pre = store->GetComponent<PreProcessor>()) pre->LoadLevelAsync("OfferScene");
}

// Keeps the current project, room and design, unlike the two methods above, and leaves the Project
// flag alone too. The projects panel is hidden even when there is no store.
void PanelHandler::OpenARSceneDirectly() {
    Show(ProjectsPanel, false);
    Repository* store = Repository::Find();
    if (!store) return;
    store->State().ARMode = true;
    Assets::MorvelaConfiguration::ARMode = true;
    if (auto* pre = store->GetComponent<PreProcessor>()) pre->LoadLevelAsync("Qel_Morvela");
}

// Loads through the engine's scene list directly, without the PreProcessor or any change to the
// store's state.
void PanelHandler::BackToDesignScene() { platform::Engine::Current().Scenes().LoadSceneAsync("Non_AR_Morvela"); }

void PanelHandler::OpenLanguageScreen() { platform::Engine::Current().Scenes().LoadScene("LanguageScreen"); }

// Takes down what outlives a scene and then starts the scene over. The store's canvas is fetched
// through the store, so it has to be dealt with before the store's own object is destroyed.
void PanelHandler::LogOut() {
    if (Repository* store = Repository::Find()) {
        if (platform::GameObject* canvas = store->RepoCanvas()) platform::Object::Destroy(canvas);
        platform::Object::Destroy(store->gameObject());
    }
    if (RepoCanvas) platform::Object::Destroy(RepoCanvas.get());
    // The object with the last user's name and password survives scene loads, so reloading the
    // scene would not remove it.
    if (platform::GameObject* details = platform::GameObject::Find("LoginUserDetails"))
        platform::Object::Destroy(details);
    auto& settings = platform::StoredSettings::Instance();
    // Switched off and saved before the stored credentials are deleted, so the next start does not
    // attempt an automatic login for this user.
    settings.SetBool("RememberMe", false);
    settings.Save();
    LoginScript::ForgetRememberedLogin();
    // Every user field, not only the token: a later login whose current-user request
    // fails must not go on as this user; nor may it see this user's projects.
    ZAVConnectionPool::ClearUser();
    ProjectOperations::ProjectList.reset();
    auto& engine = platform::Engine::Current();
    // Reloading the active scene by its index builds the panels afresh, so they need no resetting
    // one by one; this comes last, once all the user's data is gone.
    engine.Scenes().LoadScene(engine.ActiveScene().buildIndex());
}

// ---- lists ----

void PanelHandler::OpenProjectPanel(bool fromHome) { StartRoutine(OpenProjectPanelFirst(fromHome)); }

// First of two steps: it puts up the loading overlay, resets the list to projects and starts the
// second step, which does the real work. The second step is not awaited, and nothing follows the
// closing wait.
platform::Routine<> PanelHandler::OpenProjectPanelFirst(bool fromHome) {
    const std::string lang = Language();
    Show(LoginScreen, false);
    if (Repository* store = Repository::Find()) store->State().Project = true;
    LoginScript* login = GetComponent<LoginScript>();
    auto* overlay = login && login->LoadingAndError ? login->LoadingAndError->GetComponent<LoadingAndError>() : nullptr;
    if (overlay) {
        // DeActiveAll must come first: called later, it would take down the loading panel that the
        // lines after it put up.
        overlay->DeActiveAll();
        overlay->gameObject()->SetActive(true);
        overlay->LoadingMessage = ProjectsLoadingMessage(lang, overlay->LoadingMessage);
        overlay->LoadingPanelActive();
    }
    if (login) login->RefreshProjectContent();
    StartRoutine(OpenProjectPanelSecond(fromHome));
    co_await platform::WaitForNextFrame{};
}

platform::Routine<> PanelHandler::OpenProjectPanelSecond(bool fromHome) {
    const std::string lang = Language();
    // The old cards are cleared before the request starts, so that cards made from the reply are
    // not swept away along with them.
    ClearProjectsPanel();
    StartRoutine(ProjectOperations::GetProjects());
    if (Repository* store = Repository::Find()) {
        store->State().Projects.reset();
        store->State().Project = true;
    }
    LoginScript* login = GetComponent<LoginScript>();
    auto* overlay = login && login->LoadingAndError ? login->LoadingAndError->GetComponent<LoadingAndError>() : nullptr;
    // The first step has normally put the overlay up already. It is switched on here only if it
    // has been hidden since, which leaves a message already on show alone.
    if (overlay && !overlay->gameObject()->activeSelf()) {
        overlay->gameObject()->SetActive(true);
        overlay->LoadingMessage = ProjectsLoadingMessage(lang, overlay->LoadingMessage);
        overlay->LoadingPanelActive();
    }
    if (platform::GameObject* rooms = platform::GameObject::Find("RoomsPanel")) rooms->SetActive(false);
    for (auto& g : ProjectRelatedObjects) Show(g, true);
    // The list can be reached from two places; fromHome tells which panel it replaces, the home
    // panel or the new-project form.
    if (fromHome) Show(MvlHomePanel, false);
    else Show(CreateProjectPanel, false);
    co_await platform::WaitForNextFrame{};
}

void PanelHandler::ClearProjectsPanel() { DestroyChildren(ContentOf(ProjectListPanel)); }
void PanelHandler::ClearRoomsPanel() { DestroyChildren(ContentOf(RoomListPanel)); }
void PanelHandler::ClearRoomDesigns() { DestroyChildren(ContentOf(DesignListPanel)); }
void PanelHandler::ClearCatalogPanel() { DestroyChildren(ContentOf(CatalogPanel)); }

// The detail cards hang under the generator's own root object, not under a "Content" child, so
// ContentOf cannot find them. A missing panel, generator or root means there is nothing to clear.
void PanelHandler::ClearProjectDetailsPanel() {
    auto* generator = AllProjectsPanel ? AllProjectsPanel->GetComponent<ProjectDetailCardGenerator>() : nullptr;
    if (generator && generator->rootTransformForDetach) DestroyChildren(generator->rootTransformForDetach->transform());
}

// Changes the colour only. IsCardSelected stays as it is, so a card turned white here still counts
// for deletes and offers if it is ticked.
void PanelHandler::MakeProjectsUnselected() {
    for (platform::GameObject* card : Cards(ContentOf(ProjectListPanel))) PaintWhite(card);
}

// Room cards carry their colour on the "BackGround" child, while project and design cards carry it
// on the card itself.
void PanelHandler::MakeRoomsUnselected() {
    for (platform::GameObject* card : Cards(ContentOf(RoomListPanel)))
        if (platform::Transform* background = card->transform()->Find("BackGround"))
            PaintWhite(background->gameObject());
}

void PanelHandler::MakeDesignsUnselected() {
    for (platform::GameObject* card : Cards(ContentOf(DesignListPanel))) PaintWhite(card);
}

void PanelHandler::ProjectDelete() { DeleteTicked(ProjectListPanel.get(), DeleteKind::Project); }
void PanelHandler::RoomDelete() { DeleteTicked(RoomListPanel.get(), DeleteKind::Room); }
void PanelHandler::RoomDesignDelete() { DeleteTicked(DesignListPanel.get(), DeleteKind::Design); }

// Sends one request per ticked card instead of one for the whole batch. The requests succeed or
// fail independently, so part of a selection may be gone while the rest remains.
void PanelHandler::DeleteTicked(platform::GameObject* listPanel, DeleteKind kind) {
    platform::Transform* content = listPanel ? listPanel->transform()->Find("Content") : nullptr;
    for (platform::GameObject* card : Cards(content))
        if (auto* selector = card->GetComponent<CardSelector>(); selector && selector->IsCardSelected)
            DeleteCardRecord(kind, selector->CardId, card);
}

void PanelHandler::DeleteCardRecord(DeleteKind kind, std::int32_t id, platform::GameObject* card) {
    LoginScript* login = GetComponent<LoginScript>();
    if (login && login->LoadingAndError) {
        login->LoadingAndError->SetActive(true);
        if (auto* overlay = login->LoadingAndError->GetComponent<LoadingAndError>()) overlay->LoadingPanelActive();
    }
    // The card goes along as a reference, not a plain pointer, because the list may be cleared
    // before the reply arrives. DeleteRequest tests it before use.
    StartRoutine(DeleteRequest(kind, id, platform::Ref<platform::GameObject>(card)));
}

// The card disappears only after the server has confirmed the delete, so a failed one leaves it in
// the list. The overlay is looked up after the wait, since the objects may have changed in the
// meantime.
platform::Routine<> PanelHandler::DeleteRequest(DeleteKind kind, std::int32_t id,
                                                platform::Ref<platform::GameObject> card) {
    auto request = ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + DeletePath(kind) + std::to_string(id));
    co_await request;
    LoginScript* login = GetComponent<LoginScript>();
    auto* overlay = login && login->LoadingAndError ? login->LoadingAndError->GetComponent<LoadingAndError>() : nullptr;
    if (request->Error().empty()) {
        if (card) platform::Object::Destroy(card.get());
        // The kept list reply still names the project: the all-projects table asks again.
        if (kind == DeleteKind::Project) ProjectOperations::ProjectList.reset();
        // A failure another delete of the same batch reported stays readable.
        if (overlay && overlay->Error && overlay->Error->activeSelf()) {
            // Takes down just the loading part. DeActiveAll here would also wipe the error message
            // of the delete that failed.
            if (overlay->Loading) overlay->Loading->SetActive(false);
        } else if (overlay) {
            overlay->DeActiveAll();
        }
        co_return;
    }
    platform::Log::Info("request error: " + request->Error());
    // Every failed delete says so; the overlay never stays up on its own.
    if (!overlay) co_return;
    // Clears the loading panel first, then puts the overlay back up with the error. The text is
    // the request's error followed by the line for the kind, and for a room also by the conditions
    // to check.
    overlay->DeActiveAll();
    overlay->gameObject()->SetActive(true);
    overlay->ErrorMessage = request->Error() + DeleteFailure(kind);
    overlay->ErrorPanelActive();
}

bool PanelHandler::ContainsCaseInsensitive(const std::optional<std::string>& source,
                                           const std::optional<std::string>& text,
                                           const platform::Culture& comparison) {
    return source && text && comparison.ContainsIgnoreCase(*source, *text);
}

namespace {

// Shows the cards that match and hides the others; the number still shown.
int FilterCards(const std::vector<platform::GameObject*>& cards, const std::string& text,
                std::initializer_list<const char*> fields) {
    const platform::Culture& culture = platform::Culture::Current();
    int shown = 0;
    for (platform::GameObject* card : cards) {
        bool match = false;
        // One matching field is enough, and a card counts once however many of its fields match. A
        // card that has none of the fields is hidden.
        for (const char* field : fields)
            match = match || PanelHandler::ContainsCaseInsensitive(FieldText(card, field), text, culture);
        // Cards are hidden, not removed, so the next search looks at all of them again and an
        // emptied search field can bring them back.
        card->SetActive(match);
        if (match) ++shown;
    }
    return shown;
}

// The recorded lists outlive their cards, so empty references and cards about to be destroyed are
// filtered out before use.
std::vector<platform::GameObject*> Live(const std::vector<platform::Ref<platform::GameObject>>& list) {
    std::vector<platform::GameObject*> cards;
    for (const auto& card : list)
        if (card && !card->IsDestroyRequested()) cards.push_back(card.get());
    return cards;
}

}  // namespace

// Searches whichever list the panel is showing, projects or proposals. An empty search text shows
// all recorded cards again and clears the message instead of filtering.
void PanelHandler::SearchProjectsByProjectCode(const platform::InputField& search) {
    LoginScript* login = GetComponent<LoginScript>();
    if (!login) return;
    const bool projects = login->Projects;
    auto& list = projects ? login->ProjectList : login->ProposalList;
    const std::string text = search.text();
    if (text.empty()) {
        for (platform::GameObject* card : Live(list)) card->SetActive(true);
        if (searchMessages) searchMessages->text.clear();
        return;
    }
    // If no recorded project card is left alive, the list is refilled from the cards in the panel
    // and stays filled for later searches. Proposals have no such refill.
    if (projects && Live(list).empty()) {
        list.clear();
        if (platform::GameObject* content = platform::GameObject::Find("ProjectsPanel/ProjectListPanel/Content"))
            for (platform::GameObject* card : Cards(content->transform())) list.emplace_back(card);
    }
    // The two kinds of card name their fields differently, hence the two sets of field names.
    int shown = projects ? FilterCards(Live(list), text,
                                       {"ProjectNameValue", "ProjectCustomerValue", "ProjectAddressValue",
                                        "ProjectOwnerValue"})
                         : FilterCards(Live(list), text, {"ProposalID", "CustomerName", "CreaterName", "StoreName"});
    if (!searchMessages) return;
    // The message carries the count: three matching projects give "3 proje bulundu", and none
    // gives the sentence that nothing was found.
    if (shown > 0)
        searchMessages->text = std::to_string(shown) + (projects ? " proje bulundu" : " teklif bulundu");
    else
        searchMessages->text =
            projects ? "Aradığınız isimde proje bulunamadı" : "Aradığınız isimde teklif bulunamadı";
}

// Collects the cards from the scene on every call instead of keeping a list. Cards hidden by an
// earlier search are still children of the content, so they take part again.
void PanelHandler::SearchDetailedProjectsByProjectCode(const platform::InputField& search) {
    std::vector<platform::GameObject*> cards;
    if (platform::GameObject* content = platform::GameObject::Find("AllProjectsPanel/ProjectsPanel/ProjectDetailListContent"))
        cards = Cards(content->transform());
    const std::string text = search.text();
    if (text.empty()) {
        for (platform::GameObject* card : cards) card->SetActive(true);
        if (searchMessages) searchMessages->text.clear();
        return;
    }
    int shown = FilterCards(cards, text,
                            {"ProjectName", "ProjectOwner", "ProjectOwnerType", "ProjectCustomerName",
                             "ProjectCustomerPhone", "ProjectCustomerMail", "ProjectCreateDate"});
    if (searchMessages)
        searchMessages->text = shown > 0 ? std::to_string(shown) + " proje bulundu" : "Aradığınız isimde proje bulunamadı";
}

// Staff must pick a room type first; without one the warning appears and no room is made. End
// users skip the type and the description check and go straight to the creation.
void PanelHandler::RoomCreate() {
    Repository* store = Repository::Find();
    if (!store) return;
    if (!store->State().User) {
        platform::GameObject* picker = platform::GameObject::Find("NewRoomTypeCombobox");
        auto* list = picker ? picker->GetComponent<ListBox>() : nullptr;
        const std::string type = list ? list->selectedValue : std::string();
        if (type.empty()) {
            Show(RoomPanelWarning, true);
            return;
        }
        const std::string description = InputTextUnder(platform::GameObject::Find("AddNewRoomDescription"));
        // A duplicate is only logged; the room is created all the same.
        if (!CheckRoomDescriptionBeforeCreateRoom(description, list->selectedText))
            platform::Log::Info("a room '" + description + "' of this type is in the list already");
    }
    if (auto* rooms = store->GetComponent<RoomRepository>()) rooms->AddNewRoom(AddNewRoomPanel.get());
}

// False means that one card has both this description and this type; the same description under
// another type is allowed. The comparison is exact, letter case included. An empty list gives
// true.
bool PanelHandler::CheckRoomDescriptionBeforeCreateRoom(const std::string& description,
                                                        const std::string& roomType) const {
    platform::Transform* content = ContentOf(RoomListPanel);
    for (platform::GameObject* card : Cards(content))
        if (FieldText(card, "RoomDescriptionValue") == description && FieldText(card, "RoomAddressValue") == roomType)
            return false;
    return true;
}

void PanelHandler::RoomDesignCreate() {
    std::vector<platform::GameObject*> cards;
    if (platform::GameObject* content = platform::GameObject::Find("DesignPanel/DesignListPanel/Content"))
        cards = Cards(content->transform());
    // The number for the new title, 1 for a room without designs. It is 64 bits wide, so adding
    // one to the largest 32-bit number does not overflow.
    std::int64_t k = 1;
    if (!cards.empty()) {
        // The last card in list order counts, not the highest number. A last title of "07" gives 8
        // and so "08"; three cards ending in "DefaultDesign" give "04". The zero is always put in
        // front, so 10 becomes "010".
        auto last = FieldText(cards.back(), "DesignDescription");
        auto number = last ? platform::Culture::Invariant().ParseInt(*last) : std::nullopt;
        // A title that is no number ("DefaultDesign") numbers after the cards instead.
        k = number ? static_cast<std::int64_t>(*number) + 1 : static_cast<std::int64_t>(cards.size()) + 1;
    }
    std::string description;
    if (AddNewDesignPanel)
        if (platform::Transform* field = AddNewDesignPanel->transform()->Find("AddNewDesignDescription"))
            description = InputTextUnder(field->gameObject());
    Repository* store = Repository::Find();
    // A design needs both a room and its project, since the ids of both go into the request; if
    // either is missing, nothing is made and a warning is logged.
    if (!store || !store->State().SelectedRoom || !store->State().SelectedProject) {
        platform::Log::Warning("no room selected: no design made");
        return;
    }
    if (auto* designs = store->GetComponent<RoomDesignRepository>())
        designs->CreateNewDesignSelectedRoom(store->State().SelectedRoom->Id, store->State().SelectedProject->Id,
                                             "0" + std::to_string(k), description);
}

// The variant for a title chosen by the caller: it is used as given, without numbering, and the
// description stays empty. The same room and project must be selected.
void PanelHandler::RoomDesignCreate(const std::string& title) {
    Repository* store = Repository::Find();
    if (!store || !store->State().SelectedRoom || !store->State().SelectedProject) {
        platform::Log::Warning("no room selected: no design made");
        return;
    }
    if (auto* designs = store->GetComponent<RoomDesignRepository>())
        designs->CreateNewDesignSelectedRoom(store->State().SelectedRoom->Id, store->State().SelectedProject->Id, title,
                                             "");
}
