/*
 * Runs the login screen and the project and proposal lists that follow it. Awake prefills the user
 * name, Start sets up the lasting Repository object and signs in by itself when a login was
 * remembered, and Login does so on request; both end in LoginToZAVSystem, which puts a token into
 * ZAVConnectionPool and then starts GetUserInfo. ProjectList and ProposalList refer to cards that
 * share the one parent ProjectPanelContent, and Projects tells which list is on show. Plain values
 * are kept in StoredSettings, the token and the password in CredentialStore.
 */
#include "app/LoginScript.h"
#include "projects/Showcases.h"

#include <algorithm>

#include "app/AppStartup.h"
#include "app/LoadingAndError.h"
#include "app/LoginUserDetails.h"
#include "app/PanelHandler.h"
#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "backend/records/IntegrationRecords.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/culture/CultureValues.h"
#include "platform/input/Screen.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/web/Url.h"
#include "projects/HomeScreen.h"
#include "projects/PreProcessor.h"
#include "projects/ProjectOperations.h"
#include "projects/Repository.h"
#include "projects/RoomCards.h"

using ZAV::Integration::ReplyEnvelope;
using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;

namespace {

platform::StoredSettings& Settings() { return platform::StoredSettings::Instance(); }

// A field on the object itself wins over one in its children. The result is null for a null object
// or when no field is found, which InputText turns into an empty string.
platform::InputField* InputOf(platform::GameObject* g) {
    if (!g) return nullptr;
    if (auto* field = g->GetComponent<platform::InputField>()) return field;
    return g->GetComponentInChildren<platform::InputField>(true);
}

std::string InputText(platform::GameObject* g) {
    platform::InputField* field = InputOf(g);
    return field ? field->text() : std::string();
}

void SetTextOf(std::string_view objectName, const std::string& text) {
    if (platform::GameObject* g = platform::GameObject::Find(objectName))
        if (auto* t = g->GetComponent<platform::Text>()) t->text = text;
}

// Looked up anew on each call and null when the scene has no "LoginPanel", so callers test the
// result before use.
PanelHandler* FindPanelHandler() {
    platform::GameObject* panel = platform::GameObject::Find("LoginPanel");
    return panel ? panel->GetComponent<PanelHandler>() : nullptr;
}

::LoadingAndError* Overlay(const platform::Ref<platform::GameObject>& g) {
    return g ? g->GetComponent<::LoadingAndError>() : nullptr;
}

}  // namespace

void LoginScript::Awake() {
    std::string last = Settings().GetString("LastLoginUser");
    if (!last.empty()) {
        if (platform::InputField* field = InputOf(UserName.get())) {
            field->SetText(last);
            // The cast gives null when the placeholder is not a Text, and it is then left alone.
            if (auto* placeholder = dynamic_cast<platform::Text*>(field->placeholder.get())) placeholder->text = last;
        }
    }
    // The scene event belongs to the engine, not to this component, so the callback holds a Ref
    // and tests it instead of relying on a bare this.
    platform::Ref<LoginScript> self(this);
    if (RememberMe)
        RememberMe->onValueChanged.AddListener([](bool on) {
            // Switching the box off deletes the stored login at once. Switching it on stores
            // nothing yet; that waits for a login that succeeds.
            if (!on) ForgetRememberedLogin();
        });
    sceneLoadedSubscription_ =
        platform::Engine::Current().Scenes().sceneLoaded.Subscribe([self](int buildIndex, const std::string&) {
            if (self) self->OnSceneLoaded(buildIndex);
        });
}

void LoginScript::OnDestroy() {
    // The engine can be gone before this component at shutdown, hence TryCurrent with a null test
    // rather than Current.
    if (platform::Engine* engine = platform::Engine::TryCurrent())
        engine->Scenes().sceneLoaded.Unsubscribe(sceneLoadedSubscription_);
}

void LoginScript::Start() {
    platform::Screen::SetSleepTimeout(platform::SleepTimeout::NeverSleep);
    ProposalList.clear();
    ProjectList.clear();
    if (VersionText) VersionText->text = std::string("V ") + app::ApplicationVersion;
    // Has to come before the login below, which clears the session in the Repository, and before
    // the loop at the end, which finds the object by its name.
    InitiateRepository();
    platform::Log::Info("data folder: " + platform::DataFolder::Path().string());

    auto& settings = Settings();
    auto& credentials = platform::CredentialStore::Instance();
    // The flag lies in the settings and the token in the credential store, and both must be there.
    // The stored token only opens this path: the login asks for a new one with the stored user and
    // password.
    if (settings.GetBool("RememberMe") && !credentials.Get("AccessToken").empty()) {
        if (RememberMe) RememberMe->SetIsOn(true);
        StartRoutine(LoginToZAVSystem(settings.GetString("LastLoginUser"), credentials.Get("LastLoginUserPassword")));
    }

    // Both objects outlive a change of scene from here on; one that does not exist is passed over.
    for (const char* kept : {"Repository", "LoginUserDetails"})
        if (platform::GameObject* g = platform::GameObject::Find(kept)) platform::DontDestroyOnLoad(g);
}

void LoginScript::InitiateRepository() {
    // An object kept from an earlier visit to this scene is used again, so its state survives and
    // no second one is made.
    if (platform::GameObject::Find("Repository")) return;
    platform::GameObject* store = platform::GameObject::Create();
    store->AddComponent<RoomRepository>();
    store->AddComponent<WallRepository>();
    store->AddComponent<MorvelaObjectRepository>();
    store->AddComponent<RoomDesignRepository>();
    // The Repository lookup is used without a null test, so this line must stay below the
    // AddComponent calls.
    store->GetComponent<Repository>()->State().RepositoryObject = store;
    store->SetName("Repository");
    store->AddComponent<PreProcessor>();
    store->AddComponent<ShowCaseBuilder>();
}

// Only the two secrets go. "LastLoginUser" stays for the prefilled form, and even with
// "RememberMe" still stored as true the missing token keeps Start from signing in.
void LoginScript::ForgetRememberedLogin() {
    auto& credentials = platform::CredentialStore::Instance();
    credentials.Delete("AccessToken");
    credentials.Delete("LastLoginUserPassword");
}

void LoginScript::Login() {
    std::string user = InputText(UserName.get());
    std::string password = InputText(Password.get());
    if (Repository* store = Repository::Find()) store->State().SkipScene = false;
    auto& settings = Settings();
    // Written and saved before the request goes out, so "login" here does not mean that the login
    // succeeded.
    settings.SetString("Status", "login");
    settings.Save();
    StartRoutine(LoginToZAVSystem(std::move(user), std::move(password)));
}

void LoginScript::ShowStaffButtons(bool on) {
    if (OpenProjectDetailsButton) OpenProjectDetailsButton->SetActive(on);
    if (OpenProposalButton) OpenProposalButton->SetActive(on);
}

// Called on each frame of the token wait: it does nothing while the overlay is up and brings it
// back if something has hidden it in the meantime.
void LoginScript::ShowLoadingIfHidden() {
    if (!LoadingAndError || LoadingAndError->activeSelf()) return;
    LoadingAndError->SetActive(true);
    if (auto* overlay = Overlay(LoadingAndError)) overlay->LoadingPanelActive();
}

// The two strings are taken by value because the routine runs on across frames after its caller
// has returned.
platform::Routine<> LoginScript::LoginToZAVSystem(std::string username, std::string password) {
    // Nothing of an earlier user may outlive the start of a new login: not the login
    // state, not the store's account kind, not the staff buttons of a kept home screen.
    ZAVConnectionPool::ClearUser();
    ProjectOperations::ProjectList.reset();
    if (Repository* store = Repository::Find()) store->State().ClearSession();
    // GetUserInfo brings the buttons back once the account turns out to be other than "User".
    ShowStaffButtons(false);

    auto request = ZAVConnectionPool::RequestToken(username, password);
    // Polled frame by frame instead of awaited in one go, so that the loading overlay can be kept
    // up in the meantime.
    while (!request->IsDone()) {
        ShowLoadingIfHidden();
        co_await platform::WaitForNextFrame{};
    }
    co_await platform::WaitForNextFrame{};
    const std::string lang = Settings().GetString("Dil");

    std::optional<std::string> token;
    // A reply without an error but also without a readable token leaves token empty and is handled
    // as a failed login too.
    if (request->Error().empty()) token = ZAVConnectionPool::ReadAccessToken(request->Text());
    if (!token) {
        ::LoadingAndError* overlay = Overlay(LoadingAndError);
        if (!overlay) co_return;
        overlay->DeActiveAll();
        LoadingAndError->SetActive(true);
        std::string header;
        // For a language other than "TR" and "EN" the header stays empty, and the panel appears
        // with the message and header it already had.
        if (lang == "TR") {
            overlay->ErrorMessage = "Kullanıcı Adı - Şifre Hatalı \n veya internet bağlantınızı kontrol ediniz.";
            header = "Uyarı";
        } else if (lang == "EN") {
            overlay->ErrorMessage = "User Name - Password incorrect \n or check your internet connection.";
            header = "Error";
        }
        if (!header.empty() && overlay->Error)
            if (platform::Transform* h = overlay->Error->transform()->Find("ErrorHeader"))
                if (auto* text = h->gameObject()->GetComponent<platform::Text>()) text->text = header;
        overlay->ErrorPanelActive();
        co_await platform::WaitForSeconds{2.f};
        // The overlay is looked up again because the scene may have changed during the two
        // seconds.
        if (auto* shown = Overlay(LoadingAndError)) shown->DeActiveAll();
        co_return;
    }

    if (platform::GameObject* g = platform::GameObject::Find("LoginUserDetails"))
        if (auto* details = g->GetComponent<LoginUserDetails>()) {
            details->UserName = username;
            details->Password = password;
        }
    if (ProjectPanelContent) {
        platform::Transform* content = ProjectPanelContent->transform();
        // The rising index relies on Destroy leaving the child in the list for the moment. If
        // children went at once, the rest would move up and every second card would be missed.
        for (int i = 0; i < content->childCount(); ++i) platform::Object::Destroy(content->GetChild(i)->gameObject());
    }
    // Must be set before GetUserInfo starts, whose requests are sent as authorised ones.
    ZAVConnectionPool::AccessToken = *token;
    // A missing toggle counts as off. Off also deletes what an earlier login had stored, so the
    // credential store never keeps the login of a previous user.
    const bool remember = RememberMe && RememberMe->isOn();
    if (remember) {
        auto& credentials = platform::CredentialStore::Instance();
        credentials.Set("AccessToken", *token);
        credentials.Set("LastLoginUserPassword", password);
    } else {
        ForgetRememberedLogin();
    }
    auto& settings = Settings();
    settings.SetString("LastLoginUser", username);
    // Kept as text in the form of the current culture, so the same moment reads differently under
    // another one.
    settings.SetString("LoginTime",
                       platform::FormatDateTime(platform::Culture::Current(), platform::DateTime::Now(), "G"));
    settings.SetBool("RememberMe", remember);
    settings.Save();

    PanelHandler* panels = FindPanelHandler();
    if (panels) panels->ClearProjectsPanel();
    // Started but not awaited: the home panel opens below while the user's record may still be on
    // its way.
    StartRoutine(GetUserInfo());
    if (platform::GameObject* form = platform::GameObject::Find("LoginPanel/LoginScreen")) form->SetActive(false);
    if (panels) {
        if (panels->TopMask) panels->TopMask->SetActive(true);
        panels->OpenMvlHomePanel();
    }
    if (auto* overlay = Overlay(LoadingAndError)) overlay->DeActiveAll();
}

// Works in two steps: the current user's record fills ZAVConnectionPool and the settings, then the
// customer record, asked for by the ID from the first, may replace the phone number.
platform::Routine<> LoginScript::GetUserInfo() {
    const std::string base = ZAV_URL::baseURL();
    auto current = ZAVConnectionPool::AuthorisedGet(base + ZAV_URL::CURRENT_USER);
    co_await current;
    // Ends without a message; the staff buttons stay hidden, as the login left them.
    if (!current->Error().empty()) co_return;
    auto reply = ReplyEnvelope::FromRequest(*current);
    // user points into reply, so reply has to stay alive as long as user and the member lambda are
    // used.
    const platform::json::Value* user = reply ? reply->Result() : nullptr;
    if (!user || user->GetType() != platform::json::Value::Type::Object) co_return;

    auto member = [user](std::string_view key) { return ReplyEnvelope::AsText(user->Find(key)); };
    const platform::json::Value* roles = user->Find("Roles");
    bool hasRoles = roles && roles->GetType() == platform::json::Value::Type::Array;
    ZAVConnectionPool::UserID = member("Id");
    // The first role decides the account type: roles "User", "Tester" give "User". A missing or
    // empty list gives an empty text.
    ZAVConnectionPool::UserType = hasRoles && !roles->Items().empty() ? ReplyEnvelope::AsText(&roles->Items()[0]) : "";
    ZAVConnectionPool::Email = member("Email");
    ZAVConnectionPool::FirstName = member("FirstName");
    ZAVConnectionPool::LastName = member("LastName");
    ZAVConnectionPool::PhoneNumber = member("PhoneNumber");
    // Emptied first, as the loop only appends and would otherwise add to roles already there.
    ZAVConnectionPool::Roles.clear();
    if (hasRoles)
        for (const auto& role : roles->Items()) ZAVConnectionPool::Roles.push_back(ReplyEnvelope::AsText(&role));

    auto& settings = Settings();
    settings.SetString("UserID", ZAVConnectionPool::UserID);
    settings.SetString("UserType", ZAVConnectionPool::UserType);
    settings.SetString("Email", ZAVConnectionPool::Email);
    settings.SetString("FirstName", ZAVConnectionPool::FirstName);
    settings.SetString("LastName", ZAVConnectionPool::LastName);
    settings.SetString("PhoneNumber", ZAVConnectionPool::PhoneNumber);
    // Saved before the second request, so the user's record is on disk even if the customer detail
    // cannot be read.
    settings.Save();

    const bool endUser = ZAVConnectionPool::UserType == "User";
    ShowStaffButtons(!endUser);
    if (endUser)
        if (Repository* store = Repository::Find()) store->State().User = true;

    const std::string url =
        base + ZAV_URL::CUSTOMER_DETAIL + "?Id=" + platform::Url::EscapeQueryValue(ZAVConnectionPool::UserID);
    auto detail = ZAVConnectionPool::AuthorisedGet(url);
    co_await detail;
    if (detail->Error().empty()) {
        auto customerReply = ReplyEnvelope::FromRequest(*detail);
        if (customerReply && customerReply->HasResult()) {
            auto customer = customerReply->ResultAs<ZAV::Data::Customer>();
            // A customer without a phone number leaves the one from the user's record in place.
            if (customer && customer->Phone && !customer->Phone->empty()) {
                ZAVConnectionPool::PhoneNumber = *customer->Phone;
                settings.SetString("PhoneNumber", *customer->Phone);
            }
        }
    }
    // The address and the outcome only: headers carry the token.
    if (!Assets::MorvelaConfiguration::INCREASE_PERFORMANCE)
        platform::Log::Info("customer detail request: GET " + url + ": " +
                            (detail->Error().empty() ? std::string("ok") : detail->Error()));
}

void LoginScript::ForgetPassword() {
    std::string email = InputText(platform::GameObject::Find("EmailField"));
    // A missing field and an empty one look the same here, since InputText gives an empty string
    // for both; either way no request is sent.
    if (email.empty()) {
        SetTextOf("ErrorPasswordRecovery", "Lütfen e-mail adresinizi giriniz");
        return;
    }
    StartRoutine(ProjectOperations::ForgetPassword(std::move(email)));
}

// The first caption names the list on show, the second the list that the switch leads to. With
// "TR" and projects true they read "Projelerim" and "Teklif Listesi"; any language but "TR" gets
// the English texts.
void LoginScript::SetListCaptions(bool projects) {
    bool turkish = Settings().GetString("Dil") == "TR";
    if (ProjectPanelText) ProjectPanelText->text = projects ? (turkish ? "Projelerim" : "My Projects")
                                                            : (turkish ? "Tekliflerim" : "My Proposals");
    if (SwitchProjectProposalText)
        SwitchProjectProposalText->text = projects ? (turkish ? "Teklif Listesi" : "Proposal List")
                                                   : (turkish ? "Proje Listesi" : "Project List");
}

namespace {

// A list can still refer to cards that were destroyed with the panel's content, as a new login
// does without emptying the lists. A card marked for destruction may still test as present, so the
// mark is checked as well.
bool HasLiveCards(const std::vector<platform::Ref<platform::GameObject>>& list) {
    for (const auto& card : list)
        if (card && !card->IsDestroyRequested()) return true;
    return false;
}

}  // namespace

// Projects names the list on show before the switch and is turned over at the end. Cards that are
// still alive are only shown again; a request is made just when none are left.
void LoginScript::SwitchProjectProposal() {
    if (PanelHandler* panels = FindPanelHandler()) panels->CloseProjectPanelWarning();
    if (Projects) {
        if (HasLiveCards(ProposalList)) UpdateContent(ProposalList);
        else StartRoutine(GetProposalListCoroutine());
        SetListCaptions(false);
        Projects = false;
    } else {
        // RefreshProjects sets the captions and the flag itself, so the two lines after it matter
        // for the branch that shows kept cards.
        if (HasLiveCards(ProjectList)) UpdateContent(ProjectList);
        else RefreshProjects();
        SetListCaptions(true);
        Projects = true;
    }
}

// Both lists have their cards under the same parent, so all children are hidden first and the
// wanted ones shown after; the reverse order would hide them again. The hidden cards stay for the
// next switch.
void LoginScript::UpdateContent(const std::vector<platform::Ref<platform::GameObject>>& content) {
    if (ProjectPanelContent) {
        platform::Transform* t = ProjectPanelContent->transform();
        for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(false);
    }
    for (const auto& card : content)
        if (card) card->SetActive(true);
}

// Before asking for the proposals it gathers the cards now under the panel into ProjectList and
// hides them, which is how SwitchProjectProposal finds them on the way back. This takes every live
// child for a project card, which fits its call there: no live proposal card is left at that
// point.
platform::Routine<> LoginScript::GetProposalListCoroutine() {
    if (ProjectPanelContent) {
        platform::Transform* t = ProjectPanelContent->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            platform::GameObject* card = t->GetChild(i)->gameObject();
            // Cards marked for destruction are about to go and would only leave dead entries in
            // ProjectList.
            if (card->IsDestroyRequested()) continue;
            // A card gathered on an earlier switch is already in the list and must not be entered
            // twice.
            if (std::find(ProjectList.begin(), ProjectList.end(), platform::Ref<platform::GameObject>(card)) ==
                ProjectList.end())
                ProjectList.emplace_back(card);
            card->SetActive(false);
        }
    }
    auto request = ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + ZAV_URL::GET_MYPROPOSALLIST);
    co_await request;
    // A list that failed says so on the screen's error panel, as the project list does.
    auto failed = [] {
        home::ShowError(home::Language() == "TR" ? "Teklifler listelenirken hata oluştu." : "Proposals could not be listed.");
    };
    if (!request->Error().empty()) {
        platform::Log::Info("request error: " + request->Error());
        failed();
        co_return;
    }
    // Read a slice per frame: a long list does not stop the screen.
    auto read = co_await ReplyEnvelope::ResultListOverFrames<Assets::HOQIntegration::DataModel::ProposalShortList>(
        request->Text());
    auto& proposals = read.list;
    if (!proposals) {
        platform::Log::Warning("proposal list reply not read: " + read.error);
        failed();
        co_return;
    }
    // The backend lists the oldest first.
    for (auto it = proposals->rbegin(); it != proposals->rend(); ++it) ProposalCardMapper(*it);
}

// Fills a copy of the prefab by the names of its children, so renaming one in the prefab leaves
// its text unfilled without an error. Customer, creator and store may be absent and then give an
// empty text.
void LoginScript::ProposalCardMapper(const Assets::HOQIntegration::DataModel::ProposalShortList& proposal) {
    if (!ProposalPrefab) return;
    platform::GameObject* card = platform::Instantiate(*ProposalPrefab);
    // Named as the project cards are, without the copy's suffix.
    home::StripClone(card);
    auto setText = [card](std::string_view child, const std::string& text) {
        if (platform::Transform* t = card->transform()->Find(child))
            if (auto* label = t->gameObject()->GetComponentInChildren<platform::Text>(true)) label->text = text;
    };
    const auto& culture = platform::Culture::Current();
    setText("ProposalID", std::to_string(proposal.Id));
    setText("CustomerName", proposal.Customer ? TextOf(proposal.Customer->FullName) : std::string());
    setText("CreaterName", proposal.Creator ? TextOf(proposal.Creator->FullName) : std::string());
    setText("StoreName", proposal.Store ? TextOf(proposal.Store->Name) : std::string());
    setText("ProposalDate", platform::FormatDateTime(culture, proposal.OrderDate, "G"));
    // A sales total of 0 counts as not set: 0 with a total price of 1200 shows 1200, while 950
    // with 1200 shows 950.
    const platform::Decimal& total = proposal.TotalSalesPrice != 0 ? proposal.TotalSalesPrice : proposal.TotalPrice;
    setText("ProposalTotalPrice", platform::FormatDecimal(culture, total));
    // The price is filled in but its object is switched off, so the card starts with the price
    // hidden.
    if (platform::Transform* price = card->transform()->Find("ProposalTotalPrice")) price->gameObject()->SetActive(false);
    if (platform::Transform* background = card->transform()->Find("BackGround"))
        if (auto* button = background->gameObject()->GetComponent<platform::Button>()) {
            // The listener takes a copy of the number, because the proposal belongs to a list that
            // is gone by the time of a click.
            const std::int32_t id = proposal.Id;
            button->onClick.AddListener([id] { OpenProposal(id); });
        }
    if (ProjectPanelContent) card->transform()->SetParent(ProjectPanelContent->transform(), true);
    // Set after SetParent, so the card ends at local scale 1 whatever the new parent did to it.
    card->transform()->SetLocalScale({1, 1, 1});
    ProposalList.emplace_back(card);
}

// Puts fresh, empty project, room and design records in place of the selected ones, so nothing of
// a project opened earlier is carried into the offer scene. Without a Repository nothing happens.
void LoginScript::OpenProposal(std::int32_t id) {
    Repository* store = Repository::Find();
    if (!store) return;
    auto& state = store->State();
    state.Proposal = true;
    state.ProposalID = id;
    state.Project = false;
    state.SelectedDesign = std::make_shared<ZAV::Data::RoomDesignDTO>();
    auto room = std::make_shared<ZAV::Data::CustomerRoomDTO>();
    room->CustomerRoomWalls = std::vector<ZAV::Data::RoomWallDTO>();
    state.SelectedRoom = room;
    state.SelectedProject = std::make_shared<ZAV::Data::ProjectVM>();
    // AR mode is held both in the state and in the configuration, and the two have to change
    // together.
    state.ARMode = false;
    Assets::MorvelaConfiguration::ARMode = false;
    Assets::ModuleConfiguration::OFFER_Scene = true;
    // Comes last, so the new scene finds the state already complete.
    if (auto* pre = store->GetComponent<PreProcessor>()) pre->LoadLevelAsync("OfferScene");
}

// Drops only the references and resets captions and flag; the cards themselves are destroyed by
// RefreshProjects.
void LoginScript::RefreshProjectContent() {
    ProjectList.clear();
    ProposalList.clear();
    Projects = true;
    SetListCaptions(true);
}

// Empties the panels and both lists before the new project list is requested. Proposal cards go as
// well, since they share the parent, so the next switch to proposals loads them again.
void LoginScript::RefreshProjects() {
    PanelHandler* panels = FindPanelHandler();
    if (panels) {
        panels->ClearProjectsPanel();
        panels->ClearProjectDetailsPanel();
    }
    RefreshProjectContent();
    if (ProjectPanelContent) {
        platform::Transform* content = ProjectPanelContent->transform();
        for (int i = 0; i < content->childCount(); ++i) platform::Object::Destroy(content->GetChild(i)->gameObject());
    }
    // Rooms and designs on show belonged to a project of the old list, so they are cleared and
    // hidden with it.
    if (panels) {
        for (auto& g : panels->RoomDesignObjects)
            if (g) g->SetActive(false);
        panels->ClearRoomsPanel();
        for (auto& g : panels->RoomRelatedObjects)
            if (g) g->SetActive(false);
        panels->ClearProjectsPanel();
    }
    // An overlay that is already up keeps its message; only a hidden one is reset and shown with
    // the loading text.
    if (LoadingAndError && !LoadingAndError->activeSelf()) {
        if (auto* overlay = Overlay(LoadingAndError)) {
            overlay->DeActiveAll();
            LoadingAndError->SetActive(true);
            const std::string lang = Settings().GetString("Dil");
            if (lang == "TR") overlay->LoadingMessage = "Projeler Yükleniyor..";
            else if (lang == "EN") overlay->LoadingMessage = "Loading Projects..";
            overlay->LoadingPanelActive();
        }
    }
    StartRoutine(ProjectOperations::GetProjects());
}

void LoginScript::RefreshRooms() { StartRoutine(RefreshRoomBySelectedProject()); }

platform::Routine<> LoginScript::RefreshRoomBySelectedProject() {
    Repository* store = Repository::Find();
    // The shared pointer is held through all the waits, so the project's Id stays readable even if
    // another project is selected meanwhile.
    std::shared_ptr<ZAV::Data::ProjectVM> project = store ? store->State().SelectedProject : nullptr;
    if (!project) co_return;
    const std::string url = ZAV_URL::baseURL() + ZAV_URL::GET_PROJECT_BY_ID + "?Id=" + std::to_string(project->Id);
    if (LoadingAndError && !LoadingAndError->activeSelf()) {
        if (auto* overlay = Overlay(LoadingAndError)) {
            overlay->DeActiveAll();
            LoadingAndError->SetActive(true);
            overlay->LoadingMessage = "Odalar Yükleniyor..";
            overlay->LoadingPanelActive();
        }
    }
    co_await platform::WaitForSeconds{0.1f};
    auto request = ZAVConnectionPool::AuthorisedGet(url);
    co_await request;
    // Carries the request's error or, after a good request, the reader's; in both cases detail
    // stays empty and the text is logged below.
    std::string error = request->Error();
    std::optional<ZAV::Data::Project> detail;
    if (error.empty()) {
        auto read = co_await ReplyEnvelope::ResultRecordOverFrames(request->Text(), "CustomerRooms",
                                                                   &ZAV::Data::Project::CustomerRooms);
        detail = std::move(read.record);
        error = std::move(read.error);
    }
    if (detail) {
        RoomCardGenerator* generator = RoomCardGenerator::Find();
        if (generator && generator->rootTransformForDetach) {
            platform::Transform* root = generator->rootTransformForDetach->transform();
            for (int i = 0; i < root->childCount(); ++i) platform::Object::Destroy(root->GetChild(i)->gameObject());
        }
        // A project without a room list counts as one with no rooms, so the generator and the
        // records receive an empty list.
        const auto rooms = detail->CustomerRooms.value_or(std::vector<ZAV::Data::CustomerRoomDTO>());
        if (generator) generator->GenerateRoomCards(rooms);
        // The store's records follow the cards, so the offer summary finds what they show.
        if (Repository* s = Repository::Find()) {
            // Another project may have been selected during the waits; the Ids are compared so
            // that its rooms are not overwritten.
            if (s->State().SelectedProject && s->State().SelectedProject->Id == project->Id)
                s->State().SelectedProject->CustomerRooms = rooms;
            if (s->State().Projects)
                for (auto& entry : *s->State().Projects)
                    if (entry.Id == project->Id) entry.CustomerRooms = rooms;
        }
    } else {
        platform::Log::Info("request error: " + error);
    }
    // Reached on success and on failure alike, so the loading overlay does not stay up after an
    // error.
    if (auto* overlay = Overlay(LoadingAndError)) overlay->DeActiveAll();
}

// The names are compared without regard to case, so "Demo" and "DEMO" are the same catalog and
// nothing is lost. A real change, and also the first call with nothing stored, clears all
// settings, the language and the last user among them, together with the asset cache.
void LoginScript::SetCatalogUrl(const std::string& catalogUrl) {
    auto& settings = Settings();
    if (platform::Culture::ToUpperInvariant(settings.GetString("KatalogAdi")) !=
        platform::Culture::ToUpperInvariant(catalogUrl)) {
        settings.DeleteAll(true);
        platform::AssetCache::Get().ClearCache();
        // Has to follow DeleteAll, which would erase it; the next call would then see a change
        // again and clear everything once more.
        settings.SetString("KatalogAdi", catalogUrl);
        // On disk at once, as the credentials' deletion already is.
        settings.Save();
    }
    Assets::MorvelaConfiguration::SetBaseUrl(catalogUrl);
}

void LoginScript::OnSceneLoaded(int buildIndex) {
    // The event comes for every scene; only on return to the login scene are the overlay hidden
    // and the captions set back to the project list.
    if (buildIndex != app::kLoginScene) return;
    if (LoadingAndError) LoadingAndError->SetActive(false);
    SetListCaptions(true);
}
